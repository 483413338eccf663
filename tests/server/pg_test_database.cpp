#include "tests/server/pg_test_database.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <random>
#include <unistd.h>

namespace td_test {
namespace {

std::string WithSetting(const std::string& url, const std::string& setting) {
    return url + (url.find('?') == std::string::npos ? "?" : "&") + setting;
}

// Runs one statement on a new connection; "" on success, else libpq's message.
std::string Execute(const std::string& url, const std::string& sql, std::string* first_value) {
    PGconn* conn = PQconnectdb(url.c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
    } else {
        PGresult* result = PQexec(conn, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            error = PQerrorMessage(conn);
        else if (first_value && PQntuples(result) > 0 && PQnfields(result) > 0)
            *first_value = PQgetvalue(result, 0, 0);
        PQclear(result);
    }
    PQfinish(conn);
    return error;
}

} // namespace

PgTestDatabase::PgTestDatabase() {
    const char* url = std::getenv("TD_TEST_POSTGRES_URL");
    if (!url || !*url) {
        reason_ = kNoPostgres;
        return;
    }
    base_ = url;
    static std::atomic<int> counter{0};
    std::random_device random;
    schema_ = "td_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
              std::to_string(random() % 1000000);
    const std::string error = Execute(base_, "CREATE SCHEMA " + schema_, nullptr);
    if (!error.empty()) {
        reason_ = "the test PostgreSQL database at TD_TEST_POSTGRES_URL does not answer: " + error;
        ADD_FAILURE() << reason_;
        return;
    }
    // A search path of the private schema only: every unqualified table lands there.
    url_ = WithSetting(base_, "options=-csearch_path%3D" + schema_);
}

PgTestDatabase::~PgTestDatabase() {
    if (!schema_.empty() && !url_.empty())
        Execute(base_, "SET client_min_messages TO warning; DROP SCHEMA " + schema_ + " CASCADE", nullptr);
}

std::string PgTestDatabase::Url(const std::string& extra) const {
    return extra.empty() ? url_ : WithSetting(url_, extra);
}

std::string PgTestDatabase::Query(const std::string& sql) const {
    std::string value;
    const std::string error = Execute(url_, sql, &value);
    EXPECT_EQ(error, "") << "SQL: " << sql;
    return value;
}

} // namespace td_test
