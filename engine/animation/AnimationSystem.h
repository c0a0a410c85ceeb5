// The world's animation module: keeps the enabled animators and clip players and updates them
// in SystemPhase::Animation every frame, each with the delta of its update mode (game time, or
// real time for screens that animate while the game is paused). It also holds the animation
// library that animators and clip players look their assets up in by name.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

class Animator;
class ClipPlayer;
class AnimationLibrary;

class AnimationSystem : public WorldModule {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;

    void SetLibrary(std::shared_ptr<const AnimationLibrary> library) { m_library = std::move(library); }
    const AnimationLibrary* Library() const { return m_library.get(); }

    // Components call these when enabled and disabled.
    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(ClipPlayer* p);
    void Remove(ClipPlayer* p);
    int AnimatorCount() const;
    int ClipPlayerCount() const;

    // One animation pass (the system runs it every frame).
    void Run();

private:
    float DeltaFor(int updateMode) const;

    World& m_world;
    int m_systemId = 0;
    std::shared_ptr<const AnimationLibrary> m_library;
    std::vector<Ref<Animator>> m_animators;
    std::vector<Ref<ClipPlayer>> m_players;
    bool m_running = false;
    bool m_dirty = false;  // removed slots to compact after the pass
};

}  // namespace engine
