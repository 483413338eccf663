// The OpenGL ES 2.0 calls the renderer makes, as a table of entry points
// filled for the current context. This is the one place that includes the
// ES 2.0 header: the ES 2.0 back end and the surfaces (whose texture calls
// are the same on every OpenGL) call through the table, so nothing links
// against a particular GL library. The desktop fills it through GLFW from the
// context the host made (fixed-function or ES); the browser build takes
// WebGL's functions directly (graphics/web/).
#pragma once

#include <GLES2/gl2.h>

// Every entry point used, without its "gl" prefix.
#define TD_GL_FUNCTIONS(X)                                                                                   \
    X(ActiveTexture)                                                                                         \
    X(AttachShader)                                                                                          \
    X(BindAttribLocation)                                                                                    \
    X(BindBuffer)                                                                                            \
    X(BindTexture)                                                                                           \
    X(BlendFunc)                                                                                             \
    X(BufferData)                                                                                            \
    X(BufferSubData)                                                                                         \
    X(Clear)                                                                                                 \
    X(ClearColor)                                                                                            \
    X(CompileShader)                                                                                         \
    X(CreateProgram)                                                                                         \
    X(CreateShader)                                                                                          \
    X(DeleteBuffers)                                                                                         \
    X(DeleteProgram)                                                                                         \
    X(DeleteShader)                                                                                          \
    X(DeleteTextures)                                                                                        \
    X(Disable)                                                                                               \
    X(DisableVertexAttribArray)                                                                              \
    X(DrawArrays)                                                                                            \
    X(DrawElements)                                                                                          \
    X(Enable)                                                                                                \
    X(EnableVertexAttribArray)                                                                               \
    X(GenBuffers)                                                                                            \
    X(GenTextures)                                                                                           \
    X(GetError)                                                                                              \
    X(GetIntegerv)                                                                                           \
    X(GetProgramInfoLog)                                                                                     \
    X(GetProgramiv)                                                                                          \
    X(GetShaderInfoLog)                                                                                      \
    X(GetShaderiv)                                                                                           \
    X(GetUniformLocation)                                                                                    \
    X(IsEnabled)                                                                                             \
    X(IsTexture)                                                                                             \
    X(LinkProgram)                                                                                           \
    X(PixelStorei)                                                                                           \
    X(ReadPixels)                                                                                            \
    X(Scissor)                                                                                               \
    X(ShaderSource)                                                                                          \
    X(TexImage2D)                                                                                            \
    X(TexParameteri)                                                                                         \
    X(TexSubImage2D)                                                                                         \
    X(Uniform1i)                                                                                             \
    X(UniformMatrix4fv)                                                                                      \
    X(UseProgram)                                                                                            \
    X(VertexAttribPointer)                                                                                   \
    X(Viewport)

struct GlFunctions {
#define TD_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
    TD_GL_FUNCTIONS(TD_GL_MEMBER)
#undef TD_GL_MEMBER
};

// The entry points for the host's current context, (re)filled on first use
// under every new context. Main thread only, with a context current.
const GlFunctions& Gl();

// Fills the table for the current context: the platform's half (one file per
// platform). False when an entry point is missing.
bool LoadGlFunctions(GlFunctions& gl);

// Whether a texture's definition is checked with glGetError as it is made,
// and made again as a power-of-two texture when it is refused (the
// platform's half). Yes on the desktop, whose OpenGL may lack
// non-power-of-two textures. No in the browser: WebGL takes every texture the
// renderer makes (clamped, unfiltered, no mipmaps), and its glGetError waits
// until the GPU side has finished everything asked before it, a whole 16 MB
// upload included; the browser reports WebGL's errors in its console itself.
bool CheckTextureDefinitions();
