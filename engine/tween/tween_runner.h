#pragma once
// The tween scheduler behind platform/tween.h. It knows nothing of scene objects: a tween
// drives a Vec3 (position or scale) through get/set functions, or a float through a
// per-step callback, and belongs to an owner key so that stop(owner) can end all of them.
//
// Time: advance(frameDt, timeScale) moves every tween by frameDt * timeScale seconds.
// Callbacks may start or stop tweens (their own included); new tweens take their first
// step on the next advance.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/tween.h"

namespace eng::tween {

using OwnerKey = const void*;

struct Vec3Channel {
    std::function<Vec3()> get;
    std::function<void(Vec3)> set;
};

class TweenRunner {
public:
    /// Tweens from the channel's value at start (after the delay) to `args` x/y/z.
    void moveTo(OwnerKey owner, Vec3Channel channel, const TweenArgs& args,
                std::function<bool()> alive = {});
    /// Jumps now to `args` x/y/z and tweens back to the value held at this call.
    void moveFrom(OwnerKey owner, Vec3Channel channel, const TweenArgs& args,
                  std::function<bool()> alive = {});
    /// As moveFrom, for a scale channel (z keeps its value unless given).
    void scaleFrom(OwnerKey owner, Vec3Channel channel, const TweenArgs& args,
                   std::function<bool()> alive = {}) {
        moveFrom(owner, std::move(channel), args, std::move(alive));
    }
    /// Calls `onStep` with a float from args.from to args.to every step.
    void valueTo(OwnerKey owner, std::function<void(float)> onStep, const TweenArgs& args,
                 std::function<bool()> alive = {});

    /// Ends every tween of `owner`, those still in their delay included; values stay put.
    void stop(OwnerKey owner);
    void stopAll();

    void advance(float frameDt, float timeScale);

    /// Running or delayed tweens of `owner` (all owners when null).
    int count(OwnerKey owner = nullptr) const;

private:
    struct Item {
        OwnerKey owner = nullptr;
        TweenArgs args;
        Vec3Channel channel;                 // empty for value-to
        std::function<void(float)> onValue;  // value-to only
        std::function<bool()> alive;
        Vec3 from, to;
        bool captureStart = false;  // move-to: read `from` when the delay ends
        float elapsed = 0;          // seconds since the call, delay included
        bool started = false;
        bool dead = false;
    };
    void add(Item item);
    /// Applies the value at `item.elapsed`; returns true when the tween has finished.
    bool step(Item& item);

    std::vector<std::unique_ptr<Item>> items_;
    std::vector<std::unique_ptr<Item>> pending_;
    bool advancing_ = false;
};

/// Eased fraction of the run at `elapsedAfterDelay` seconds, following args.time, easetype
/// and looptype. Sets `finished` when a `none` tween has reached its end.
float sampleFraction(const TweenArgs& args, float elapsedAfterDelay, bool& finished);

}  // namespace eng::tween
