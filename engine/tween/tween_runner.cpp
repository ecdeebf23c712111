/*
 * Runs tweens as a list of items that advance moves forward once per frame. The entry points each
 * fill an item and hand it to add, which puts it in items_, or in pending_ while advance is
 * walking items_. For each live item advance adds the scaled time and calls step, which turns
 * elapsed time into an eased fraction through sampleFraction and writes the blended value.
 * Stopping only marks items dead; advance removes them after its loop and then takes in the
 * pending ones.
 */
#include "engine/tween/tween_runner.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace eng::tween {
namespace {

// An axis left unset keeps its base value: base (1, 2, 3) with only y = 5 gives (1, 5, 3).
Vec3 withAxes(Vec3 base, const TweenArgs& a) {
    if (a.x) base.x = *a.x;
    if (a.y) base.y = *a.y;
    if (a.z) base.z = *a.z;
    return base;
}

bool finiteArgs(const TweenArgs& a) {
    auto ok = [](const std::optional<float>& v) { return !v || std::isfinite(*v); };
    return ok(a.x) && ok(a.y) && ok(a.z) && std::isfinite(a.time) && std::isfinite(a.delay) &&
           std::isfinite(a.from) && std::isfinite(a.to);
}

}  // namespace

// Only a tween without looping, or one with no duration, can finish. The duration test comes
// first, so the divisions below never see a time of zero or less.
float sampleFraction(const TweenArgs& args, float e, bool& finished) {
    finished = false;
    if (args.time <= 0 || args.looptype == LoopType::none) {
        if (args.time <= 0 || e >= args.time) {
            finished = true;
            return evaluateEase(args.easetype, 1.0f);
        }
        return evaluateEase(args.easetype, e / args.time);
    }
    // The whole part counts completed legs and the rest is the position in the current one. With
    // time 2 and e 3.5, cycles is 1.75, leg 1 and f 0.75; ping-pong runs odd legs backwards, so f
    // becomes 0.25.
    float cycles = e / args.time;
    float leg = std::floor(cycles);
    float f = cycles - leg;
    if (args.looptype == LoopType::pingPong && static_cast<int64_t>(leg) % 2 == 1) f = 1.0f - f;
    return evaluateEase(args.easetype, f);
}

// While advancing_ is set the item goes to pending_, so items_ does not grow under the loop in
// advance.
void TweenRunner::add(Item item) {
    if (!finiteArgs(item.args)) {
        log::error("Tween: ignored a tween with a non-finite time, delay or value");
        return;
    }
    if (item.args.delay < 0) item.args.delay = 0;
    auto p = std::make_unique<Item>(std::move(item));
    (advancing_ ? pending_ : items_).push_back(std::move(p));
}

void TweenRunner::moveTo(OwnerKey owner, Vec3Channel channel, const TweenArgs& args,
                         std::function<bool()> alive) {
    Item it;
    it.owner = owner;
    it.args = args;
    it.channel = std::move(channel);
    it.alive = std::move(alive);
    it.captureStart = true;
    add(std::move(it));
}

void TweenRunner::moveFrom(OwnerKey owner, Vec3Channel channel, const TweenArgs& args,
                           std::function<bool()> alive) {
    Item it;
    it.owner = owner;
    it.args = args;
    it.alive = std::move(alive);
    // The resting value is read before the jump below; read afterwards, it would equal the start
    // and nothing would move.
    it.to = channel.get();
    it.from = withAxes(it.to, args);
    // The start value shows at once, so a delayed entrance does not flash at rest first.
    channel.set(it.from);
    it.channel = std::move(channel);
    add(std::move(it));
}

void TweenRunner::valueTo(OwnerKey owner, std::function<void(float)> onStep, const TweenArgs& args,
                          std::function<bool()> alive) {
    Item it;
    it.owner = owner;
    it.args = args;
    it.onValue = std::move(onStep);
    it.alive = std::move(alive);
    it.from = {args.from, 0, 0};
    it.to = {args.to, 0, 0};
    add(std::move(it));
}

void TweenRunner::stop(OwnerKey owner) {
    for (auto& it : items_)
        if (it->owner == owner) it->dead = true;
    for (auto& it : pending_)
        if (it->owner == owner) it->dead = true;
}

void TweenRunner::stopAll() {
    for (auto& it : items_) it->dead = true;
    for (auto& it : pending_) it->dead = true;
}

bool TweenRunner::step(Item& it) {
    if (!it.started) {
        // Time past the delay is not lost: with a delay of 1 and elapsed at 1.25, the first sample
        // is taken at 0.25.
        if (it.elapsed < it.args.delay) return false;
        it.started = true;
        if (it.captureStart) {
            // Read only now, so movement made by others during the delay is part of the start;
            // unset axes also end where they are at this moment.
            it.from = it.channel.get();
            it.to = withAxes(it.from, it.args);
        }
    }
    bool finished = false;
    float v = sampleFraction(it.args, it.elapsed - it.args.delay, finished);
    if (it.onValue) {
        // Unclamped, so an ease that leaves the range 0 to 1 can overshoot the end values.
        it.onValue(lerpUnclamped(it.from.x, it.to.x, v));
    } else {
        it.channel.set(it.from + (it.to - it.from) * v);
    }
    return finished;
}

void TweenRunner::advance(float frameDt, float timeScale) {
    float dt = frameDt * timeScale;
    // The negated comparison also catches NaN. A bad or negative step counts as a pause instead of
    // spoiling elapsed for good.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    advancing_ = true;
    // Index loop: callbacks may stop tweens (marking them dead) or start new ones (pending).
    for (size_t i = 0; i < items_.size(); ++i) {
        Item& it = *items_[i];
        if (it.dead) continue;
        // Must come before step, whose callbacks may point into an object that no longer exists.
        if (it.alive && !it.alive()) {
            it.dead = true;
            continue;
        }
        // A tween not yet started still goes on to step, so one without a delay shows its start
        // value even while time is held.
        if (dt == 0 && it.started) continue;  // held: nothing changes at time scale 0
        it.elapsed += dt;
        if (step(it)) it.dead = true;
    }
    advancing_ = false;
    // Removal waits until the loop is over, so indexes and the reference to the current item stay
    // valid during callbacks.
    std::erase_if(items_, [](const auto& p) { return p->dead; });
    for (auto& p : pending_)
        if (!p->dead) items_.push_back(std::move(p));
    pending_.clear();
}

int TweenRunner::count(OwnerKey owner) const {
    int n = 0;
    for (const auto* list : {&items_, &pending_})
        for (const auto& it : *list)
            if (!it->dead && (owner == nullptr || it->owner == owner)) ++n;
    return n;
}

}  // namespace eng::tween
