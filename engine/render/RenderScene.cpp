// The drawing order of cameras.
#include "engine/render/RenderScene.h"

#include "engine/render/Camera.h"

namespace engine {

void RenderScene::SortedCameras(std::vector<Camera*>& out) const {
    out.assign(m_cameras.begin(), m_cameras.end());
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

}  // namespace engine
