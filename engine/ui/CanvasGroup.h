// Alpha, interactivity and input blocking for a whole subtree at once, as screens fade in and
// out. The values a group's elements get are the products (alpha) and conjunctions
// (interactable, blocksInput) of every enabled group from the element up to the root, or up
// to the first group that ignores its parents. An element with blocksInput off in its
// hierarchy is passed through by hit tests; with interactable off its widgets ignore presses.
#pragma once

#include "engine/ui/UiComponent.h"

namespace engine {

class Entity;

class CanvasGroup : public UiComponent {
public:
    // Read and set through the methods below.
    struct Settings {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksInput = true;
        bool ignoreParentGroups = false;
        bool operator==(const Settings&) const = default;
    };

    CanvasGroup() = default;
    // The settings.
    CanvasGroup(const CanvasGroup& o) : UiComponent(o), m_settings(o.m_settings) {}

    const Settings& GetSettings() const { return m_settings; }
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    float Alpha() const { return m_settings.alpha; }
    void SetAlpha(float a);  // clamped to 0..1
    bool Interactable() const { return m_settings.interactable; }
    void SetInteractable(bool v);
    bool BlocksInput() const { return m_settings.blocksInput; }
    void SetBlocksInput(bool v);
    bool IgnoreParentGroups() const { return m_settings.ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v);
    // The instant show and hide of a screen: alpha 1 or 0, interactable and blocking, or not.
    void SetVisible(bool visible);

    // The combined values for an entity, worked out now along its parent chain (the layout
    // pass keeps the same values per element for drawing and hit tests).
    static float AlphaInTree(const Entity& e);
    static bool InteractableInTree(const Entity& e);
    static bool BlocksInputInTree(const Entity& e);

private:
    Settings m_settings;
};

}  // namespace engine
