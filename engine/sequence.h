// Timed sequences: C++20 coroutines owned by a behaviour and resumed by the frame loop.
//
//   Sequence Blink() {
//       Show();
//       co_await WaitSeconds{0.5f};   // scaled game time; stands still while the time scale is 0
//       Hide();
//       co_await NextFrame{};         // one frame, whatever the time scale
//   }
//   StartSequence(Blink());           // runs up to the first wait inside this call
#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "engine/coroutine_compat.h"

namespace engine {

class World;
class Behaviour;

struct WaitState {
    enum class Kind { None, Seconds, Frame, Until };
    Kind kind = Kind::None;
    double until = 0.0;               // game time at which a seconds wait is over
    long long suspendedFrame = -1;    // never resumes in the frame it suspended
    std::function<bool()> condition;  // for Until
};

class Sequence {
  public:
    struct promise_type {
        World* world = nullptr;
        WaitState wait;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

  private:
    Handle handle_ = nullptr;
};

/// Waits this many seconds of scaled game time; zero or less resumes next frame.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits one frame, regardless of the time scale.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits until the condition holds, tested once per frame from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

/// A started sequence; used to stop it. Reads as not running once it has finished, been
/// stopped, or died with its behaviour's object.
class SequenceHandle {
  public:
    SequenceHandle() = default;
    bool Running() const;

  private:
    friend class Behaviour;
    struct State;
    explicit SequenceHandle(std::weak_ptr<State> s) : state_(std::move(s)) {}
    std::weak_ptr<State> state_;
};

}  // namespace engine

namespace engine {

struct SequenceHandle::State {
    Sequence::Handle handle = nullptr;
    bool executing = false;      // inside a resume right now
    bool stopRequested = false;  // stopped while executing: destroyed once it suspends
    ~State() {
        if (handle) handle.destroy();
    }
};

}  // namespace engine
