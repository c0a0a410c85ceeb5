// What the current OpenGL context is: version and renderer strings. The window asks this after
// making its context, so the GL calls stay in the render folder.
#pragma once

#include <string>

namespace engine {

struct GlContextInfo {
    int major = 0;
    int minor = 0;
    bool core = false;
    std::string version;   // as the driver words it ("4.5 (Core Profile) Mesa 22.3.6")
    std::string renderer;  // "llvmpipe (LLVM 15.0.6, 256 bits)"

    bool AtLeast(int wantMajor, int wantMinor) const {
        return major > wantMajor || (major == wantMajor && minor >= wantMinor);
    }
};

// The context current on this thread; all zeros and empty strings when there is none.
GlContextInfo QueryGlContext();

}  // namespace engine
