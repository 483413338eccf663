// Virtual paths, whole-file loaders, the state file and the date.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <stb_image_write.h>

#include "host/glfw_game.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::set<std::string> ListFolder(const std::string& path) {
    std::set<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        closedir(d);
    }
    return names;
}

std::string ExecutableFolder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string s(path, n > 0 ? n : 0);
    return s.substr(0, s.rfind('/'));
}

// Each test runs in a fresh, empty working folder: the state file is
// "./.tambrostate" there.
class HostFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/td-host-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override {
        if (chdir(previous) != 0) return;
        chmod(folder.c_str(), 0700);
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    std::string State() { return ReadFile(folder + "/.tambrostate"); }

    // Runs fn in a child process and returns its exit code.
    template <class Fn> int InChild(Fn fn) {
        pid_t pid = fork();
        if (pid == 0) _exit(fn() & 0xff);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    }

    std::string folder;
    char previous[4096];
    BBGlfwGame game;
};

// [SECTION] Paths

TEST_F(HostFiles, VirtualPathsMapBesideTheExecutable) {
    const std::string base = ExecutableFolder();
    struct Case {
        const char* path;
        std::string mapped;
    } cases[] = {
        {"tambro://data/gfx/a.png", base + "/data/gfx/a.png"},
        {"tambro://internal/x/y.txt", base + "/internal/x/y.txt"},
        {"tambro://external/z.bin", base + "/external/z.bin"},
        {"tambro://foo", ""},
        {"tambro:data/a.png", ""},
        {"gfx/a.png", "gfx/a.png"},
        {"/abs/tambro://data/a", "/abs/tambro://data/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game.PathToFilePath(c.path).ToUtf8(), c.mapped) << c.path;
}

// A backslash is an ordinary character of a folder name here: a copy of this
// program kept in such a folder runs the mapping cases above from there.
TEST_F(HostFiles, ABackslashInTheExecutablesFolderIsKept) {
    const std::string copyFolder = folder + "/a\\b";
    ASSERT_EQ(mkdir(copyFolder.c_str(), 0700), 0);
    const std::string copy = copyFolder + "/host_test";
    {
        std::ifstream in("/proc/self/exe", std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
    }
    ASSERT_EQ(chmod(copy.c_str(), 0700), 0);
    int code = InChild([&copy] {
        if (!freopen("/dev/null", "w", stdout)) return 126;
        execl(copy.c_str(), copy.c_str(), "--gtest_filter=HostFiles.VirtualPathsMapBesideTheExecutable",
              static_cast<char*>(nullptr));
        return 127;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(HostFiles, OrdinaryPathsComeBackUnchanged) {
    String path("gfx/a.png");
    EXPECT_EQ(game.PathToFilePath(path).Identity(), path.Identity());
}

TEST_F(HostFiles, OpenFileUsesTheWorkingFolderAndRefusesUnknownSchemes) {
    WriteFile("a.txt", "abc");
    FILE* f = game.OpenFile("a.txt", "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(game.OpenFile("tambro://foo", "rb"), nullptr);
    EXPECT_EQ(game.OpenFile("missing.txt", "rb"), nullptr);
}

// [SECTION] Loaders

TEST_F(HostFiles, LoadDataReadsWholeFilesOfEverySize) {
    for (int size : {0, 1, 4095, 4096, 4097, 3 * 4096 + 5}) {
        std::string bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + 3);
        WriteFile("blob.bin", bytes);
        int length = -1;
        unsigned char* data = game.LoadData("blob.bin", &length);
        ASSERT_NE(data, nullptr) << size;
        EXPECT_EQ(length, size);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), bytes);
        std::free(data);
    }
    int length = 0;
    EXPECT_EQ(game.LoadData("missing.bin", &length), nullptr);
}

TEST_F(HostFiles, LoadStringDecodesAndMissingFilesGiveEmpty) {
    WriteFile("t.txt", "caf\xC3\xA9");
    String s = game.LoadString("t.txt");
    ASSERT_EQ(s.Length(), 4);
    EXPECT_EQ(s[3], 0xE9);
    EXPECT_EQ(game.LoadString("missing.txt").Length(), 0);
}

TEST_F(HostFiles, LoadImageDataKeepsTheFilesChannels) {
    const unsigned char grey[6] = {0, 50, 100, 150, 200, 250};
    ASSERT_NE(stbi_write_png("grey.png", 3, 2, 1, grey, 3), 0);
    const unsigned char rgba[8] = {255, 0, 0, 255, 0, 255, 0, 128};
    ASSERT_NE(stbi_write_png("rgba.png", 2, 1, 4, rgba, 8), 0);

    int w = 0, h = 0, c = 0;
    unsigned char* p = game.LoadImageData("grey.png", &w, &h, &c);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p), 6),
              std::string(reinterpret_cast<const char*>(grey), 6));
    std::free(p);

    p = game.LoadImageData("rgba.png", &w, &h, &c);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(p[7], 128);
    std::free(p);

    WriteFile("broken.png", "\x89PNG\r\n\x1a\nnot really");
    EXPECT_EQ(game.LoadImageData("broken.png", &w, &h, &c), nullptr);
    EXPECT_EQ(game.LoadImageData("missing.png", &w, &h, &c), nullptr);
}

// The 18-byte header of an uncompressed grey TGA file claiming w x h pixels, with no pixels after
// it: the decoder fills what the file lacks, so the header alone decides what is allocated.
std::string GreyTgaHeader(int w, int h) {
    std::string s = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int v : {w, h}) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>(v >> 8);
    }
    return s + std::string{8, 0};
}

