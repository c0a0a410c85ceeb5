// Screen building and lookup helpers.
#include "engine/ui/UiTree.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

// Builds canvas and rect entities and resolves names to entities below a given root. The setters
// go through Find, so a path that leads nowhere ends as false and changes nothing. Find has two
// modes: a plain name is handed to the entity's own search, while a path with slashes is walked
// here, level by level.
Canvas* UiTree::CreateCanvas(World& world, std::string name, glm::vec2 referenceResolution, int sortOrder) {
    Entity* e = world.CreateEntity(std::move(name));
    Canvas* c = e->Add<Canvas>();
    c->SetReferenceResolution(referenceResolution);
    c->SetSortOrder(sortOrder);
    return c;
}

UiRect* UiTree::CreateRect(World& world, std::string name, Entity* parent) {
    Entity* e = world.CreateEntity(std::move(name), parent);
    return e->Add<UiRect>();
}

namespace {
// With duplicate names the first living child in child order wins; a dying one is passed over so a
// living namesake after it is still found.
Entity* DirectChild(const Entity& parent, std::string_view name) {
    const Transform& t = parent.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        Entity& c = t.Child(i)->GetEntity();
        if (!c.IsDying() && c.Name() == name) return &c;
    }
    return nullptr;
}
}  // namespace

Entity* UiTree::Find(const Entity& root, std::string_view path) {
    if (path.empty()) return nullptr;
    if (path.find('/') == std::string_view::npos) return root.FindChild(path);
    const Entity* at = &root;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // For "Panel/Next" the first turn takes "Panel" and leaves "Next"; the second finds no
        // slash, takes the rest and empties path, which ends the loop.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;  // "a//b" and a leading or trailing '/'
        at = DirectChild(*at, part);
        if (!at) return nullptr;
    }
    // A path made of slashes alone never leaves the root, and that counts as not found.
    return at == &root ? nullptr : const_cast<Entity*>(at);
}

bool UiTree::SetText(const Entity& root, std::string_view path, std::string_view text) {
    Text* t = FindComponent<Text>(root, path);
    if (!t) return false;
    t->SetText(text);
    return true;
}

bool UiTree::Activate(const Entity& root, std::string_view path, bool active) {
    Entity* e = Find(root, path);
    if (!e) return false;
    e->Activate(active);
    return true;
}

}  // namespace engine
