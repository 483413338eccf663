// gxtkSurface: one texture. The decoded pixels stay in memory after upload so
// the texture can be rebuilt whenever the host replaces the OpenGL context.
#pragma once

#include "graphics/gl_es2.h"

#include "runtime/runtime.h"

class gxtkSurface : public Object {
public:
    // The surface's own pixels, rows top to bottom, `depth` bytes per pixel,
    // colour already multiplied by alpha; released with free.
    unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    int depth = 0;
    // LUMINANCE, LUMINANCE_ALPHA, RGB or RGBA by depth; 0 until data is set.
    GLenum format = 0;
    // glfwGraphicsSeq when the texture was made; -1 without a texture.
    int seq = -1;
    GLuint texture = 0;
    // 1 / texture size: pixel coordinate times scale gives a texture coordinate.
    float uscale = 0;
    float vscale = 0;

    ~gxtkSurface() override;

    virtual int Discard();
    virtual int Width();
    virtual int Height();
    virtual int Loaded();
    virtual int OnUnsafeLoadComplete();

    // Takes ownership of data (may be null), sets the size and format and
    // premultiplies the colour by alpha.
    void SetData(unsigned char* data, int width, int height, int depth);
    // Writes ARGB pixels (row pitch in pixels) into an RGBA surface, premultiplied.
    void SetSubData(int x, int y, int width, int height, const unsigned int* src, int pitch);
    // Makes the texture current, creating it under the current context when needed.
    void Bind();

private:
    void CreateTexture();
};
