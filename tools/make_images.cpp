// make_images <data folder>: paints every picture of the data folder.
#include "tools/images.h"

#include <cstdio>
#include <filesystem>

// The program writes every picture from AllImageMakers() under the data folder. Each path printed
// on success is followed by its canvas size.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    std::filesystem::path root = argv[1];
    int failures = 0;
    for (const datagen::ImageMaker& m : datagen::AllImageMakers()) {
        std::filesystem::path out = root / m.path;
        // A maker's path can include subfolders, so each output's parent folder is created before
        // that maker runs.
        std::filesystem::create_directories(out.parent_path());
        datagen::Canvas c = m.make();
        // A failed save is counted and the loop goes on; any failure makes the exit status 1.
        if (!c.SavePng(out.string())) {
            std::fprintf(stderr, "cannot write %s\n", out.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%s (%d x %d)\n", m.path, c.Width(), c.Height());
    }
    return failures ? 1 : 0;
}
