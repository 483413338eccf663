// The player's gamepad mappings file: what is handed to GLFW, and the one
// line that says why a file was not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "host/gamepad.h"
#include "tests/support/child_process.h"

namespace {

// Each text handed to the mappings slot, in call order; a test compares the whole list, so a
// second or altered hand-over fails it.
std::vector<std::string> updates;
// The answer RecordUpdate gives as GLFW would: 1 takes the mappings, 0 refuses them. SetUp puts it
// back to 1 so one test's refusal cannot leak into the next.
int taken = 1;

// The text is copied into a std::string before returning, so the record stays valid after the
// caller frees or reuses its buffer.
int RecordUpdate(const char* text) {
    updates.push_back(text);
    return taken;
}

// The four device slots are left null; only the mappings slot is filled, with the recorder.
const JoystickCalls kRecorder = {nullptr, nullptr, nullptr, nullptr, RecordUpdate};

// A device GLFW has no built-in mapping for, in the community format.
const std::string kPadLine = "03000000ffff00001234000001000000,Tumbledrift Test Pad,a:b0,b:b1,x:b2,y:b3,"
                             "back:b6,start:b7,leftshoulder:b4,rightshoulder:b5,dpup:h0.1,dpright:h0.2,"
                             "dpdown:h0.4,dpleft:h0.8,leftx:a0,lefty:a1,rightx:a3,righty:a4,"
                             "lefttrigger:a2,righttrigger:a5,platform:Linux,";

class MappingsFile : public ::testing::Test {
protected:
    // The two globals outlive each test, so they are reset here along with a fresh temporary
    // folder.
    void SetUp() override {
        char pattern[] = "/tmp/td_mappings_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        updates.clear();
        taken = 1;
    }
    // Removes only the two names a test can create; rmdir of the folder fails quietly if anything
    // else is left in it.
    void TearDown() override {
        unlink(File().c_str());
        rmdir((dir + "/sub").c_str());
        rmdir(dir.c_str());
    }
    std::string File() const { return dir + "/mappings.txt"; }
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the path is returned and read.
    std::string Write(const std::string& content) {
        std::ofstream(File(), std::ios::binary) << content;
        return File();
    }
    std::string Prefix(const std::string& path) const {
        return "Gamepad mappings from \"" + path + "\" not loaded: ";
    }

