// Scenes by name: a scene is a builder function that makes its entities. Loads take effect at
// the end of a frame (after deferred destroys): Single first destroys every entity not marked
// persistent, then builds inside a build scope; Additive only builds. LoadAsync progresses over
// a few frames and activates at a frame end once allowed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class World;

enum class LoadMode { Single, Additive };

// Progress of a background load. Progress climbs to 0.9 while loading, holds there while
// activation is not allowed, and reads 1 once the scene is built.
class SceneLoad {
public:
    const std::string& SceneName() const { return m_name; }
    LoadMode Mode() const { return m_mode; }
    float Progress() const { return m_progress; }
    bool IsDone() const { return m_done; }
    bool Failed() const { return m_failed; }  // unknown scene: done at once, nothing changed
    bool AllowActivation() const { return m_allowActivation; }
    void SetAllowActivation(bool allow) { m_allowActivation = allow; }

private:
    friend class Scenes;
    std::string m_name;
    LoadMode m_mode = LoadMode::Single;
    float m_progress = 0.0f;
    bool m_done = false;
    bool m_failed = false;
    bool m_allowActivation = true;
    int m_framesLoading = 0;
};

class Scenes {
public:
    static constexpr const char* kPersistentScene = "Persistent";
    // Frames a background load takes to reach 0.9.
    static constexpr int kAsyncLoadFrames = 4;

    explicit Scenes(World& world) : m_world(world) {}
    Scenes(const Scenes&) = delete;
    Scenes& operator=(const Scenes&) = delete;

    void Register(std::string name, std::function<void(World&)> builder);
    bool Has(std::string_view name) const;

    // Takes effect at the end of the current frame (or of the next Step when called between
    // frames). An unknown name logs an error and changes nothing.
    void Load(std::string_view name, LoadMode mode = LoadMode::Single);
    std::shared_ptr<SceneLoad> LoadAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    // Destroys the entities that the named scene made (not the persistent ones), at once.
    void Unload(std::string_view name);

    // Raised after each load with the scene's name.
    Event<const std::string&> Loaded;

    // The last scene loaded in Single mode ("" before any).
    const std::string& ActiveScene() const { return m_active; }
    // The scene being built right now ("" outside builders); new entities take this name, or
    // the active scene's when no builder runs.
    const std::string& BuildingScene() const { return m_building; }
    bool HasPendingLoads() const { return !m_queue.empty(); }

    // Engine use: World::Step calls this at the end of each frame.
    void ProcessFrameEnd();

private:
    struct Request {
        std::shared_ptr<SceneLoad> load;  // null for a plain Load
        std::string name;
        LoadMode mode;
    };
    void Activate(const std::string& name, LoadMode mode);
    std::shared_ptr<std::function<void(World&)>> Find(std::string_view name) const;

    World& m_world;
    std::vector<std::pair<std::string, std::shared_ptr<std::function<void(World&)>>>> m_builders;
    std::vector<Request> m_queue;
    std::string m_active;
    std::string m_building;
};

}  // namespace engine
