// contact_sheet <data folder> <out.png>: one picture showing every image of
// the data folder with its frames numbered, followed by mock-ups of the
// screens that put them together, for reviewing the art.
#include "tools/art.h"
#include "tools/data_files.h"
#include "tools/preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace datagen;

namespace {

// Every block is this wide; frame cells are packed into it between margins of kMargin on each
// side.
constexpr int kSheetW = 1640;
constexpr int kMargin = 20;

// A block of the sheet: drawn later at its final y.
struct Block {
    // Each block is painted on its own canvas of full sheet width and its own height. main stacks
    // the blocks once all of their heights are known.
    Canvas pic;
};

void Label(Canvas& c, float x, float y, const std::string& s, float px, Color col) {
    c.Fill(Font::Get(Face::Sans).Line(s, px).Transformed(Xform::Translate(x, y)), col);
}

// The squares are 8 pixels, measured from the rectangle's corner. Pixels are written directly
// rather than blended, and anything outside the canvas is skipped.
void Checker(Canvas& c, int x, int y, int w, int h) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int px = x + i, py = y + j;
            if (px < 0 || py < 0 || px >= c.Width() || py >= c.Height()) continue;
            bool dark = ((i / 8) + (j / 8)) % 2;
            c.At(px, py) = dark ? Hex(0x8c8c96) : Hex(0xa4a4ae);
        }
}

// How big to show one frame of a file.
float ShowScale(const ImageFile& f) {
    int big = std::max(f.frameW, f.frameH);
    if (big <= 20) return 4;
    if (big <= 32) return 2;
    if (big <= 128) return 1;
    if (big <= 256) return 0.5f;
    return 0.25f;
}

Block ImageBlock(const ImageFile& f, const Canvas& img) {
    char head[256];
    std::snprintf(head, sizeof head, "%s   %d x %d, %d frames of %d x %d  -  %s", f.path, img.Width(),
                  img.Height(), f.frames, f.frameW, f.frameH, f.use);
    bool whole = f.frames > 200; // the emblem's 1024 tiles: show the picture once
    float s = whole ? 0.25f : ShowScale(f);
    // A cell is the scaled frame plus an 8-pixel gap and 22 pixels for its label. For 64 x 64
    // frames at scale 1, cellW is 72, so (1640 - 40) / 72 = 22 fit in a row, and 128 frames need 6
    // rows.
    int cellW = int(std::ceil((whole ? img.Width() : f.frameW) * s)) + 8;
    int cellH = int(std::ceil((whole ? img.Height() : f.frameH) * s)) + 22;
    int perRow = std::max(1, (kSheetW - 2 * kMargin) / cellW);
    int count = whole ? 1 : f.frames;
    int rows = (count + perRow - 1) / perRow;
    Block b{Canvas(kSheetW, 34 + rows * cellH + 10)};
    Label(b.pic, kMargin, 22, head, 16, pal::kWhite);
    bool isFont = std::string(f.path) == "common/bandwidth.png";
    for (int i = 0; i < count; ++i) {
        int x = kMargin + (i % perRow) * cellW, y = 34 + (i / perRow) * cellH;
        int w = cellW - 8, h = cellH - 22;
        Checker(b.pic, x, y + 14, w, h);
        if (whole) {
            b.pic.DrawScaled(img, x, y + 14, s);
        } else {
            Canvas frame = img.Crop(FrameX(f, i), FrameY(f, i), f.frameW, f.frameH);
            b.pic.DrawScaled(frame, x, y + 14, s);
        }
        std::string label = whole ? "whole" : std::to_string(i);
        // In the font file, frames 1..94 also show the character 32 + i they hold.
        if (isFont && i >= 1 && i < 95) label += std::string("  '") + char(32 + i) + "'";
        Label(b.pic, x, y + 11, label, 11, Hex(0xd8dcf0));
    }
    return b;
}

// The shots are placed left to right, 16 pixels apart, with no wrapping; anything past the sheet's
// right edge is cut off by Draw. The block is as tall as the tallest shot.
Block PreviewBlock(const std::string& title, const std::vector<Canvas>& shots) {
    int h = 0, w = kMargin;
    for (const Canvas& s : shots)
        h = std::max(h, s.Height());
    Block b{Canvas(kSheetW, 34 + h + 14)};
    Label(b.pic, kMargin, 22, title, 16, pal::kWhite);
    for (const Canvas& s : shots) {
        b.pic.Draw(s, w, 34);
        w += s.Width() + 16;
    }
    return b;
}

} // namespace

// The program exits with 2 on bad usage and 1 on any unreadable image or a failed write.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data folder> <out.png>\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    DataImages data;
    std::vector<Block> blocks;
    for (const ImageFile& f : kImageFiles) {
        Canvas img;
        if (!Canvas::LoadPng(root + "/" + f.path, &img)) {
            std::fprintf(stderr, "cannot read %s/%s\n", root.c_str(), f.path);
            return 1;
        }
        blocks.push_back(ImageBlock(f, img));
        // The image is moved into data only after ImageBlock has read it; the previews later look
        // images up here by path.
        data.byPath[f.path] = std::move(img);
    }
    blocks.push_back(PreviewBlock("Mock-ups at 1:1 virtual units: play (800 x 450) and loading",
                                  {PreviewGame(data, 800, 450), PreviewLoading(data, 800, 450)}));
    blocks.push_back(PreviewBlock("Main menu (difficulty page) and options screen",
                                  {PreviewMenu(data, 800, 450), PreviewOptions(data, 800, 450)}));
    blocks.push_back(PreviewBlock("Text at scales 0.25 to 1.25", {PreviewText(data, 1600, 330)}));

    // The sheet's height is the sum of the block heights, and the blocks are drawn top to bottom
    // over the dark background.
    int total = 0;
    for (const Block& b : blocks)
        total += b.pic.Height();
    Canvas sheet(kSheetW, total);
    sheet.Clear(Hex(0x24243a));
    int y = 0;
    for (const Block& b : blocks) {
        sheet.Draw(b.pic, 0, y);
        y += b.pic.Height();
    }
    if (!sheet.SavePng(argv[2])) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s (%d x %d)\n", argv[2], sheet.Width(), sheet.Height());
    return 0;
}
