// Every file the game reads from its data folder, with the frame layout the
// game cuts it into. The image generators paint exactly these sizes, the
// contact sheet lays them out, and the tests check the folder against them.
#pragma once

namespace datagen {

struct ImageFile {
    const char* path;   // relative to the data folder
    int frameW, frameH; // pixels per frame as the game loads it
    int frames;         // frame count as the game loads it
    int columns;        // frames per row in the file (frames are cut row by row)
    const char* use;
};

// File size in pixels of an image laid out as above.
inline int ImageWidth(const ImageFile& f) {
    return f.frameW * f.columns;
}
inline int ImageHeight(const ImageFile& f) {
    return f.frameH * ((f.frames + f.columns - 1) / f.columns);
}

// Top-left pixel of frame i.
inline int FrameX(const ImageFile& f, int i) {
    return (i % f.columns) * f.frameW;
}
inline int FrameY(const ImageFile& f, int i) {
    return (i / f.columns) * f.frameH;
}

inline const ImageFile kImageFiles[] = {
    {"common/bandwidth.png", 64, 64, 128, 16, "font: characters 32..127, then button icons"},
    {"common/ZAMPLogo.png", 32, 32, 1024, 32, "framework emblem, falling in as tiles while loading"},
    {"common/part-shapefull.png", 32, 32, 16, 4, "particles: filled shapes (sparks, bouncing bits)"},
    {"common/parts_shape.png", 32, 32, 16, 4, "particles: outlined shapes"},
    {"common/parts_smoke.png", 32, 32, 16, 4, "particles: smoke puffs"},
    {"common/parts_cluster.png", 32, 32, 16, 4, "particles: clusters"},
    {"common/parts_stars.png", 32, 32, 16, 4, "stars (frame 0 marks the score chart)"},
    {"common/Buttons.png", 64, 64, 16, 4, "pad and key buttons"},
    {"common/icons.png", 128, 128, 16, 4, "screen icons: pause, quit, resume, life, options, back"},
    {"common/circle.png", 256, 256, 4, 2, "rings behind credits and pause"},
    {"520/logo.png", 1024, 512, 1, 1, "the title"},
    {"520/menu.png", 1024, 1024, 4, 2, "backdrop (0) and title scene layers (0, 1, 2)"},
    {"common/options.png", 68, 68, 49, 7, "option icons and the background tile (48)"},
    {"common/scoreboard.png", 256, 256, 1, 1, "score board panel"},
    {"520/gfx.png", 20, 20, 36, 6, "bird, rings, tiles, sparks"},
    // The default font: one strip of 96 glyphs, each with a one-pixel border left and right.
    {"pilu_font.png", 10, 16, 96, 96, "default font strip"},
};

// The entry of a file by its path (null when the game reads no such image).
inline const ImageFile* FindImage(const char* path) {
    for (const ImageFile& f : kImageFiles) {
        const char *a = f.path, *b = path;
        while (*a && *a == *b)
            ++a, ++b;
        if (*a == 0 && *b == 0) return &f;
    }
    return nullptr;
}

// The ZAMPLogo file is also loaded whole, as one 1024 x 1024 frame.
inline constexpr int kLogoSize = 1024;

struct SoundFile {
    const char* path;
    const char* use;
};

inline const SoundFile kEffectFiles[] = {
    {"520/sfx/001.wav", "flap"},
    {"520/sfx/002.wav", "perch reached"},
    {"520/sfx/003.wav", "level complete"},
    {"520/sfx/004.wav", "life lost"},
    {"common/096.wav", "end-of-run jingle (also plays while loading)"},
    {"common/098.wav", "menu move"},
    {"common/099.wav", "menu choose"},
};

inline constexpr const char* kTuneFile = "520/sfx/pages.ogg";

} // namespace datagen
