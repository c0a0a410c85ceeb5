// The drawing order of cameras.
#include "engine/render/RenderScene.h"

#include "engine/render/Camera.h"

namespace engine {

void RenderScene::SortedCameras(std::vector<Camera*>& out) const {
    out.assign(m_cameras.begin(), m_cameras.end());
    // Insertion sort: stable, allocation-free, and there are only a few cameras.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->settings.depth < out[j - 1]->settings.depth; --j)
            std::swap(out[j], out[j - 1]);
}

}  // namespace engine
