// The animator's clip events and float curves.
#include "engine/animation/AnimatorClipSignals.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorLayers.h"
#include "engine/animation/AnimatorParameters.h"
#include "engine/core/Entity.h"

namespace engine {

namespace {

constexpr double kEps = AnimatorLayerRuntime::kTimeEps;

}  // namespace

void AnimatorClipSignals::Bind(const AnimatorController& ac) {
    m_curveValue.assign(ac.curveParameters.size(), 0.0f);
    m_curveLayerValue.assign(ac.curveParameters.size(), 0.0f);
    m_curveLayerHas.assign(ac.curveParameters.size(), 0);
}

bool AnimatorClipSignals::SendEvents(Animator& owner, const AnimatorController& ac, AnimatorLayers& layerList) {
    bool sent = false;
    const size_t layers = layerList.Count();
    for (size_t l = 0; l < layers; ++l) {
        // A layer without events has nothing to fire, and its slots' fresh flags mean nothing.
        if ((l > 0 && layerList[l].weight <= 0.0f) || !layerList[l].hasEvents) continue;
        const AnimatorLayer& al = ac.layers[l];
        for (int slot = 0; slot < 3; ++slot) {
            AnimatorLayerRuntime& rt = layerList[l];
            AnimatorLayerRuntime::Slot& s = slot == 0 ? rt.exited : (slot == 1 ? rt.current : rt.next);
            if (s.state < 0 || (slot == 2 && !rt.inTransition)) continue;
            const bool includeStart = s.fresh;
            s.fresh = false;
            if (!s.events) continue;  // no motion of the state has any
            const AnimatorState& st = al.states[static_cast<size_t>(s.state)];
            if (st.motions.empty()) continue;
            // A blend tree's events come from its strongest child, so blended gaits do not
            // double their footsteps.
            size_t pick = 0;
            for (size_t i = 1; i < st.motions.size(); ++i)
                if (s.weights[i] > s.weights[pick]) pick = i;
            const AnimationClip& clip = *st.motions[pick].clip;
            if (clip.events.empty()) continue;
            const double from = s.prevTime + st.cycleOffset;
            const double to = s.time + st.cycleOffset;
            if (to < from) continue;
            const double k0 = clip.loop ? std::floor(from - kEps) : 0.0;
            const double k1 = clip.loop ? std::min(std::floor(to + kEps), k0 + 4.0) : 0.0;
            for (double k = k0; k <= k1; k += 1.0)
                for (const ClipEvent& ev : clip.events) {
                    const double p = k + ev.time / clip.length;
                    // Shifted by the same epsilon as exit times, so an event at the very end of a
                    // state that leaves on reaching its end still fires, and still only once.
                    if ((p > from + kEps || (includeStart && p >= from - kEps)) && p <= to + kEps) {
                        owner.GetEntity().Notify(ev.function, ev.value);
                        sent = true;
                        if (!owner.IsEnabledInTree() || owner.Controller() != &ac) return true;  // a receiver stopped us
                    }
                }
        }
    }
    return sent;
}

// One walk over the layers' motions serves every parameter; layers without curves are passed
// by (the base layer then counts as giving 0). When no layer has curves, the parameters are
// written 0 once and then left at rest until something else writes one of them.
void AnimatorClipSignals::WriteCurves(const AnimatorController& ac, const AnimatorLayers& layerList, AnimatorParameters& params) {
    const size_t count = ac.curveParameters.size();
    if (count == 0) return;
    const size_t layers = layerList.Count();
    bool anyCurves = false;
    for (size_t l = 0; l < layers; ++l) {
        const AnimatorLayerRuntime& rt = layerList[l];
        if (l > 0 && rt.weight <= 0.0f) continue;
        if (rt.current.curves || (rt.inTransition && rt.next.curves)) anyCurves = true;
    }
    if (!anyCurves) {
        // The base layer gives 0 and no layer above has the curves; written once, it stays.
        if (params.CurvesAtRest()) return;
        for (size_t k = 0; k < count; ++k) params.WriteFloat(static_cast<size_t>(ac.curveParameters[k].first), 0.0f);
        params.SetCurvesAtRest(true);
        return;
    }
    params.SetCurvesAtRest(false);
    for (size_t l = 0; l < layers; ++l) {
        const AnimatorLayerRuntime& rt = layerList[l];
        const float lw = l == 0 ? 1.0f : rt.weight;
        if (lw <= 0.0f) continue;
        const float nextW = rt.NextWeight();
        bool curves = false;
        if (rt.current.state >= 0 && nextW < 1.0f && rt.current.curves) curves = true;
        if (rt.next.state >= 0 && nextW > 0.0f && rt.next.curves) curves = true;
        if (!curves) {
            if (l == 0)
                for (float& v : m_curveValue) v = 0.0f;
            continue;
        }
        for (size_t k = 0; k < count; ++k) {
            m_curveLayerValue[k] = 0.0f;
            m_curveLayerHas[k] = 0;
        }
        const AnimatorLayer& al = ac.layers[l];
        rt.ForEachWeightedMotion(al, [&](const AnimatorLayerRuntime::Slot& s, const AnimatorState& st,
                                         const AnimatorMotion& m, float w) {
            const AnimationClip& clip = *m.clip;
            if (clip.curves.empty()) return;
            const float t = clip.ClipTime(s.time + st.cycleOffset);
            for (size_t k = 0; k < count; ++k)
                for (const FloatCurve& c : clip.curves)
                    if (c.nameHash == ac.curveParameters[k].second) {
                        m_curveLayerValue[k] += w * c.Evaluate(t);
                        m_curveLayerHas[k] = 1;
                    }
        });
        for (size_t k = 0; k < count; ++k) {
            if (l == 0)
                m_curveValue[k] = m_curveLayerValue[k];
            else if (m_curveLayerHas[k])
                m_curveValue[k] += (m_curveLayerValue[k] - m_curveValue[k]) * lw;
        }
    }
    for (size_t k = 0; k < count; ++k) params.WriteFloat(static_cast<size_t>(ac.curveParameters[k].first), m_curveValue[k]);
}

}  // namespace engine
