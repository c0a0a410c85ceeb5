// The world's UI module (world.Module<engine::UiSystem>()): keeps the canvases, lays their
// trees out, answers hit tests and turns pointer input into widget events.
//
// Frame passes:
//   SystemPhase::Animation  UI animators and page scrollers advance (real time unless an
//                           animator asks for game time), layout groups arrange their
//                           children (inner groups first) and scroll views keep their content
//                           in bounds, so all of it is laid out the same frame
//   SystemPhase::Render     layout: changed rects are recomputed, and every element's combined
//                           alpha, interactivity, input blocking, clip rect and widget tint
//                           are worked out for the drawer
// UpdateLayout() may also be called at any time (the drawer does before drawing, hit tests do
// first); it does nothing when nothing changed since the last pass.
//
// The element list: every active entity of every enabled root canvas's tree, depth first,
// canvases in draw order (sort order, then the order they were enabled); later elements draw
// on top. It is rebuilt only when the tree changed shape, so a steady frame allocates nothing.
//
// Pointers work in screen pixels (bottom-left origin, y up, the input module's convention);
// each canvas converts with its own scale factor. The mouse is pointer kMousePointer; touches
// use their finger ids. A hit test finds the topmost element with an enabled raycast-target
// graphic under the point, skipping elements whose canvas groups do not block raycasts and
// parts clipped away; the press then goes to the nearest pointer handler at or above it.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/Rect2D.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Image;
class Input;
class LayoutGroup;
class PageScroller;
class ScrollView;
class Text;
class Transform;
class UiAnimator;
class UiPointerHandler;
class UiSelectable;
struct UiPointerEvent;

// One element of the laid-out UI, as the drawer and hit tests read it. Between a destroy and
// the next UpdateLayout its component refs may read null: skip those.
struct UiNode {
    Ref<Entity> entity;
    Ref<UiRect> rect;  // null for an entity without one (passed through: it takes its parent's place)
    Ref<CanvasGroup> group;
    Ref<Image> image;
    Ref<Text> text;
    Ref<UiSelectable> selectable;
    Ref<Component> handler;  // first component of the entity that takes pointer events
    int parent = -1;         // index into the node list; -1 for a canvas root
    int canvas = 0;          // index into the canvas list
    int depth = 0;
    // Worked out by the last layout pass.
    UiRect::Frame frame;        // what its children are laid out against
    Rect2D area;                // on the canvas, canvas units, scaled
    Rect2D clip;                // what of it may show (the clipping ancestors' intersection)
    Rect2D childClip;           // what its children may show
    float alpha = 1.0f;         // product of the canvas groups above
    bool interactable = true;   // the canvas groups above allow interaction
    bool blocksInput = true;  // the canvas groups above let hit tests stop here
    // Shape check: compared with the live tree, never dereferenced.
    const Transform* transformParent = nullptr;
    int childBegin = 0;
    int childCount = 0;
};

struct UiCanvasEntry {
    Ref<Canvas> canvas;
    int sortOrder = 0;
    int first = 0;  // node range [first, end)
    int end = 0;
    float scaleFactor = 1.0f;
};

struct UiHit {
    Ref<UiRect> rect;
    Ref<Canvas> canvas;
    int node = -1;
    glm::vec2 canvasPosition{0.0f};
    explicit operator bool() const { return node >= 0 && rect; }
    Entity* GetEntity() const;
};

class UiSystem : public WorldModule {
public:
    static constexpr int kMaxPointers = 10;
    static constexpr int kMousePointer = -1;

    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Screen size in pixels (1920x1080 until set); sizes below 1 are refused with a warning.
    void SetScreenSize(glm::vec2 pixels);
    glm::vec2 ScreenSize() const { return m_screenSize; }

    // Brings the element list and the layout up to date (nothing to do when nothing changed).
    void UpdateLayout();
    // Advances the animators and page scrollers by realDt (the Animation pass calls it).
    void Animate(float realDt);

    // Topmost raycast target at a screen point.
    UiHit HitTest(glm::vec2 screenPos);
    bool IsPointerOverUi(glm::vec2 screenPos) { return static_cast<bool>(HitTest(screenPos)); }

    // Pointer input. A down that finds no UI element is still tracked (so its up is matched),
    // it just reaches no handler.
    void PointerDown(glm::vec2 screenPos, int pointerId = kMousePointer);
    void PointerMove(glm::vec2 screenPos, int pointerId = kMousePointer);
    void PointerUp(glm::vec2 screenPos, int pointerId = kMousePointer);
    // The finger was taken away from the UI (an up without a click).
    void PointerCancel(int pointerId = kMousePointer);
    // Wheel steps over a point: the scroll view there (if any) scrolls.
    void PointerScroll(glm::vec2 screenPos, float steps);
    bool IsPointerDown(int pointerId = kMousePointer) const;
    // Down and up at one point: a tap.
    void Tap(glm::vec2 screenPos, int pointerId = kMousePointer) {
        PointerDown(screenPos, pointerId);
        PointerUp(screenPos, pointerId);
    }
    // Screen pixels a pressed pointer must move before a drag begins.
    float dragThreshold = 10.0f;