// A whole grey PNG file of w x h black pixels.
std::string BlackPng(int w, int h) {
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h, 0);
    int saved = stbi_write_png_compression_level;
    stbi_write_png_compression_level = 1;
    std::string bytes;
    stbi_write_png_to_func(
        [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(data), size); },
        &bytes, w, h, 1, pixels.data(), w);
    stbi_write_png_compression_level = saved;
    return bytes;
}

// The PNG file with the length of its first data chunk replaced.
std::string WithFirstDataChunkLength(std::string png, uint32_t length) {
    size_t idat = png.find("IDAT");
    for (int i = 0; i < 4; ++i)
        png[idat - 4 + i] = static_cast<char>(length >> (24 - 8 * i));
    return png;
}

// Pictures are PNG files only, of at most 8192 pixels a side and 16 M pixels: the other formats'
// readers and oversized headers are where damaged files did harm.
TEST_F(HostFiles, LoadImageDataTakesOnlyPngOfBoundedSize) {
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        // Found by fuzzing: 34 bytes claiming 8699 x 64637, which took minutes and half a gigabyte.
        {"fuzzed TGA of 8699 x 64637",
         std::string("\x10\x00\x03\x00\x00\x00\x03\x08\x44\x00\x30\x00\xfb\x21\x7d\xfc\x18\x02\x00\x00"
                     "\x20\x60\x00\x00\xf2\xff\x00\x00\x00\x00\x00\x00\x00\x00",
                     34),
         false},
        // Found by fuzzing: 20 bytes claiming 5587 x 2363, seconds of decoding for nothing.
        {"fuzzed TGA of 5587 x 2363",
         std::string("\x3a\x01\x01\x92\x49\x50\x4e\x0f\x00\x00\x00\x4e\xd3\x15\x3b\x09\x08\x00\x00\x00", 20),
         false},
        // Found by fuzzing: a Huffman table of 257 codes, which the JPEG reader wrote past its table.
        {"fuzzed JPEG with an overfull Huffman table",
         std::string("\xff\xd8") + std::string(8, '\xff') + std::string(3, '\xc4') + std::string(110, '\0') +
             std::string(5, '\xc4') + std::string("\xff\xfe\x00\x00\x20\x09", 6) + std::string(11, '\xff') +
             "\x30\x07",
         false},
        {"a whole TGA picture", GreyTgaHeader(2, 2) + std::string(4, '\x7f'), false},
        // Found by fuzzing: a data chunk claiming 2 GB in a small file, which the decoder allocated.
        {"PNG chunk longer than its file", WithFirstDataChunkLength(BlackPng(4, 4), 0x7ffffff0), false},
        {"PNG without its end chunk", BlackPng(4, 4).substr(0, BlackPng(4, 4).size() - 12), false},
        {"PNG wider than 8192", BlackPng(8193, 1), false},
        {"PNG taller than 8192", BlackPng(1, 8193), false},
        {"PNG of more than 4096 x 4096 pixels", BlackPng(8192, 2049), false},
        {"PNG 8192 wide", BlackPng(8192, 1), true},
        {"PNG of 4096 x 4096", BlackPng(4096, 4096), true},
    };
    ASSERT_EQ(cases[2].bytes.size(), 147u);
    for (const Case& k : cases) {
        WriteFile("picture", k.bytes);
        int w = 0, h = 0, c = 0;
        unsigned char* p = game.LoadImageData("picture", &w, &h, &c);
        EXPECT_EQ(p != nullptr, k.loads) << k.name;
        std::free(p);
    }
}

