// Saves under a hard kill: the real game is ended with SIGKILL at every step of writing its record
// (before the temporary file is made, its first write, its flush to disk, its close, the rename into
// place, and after the rename), for each thing that saves: leaving the options screen, finishing a
// name, a run ending. Up to the rename the state file must be the record from before, after it the
// whole new one, and the next start must read all of it: a game
// started on it and made to save again without changes writes the same bytes back.
#include "tests/support/game_test.h"
#include "tests/support/record_field.h"

#include <cstdlib>
#include <dirent.h>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using td_test::GameProcess;
using td_test::GameTest;
using td_test::RecordField;

namespace {

constexpr const char* kStateFile = ".tambrostate";

// A record in a line: its length and its start (a whole record is some 60 KB).
std::string Describe(const std::string& record) {
    return std::to_string(record.size()) + " bytes: \"" + record.substr(0, 40) + "...\"";
}

// The moment of a save at which the game is killed: on entering the nth call of a system call
// that touches the state file, its temporary file or their folder. strace attached to the game
// delivers the kill there, so every step of the save is hit exactly, however fast it runs.
struct KillMoment {
    const char* name;
    const char* syscalls; // strace's injection set
    int nth;
    bool leavesNewRecord; // false: the record from before must be left
};

const KillMoment kMoments[] = {
    {"BeforeTheTemporaryFileIsMade", "openat", 1, false},
    {"BeforeTheFirstWrite", "write", 1, false},
    {"BeforeTheFlushToDisk", "fsync", 1, false},
    {"BeforeTheClose", "close", 1, false},
    {"BeforeTheRename", "rename,renameat,renameat2", 1, false},
    {"AfterTheRename", "fsync", 2, true}, // the folder's flush comes after the rename
};

// What saves. Each brings the game from the front page to one press before its save; that press
// saves and changes the named field of the record.
enum class SaveKind { LeavingOptions, FinishingAName, ARunEnding };

struct SaveCase {
    const char* name;
    SaveKind kind;
    const char* savingKey;
    int changedField;
};

const SaveCase kSaves[] = {
    {"LeavingOptions", SaveKind::LeavingOptions, "Escape", 2},   // effects volume
    {"FinishingAName", SaveKind::FinishingAName, "Return", 203}, // the name's first letter
    {"ARunEnding", SaveKind::ARunEnding, "z", 0},                // see RunChanged()
};

// strace attached to the running game, killing it at the chosen moment of its next save.
class Killer {
public:
    Killer(const std::string& folder, pid_t game, const KillMoment& moment) {
        const std::string temp = std::string(kStateFile) + ".tmp" + std::to_string(game);
        log_ = folder + "/../strace.txt";
        // The paths as the game names them, and as its open files resolve.
        std::vector<std::string> args = {"strace", "-qq", "-f", "-o", log_, "-p", std::to_string(game), "-e",
                                         "trace=openat,write,fsync,close,rename,renameat,renameat2"};
        for (const std::string& path : {"./" + temp, std::string("./") + kStateFile, folder + "/" + temp,
                                        folder + "/" + kStateFile, folder}) {
            args.push_back("-P");
            args.push_back(path);
        }
        args.push_back("-e");
        args.push_back(std::string("inject=") + moment.syscalls + ":signal=SIGKILL:when=" +
                       std::to_string(moment.nth));
        pid_ = fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            execvp("strace", argv.data());
            _exit(127);
        }
        // Attaching takes a moment; the save must come after it: every thread of the game is traced.
        attached_ = td_test::WaitUntil([&] { return !started() || Traced(game); }) && started();
    }
    ~Killer() {
        if (pid_ <= 0) return;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, &status, 0);
        }
    }
    // True while strace runs.
    bool started() {
        int status = 0;
        return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
    }
    // True once strace had every thread of the game under its control.
    bool attached() const { return attached_; }
    // What strace saw, for a failure message.
    std::string Log() const {
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    // Whether every thread of the process has a tracer (the TracerPid line of its status).
    static bool Traced(pid_t process) {
        const std::string tasks = "/proc/" + std::to_string(process) + "/task";
        DIR* folder = opendir(tasks.c_str());
        if (!folder) return false;
        bool all = true, any = false;
        while (dirent* e = readdir(folder)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream status(tasks + "/" + e->d_name + "/status");
            std::string line;
            bool traced = false;
            while (std::getline(status, line))
                if (line.rfind("TracerPid:", 0) == 0) traced = std::atoi(line.c_str() + 10) != 0;
            any = true;
            all = all && traced;
        }
        closedir(folder);
        return any && all;
    }

    pid_t pid_ = -1;
    bool attached_ = false;
    std::string log_;
};

