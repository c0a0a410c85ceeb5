// Scene registry and loading at frame ends.
#include "engine/core/Scenes.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Keeps scene builders by name and turns load calls into queued requests that ProcessFrameEnd
// carries out. A request without a SceneLoad is activated at the next drain, while one with it is
// counted forward once per drain until it is ready and allowed. Activate does the work for both:
// it clears the world for a Single load, runs the builder in a build scope and then raises Loaded.
void Scenes::Register(std::string name, std::function<void(World&)> builder) {
    auto fn = std::make_shared<std::function<void(World&)>>(std::move(builder));
    for (auto& [n, b] : m_builders)
        if (n == name) {
            // Swapping the pointer leaves a builder that is running untouched, since Activate
            // holds its own reference.
            b = std::move(fn);
            return;
        }
    m_builders.emplace_back(std::move(name), std::move(fn));
}

bool Scenes::Has(std::string_view name) const { return Find(name) != nullptr; }

std::shared_ptr<std::function<void(World&)>> Scenes::Find(std::string_view name) const {
    for (const auto& [n, b] : m_builders)
        if (n == name) return b;
    return nullptr;
}

void Scenes::Load(std::string_view name, LoadMode mode) {
    if (!Has(name)) {
        Log::Error("Scene '{}' is not registered; nothing loaded", name);
        return;
    }
    m_queue.push_back(Request{nullptr, std::string(name), mode});
}

std::shared_ptr<SceneLoad> Scenes::LoadAsync(std::string_view name, LoadMode mode) {
    auto load = std::make_shared<SceneLoad>();
    load->m_name = std::string(name);
    load->m_mode = mode;
    if (!Has(name)) {
        Log::Error("Scene '{}' is not registered; nothing loaded", name);
        load->m_failed = true;
        load->m_done = true;
        return load;
    }
    // The caller and the queue share this object; dropping the caller's pointer does not cancel
    // the load.
    m_queue.push_back(Request{load, std::string(name), mode});
    return load;
}

void Scenes::Unload(std::string_view name) { m_world.DestroyScene(name); }

void Scenes::ProcessFrameEnd() {
    // Requests made while these run (by builders or Loaded handlers) wait for the next frame.
    std::vector<Request> queue;
    queue.swap(m_queue);
    std::vector<Request> waiting;
    for (Request& r : queue) {
        if (!r.load) {
            Activate(r.name, r.mode);
            continue;
        }
        SceneLoad& l = *r.load;
        if (l.m_framesLoading < kAsyncLoadFrames) {
            ++l.m_framesLoading;
            l.m_progress = 0.9f * static_cast<float>(l.m_framesLoading) / static_cast<float>(kAsyncLoadFrames);
        }
        // With activation allowed, progress reads 0.225, 0.45 and 0.675, then the fourth drain
        // builds the scene; Loaded handlers still see 0.9 and not done.
        if (l.m_framesLoading >= kAsyncLoadFrames && l.m_allowActivation) {
            Activate(r.name, r.mode);
            l.m_progress = 1.0f;
            l.m_done = true;
        } else {
            waiting.push_back(std::move(r));
        }
    }
    // Requests still waiting stay ahead of new ones, which keeps the order of calls.
    for (Request& r : m_queue) waiting.push_back(std::move(r));
    m_queue.swap(waiting);
}

void Scenes::Activate(const std::string& name, LoadMode mode) {
    auto builder = Find(name);
    if (!builder) {
        Log::Error("Scene '{}' is not registered; nothing loaded", name);
        return;
    }
    Log::Info("Loading scene '{}' ({})", name, mode == LoadMode::Single ? "single" : "additive");
    if (mode == LoadMode::Single) {
        m_world.DestroyAllExceptPersistent();
        m_active = name;
    }
    const std::string outer = m_building;
    m_building = name;
    {
        // Closes before Loaded is raised, so handlers run outside this build scope.
        World::BuildScope scope(m_world);
        (*builder)(m_world);
    }
    m_building = outer;
    Loaded.Invoke(name);
}

}  // namespace engine
