// Readable class names for log lines.
#include "engine/core/ComponentType.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine::detail {

std::string DemangledName(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && d) ? d : mangled;
    std::free(d);
    return name;
}

}  // namespace engine::detail
