// The data folder rule: "data" beside the executable first, then the
// installed share folder of the executable's prefix, whatever the prefix is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/data_path.h"
#include "tests/support/child_process.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder standing for an install prefix, removed afterwards.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/td-data-path-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        prefix = pattern;
        fs::create_directories(prefix / "bin");
    }
    void TearDown() override { fs::remove_all(prefix); }

    fs::path Beside() const { return prefix / "bin" / "data"; }
    fs::path Installed() const { return prefix / "share" / "tumbledrift" / "data"; }

    fs::path prefix;
};

TEST_F(DataFolder, BesideTheExecutableComesFirstThenTheSharedFolder) {
    enum Layout { kNone = 0, kBeside = 1, kInstalled = 2, kBesideIsAFile = 4 };
    struct Case {
        const char* name;
        int layout;
        bool expectInstalled;
    } cases[] = {
        {"only beside", kBeside, false},
        {"only installed", kInstalled, true},
        {"both: beside wins", kBeside | kInstalled, false},
        // Nothing anywhere: the usual place, so a missing asset is looked for where it always was.
        {"neither", kNone, false},
        {"a file named data beside is no folder", kBesideIsAFile | kInstalled, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(prefix);
        fs::create_directories(prefix / "bin");
        if (c.layout & kBeside) fs::create_directories(Beside());
        if (c.layout & kBesideIsAFile) WriteFile(Beside(), "not a folder");
        if (c.layout & kInstalled) fs::create_directories(Installed());
        const fs::path expected = c.expectInstalled ? Installed() : Beside();
        EXPECT_EQ(DataFolderFor(String((prefix / "bin").c_str())).ToUtf8(), expected.string());
    }
}

// An executable that is not in a folder named bin still looks one level up.
TEST_F(DataFolder, ThePrefixIsTheExecutablesParentWhateverItsName) {
    fs::create_directories(Installed());
    fs::create_directories(prefix / "games");
    EXPECT_EQ(DataFolderFor(String((prefix / "games").c_str())).ToUtf8(), Installed().string());
}

// The real host, run from a copy of a small program in PREFIX/bin: it reads
// "tambro://data/probe.txt" from the shared folder, and from the folder
// beside it once that exists.
TEST_F(DataFolder, TheHostReadsFromTheInstalledFolderOfWhereverItIsCopied) {
    const fs::path copy = prefix / "bin" / "data_path_probe";
    fs::copy_file(TD_DATA_PATH_PROBE, copy);
    auto run = [&copy] {
        return RunInChild([&copy] {
            execl(copy.c_str(), copy.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        });
    };

    ChildResult none = run();
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "") << "no data folder anywhere";

    WriteFile(Installed() / "probe.txt", "installed");
    ChildResult installed = run();
    EXPECT_EQ(installed.status, 0);
    EXPECT_EQ(installed.out, "installed");

    WriteFile(Beside() / "probe.txt", "beside");
    ChildResult beside = run();
    EXPECT_EQ(beside.status, 0);
    EXPECT_EQ(beside.out, "beside");
}

} // namespace