    // Feeds this frame's mouse (button 0 and the wheel) and touches from the input module as
    // pointers.
    void ReadPointers(const Input& input, bool mouse = true, bool touches = true);
    // When set, the Animation pass reads the world's input module first, every frame.
    bool readPointersFromInput = false;

    // Drawing: canvases in draw order, and the element list.
    int CanvasCount() const { return static_cast<int>(m_roots.size()); }
    const UiCanvasEntry& CanvasAt(int i) const { return m_roots[static_cast<size_t>(i)]; }
    std::span<const UiNode> Nodes() const { return {m_nodes.data(), m_nodes.size()}; }

    // Counters for tests and benchmarks.
    uint64_t RectRecomputeCount() const { return m_rectRecomputes; }
    uint64_t RebuildCount() const { return m_rebuilds; }
    uint64_t LayoutPassCount() const { return m_layoutPasses; }

    // Component use.
    void MarkStructureDirty() { m_structureDirty = true; }
    void MarkLayoutDirty() { m_layoutDirty = true; }
    void CountRectRecompute() { ++m_rectRecomputes; }
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddAnimator(UiAnimator* a);
    void RemoveAnimator(UiAnimator* a);
    void AddScroller(PageScroller* s);
    void RemoveScroller(PageScroller* s);
    void AddLayoutGroup(LayoutGroup* g);
    void RemoveLayoutGroup(LayoutGroup* g);
    void AddScrollView(ScrollView* v);
    void RemoveScrollView(ScrollView* v);

private:
    struct Pointer {
        bool used = false;
        int id = 0;
        bool down = false;
        bool dragging = false;
        bool pressCancelled = false;
        glm::vec2 screenPos{0.0f};
        glm::vec2 pressScreenPos{0.0f};
        float scale = 1.0f;  // screen pixels per canvas unit of the canvas it pressed on
        Ref<Component> press;
        Ref<Component> drag;
        Ref<Component> hover;
    };

    // What a component class is to the UI, worked out once per class, so building the element
    // list needs no casts to find out.
    enum Role : uint32_t {
        RoleRect = 1u << 0,
        RoleCanvas = 1u << 1,
        RoleGroup = 1u << 2,
        RoleImage = 1u << 3,
        RoleText = 1u << 4,
        RoleSelectable = 1u << 5,
        RoleHandler = 1u << 6,
    };
    struct TypeRoles {
        const ComponentType* type;
        uint32_t roles;
    };
    uint32_t RolesOf(Component* c);

    bool StructureStillValid() const;
    void Rebuild();
    void AddTree(Entity& e, int parent, int canvas, int depth);
    void LayoutPass();
    int HitNode(glm::vec2 screenPos, glm::vec2* canvasPos);
    Ref<Component> FindHandler(int node, bool drag) const;
    Pointer* FindPointer(int id);
    Pointer* AcquirePointer(int id);
    void ReleasePointerIfIdle(Pointer& p);
    UiPointerEvent MakeEvent(const Pointer& p, glm::vec2 screenPos, glm::vec2 previousScreen) const;
    void UpdateHover(Pointer& p, glm::vec2 screenPos, int hitNode);

    World& m_world;
    int m_animationSystem = 0;
    int m_renderSystem = 0;
    glm::vec2 m_screenSize{1920.0f, 1080.0f};

    std::vector<Ref<Canvas>> m_canvases;  // enabled canvases, in the order they were enabled
    std::vector<UiCanvasEntry> m_roots;   // root canvases in draw order
    std::vector<UiNode> m_nodes;
    std::vector<const Transform*> m_childCache;  // children of each node at rebuild
    std::vector<Component*> m_scratch;
    std::vector<TypeRoles> m_typeRoles;
    bool m_structureDirty = true;
    bool m_layoutDirty = true;
    uint64_t m_lastTransformChanges = ~uint64_t(0);

    std::vector<Ref<UiAnimator>> m_animators;
    std::vector<Ref<PageScroller>> m_scrollers;
    std::vector<Ref<LayoutGroup>> m_layoutGroups;
    std::vector<Ref<ScrollView>> m_scrollViews;
    bool m_animating = false;
    bool m_animatorsDirty = false;

    Pointer m_pointers[kMaxPointers];
    bool m_warnedPointers = false;

    uint64_t m_rectRecomputes = 0;
    uint64_t m_rebuilds = 0;
    uint64_t m_layoutPasses = 0;
};

}  // namespace engine