    std::string dir;
};

// One file content and what the loader should make of it; glfwTakes is copied into `taken` before
// the load.
struct ContentCase {
    const char* name;
    std::string content;
    bool glfwTakes;
    std::string reason; // "" when the text reaches GLFW and is taken
};

// ShortGuid has 8 hex digits where kPadLine has 32, so it is not counted as a mapping and nothing
// reaches GLFW. BinaryData gives its length, 3, so the NUL byte stays in the string.
const ContentCase kContentCases[] = {
    {"OneMapping", kPadLine + "\n", true, ""},
    {"WithoutFinalNewline", kPadLine, true, ""},
    {"CommunityFileWithCommentsAndCrLf",
     "# Game controller mappings\r\n\r\n# Linux\r\n" + kPadLine + "\r\n# end\r\n", true, ""},
    {"OnlyComments", "# nothing here\n\n# still nothing\n", true, "it holds no mapping lines"},
    {"Empty", "", true, "it holds no mapping lines"},
    {"ShortGuid", "0300ffff,Pad,a:b0,\n", true, "it holds no mapping lines"},
    {"GuidWithoutName", "03000000ffff00001234000001000000\n", true, "it holds no mapping lines"},
    {"NotHexGuid", "g3000000ffff00001234000001000000,Pad,a:b0,\n", true, "it holds no mapping lines"},
    {"BinaryData", kPadLine + std::string("\n\0\x7f", 3), true, "it is not a text file"},
    {"RefusedByGlfw", kPadLine + "\n", false, "GLFW did not take them"},
};

void PrintTo(const ContentCase& c, std::ostream* os) {
    *os << c.name;
}

class MappingsContent : public MappingsFile, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(MappingsContent, IsHandedOnOrExplained) {
    const ContentCase& c = GetParam();
    taken = c.glfwTakes;
    std::string path = Write(c.content);
    std::string line = LoadGamepadMappings(kRecorder, path.c_str());
    if (c.reason.empty()) {
        EXPECT_EQ(line, "");
        EXPECT_EQ(updates, std::vector<std::string>{c.content}); // the whole text, unchanged
    } else {
        EXPECT_EQ(line, Prefix(path) + c.reason);
        // Only GLFW's own refusal comes after the text was handed on.
        EXPECT_EQ(updates.size(), c.glfwTakes ? 0u : 1u);
    }
}

// The fourth argument names each instance after its case, so a failure reports "OnlyComments" and
// not an index.
INSTANTIATE_TEST_SUITE_P(Files, MappingsContent, ::testing::ValuesIn(kContentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MappingsFile, MissingFileIsNamedWithTheSystemsReason) {
    std::string path = dir + "/absent.txt";
    EXPECT_EQ(LoadGamepadMappings(kRecorder, path.c_str()),
              Prefix(path) + "cannot open it (No such file or directory)");
    EXPECT_TRUE(updates.empty());
}

// Opening a folder succeeds; the failure comes at the read, so the reason says "cannot read it",
// not "cannot open it".
TEST_F(MappingsFile, FolderCannotBeRead) {
    std::string path = dir + "/sub";
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(LoadGamepadMappings(kRecorder, path.c_str()), Prefix(path) + "cannot read it (Is a directory)");
    EXPECT_TRUE(updates.empty());
}

// Far beyond any real mappings database: not read into memory whole.
TEST_F(MappingsFile, HugeFileIsRefused) {
    std::string content;
    // Appends whole lines until the size passes 4u << 20 = 4194304 bytes, so the file is over the
    // limit by less than one line.
    while (content.size() <= (4u << 20))
        content += kPadLine + "\n";
    std::string path = Write(content);
    EXPECT_EQ(LoadGamepadMappings(kRecorder, path.c_str()), Prefix(path) + "it is larger than 4 MiB");
    EXPECT_TRUE(updates.empty());
}

// [SECTION] Start-up: the environment variable

struct StartUp {
    // status is the child's exit code, here the number of texts that reached the recorder; out is
    // what the child printed.
    int status;
    std::string out;
};

// Runs the start-up load in a child with the variable set (or unset when
// value is null); the child reports how many texts reached GLFW.
StartUp LoadAtStartUp(const char* value) {
    // Running in a child keeps setenv and the cleared list out of this process and the other
    // tests.
    ChildResult r = RunInChild([&] {
        if (value) {
            setenv(kGamepadMappingsVariable, value, 1);
        } else {
            unsetenv(kGamepadMappingsVariable);
        }
        updates.clear();
        LoadGamepadMappingsFromEnvironment(kRecorder);
        // An exit code holds only 0 to 255; the counts here are 0 or 1.
        _exit(static_cast<int>(updates.size()));
    });
    return {r.status, r.out};
}

TEST_F(MappingsFile, StartUpWithoutTheVariableDoesNothing) {
    StartUp unset = LoadAtStartUp(nullptr);
    EXPECT_EQ(unset.status, 0);
    EXPECT_EQ(unset.out, "");
    // A variable set to the empty string is treated like an unset one: nothing loaded, nothing
    // printed.
    StartUp empty = LoadAtStartUp("");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");
}

TEST_F(MappingsFile, StartUpLoadsTheNamedFileQuietly) {
    std::string path = Write(kPadLine + "\n");
    StartUp s = LoadAtStartUp(path.c_str());
    // Status 1 means the one text reached GLFW; empty output means success prints nothing.
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.out, "");
}

TEST_F(MappingsFile, StartUpWithAMissingFilePrintsOneLineAndGoesOn) {
    std::string path = dir + "/absent.txt";
    StartUp s = LoadAtStartUp(path.c_str());
    // Status 0 shows nothing was handed on, and the output is exactly the one explanation line,
    // ending in a newline.
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.out, Prefix(path) + "cannot open it (No such file or directory)\n");
}

} // namespace
