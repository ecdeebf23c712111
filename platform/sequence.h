#pragma once
// Timed sequences: resumable routines written as C++20 coroutines.
//
//     eng::Sequence RaceManager::Countdown() {
//         countdownText->setText("3");
//         co_await eng::waitSeconds(1.0f);   // scaled time: held while paused
//         co_await eng::nextFrame();
//     }
//     startSequence(Countdown());
//
// A sequence belongs to the component it was started on. It runs synchronously up to its
// first wait inside startSequence(), then resumes between frames (after the every-frame
// calls). A wait of t seconds resumes on the first frame at which the accumulated scaled
// frame time reaches t. It stops when its owner's object is hidden or destroyed, when the
// owner calls stopSequence/stopAllSequences, and when the scene unloads.

#include <coroutine>
#include <functional>
#include <utility>

namespace eng {

class Sequence {
public:
    enum class WaitKind { None, Seconds, RealSeconds, Frame, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        float remaining = 0;  // seconds left for Seconds / RealSeconds
        std::function<bool()> until;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    Handle release() { return std::exchange(h_, {}); }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

private:
    Handle h_;
};

namespace detail {
struct WaitAwaiter {
    Sequence::WaitKind kind;
    float seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept {
        h.promise().wait = kind;
        h.promise().remaining = seconds;
        h.promise().until = std::move(until);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of scaled game time (zero or less: the next frame).
inline detail::WaitAwaiter waitSeconds(float seconds) {
    return {Sequence::WaitKind::Seconds, seconds, {}};
}
/// Waits `seconds` of real time, ignoring the time scale.
inline detail::WaitAwaiter waitRealSeconds(float seconds) {
    return {Sequence::WaitKind::RealSeconds, seconds, {}};
}
/// Waits until the next frame.
inline detail::WaitAwaiter nextFrame() { return {Sequence::WaitKind::Frame, 0, {}}; }
/// Polls `done` once a frame and resumes on the first frame it returns true.
inline detail::WaitAwaiter waitUntil(std::function<bool()> done) {
    return {Sequence::WaitKind::Until, 0, std::move(done)};
}

/// Identifies a running sequence so its owner can stop it.
struct SequenceId {
    unsigned long long value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace eng
