// The online board end to end: the real game under a private X display talks to a real
// tumbledrift-scores on a loopback port (TUMBLEDRIFT_SCORE_URL), with an SQLite file of the test's
// own. The player has local bests from earlier runs but no name, so nothing is sent at first; a name
// entered with real key presses is sent on finishing the name entry and a finished run sends again.
// Afterwards the server's store holds the player's bests under that name and the difficulty page
// shows the online board. Screenshots are kept in online-board-shots/ under the build folder for a
// person to look at.
#include "tests/support/game_test.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "server/store.h"
#include "tests/support/record_with_bests.h"

using td_test::GameProcess;
using td_test::GameTest;
using td_test::Image;

namespace {

void Keep(const Image& shot, const std::string& name) {
    td_test::KeepShot(shot, "online-board-shots", name);
}

bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// A loopback port nothing listens on right now.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// The real score server in a folder of its own, its output in a log file; ended by its PID.
class ScoreServerProcess {
public:
    ScoreServerProcess() {
        char folder[] = "/tmp/td-online-board-XXXXXX";
        folder_ = mkdtemp(folder) ? folder : "";
        port_ = FreePort();
        const std::string listen = "127.0.0.1:" + std::to_string(port_), db = Db(),
                          log = folder_ + "/server.log";
        pid_ = fork();
        if (pid_ == 0) {
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            const int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            execl(TD_SCORES_BINARY, TD_SCORES_BINARY, "--listen", listen.c_str(), "--db", db.c_str(),
                  nullptr);
            _exit(127);
        }
    }
    ~ScoreServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            for (int i = 0; i < 100 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (kill(pid_, 0) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }
    // Waits up to 10 seconds for the server to accept connections.
    bool Ready() const {
        for (int i = 0; i < 200; ++i) {
            if (Accepts(port_)) return true;
            if (waitpid(pid_, nullptr, WNOHANG) != 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Db() const { return folder_ + "/scores.sqlite"; }
    std::string Log() const {
        std::ifstream in(folder_ + "/server.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Log lines of submissions that were recorded and answered.
    int Accepted() const {
        std::istringstream lines(Log());
        int n = 0;
        for (std::string line; std::getline(lines, line);)
            n += line.find(" 200 ") != std::string::npos && line.find("Scores.php") != std::string::npos &&
                 line.find("recorded") != std::string::npos;
        return n;
    }

private:
    std::string folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

constexpr const char* kName = "Oame9        "; // what the key presses below make of "Name"

// Parts of the 640 x 480 window whose white texts show a page's state: the menu's items, and the name
// entry's letters and arrows.
constexpr int kMenu[4] = {150, 340, 170, 130};
constexpr int kNameBoxes[4] = {150, 170, 345, 120};

// "name=score/awards" lines of a game type's board in the server's store.
std::string StoredBoard(const std::string& db, int type) {
    std::string text;
    for (const auto& e : scoreserver::OpenStore(db)->Top(type, 5))
        text += e.name + "=" + std::to_string(e.score) + "/" + std::to_string(e.awards) + "\n";
    return text;
}

// How many pixels of the window's left quarter, where the online board slides in on the difficulty
// page, differ between two pictures.
int LeftQuarterDifference(const Image& a, const Image& b) {
    return a.Crop(0, 120, 160, 360).CountDifferent(b.Crop(0, 120, 160, 360), 24);
}

class OnlineBoardE2E : public GameTest {
protected:
    void Press(const char* key) { PressKey(key); }

    // The white of the texts in a part of the window (x, y, width, height); everything else black.
    // Menus and the name entry draw their state in white over backdrops that keep moving
    // (sparkles, birds, a scrolling pattern that shows through the name boxes).
    Image WhiteIn(const int (&part)[4]) {
        Image image = x().Screenshot(window()).Crop(part[0], part[1], part[2], part[3]);
        for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
            const bool white = image.rgb[i] > 220 && image.rgb[i + 1] > 220 && image.rgb[i + 2] > 220;
            image.rgb[i] = image.rgb[i + 1] = image.rgb[i + 2] = white ? 255 : 0;
        }
        return image;
    }

    // Waits until the white in `part` differs from `before`, then until it has stood still while the
    // game did 24 updates: the game took the key and the page settled, however long a busy machine
    // takes.
    bool ChangedAndSettled(const Image& before, const int (&part)[4]) {
        Image last = before;
        bool changed = false;
        long long same_since = Updates();
        return td_test::WaitUntil(
            [&] {
                Image now = WhiteIn(part);
                const long long at = Updates();
                if (now.CountDifferent(last) != 0) {
                    changed = changed || now.CountDifferent(before) != 0;
                    same_since = at;
                    last = std::move(now);
                    return false;
                }
                return changed && at - same_since >= 24;
            },
            td_test::kGiveUpMs, 40);
    }

    // A key pressed, then waited on until what `part` shows has changed and settled.
    void PressAndSettle(const char* key, const int (&part)[4]) {
        const Image before = WhiteIn(part);
        Press(key);
        ASSERT_TRUE(ChangedAndSettled(before, part)) << key << " changed nothing that settled on the screen";
    }

    // Waits until the server has answered `count` submissions (it logs each after answering).
    bool WaitForAccepted(const ScoreServerProcess& server, int count) {
        return td_test::WaitUntil([&] { return server.Accepted() >= count; }, td_test::kGiveUpMs, 50);
    }
};

TEST_F(OnlineBoardE2E, ANameEnteredAndARunFinishedPutThePlayerOnTheOnlineBoard) {
    ScoreServerProcess server;
    ASSERT_TRUE(server.Ready()) << "the score server did not start:\n" << server.Log();

    GameProcess::Options options;
    options.env.emplace_back("TUMBLEDRIFT_SCORE_URL", server.Url());
    options.writeState = true;
    options.state = td_test::RecordWithBests(20261213);
    ASSERT_NO_FATAL_FAILURE(StartAtFrontPage(options));

    // No name yet: nothing is sent, and the difficulty page has no online board.
    PressAndSettle("z", kMenu);
    const Image without = x().Screenshot(window());
    Keep(without, "difficulty-page-without-online-board");
    EXPECT_EQ(server.Accepted(), 0) << server.Log();
    EXPECT_EQ(StoredBoard(server.Db(), 2), "");
    PressAndSettle("x", kMenu); // back to the front page, "Start Game" selected

    // The name entry: "Name" becomes "Oame9" (up on box 0, four boxes right, down on the space).
    PressAndSettle("Down", kMenu);
    PressAndSettle("z", kNameBoxes);
    PressAndSettle("Up", kNameBoxes);
    for (int i = 0; i < 4; ++i)
        PressAndSettle("Right", kNameBoxes);
    PressAndSettle("Down", kNameBoxes);
    Keep(x().Screenshot(window()), "name-entry");
    const size_t named = TraceMark();
    Press("Return");
    ASSERT_TRUE(WaitForEvent("online answered 200", named)) << "finishing the name sent nothing:\n"
                                                            << server.Log();
    ASSERT_TRUE(WaitForAccepted(server, 1)) << "the server did not record the name's exchange:\n"
                                            << server.Log();
    EXPECT_EQ(StoredBoard(server.Db(), 1), std::string(kName) + "=4321/2\n");
    EXPECT_EQ(StoredBoard(server.Db(), 2), std::string(kName) + "=5210/3\n");
    EXPECT_EQ(StoredBoard(server.Db(), 3), std::string(kName) + "=777/1\n");

    // The difficulty page now shows the online board ("Normal" highlighted: 5210 by Oame9).
    PressAndSettle("Up", kMenu); // from the name item to "Start Game"
    PressAndSettle("z", kMenu);
    const Image with = x().Screenshot(window());
    Keep(with, "difficulty-page-with-online-board");
    EXPECT_GT(LeftQuarterDifference(without, with), 1500) << "no online board on the difficulty page";

    // A run: "Easy", started, paused and quit from the pause menu. The first finished run is sent.
    PressAndSettle("Up", kMenu);
    ASSERT_TRUE(PressAndWaitFor("z", "run start 1")) << "the run did not start";
    ASSERT_TRUE(PressAndWaitFor("Escape", "screen paused"));
    Press("Up");
    const size_t quit = TraceMark();
    ASSERT_TRUE(PressAndWaitFor("z", "run end 2"));
    ASSERT_TRUE(WaitForEvent("online answered 200", quit)) << "the finished run sent nothing:\n"
                                                           << server.Log();
    ASSERT_TRUE(WaitForAccepted(server, 2)) << "the server did not record the run's exchange:\n"
                                            << server.Log();
    ASSERT_TRUE(WaitForEvent("screen difficulty", quit)) << "not back at the difficulty page";
    ASSERT_TRUE(ChangedAndSettled(Image(), kMenu)) << "the difficulty page never settled";
    const Image after = x().Screenshot(window());
    Keep(after, "difficulty-page-after-the-run");
    EXPECT_GT(LeftQuarterDifference(without, after), 1500) << "no online board after the run";
    EXPECT_EQ(StoredBoard(server.Db(), 1), std::string(kName) + "=4321/2\n") << "the best stays";
    EXPECT_TRUE(game().Running());
    EXPECT_EQ(server.Log().find("Score="), std::string::npos) << "the log shows a raw submission";
}

} // namespace
