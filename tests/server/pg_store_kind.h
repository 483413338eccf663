// The PostgreSQL kind of store for the tests that run against every kind of store: each fresh store
// is a schema of its own in the test database (TD_TEST_POSTGRES_URL), dropped when its test ends;
// without the database the cases skip and say why.
#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "tests/server/pg_test_database.h"
#include "tests/server/store_fixture.h"

namespace server_test {

// The schemas made for the test that runs now; dropped when it ends (after its fixture, and so its
// store, is gone), not at exit, when the TLS library libpq needs has already been torn down.
inline std::vector<std::unique_ptr<td_test::PgTestDatabase>>& CurrentTestDatabases() {
    static std::vector<std::unique_ptr<td_test::PgTestDatabase>> databases;
    return databases;
}

class DropTestDatabases : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { CurrentTestDatabases().clear(); }
};

inline StoreKind PostgresKind() {
    return {"PostgreSQL", [](std::string* skip) -> std::string {
                static const bool listening = [] {
                    ::testing::UnitTest::GetInstance()->listeners().Append(new DropTestDatabases);
                    return true;
                }();
                (void)listening;
                auto database = std::make_unique<td_test::PgTestDatabase>();
                if (!database->Available()) {
                    *skip = database->Reason();
                    return "";
                }
                CurrentTestDatabases().push_back(std::move(database));
                return CurrentTestDatabases().back()->Url();
            }};
}

// True when the server suite is asked to run on PostgreSQL: tests/server/CMakeLists.txt registers
// the suite a second time with TD_TEST_SERVER_STORE=postgresql.
inline bool ServerSuiteOnPostgres() {
    const char* store = std::getenv("TD_TEST_SERVER_STORE");
    return store && std::string(store) == "postgresql";
}

} // namespace server_test
