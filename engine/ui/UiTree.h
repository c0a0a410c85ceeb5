// Helpers for building screens and for game code that reaches into them: make canvases and
// elements, find an element by name or path, show and hide parts, set label texts.
//
// Paths: "Panel/Buttons/Next" walks direct children one name at a time; a name without '/'
// is looked for at any depth (depth first). Inactive entities are found too, so a hidden
// screen's parts can be reached before it is shown. Missing parts are not an error here: the
// finders return null and the setters false, and the caller decides what to log.
#pragma once

#include <glm/vec2.hpp>

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Entity.h"
#include "engine/ui/UiRect.h"

namespace engine {

class World;
class Canvas;

namespace UiTree {

// A root entity with a Canvas (reference resolution, sort order).
Canvas* CreateCanvas(World& world, std::string name, glm::vec2 referenceResolution = glm::vec2(1920.0f, 1080.0f),
                     int sortOrder = 0);
// An entity with a UiRect under parent (a root when parent is null); centred, 100x100.
UiRect* CreateRect(World& world, std::string name, Entity* parent);
// The same with a component T (an Image, a Button...) added after the rect.
template <class T>
T* Create(World& world, std::string name, Entity* parent) {
    UiRect* r = CreateRect(world, std::move(name), parent);
    return r->GetEntity().template Add<T>();
}

Entity* Find(const Entity& root, std::string_view path);
template <class T>
T* FindComponent(const Entity& root, std::string_view path) {
    const Entity* e = Find(root, path);
    return e ? e->Get<T>() : nullptr;
}

// Sets the Text at path; false when there is none.
bool SetText(const Entity& root, std::string_view path, std::string_view text);
// Activates or deactivates the entity at path; false when there is none.
bool Activate(const Entity& root, std::string_view path, bool active);

}  // namespace UiTree

}  // namespace engine
