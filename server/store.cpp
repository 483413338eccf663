// Choosing the store a --db setting names.
#include "server/store.h"

#include "server/pg_store.h"
#include "server/sqlite_store.h"

namespace scoreserver {
namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    // rfind starting at index 0 can only match there, so this is a prefix test.
    return text.rfind(prefix, 0) == 0;
}

} // namespace

std::unique_ptr<ScoreStore> OpenStore(const std::string& db, const StoreOptions& options) {
    if (StartsWith(db, "postgresql://") || StartsWith(db, "postgres://"))
        return OpenPostgresStore(db);
    // An empty setting is refused here rather than passed on as an SQLite file path.
    if (db.empty()) throw StoreError("no store given");
    return OpenSqliteStore(db, options.sqlite_sync);
}

} // namespace scoreserver
