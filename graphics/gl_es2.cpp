// The entry-point table, refilled whenever the host has made a new context.
#include "graphics/gl_es2.h"

#include "host/host.h"

const GlFunctions& Gl() {
    static GlFunctions table;
    static int loadedSeq = -1;
    if (loadedSeq != glfwGraphicsSeq) {
        table = GlFunctions{};
        LoadGlFunctions(table);
        loadedSeq = glfwGraphicsSeq;
    }
    return table;
}
