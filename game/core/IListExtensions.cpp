// The shared generator and the failure report of the list helpers.
#include "game/core/IListExtensions.h"

namespace Core::Extensions {

engine::Random IListExtensions::s_SharedRandom(0x11571e57);

int IListExtensions::Fail(const char* text, const char* parameter, std::string* error) {
    if (error) *error = text;
    if (parameter)
        engine::Log::Error("{} (Parameter '{}')", text, parameter);
    else
        engine::Log::Error(std::string_view(text));
    return -1;
}

}  // namespace Core::Extensions
