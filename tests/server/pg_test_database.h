// A private corner of the test PostgreSQL database for one test: a schema of its own, dropped at the
// end, so tests running side by side (and earlier runs) never see each other's scores.
//
// The cluster's URL comes from TD_TEST_POSTGRES_URL (scripts/test.sh sets it from
// scripts/test-postgres.sh); without it the tests that need PostgreSQL skip and say so.
#pragma once

#include <string>

namespace td_test {

class PgTestDatabase {
public:
    // Creates a fresh schema when TD_TEST_POSTGRES_URL is set; otherwise Available() is false.
    PgTestDatabase();
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;

    bool Available() const { return !url_.empty(); }
    // Why the database is not available (for GTEST_SKIP).
    const std::string& Reason() const { return reason_; }
    // A URL whose connections work in the private schema; `extra` is added to its settings
    // (for example "application_name=x").
    std::string Url(const std::string& extra = "") const;
    // The URL of the cluster itself, as given.
    const std::string& BaseUrl() const { return base_; }
    // Runs SQL as the test role in the private schema; returns the first value of the first row
    // ("" when there is none) and fails the current test when the statement fails.
    std::string Query(const std::string& sql) const;

private:
    std::string base_;
    std::string url_;
    std::string schema_;
    std::string reason_;
};

// The message tests print when PostgreSQL is not there.
constexpr const char* kNoPostgres =
    "TD_TEST_POSTGRES_URL is not set: run the suite through scripts/test.sh (it starts a local cluster "
    "with scripts/test-postgres.sh) to test the PostgreSQL store";

} // namespace td_test
