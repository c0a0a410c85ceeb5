// The animator's parameter table: binding to a controller's parameters and the once-only
// warnings (the lookups and writes are inline in the header, as every call reads them).
#include "engine/animation/AnimatorParameters.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

// Copies each parameter's type, hash and curve flag out of the controller into the entry array
// that the header's lookups scan, and resets the values to the defaults unless they are kept and
// the count matches. The controller pointer stays behind so that a wrong-type warning can look up
// the parameter's name. Find ends in one of the two reports when it returns -1; both share one
// list of hashes, so a hash that has warned once stays quiet whichever way it fails next.
void AnimatorParameters::Bind(const AnimatorController& controller, bool keepValues) {
    const std::vector<AnimatorParameter>& defs = controller.parameters;
    m_controller = &controller;
    if (!keepValues || m_entries.size() != defs.size()) {
        m_entries.assign(defs.size(), Entry{});
        for (size_t i = 0; i < defs.size(); ++i) {
            m_entries[i].f = defs[i].defaultFloat;
            m_entries[i].i = defs[i].defaultInt;
            m_entries[i].b = defs[i].defaultBool;
        }
    }
    for (size_t i = 0; i < defs.size(); ++i) {
        m_entries[i].type = defs[i].type;
        m_entries[i].hash = defs[i].nameHash;
        m_entries[i].curve = false;
    }
    // Has to follow the loop above, which cleared every flag: a parameter that no curve drives any
    // more loses its flag that way.
    for (const auto& [param, hash] : controller.curveParameters) m_entries[static_cast<size_t>(param)].curve = true;
    m_curvesAtRest = false;
    m_warned.reserve(8);
}

bool AnimatorParameters::FirstWarning(int id) {
    if (std::find(m_warned.begin(), m_warned.end(), id) != m_warned.end()) return false;
    m_warned.push_back(id);
    return true;
}

void AnimatorParameters::ReportMissing(int id, std::string_view name, const Object& owner) {
    if (!FirstWarning(id)) return;
    if (name.empty())
        Log::Warn("Animator on '{}': no parameter with hash {}", owner.Name(), id);
    else
        Log::Warn("Animator on '{}': parameter \"{}\" does not exist", owner.Name(), name);
}

void AnimatorParameters::ReportWrongType(int id, size_t p, AnimatorParameterType want, const Object& owner) {
    if (!FirstWarning(id)) return;
    // Indexed by the enum's numeric value, so the order must follow AnimatorParameterType.
    static const char* kNames[] = {"float", "int", "bool", "trigger"};
    Log::Warn("Animator on '{}': parameter \"{}\" is a {}, not a {}", owner.Name(), m_controller->parameters[p].name,
              kNames[static_cast<int>(m_entries[p].type)], kNames[static_cast<int>(want)]);
}

}  // namespace engine
