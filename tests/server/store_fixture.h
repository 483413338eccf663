// The store tests run against every kind of store: a fixture parameterised by how to get a fresh,
// empty store's --db setting.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "server/store.h"

namespace server_test {

struct StoreKind {
    const char* name;
    // A --db setting naming an empty store, or "" with a reason in *skip when this kind cannot run here.
    std::function<std::string(std::string* skip)> fresh;
    scoreserver::StoreOptions options = {};
};

inline void PrintTo(const StoreKind& kind, std::ostream* os) {
    *os << kind.name;
}

// A new folder under the system's temporary folder, removed with its files at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/tdscoresXXXXXX");
        path_ = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempFolder() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// An SQLite file in its own temporary folder, waiting for the disk as `sync` says.
inline StoreKind SqliteKind(scoreserver::SqliteSync sync = scoreserver::SqliteSync::Normal) {
    return {sync == scoreserver::SqliteSync::Full ? "SQLiteFullSync" : "SQLite",
            [](std::string*) {
                static std::vector<std::unique_ptr<TempFolder>> folders;
                folders.push_back(std::make_unique<TempFolder>());
                return folders.back()->Path() + "/scores.sqlite";
            },
            {sync}};
}

class StoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        std::string skip;
        db = GetParam().fresh(&skip);
        if (db.empty()) GTEST_SKIP() << skip;
        store = scoreserver::OpenStore(db, GetParam().options);
    }
    // Closes the store and opens it again, as a restarted server does.
    void Reopen() {
        store.reset();
        store = scoreserver::OpenStore(db, GetParam().options);
    }

    std::string db;
    std::unique_ptr<scoreserver::ScoreStore> store;
};

} // namespace server_test
