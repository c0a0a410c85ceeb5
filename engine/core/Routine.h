// Timed routines: C++20 coroutines a component starts with StartRoutine(Body(), "Name").
// This is the one engine header that includes <coroutine> (a web build only has
// <experimental/coroutine>; switch it here).
//
//     engine::Routine Blink() {
//         while (true) {
//             Toggle();
//             co_await engine::Seconds(0.5f);     // game time: stands still while paused
//         }
//     }
//
// Waits: Seconds (game time), RealSeconds (unscaled, goes on while paused), NextFrame,
// EndOfFrame, NextFixedStep, Until(pred) (checked every frame, after OnFrame), and another
// Routine (it runs inside this one; this one resumes when it ends). No wait resumes in the
// same frame phase it was entered in, so Seconds(0) and NextFrame both mean "next frame".
// A routine body runs synchronously from StartRoutine up to its first wait. Stopping destroys
// the suspended coroutine, so RAII objects in the body are cleaned up. Coroutine frames are
// recycled (RoutineFrames.h): once a routine of a given body has ended, starting it again takes
// no heap allocation.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/RoutineFrames.h"

namespace engine {

class RoutineScheduler;

// What a suspended routine waits for; the scheduler arms it (fills the wake-up point).
struct RoutineWait {
    enum class Kind : uint8_t { None, Seconds, RealSeconds, NextFrame, EndOfFrame, NextFixedStep, Until };
    Kind kind = Kind::None;
    bool armed = false;
    float duration = 0.0f;
    double wakeTime = 0.0;                        // Seconds / RealSeconds
    uint64_t armedCount = 0;                      // frame or fixed-step number when armed
    const std::function<bool()>* until = nullptr;  // lives in the awaiter, inside the frame
};

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineWait wait;
        Handle parent;  // the routine awaiting this one
        Handle child;   // the routine this one awaits (owned)

        // Frames from the recycling lists, so restarting a routine in play allocates nothing.
        static void* operator new(std::size_t size) { return detail::AllocRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        // Lazy: StartRoutine (or the awaiting parent) runs the body.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            // A nested routine hands control back to its parent; a top one stops here and the
            // scheduler sees it done.
            coro::coroutine_handle<> await_suspend(Handle h) noexcept {
                Handle p = h.promise().parent;
                if (p) return p;
                return coro::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();  // logs and ends the routine
        ~promise_type() {
            if (child) child.destroy();
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    bool Valid() const { return static_cast<bool>(m_handle); }
    // Engine use: hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(m_handle, {}); }

    // co_await another routine: it starts at once inside this one.
    struct ChildAwaiter {
        Handle child;
        Handle parent;
        bool await_ready() const noexcept { return !child || child.done(); }
        coro::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
            parent = awaiting;
            awaiting.promise().wait = RoutineWait{};
            child.promise().parent = awaiting;
            awaiting.promise().child = child;  // the parent's promise owns it from now on
            return child;
        }
        void await_resume() noexcept {
            if (parent && parent.promise().child) {
                Handle c = std::exchange(parent.promise().child, {});
                c.destroy();
            } else if (!parent && child) {
                child.destroy();  // was already done: never handed over
            }
        }
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release(), {}}; }

private:
    explicit Routine(Handle h) : m_handle(h) {}
    Handle m_handle;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = wait;
        h.promise().wait.armed = false;
    }
    void await_resume() noexcept {}
};
}  // namespace detail

// Game seconds: scaled time, stands still while the time scale is 0.
struct Seconds : detail::WaitAwaiter {
    explicit Seconds(float s) { wait.kind = RoutineWait::Kind::Seconds, wait.duration = s; }
};
// Unscaled seconds: goes on while paused.
struct RealSeconds : detail::WaitAwaiter {
    explicit RealSeconds(float s) { wait.kind = RoutineWait::Kind::RealSeconds, wait.duration = s; }
};
// Resumes in the next frame's routine phase (after OnFrame).
struct NextFrame : detail::WaitAwaiter {
    NextFrame() { wait.kind = RoutineWait::Kind::NextFrame; }
};
// Resumes at the end of this frame, after rendering, before deferred destroys.
struct EndOfFrame : detail::WaitAwaiter {
    EndOfFrame() { wait.kind = RoutineWait::Kind::EndOfFrame; }
};
// Resumes after the next fixed step (its OnFixedStep and fixed-step systems).
struct NextFixedStep : detail::WaitAwaiter {
    NextFixedStep() { wait.kind = RoutineWait::Kind::NextFixedStep; }
};
// Checked once per frame in the routine phase; does not suspend when already true.
struct Until {
    explicit Until(std::function<bool()> pred) : m_pred(std::move(pred)) {}
    bool await_ready() const { return !m_pred || m_pred(); }
    void await_suspend(Routine::Handle h) noexcept {
        RoutineWait& w = h.promise().wait;
        w = RoutineWait{};
        w.kind = RoutineWait::Kind::Until;
        w.until = &m_pred;
    }
    void await_resume() noexcept {}

private:
    std::function<bool()> m_pred;
};

}  // namespace engine