// 16-bit mono WAV of n samples at 22050 Hz.
std::string TinyWav(int n) {
    auto le = [](unsigned v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xff);
        return s;
    };
    std::string data(n * 2, '\x01');
    return "RIFF" + le(36 + n * 2, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) +
           le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(n * 2, 4) + data;
}

TEST_F(HostFiles, LoadAudioDataPicksTheDecoderByEndingInAnyCase) {
    WriteFile("SOUND.WAV", TinyWav(100));
    int length = 0, channels = 0, format = 0, hertz = 0;
    unsigned char* p = game.LoadAudioData("SOUND.WAV", &length, &channels, &format, &hertz);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(length, 100);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(format, 2);
    EXPECT_EQ(hertz, 22050);
    std::free(p);

    ASSERT_EQ(std::system("sox -q -n -r 22050 -c 1 -b 16 -e signed-integer tone.wav synth 0.2 sine 440 && "
                          "oggenc -Q -o SOUND.OGG tone.wav"),
              0);
    p = game.LoadAudioData("SOUND.OGG", &length, &channels, &format, &hertz);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(hertz, 22050);
    EXPECT_GT(length, 4000);
    std::free(p);

    // A valid file under a name the host does not decode is refused.
    WriteFile("sound.mp3", TinyWav(100));
    EXPECT_EQ(game.LoadAudioData("sound.mp3", &length, &channels, &format, &hertz), nullptr);
    EXPECT_EQ(game.LoadAudioData("missing.wav", &length, &channels, &format, &hertz), nullptr);
}

// [SECTION] The state file

TEST_F(HostFiles, StateRoundTripsAsUtf8) {
    const Char text[] = {'A', 0xE9, 0x20AC, '|'};
    String state(text, 4);
    EXPECT_EQ(game.SaveState(state), 0);
    EXPECT_EQ(State(), "A\xC3\xA9\xE2\x82\xAC|");
    EXPECT_TRUE(game.LoadState() == state);
}

