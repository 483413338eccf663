// What the PostgreSQL store needs around libpq: opening a connection with the server's settings,
// owning a result, and messages that never show the URL's password.
#pragma once

#include <libpq-fe.h>
#include <string>

#include "server/pg_store.h"

namespace scoreserver {

// Opens a connection to the URL, or throws StoreError (without the password).
PGconn* ConnectPostgres(const std::string& url);

// libpq's message for the connection on one line, the URL's password replaced by "***".
std::string PostgresMessage(PGconn* conn, const std::string& url);

// Owns one query result.
class PgResult {
public:
    explicit PgResult(PGresult* result) : result_(result) {}
    ~PgResult() { PQclear(result_); }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    PGresult* get() const { return result_; }
    bool ok() const {
        const ExecStatusType status = PQresultStatus(result_);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }

private:
    PGresult* result_;
};

} // namespace scoreserver
