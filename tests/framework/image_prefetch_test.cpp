// Pictures decoded ahead by the loader's worker and handed over through the host's hook: the pixels
// are the decoder's own, each queued copy is handed over once and in order, and a file that cannot be
// decoded ahead (missing, or a header claiming a gigantic picture) is left to the host's own reading.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "framework/image_prefetch.h"
#include "host/decoded_images.h"

namespace {

class ImagePrefetch : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/td-prefetch-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
    }
    void TearDown() override {
        for (const std::string& f : files)
            std::remove(f.c_str());
        rmdir(folder.c_str());
    }
    // A w x h RGBA picture whose every byte depends on its place and on seed.
    std::string WritePng(const std::string& name, int w, int h, int seed) {
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = static_cast<unsigned char>(i * 7 + seed);
        std::string path = folder + "/" + name;
        EXPECT_NE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4), 0);
        files.push_back(path);
        return path;
    }
    static unsigned char* Take(const std::string& file, int* w, int* h, int* c) {
        return host_TakeDecodedImage ? host_TakeDecodedImage(file, w, h, c) : nullptr;
    }
    std::string folder;
    std::vector<std::string> files;
};

TEST_F(ImagePrefetch, HandsOverTheDecodersPixelsOncePerQueuedCopy) {
    std::string a = WritePng("a.png", 37, 21, 1), b = WritePng("b.png", 8, 8, 2);
    zamp_PrefetchImageFile(a);
    zamp_PrefetchImageFile(b);
    zamp_PrefetchImageFile(a); // the same file for a second slot
    for (int copy = 0; copy < 2; ++copy) {
        int w = 0, h = 0, c = 0, ew = 0, eh = 0, ec = 0;
        unsigned char* got = Take(a, &w, &h, &c);
        ASSERT_NE(got, nullptr) << "copy " << copy;
        unsigned char* expected = stbi_load(a.c_str(), &ew, &eh, &ec, 0);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(w, ew);
        EXPECT_EQ(h, eh);
        EXPECT_EQ(c, ec);
        EXPECT_EQ(std::vector<unsigned char>(got, got + w * h * c),
                  std::vector<unsigned char>(expected, expected + ew * eh * ec));
        std::free(got);
        stbi_image_free(expected);
    }
    int w = 0, h = 0, c = 0;
    // Both copies are gone; b is still there, and nothing else is.
    EXPECT_EQ(Take(a, &w, &h, &c), nullptr);
    unsigned char* other = Take(b, &w, &h, &c);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(w, 8);
    std::free(other);
    EXPECT_EQ(Take(folder + "/never-queued.png", &w, &h, &c), nullptr);
}

TEST_F(ImagePrefetch, LeavesFilesItCannotDecodeToTheHost) {
    // A valid PNG signature and header claiming 100000 x 100000 pixels, and nothing after it.
    std::string huge = folder + "/huge.png";
    files.push_back(huge);
    const unsigned char header[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0, 0,
                                    13,   'I',  'H', 'D', 'R',  0,    1,    0x86, 0xa0, 0, 1,
                                    0x86, 0xa0, 8,   6,   0,    0,    0,    0,    0,    0, 0};
    FILE* f = std::fopen(huge.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(header, 1, sizeof header, f);
    std::fclose(f);
    std::string missing = folder + "/missing.png";
    for (const std::string& file : {huge, missing}) {
        zamp_PrefetchImageFile(file);
        int w = -1, h = -1, c = -1;
        EXPECT_EQ(Take(file, &w, &h, &c), nullptr) << file;
    }
}

} // namespace
