// The sprite benchmark scene drawn by SDL2's renderer (its OpenGL back end),
// for comparison with the engine: one SDL_SetTextureColorMod and one
// SDL_RenderCopyExF per sprite, the way an SDL2 game draws a tinted, rotated
// sprite. Same window, framebuffer, picture, start values, step and timing as
// graphics_sprite_bench.
//
// Usage: graphics_sdl_sprite_bench N [picture.png] [--frames=WARMUP,MEASURED]
// Prints the same result line as graphics_sprite_bench.
#include <cstdio>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <SDL.h>
#include <stb_image_write.h>

#include "bench/graphics/sprite_scene.h"

using namespace sprite_scene;

namespace {

// One frame's drawing, presented (SDL's present runs its queued commands and
// swaps). Kept out of line so that instruction counts can collect exactly this.
__attribute__((noinline)) void DrawSprites(SDL_Renderer* renderer, SDL_Texture* texture,
                                           const std::vector<Sprite>& sprites) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(kClearR), static_cast<Uint8>(kClearG),
                           static_cast<Uint8>(kClearB), 255);
    SDL_RenderClear(renderer);
    for (const Sprite& s : sprites) {
        SDL_SetTextureColorMod(texture, static_cast<Uint8>(s.r), static_cast<Uint8>(s.g),
                               static_cast<Uint8>(s.b));
        SDL_FRect dst{s.x - kSpriteSize / 2, s.y - kSpriteSize / 2, kSpriteSize, kSpriteSize};
        // SDL turns clockwise on screen for a positive angle; the engine the other way.
        SDL_RenderCopyExF(renderer, texture, nullptr, &dst, -s.angle, nullptr, SDL_FLIP_NONE);
    }
}

void SavePicture(SDL_Renderer* renderer, const char* path) {
    std::vector<uint8_t> rgb(kWidth * kHeight * 3);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), kWidth * 3);
    stbi_write_png(path, kWidth, kHeight, 3, rgb.data(), kWidth * 3);
}

} // namespace

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    // The OpenGL back end, no vsync, nearest filtering, batched commands.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
        return 1;
    }
    // RGBA8, no depth, no stencil, double-buffered.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("Tumbledrift", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "could not open the benchmark window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    std::vector<uint8_t> px = SpritePixels();
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                             kSpriteSize, kSpriteSize);
    if (!texture || SDL_UpdateTexture(texture, nullptr, px.data(), kSpriteSize * 4) != 0) {
        std::fprintf(stderr, "could not make the sprite texture: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);

    std::vector<Sprite> sprites = MakeSprites(options.n);
    FrameClock clock(options);
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    for (bool more = true; more;) {
        Step(sprites);
        DrawSprites(renderer, texture, sprites);
        SDL_RenderPresent(renderer);
        glFinish();
        more = clock.EndFrame(static_cast<double>(SDL_GetPerformanceCounter()) / ticksPerSecond);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    if (options.picture) {
        Step(sprites);
        DrawSprites(renderer, texture, sprites);
        SavePicture(renderer, options.picture);
    }

    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    std::string extra = std::string(" renderer=") + info.name;
    clock.Print(options.n, extra.c_str());
    SDL_Quit();
    return 0;
}
