// The PostgreSQL score store: several server processes, on one machine or many, share one database.
#pragma once

#include <memory>
#include <string>

#include "server/store.h"

namespace scoreserver {

// Opens the store at a "postgresql://" or "postgres://" URL (libpq's form, e.g.
// postgresql://user:password@host:5432/dbname?sslmode=require) and creates its tables when they are
// missing. Throws StoreError, without the password, when the database cannot be reached or the
// tables cannot be made. A connection lost later is opened again on the next call.
//
// Each store keeps the boards and what it knows of each player in memory, kept exact across every
// store on the same database and schema through LISTEN/NOTIFY; while it cannot listen (the database
// went away) it asks the database every time, and its Health says why.
std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& url);

// The URL with its password (in the user part or a password= setting) replaced by "***", for
// messages and logs.
std::string RedactedPostgresUrl(const std::string& url);

} // namespace scoreserver
