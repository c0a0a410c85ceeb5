// GlLeakScope: for tests that open a real window. Mesa's software driver and LLVM leave
// allocations behind, some from libraries already unloaded at exit, so no suppression can name
// them. What is allocated while a scope is alive is left out of the leak report; the address
// checks still run.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace test_support {

struct GlLeakScope {
#if defined(__SANITIZE_ADDRESS__)
    GlLeakScope() { __lsan_disable(); }
    ~GlLeakScope() { __lsan_enable(); }
#else
    GlLeakScope() {}  // user-provided, so an otherwise idle scope is not an unused variable
    ~GlLeakScope() {}
#endif
};

}  // namespace test_support
