// The game with a damaged data folder: a picture cut short and a sound
// missing are each named in one line on standard error, and the game still
// loads and reaches its front page.
#include "tests/support/game_test.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class DamagedData : public td_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        char pattern[] = "/tmp/td-damaged-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // The game finds its data beside its executable: a copy of both.
        const fs::path game = td_test::GameBinaryPath();
        fs::copy_file(game, folder_ / "tumbledrift");
        fs::copy(game.parent_path() / "data", folder_ / "data", fs::copy_options::recursive);
    }
    void TearDown() override {
        GameTest::TearDown();
        fs::remove_all(folder_);
    }

    fs::path folder_;
};

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) lines.push_back(line);
    return lines;
}

TEST_F(DamagedData, EachBadFileIsOneLineAndTheGameReachesItsMenu) {
    const fs::path picture = folder_ / "data/common/parts_stars.png";
    const fs::path sound = folder_ / "data/520/sfx/002.wav";
    fs::resize_file(picture, fs::file_size(picture) / 2);
    fs::remove(sound);

    td_test::GameProcess::Options options;
    options.binary = (folder_ / "tumbledrift").string();
    StartAtFrontPage(options);
    td_test::KeepShot(x().Screenshot(window()), "damaged-data-shots", "front-page");

    const std::vector<std::string> expected = {
        "tumbledrift: picture " + picture.string() + " cannot be decoded; going on without it",
        "tumbledrift: sound " + sound.string() + " is missing; going on without it",
    };
    EXPECT_EQ(LinesStartingWith(game().Stderr(), "tumbledrift:"), expected) << game().Stderr();
    EXPECT_TRUE(game().Running());
}

} // namespace
