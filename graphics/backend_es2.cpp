// The OpenGL ES 2.0 / WebGL 1 back end: one vertex shader and two fragment
// shaders (untextured: the vertex colour; textured: vertex colour times
// texel, as fixed-function GL_MODULATE), the projection as a uniform, the
// batch streamed into one vertex buffer object per draw, quads through a
// 16-bit index buffer made once. Blending, scissor and read-back are the
// fixed-function path's.
//
// Uses only ES 2.0 calls and GLSL ES 1.00, so the same file serves the
// browser. Every call goes through the entry-point table (gl_es2.h). The
// shaders and buffers belong to the context they were made in; the device
// makes a new back end for a new context.
#include "graphics/backend_es2.h"

#include <cstdio>
#include <cstdlib>

#include "graphics/gl_es2.h"
#include "host/host.h"

namespace {

const char kVertexShader[] = R"(
attribute vec2 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
    v_color = a_color;
    v_texcoord = a_texcoord;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    gl_PointSize = 1.0;
}
)";

const char kUntexturedFragmentShader[] = R"(
precision mediump float;
varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Nearest sampling of a frame in a large sheet needs more than mediump's ten
// bits for the texture coordinate where the device has them.
const char kTexturedFragmentShader[] = R"(
precision mediump float;
#ifdef GL_FRAGMENT_PRECISION_HIGH
varying highp vec2 v_texcoord;
#else
varying vec2 v_texcoord;
#endif
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texcoord);
}
)";

enum Attribute : GLuint { kPosition = 0, kTexcoord = 1, kColor = 2 };

[[noreturn]] void Fail(const char* what, const char* log) {
    std::fprintf(stderr, "OpenGL ES 2.0 renderer: %s: %s\n", what, log);
    std::abort();
}

GLuint CompileShader(const GlFunctions& gl, GLenum type, const char* source) {
    GLuint shader = gl.CreateShader(type);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        Fail("shader does not compile", log);
    }
    return shader;
}

// One linked program with the attributes at fixed locations and the
// texture unit set; u_projection's location is returned through projection.
GLuint LinkProgram(const GlFunctions& gl, GLuint vertex, GLuint fragment, GLint* projection) {
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, fragment);
    gl.BindAttribLocation(program, kPosition, "a_position");
    gl.BindAttribLocation(program, kTexcoord, "a_texcoord");
    gl.BindAttribLocation(program, kColor, "a_color");
    gl.LinkProgram(program);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
        Fail("shaders do not link", log);
    }
    *projection = gl.GetUniformLocation(program, "u_projection");
    gl.UseProgram(program);
    GLint texture = gl.GetUniformLocation(program, "u_texture");
    if (texture >= 0) gl.Uniform1i(texture, 0);
    return program;
}

class Es2Backend final : public RenderBackend {
public:
    Es2Backend() : seq_(glfwGraphicsSeq) {
        const GlFunctions& gl = Gl();
        GLuint vertex = CompileShader(gl, GL_VERTEX_SHADER, kVertexShader);
        GLuint untextured = CompileShader(gl, GL_FRAGMENT_SHADER, kUntexturedFragmentShader);
        GLuint textured = CompileShader(gl, GL_FRAGMENT_SHADER, kTexturedFragmentShader);
        programs_[0] = LinkProgram(gl, vertex, untextured, &projection_[0]);
        programs_[1] = LinkProgram(gl, vertex, textured, &projection_[1]);
        // The programs keep what they need; the shaders go when they do.
        gl.DeleteShader(vertex);
        gl.DeleteShader(untextured);
        gl.DeleteShader(textured);
        current_ = -1;

        gl.GenBuffers(1, &vertexBuffer_);
        gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        gl.BufferData(GL_ARRAY_BUFFER, gxtkGraphics::kMaxVertices * sizeof(gxtkGraphics::Vertex), nullptr,
                      GL_STREAM_DRAW);
        gl.GenBuffers(1, &indexBuffer_);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        indicesLoaded_ = false;
    }

