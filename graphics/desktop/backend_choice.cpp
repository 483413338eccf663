// The desktop's half of the back ends: the host's window speaks either
// desktop OpenGL, drawn through the fixed-function back end, or OpenGL ES
// (asked for with TUMBLEDRIFT_GL=es2), drawn through the ES 2.0 one. The ES
// entry points come from GLFW for whichever context is current, so the same
// table serves a fixed-function context's texture calls too.
#include <GLFW/glfw3.h>

#include "graphics/backend_es2.h"
#include "graphics/desktop/backend_gl1.h"
#include "graphics/gl_es2.h"
#include "host/host.h"

RenderBackend* CreateRenderBackend(const gxtkGraphics::Vertex* vertices) {
    BBGlfwGame* host = BBGlfwGame::_glfwGame;
    if (!host || !host->Window()) return nullptr;
    if (host->ContextGlApi() == GlApi::kEs2) return CreateEs2Backend();
    return CreateGl1Backend(vertices);
}

bool LoadGlFunctions(GlFunctions& gl) {
    bool complete = true;
#define TD_GL_LOAD(name)                                                                                     \
    gl.name = reinterpret_cast<decltype(gl.name)>(glfwGetProcAddress("gl" #name));                           \
    if (!gl.name) complete = false;
    TD_GL_FUNCTIONS(TD_GL_LOAD)
#undef TD_GL_LOAD
    return complete;
}

bool CheckTextureDefinitions() {
    return true;
}
