// gxtkSurface: pixels in memory, premultiplied on arrival, and the OpenGL
// texture made from them lazily under the host's current context.
#include "graphics/surface.h"

#include <cstdlib>

#include "graphics/gl_es2.h"
#include "host/host.h"

namespace {

GLenum FormatForDepth(int depth) {
    switch (depth) {
    case 1:
        return GL_LUMINANCE;
    case 2:
        return GL_LUMINANCE_ALPHA;
    case 3:
        return GL_RGB;
    case 4:
        return GL_RGBA;
    }
    return 0;
}

// The smallest power of two not below n (at least 1).
int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

} // namespace

gxtkSurface::~gxtkSurface() {
    if (seq == glfwGraphicsSeq) Gl().DeleteTextures(1, &texture);
    free(data);
}

int gxtkSurface::Discard() {
    // A texture of an older context went away with that context.
    if (seq == glfwGraphicsSeq) {
        Gl().DeleteTextures(1, &texture);
        seq = -1;
    }
    free(data);
    data = nullptr;
    return 0;
}

int gxtkSurface::Width() {
    return width;
}

int gxtkSurface::Height() {
    return height;
}

int gxtkSurface::Loaded() {
    return 1;
}

int gxtkSurface::OnUnsafeLoadComplete() {
    Bind();
    return 1;
}

void gxtkSurface::SetData(unsigned char* pixels, int w, int h, int d) {
    if (data != pixels) free(data);
    data = pixels;
    width = w;
    height = h;
    depth = d;
    format = FormatForDepth(d);
    if (!data) return;

    // Blending uses premultiplied colour (ONE, ONE_MINUS_SRC_ALPHA), so the
    // texels are premultiplied once here rather than per draw.
    int n = w * h;
    unsigned char* p = data;
    if (d == 2) {
        for (int i = 0; i < n; ++i, p += 2)
            p[0] = p[0] * p[1] / 255;
    } else if (d == 4) {
        for (int i = 0; i < n; ++i, p += 4) {
            int a = p[3];
            p[0] = p[0] * a / 255;
            p[1] = p[1] * a / 255;
            p[2] = p[2] * a / 255;
        }
    }
}

void gxtkSurface::SetSubData(int x, int y, int w, int h, const unsigned int* src, int pitch) {
    if (format != GL_RGBA) return;
    // Writing outside the kept pixel copy would corrupt the heap.
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width || y + h > height)
        bbError("Rectangle outside surface");
    if (!data) data = static_cast<unsigned char*>(malloc(static_cast<size_t>(width) * height * 4));

    for (int r = 0; r < h; ++r) {
        const unsigned int* s = src + r * pitch;
        unsigned char* d = data + ((y + r) * width + x) * 4;
        for (int c = 0; c < w; ++c, d += 4) {
            unsigned int argb = s[c];
            unsigned int a = argb >> 24;
            d[0] = ((argb >> 16) & 0xff) * a / 255;
            d[1] = ((argb >> 8) & 0xff) * a / 255;
            d[2] = (argb & 0xff) * a / 255;
            d[3] = a;
        }
    }

    if (seq != glfwGraphicsSeq) return;
    const GlFunctions& gl = Gl();
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (w == width) {
        // Whole rows are contiguous in the copy: one upload.
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, format, GL_UNSIGNED_BYTE, data + y * width * 4);
    } else {
        for (int r = 0; r < h; ++r)
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, y + r, w, 1, format, GL_UNSIGNED_BYTE,
                             data + ((y + r) * width + x) * 4);
    }
}

void gxtkSurface::Bind() {
    if (glfwGraphicsSeq == 0) return; // no context yet
    if (seq == glfwGraphicsSeq) {
        Gl().BindTexture(GL_TEXTURE_2D, texture);
        return;
    }
    CreateTexture();
}

void gxtkSurface::CreateTexture() {
    const GlFunctions& gl = Gl();
    seq = glfwGraphicsSeq;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // Pixel art: no filtering, no mipmaps, no wrapping into the next frame.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const bool checked = CheckTextureDefinitions();
    if (checked) {
        // Drop errors left by earlier calls so only this definition is judged.
        for (int i = 0; i < 16 && gl.GetError() != GL_NO_ERROR; ++i) {
        }
    } else {
        // Not checked afterwards: the one refusal known in advance is said
        // here (the limit is kept on the caller's side, asking it waits for
        // nothing).
        GLint largest = 0;
        gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        if (width > largest || height > largest)
            bbPrint(String("Texture of ") + String(width) + String(" x ") + String(height) +
                    String(" pixels is larger than the graphics device's limit of ") + String(largest));
    }
    // The pixels go up with the texture's definition: one transfer, and no
    // zero-filled texture made first (a large cost on a software renderer).
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int texw = width, texh = height;
    gl.TexImage2D(GL_TEXTURE_2D, 0, format, texw, texh, 0, format, GL_UNSIGNED_BYTE, data);
    if (checked && gl.GetError() != GL_NO_ERROR) {
        // Implementations without non-power-of-two textures: the image sits in
        // the top-left corner of a larger texture.
        texw = PowerOfTwoAtLeast(width);
        texh = PowerOfTwoAtLeast(height);
        gl.TexImage2D(GL_TEXTURE_2D, 0, format, texw, texh, 0, format, GL_UNSIGNED_BYTE, nullptr);
        if (data) gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, data);
    }
    uscale = 1.0f / texw;
    vscale = 1.0f / texh;
}