    ~Es2Backend() override {
        // Objects of an older context went away with it.
        if (seq_ != glfwGraphicsSeq) return;
        const GlFunctions& gl = Gl();
        gl.DeleteProgram(programs_[0]);
        gl.DeleteProgram(programs_[1]);
        gl.DeleteBuffers(1, &vertexBuffer_);
        gl.DeleteBuffers(1, &indexBuffer_);
    }

    void BeginFrame(int width, int height) override {
        const GlFunctions& gl = Gl();
        gl.Viewport(0, 0, width, height);

        // glOrtho(0, width, height, 0, -1, 1), column by column: one unit is
        // one pixel and y grows downwards.
        const GLfloat projection[16] = {2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, -1, 0,
                                        -1,           1, 0, 1};
        for (int i = 0; i < 2; ++i) {
            gl.UseProgram(programs_[i]);
            gl.UniformMatrix4fv(projection_[i], 1, GL_FALSE, projection);
        }
        current_ = 1;

        // The buffers and attribute layout are this back end's alone; set
        // again each frame so nothing another user of the context did stays.
        gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        const GLsizei stride = sizeof(gxtkGraphics::Vertex);
        gl.EnableVertexAttribArray(kPosition);
        gl.EnableVertexAttribArray(kTexcoord);
        gl.EnableVertexAttribArray(kColor);
        gl.VertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
        gl.VertexAttribPointer(kTexcoord, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8));
        gl.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                               reinterpret_cast<const void*>(16));
        gl.ActiveTexture(GL_TEXTURE0);

        // Colours and texels are premultiplied.
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    void EndFrame() override {}

    void Clear(float r, float g, float b) override {
        const GlFunctions& gl = Gl();
        gl.ClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }

    void SetBlend(int blend) override {
        if (blend == 1)
            Gl().BlendFunc(GL_ONE, GL_ONE);
        else
            Gl().BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    void DisableScissor() override { Gl().Disable(GL_SCISSOR_TEST); }

    void EnableScissor(int x, int y, int w, int h) override {
        const GlFunctions& gl = Gl();
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(x, y, w, h);
    }

    void Draw(int size, const gxtkGraphics::Vertex* vertices, int count, const uint16_t* quadIndices,
              gxtkSurface* surface) override {
        const GlFunctions& gl = Gl();
        int program = surface ? 1 : 0;
        if (program != current_) {
            gl.UseProgram(programs_[program]);
            current_ = program;
        }
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, count * sizeof(gxtkGraphics::Vertex), vertices);
        switch (size) {
        case 1:
            gl.DrawArrays(GL_POINTS, 0, count);
            break;
        case 2:
            gl.DrawArrays(GL_LINES, 0, count);
            break;
        case 3:
            gl.DrawArrays(GL_TRIANGLES, 0, count);
            break;
        case 4:
            if (!indicesLoaded_) {
                // The device's table never changes: uploaded once, on first use.
                gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, gxtkGraphics::kMaxQuads * 6 * sizeof(uint16_t),
                              quadIndices, GL_STATIC_DRAW);
                indicesLoaded_ = true;
            }
            gl.DrawElements(GL_TRIANGLES, count / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
            break;
        default:
            for (int first = 0; first < count; first += size)
                gl.DrawArrays(GL_TRIANGLE_FAN, first, size);
            break;
        }
    }

    void ReadPixels(int x, int y, int w, int h, uint32_t* argb) override {
        // ES 2.0 always reads RGBA bytes; each becomes one ARGB value.
        const GlFunctions& gl = Gl();
        gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
        gl.ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, argb);
        unsigned char* bytes = reinterpret_cast<unsigned char*>(argb);
        for (long i = 0, n = static_cast<long>(w) * h; i < n; ++i) {
            const unsigned char* p = bytes + i * 4;
            argb[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                      static_cast<uint32_t>(p[1]) << 8 | p[2];
        }
    }

private:
    int seq_; // the context this back end's objects belong to
    GLuint programs_[2] = {};
    GLint projection_[2] = {};
    int current_ = -1; // index of the program in use
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    bool indicesLoaded_ = false;
};

} // namespace

RenderBackend* CreateEs2Backend() {
    return new Es2Backend;
}
