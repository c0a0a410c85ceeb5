// What there is to draw in a world (world.Module<engine::RenderScene>()): the cameras, mesh
// renderers, lights, decals, particle systems, image effects and world labels that are active and enabled
// right now. Each of those components adds itself when enabled and takes itself out when
// disabled, so the renderer never searches the entity list, and headless runs keep the same
// lists without drawing them.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Camera;
class MeshView;
class Light;
class Decal;
class ParticleEmitter;
class ImageEffect;
class WorldText;

class RenderScene : public WorldModule {
public:
    explicit RenderScene(World&) {}

    const std::vector<Camera*>& Cameras() const { return m_cameras; }
    const std::vector<MeshView*>& Renderers() const { return m_renderers; }
    const std::vector<Light*>& Lights() const { return m_lights; }
    const std::vector<Decal*>& Decals() const { return m_decals; }
    const std::vector<ParticleEmitter*>& ParticleEmitters() const { return m_particles; }
    const std::vector<ImageEffect*>& ImageEffects() const { return m_effects; }
    const std::vector<WorldText*>& WorldTexts() const { return m_texts; }

    // Cameras in drawing order: by depth, then by the order they were enabled.
    void SortedCameras(std::vector<Camera*>& out) const;

    // Component use.
    void Add(Camera* c) { AddTo(m_cameras, c); }
    void Remove(Camera* c) { RemoveFrom(m_cameras, c); }
    void Add(MeshView* r) { AddTo(m_renderers, r); }
    void Remove(MeshView* r) { RemoveFrom(m_renderers, r); }
    void Add(Light* l) { AddTo(m_lights, l); }
    void Remove(Light* l) { RemoveFrom(m_lights, l); }
    void Add(Decal* d) { AddTo(m_decals, d); }
    void Remove(Decal* d) { RemoveFrom(m_decals, d); }
    void Add(ParticleEmitter* p) { AddTo(m_particles, p); }
    void Remove(ParticleEmitter* p) { RemoveFrom(m_particles, p); }
    void Add(ImageEffect* e) { AddTo(m_effects, e); }
    void Remove(ImageEffect* e) { RemoveFrom(m_effects, e); }
    void Add(WorldText* t) { AddTo(m_texts, t); }
    void Remove(WorldText* t) { RemoveFrom(m_texts, t); }

private:
    template <class T>
    static void AddTo(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    // Keeps the order (cameras of equal depth draw in the order they were enabled).
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
    }

    std::vector<Camera*> m_cameras;
    std::vector<MeshView*> m_renderers;
    std::vector<Light*> m_lights;
    std::vector<Decal*> m_decals;
    std::vector<ParticleEmitter*> m_particles;
    std::vector<ImageEffect*> m_effects;
    std::vector<WorldText*> m_texts;
};

}  // namespace engine
