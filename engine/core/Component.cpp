// Component basics: enabling, names, routines.
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

namespace engine {

// Ties a component to its entity and passes naming, enabling and routine calls on to that entity
// or its world. Both constructors take the owner from detail::g_constructingEntity, so it must be
// set before a component is built. Without an owner, names fall back to Object, stops do nothing
// and queries return false.
Component::Component() : m_entity(detail::g_constructingEntity) {}

// The owner is the entity under construction, not that of `o`, so a copy never points back at the
// source's entity.
Component::Component(const Component& o) : Object(o), m_entity(detail::g_constructingEntity), m_enabled(o.m_enabled) {}

Component::~Component() = default;

const std::string& Component::Name() const { return m_entity ? m_entity->Name() : Object::Name(); }

void Component::SetName(std::string name) {
    if (m_entity)
        m_entity->SetName(std::move(name));
    else
        Object::SetName(std::move(name));
}

// Needs an owner, as does GetTransform: neither tests m_entity.
World& Component::GetWorld() const { return m_entity->GetWorld(); }

Transform& Component::GetTransform() const { return m_entity->GetTransform(); }

// The flag is stored even when the component isn't created yet; only the refresh is skipped.
void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (m_dead || !m_created || !m_entity) return;
    World& w = m_entity->GetWorld();
    World::Guard guard(w);
    w.Refresh(this);
}

bool Component::IsEnabledInTree() const {
    return !m_dead && m_enabled && m_entity && !m_entity->m_dead && m_entity->m_activeInTree;
}

RoutineHandle Component::StartRoutine(Routine r, std::string_view name) {
    if (!IsEnabledInTree()) {
        Log::Warn("StartRoutine '{}' on '{}': the component is inactive or disabled", name, Name());
        return {};
    }
    // IsEnabledInTree has already ruled out a null m_entity.
    return m_entity->GetWorld().GetRoutines().Start(*this, std::move(r), name);
}

void Component::StopRoutine(std::string_view name) {
    if (m_entity) m_entity->GetWorld().GetRoutines().StopNamed(*this, name);
}

void Component::StopRoutine(RoutineHandle h) {
    if (m_entity) m_entity->GetWorld().GetRoutines().Stop(h);
}

void Component::StopAllRoutines() {
    if (m_entity) m_entity->GetWorld().GetRoutines().StopAll(*this);
}

bool Component::IsRoutineRunning(std::string_view name) const {
    return m_entity && m_entity->GetWorld().GetRoutines().IsRunning(*this, name);
}

bool Component::IsRoutineRunning(RoutineHandle h) const {
    return m_entity && m_entity->GetWorld().GetRoutines().IsRunning(h);
}

}  // namespace engine
