// The SQLite score store: one file on one machine, WAL mode, shared by the server's threads.
#pragma once

#include <memory>
#include <string>

#include "server/store.h"

namespace scoreserver {

// Opens (creating when missing) the store in the SQLite file at path. Throws StoreError.
std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path, SqliteSync sync = SqliteSync::Normal);

} // namespace scoreserver
