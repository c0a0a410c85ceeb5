// Reads the current context's version and renderer.
#include "engine/render/GlContextInfo.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

namespace engine {

GlContextInfo QueryGlContext() {
    GlContextInfo info;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!version) return info;
    info.version = version;
    info.renderer = renderer ? renderer : "";
    // "4.5 (Core Profile) Mesa ..." or "OpenGL ES 3.2 ..." : the first two numbers.
    const char* p = version;
    while (*p && (*p < '0' || *p > '9')) ++p;
    std::sscanf(p, "%d.%d", &info.major, &info.minor);
    if (info.AtLeast(3, 2)) {
        GLint mask = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        info.core = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    }
    return info;
}

}  // namespace engine
