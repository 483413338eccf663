// The checked-in application icons: one square PNG per size desktops look
// for, nothing else in the folder, each one what the icon maker paints now
// (so a change to the art without repainting the icons shows up), and each a
// rounded tile on a transparent ground.
#include "data_test_util.h"
#include "tools/app_icon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

using namespace datagen;
using namespace datatest;

namespace {

std::string IconPath(int size) {
    return std::string(TD_ICON_DIR) + "/" + std::to_string(size) + ".png";
}

TEST(AppIcon, TheFolderHoldsExactlyOneFilePerSize) {
    std::set<std::string> expected, found;
    for (int size : AppIconSizes())
        expected.insert(std::to_string(size) + ".png");
    for (const auto& entry : std::filesystem::directory_iterator(TD_ICON_DIR))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(AppIconSizes().front(), 16);
    EXPECT_EQ(AppIconSizes().back(), 256);
}

TEST(AppIcon, EverySizeIsWhatTheMakerPaints) {
    for (int size : AppIconSizes()) {
        SCOPED_TRACE(std::to_string(size) + " px");
        Rgba file = LoadRgba(IconPath(size));
        ASSERT_TRUE(file.ok());
        EXPECT_EQ(file.w, size);
        EXPECT_EQ(file.h, size);
        EXPECT_EQ(file.channels, 4) << "icons keep their transparency";
        std::vector<unsigned char> made = MakeAppIcon(size).ToRgba8();
        ASSERT_EQ(made.size(), file.px.size());
        size_t off = 0;
        for (size_t i = 0; i < made.size(); ++i)
            if (std::abs(int(made[i]) - int(file.px[i])) > 1) ++off;
        EXPECT_LE(off, made.size() / 1000) << "differs from what tools/ paints (run tools/make_icons.sh)";
    }
}

TEST(AppIcon, ARoundedTileOnATransparentGround) {
    for (int size : AppIconSizes()) {
        SCOPED_TRACE(std::to_string(size) + " px");
        Rgba icon = LoadRgba(IconPath(size));
        ASSERT_TRUE(icon.ok());
        const int last = size - 1, mid = size / 2;
        for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
            EXPECT_EQ(icon.Alpha(x, y), 0) << "corner " << x << "," << y;
        EXPECT_EQ(icon.Alpha(mid, mid), 255) << "centre";
        EXPECT_EQ(icon.Alpha(mid, 1 + size / 16), 255) << "middle of the top edge";
    }
}

} // namespace
