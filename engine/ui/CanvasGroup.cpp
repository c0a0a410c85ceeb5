// Canvas groups: clamped setters and the combined values along a parent chain.
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/Entity.h"

namespace engine {

void CanvasGroup::SetAlpha(float a) {
    a = std::clamp(a, 0.0f, 1.0f);
    if (a == m_settings.alpha) return;
    m_settings.alpha = a;
    MarkLayoutDirty();
}

void CanvasGroup::SetInteractable(bool v) {
    if (v == m_settings.interactable) return;
    m_settings.interactable = v;
    MarkLayoutDirty();
}

void CanvasGroup::SetBlocksInput(bool v) {
    if (v == m_settings.blocksInput) return;
    m_settings.blocksInput = v;
    MarkLayoutDirty();
}

void CanvasGroup::SetIgnoreParentGroups(bool v) {
    if (v == m_settings.ignoreParentGroups) return;
    m_settings.ignoreParentGroups = v;
    MarkLayoutDirty();
}

void CanvasGroup::SetVisible(bool visible) {
    SetAlpha(visible ? 1.0f : 0.0f);
    SetInteractable(visible);
    SetBlocksInput(visible);
}

namespace {

// Calls f on each enabled group from e upwards, stopping after one that ignores its parents.
template <class F>
void ForEachGroupUp(const Entity& e, F&& f) {
    for (const Entity* x = &e; x; x = x->ParentEntity()) {
        const CanvasGroup* g = x->Get<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        f(*g);
        if (g->IgnoreParentGroups()) return;
    }
}

}  // namespace

float CanvasGroup::AlphaInTree(const Entity& e) {
    float a = 1.0f;
    ForEachGroupUp(e, [&](const CanvasGroup& g) { a *= g.Alpha(); });
    return a;
}

bool CanvasGroup::InteractableInTree(const Entity& e) {
    bool v = true;
    ForEachGroupUp(e, [&](const CanvasGroup& g) { v = v && g.Interactable(); });
    return v;
}

bool CanvasGroup::BlocksInputInTree(const Entity& e) {
    bool v = true;
    ForEachGroupUp(e, [&](const CanvasGroup& g) { v = v && g.BlocksInput(); });
    return v;
}

}  // namespace engine
