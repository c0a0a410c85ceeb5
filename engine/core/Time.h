// The world's clock. It is injected: World::Step(realDt) advances it, so tests and headless runs
// step it exactly and only the desktop loop reads the wall clock.
//
// Per frame: RealDeltaTime is the real delta as given (negative reads 0); DeltaTime is the real
// delta clamped to MaxDeltaTime, times the time scale. Fixed steps: as many FixedStep-long steps
// as the scaled accumulator holds, at most MaxFixedStepsPerFrame; whole steps beyond the cap
// are dropped (the fraction of a step is kept).
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxDeltaTime = 0.25f;
    static constexpr int kMaxFixedStepsPerFrame = 8;
    // Waits and delays count as reached this close to their end, so float deltas that add up
    // to the wait (5 x 0.02f against 0.1f) do not miss it by a rounding error.
    static constexpr double kTimeEpsilon = 1e-6;

    // Scaled delta of this frame; inside OnFixedStep and the contact and trigger hooks, the
    // fixed step.
    float DeltaTime() const { return m_inFixedStep ? kFixedStep : m_deltaTime; }
    float RealDeltaTime() const { return m_realDeltaTime; }
    // Game time since the world began (scaled).
    float TimeSinceStart() const { return static_cast<float>(m_gameTime); }
    double GameTimeExact() const { return m_gameTime; }
    // Unscaled time since the world began.
    double RealTime() const { return m_realTime; }
    float TimeScale() const { return m_timeScale; }
    void SetTimeScale(float s) { m_timeScale = s > 0.0f ? s : 0.0f; }
    float FixedStep() const { return kFixedStep; }
    float MaxDeltaTime() const { return kMaxDeltaTime; }
    // Number of the frame being stepped (1 in the first World::Step; 0 before any).
    uint64_t Frame() const { return m_frame; }
    // Fixed steps run so far (the one running counts).
    uint64_t FixedStepCount() const { return m_fixedSteps; }
    // Fixed steps this frame will run / ran.
    int FixedStepsThisFrame() const { return m_stepsThisFrame; }
    bool InFixedStep() const { return m_inFixedStep; }

    // Engine use (World and physics): start a frame, and mark the fixed-step context so that
    // DeltaTime reads the fixed step.
    void BeginFrame(float realDt);
    void BeginFixedStep() { m_inFixedStep = true; ++m_fixedSteps; }
    void EndFixedStep() { m_inFixedStep = false; }
    // Scope for contact and trigger hooks raised outside a fixed step.
    class FixedScope {
    public:
        explicit FixedScope(Time& t) : m_t(t), m_was(t.m_inFixedStep) { t.m_inFixedStep = true; }
        ~FixedScope() { m_t.m_inFixedStep = m_was; }
        FixedScope(const FixedScope&) = delete;
        FixedScope& operator=(const FixedScope&) = delete;

    private:
        Time& m_t;
        bool m_was;
    };

private:
    float m_deltaTime = 0.0f;
    float m_realDeltaTime = 0.0f;
    double m_gameTime = 0.0;
    double m_realTime = 0.0;
    double m_fixedAccumulator = 0.0;
    float m_timeScale = 1.0f;
    uint64_t m_frame = 0;
    uint64_t m_fixedSteps = 0;
    int m_stepsThisFrame = 0;
    bool m_inFixedStep = false;
};

}  // namespace engine