TEST_F(HostFiles, EmptyStateGivesAnEmptyFile) {
    EXPECT_EQ(game.SaveState("something longer"), 0);
    EXPECT_EQ(game.SaveState(String()), 0);
    struct stat st;
    ASSERT_EQ(stat(".tambrostate", &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(game.LoadState().Length(), 0);
}

TEST_F(HostFiles, NoStateFileGivesTheEmptyString) {
    EXPECT_EQ(game.LoadState().Length(), 0);
}

TEST_F(HostFiles, SavingReplacesTheWholeOldContentAndLeavesNothingElse) {
    EXPECT_EQ(game.SaveState("a long first record"), 0);
    EXPECT_EQ(game.SaveState("short"), 0);
    EXPECT_EQ(State(), "short");
    EXPECT_EQ(ListFolder(folder), std::set<std::string>{".tambrostate"});
}

// The folder refuses new files: the state cannot be written at all.
TEST_F(HostFiles, UnwritableFolderReportsMinusOneAndKeepsTheOldRecord) {
    ASSERT_EQ(game.SaveState("old record"), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    int code = InChild([this] {
        // Root may write anywhere: give the save to an ordinary user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 99;
        return game.SaveState("new record");
    });
    EXPECT_EQ(code, (-1) & 0xff);
    EXPECT_EQ(State(), "old record");
    EXPECT_EQ(ListFolder(folder), std::set<std::string>{".tambrostate"});
}

// The file system takes only part of the new content (here a file size
// limit; a full disk behaves the same): the old record must survive.
TEST_F(HostFiles, ShortWriteReportsMinusTwoAndKeepsTheOldRecord) {
    for (int size : {64, 20000}) { // caught at the flush, and at the write itself
        ASSERT_EQ(game.SaveState("old record"), 0);
        int code = InChild([this, size] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{16, 16};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 99;
            return game.SaveState(String(std::string(size, 'x').c_str()));
        });
        EXPECT_EQ(code, (-2) & 0xff) << size;
        EXPECT_EQ(State(), "old record") << size;
        EXPECT_EQ(ListFolder(folder), std::set<std::string>{".tambrostate"}) << size;
    }
}

// [SECTION] The date

TEST_F(HostFiles, GetDateFillsAsManyElementsAsTheArrayHolds) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        Array<int> date(3);
        game.GetDate(date);
        if (date[2] != local.tm_mday) continue; // midnight passed in between
        EXPECT_EQ(date[0], local.tm_year + 1900);
        EXPECT_EQ(date[1], local.tm_mon + 1);
        EXPECT_EQ(date[2], local.tm_mday);
        break;
    }

    Array<int> longer(9);
    for (int i = 0; i < 9; ++i)
        longer[i] = -5;
    game.GetDate(longer);
    EXPECT_GE(longer[0], 2024);
    EXPECT_GE(longer[1], 1);
    EXPECT_LE(longer[1], 12);
    EXPECT_GE(longer[3], 0);
    EXPECT_LE(longer[3], 23);
    EXPECT_EQ(longer[6], 0); // no sub-second date
    EXPECT_EQ(longer[7], -5);
    EXPECT_EQ(longer[8], -5);

    game.GetDate(Array<int>()); // an empty array is left alone
}

} // namespace

namespace {

// [SECTION] Opening a URL

// A stand-in for the desktop's opener, first on PATH: it records its
// arguments one per line.
TEST_F(HostFiles, OpenUrlHandsTheUrlToXdgOpenAsOneArgumentAndReapsIt) {
    WriteFile("xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + folder +
                              "/args.tmp\"\nmv \"" + folder + "/args.tmp\" \"" + folder + "/args.txt\"\n");
    ASSERT_EQ(chmod("xdg-open", 0755), 0);
    std::string path = folder + ":" + (getenv("PATH") ? getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);

    const std::string url = "http://127.0.0.1:8520/a b?x=1&y='2';echo $HOME|cat";
    game.OpenUrl(url.c_str());

    // Wait until the child has written its arguments and has been reaped:
    // then this process has no child left.
    bool reaped = false;
    for (int i = 0; i < 500 && !reaped; ++i) {
        usleep(10000);
        reaped = waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
    }
    EXPECT_TRUE(reaped) << "xdg-open was not reaped";
    EXPECT_EQ(ReadFile(folder + "/args.txt"), url + "\n");
}

} // namespace
