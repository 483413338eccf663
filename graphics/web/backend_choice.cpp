// The browser's half of the back ends: WebGL 1 is OpenGL ES 2.0, so the ES
// 2.0 back end is the only one, and WebGL's functions are linked directly.
#include "graphics/backend_es2.h"
#include "graphics/gl_es2.h"

RenderBackend* CreateRenderBackend(const gxtkGraphics::Vertex*) {
    return CreateEs2Backend();
}

bool LoadGlFunctions(GlFunctions& gl) {
#define TD_GL_LOAD(name) gl.name = &::gl##name;
    TD_GL_FUNCTIONS(TD_GL_LOAD)
#undef TD_GL_LOAD
    return true;
}

bool CheckTextureDefinitions() {
    return false;
}