class SaveKillE2E : public GameTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void Press(const char* key) { PressKey(key); }

    // A press that saves: the state file once the game reports the save done, or "".
    std::string PressAndSave(const char* key) {
        if (!PressAndWaitFor(key, "save done")) return "";
        return game().ReadWorkFile(kStateFile);
    }

    static GameProcess::Options WithState(const std::string& state) {
        GameProcess::Options options;
        options.writeState = true;
        options.state = state;
        return options;
    }

    // Front page: "Start Game", "Name - ...", "Options", "Credits", "Quit".
    void OpenOptions() {
        Press("Down");
        Press("Down");
        ASSERT_TRUE(PressAndWaitFor("z", "screen options"));
    }

    void PrepareSave(SaveKind kind) {
        switch (kind) {
        case SaveKind::LeavingOptions:
            ASSERT_NO_FATAL_FAILURE(OpenOptions());
            // "Back", "Fullscreen [F11]", "SFX": one step down.
            Press("Down");
            Press("Down");
            Press("Left");
            break;
        case SaveKind::FinishingAName:
            Press("Down");
            ASSERT_TRUE(PressAndWaitFor("z", "screen name"));
            Press("Up"); // "N" becomes "O"
            break;
        case SaveKind::ARunEnding:
            ASSERT_TRUE(PressAndWaitFor("z", "screen difficulty")); // "Normal" preselected
            Press("Up");                                            // "Easy"
            ASSERT_TRUE(PressAndWaitFor("z", "run start 1"));
            ASSERT_TRUE(PressAndWaitFor("Escape", "screen paused"));
            Press("Up"); // from "resume" to the quit button; its press ends the run, which is saved
            break;
        }
    }
};

// A run that ended changes the record's score section; the settings and name stay.
bool RunChanged(const std::string& before, const std::string& after) {
    return after != before && RecordField(after, 2) == RecordField(before, 2) &&
           RecordField(after, 203) == RecordField(before, 203);
}

TEST_P(SaveKillE2E, TheStateFileIsTheOldOrTheNewRecordAndTheNextStartReadsIt) {
    const SaveCase& save = kSaves[std::get<0>(GetParam())];
    const KillMoment& moment = kMoments[std::get<1>(GetParam())];

    // The record from before: the game saves its defaults on leaving the options screen; then back
    // to the top of the front page, which remembers the item last chosen.
    ASSERT_NO_FATAL_FAILURE(StartAtFrontPage());
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    const std::string before = PressAndSave("Escape");
    ASSERT_FALSE(before.empty()) << "leaving the options saved nothing";
    ASSERT_EQ(RecordField(before, 0), "ZAMP_v2.0");
    Press("Up");
    Press("Up");

    // Then the game is killed during the next save.
    ASSERT_NO_FATAL_FAILURE(PrepareSave(save.kind));
    ASSERT_TRUE(game().Running());
    {
        Killer killer(game().WorkFolder(), game().pid(), moment);
        ASSERT_TRUE(killer.attached()) << "strace did not attach (is it installed?)";
        // The press is made by hand: the game is killed while it is down.
        x().KeyDown(save.savingKey);
        ASSERT_TRUE(game().WaitForExit(td_test::kGiveUpMs)) << "the game was not killed during its save; strace saw:\n"
                                                           << killer.Log();
        x().KeyUp(save.savingKey);
    }
    EXPECT_EQ(game().TermSignal(), SIGKILL);
    const std::string left = game().ReadWorkFile(kStateFile);

    if (!moment.leavesNewRecord) {
        EXPECT_TRUE(left == before) << "the record from before was not kept; found " << Describe(left);
    } else {
        ASSERT_NE(left, before) << "the new record did not replace the one from before";
        if (save.kind == SaveKind::ARunEnding) {
            EXPECT_TRUE(RunChanged(before, left)) << "not the record of the run that ended";
        } else {
            EXPECT_NE(RecordField(left, save.changedField), RecordField(before, save.changedField))
                << "not the record of the change that was made";
        }
    }

    // The next start reads it all: saving again without a change gives back the same bytes.
    ASSERT_NO_FATAL_FAILURE(StartAtFrontPage(WithState(left)));
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    const std::string again = PressAndSave("Escape");
    EXPECT_TRUE(again == left) << "the next start did not read the whole record: it saved " << Describe(again)
                               << " from " << Describe(left);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    return std::string(kSaves[std::get<0>(info.param)].name) + "_KilledAt_" +
           kMoments[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveKillE2E,
                         ::testing::Combine(::testing::Range(0, int(std::size(kSaves))),
                                            ::testing::Range(0, int(std::size(kMoments)))),
                         CaseName);

} // namespace
