// make_icons <folder>: paints the application icon at every size, as
// <folder>/<size>.png.
#include "tools/app_icon.h"

#include <cstdio>
#include <filesystem>
#include <string>

// The program writes one PNG per size from AppIconSizes() into the given folder. It exits 2 on a
// wrong argument count, 1 if any icon failed to save, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::filesystem::path root = argv[1];
    // The folder and any missing parents must exist before the first SavePng call; the call throws
    // if they cannot be made.
    std::filesystem::create_directories(root);
    int failures = 0;
    for (int size : datagen::AppIconSizes()) {
        std::filesystem::path out = root / (std::to_string(size) + ".png");
        // A failed save is counted and skipped, so the remaining sizes are still written.
        if (!datagen::MakeAppIcon(size).SavePng(out.string())) {
            std::fprintf(stderr, "cannot write %s\n", out.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%s\n", out.string().c_str());
    }
    return failures ? 1 : 0;
}
