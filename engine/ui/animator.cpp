/*
 * Plays one key-framed clip at a time on a node. setTrigger and play only store a name in
 * pending_; the next update makes it current, restarts the clock, samples alpha and scale into the
 * node and then reports the events passed. A later request before that update replaces the earlier
 * one, and asking for the running clip restarts it.
 */
#include "engine/ui/animator.h"

#include <cmath>

#include "engine/ui/ui_node.h"
#include "platform/log.h"

namespace eng::ui {
namespace {

// Needs at least one key, which update checks, and keys in rising time order. Times outside the
// keys hold the first or last value. With keys (0, 1) and (1, 0), t = 0.25 gives 0.75.
float sample(const std::vector<AnimKey>& keys, float t) {
    if (keys.front().time >= t) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].time >= t) {
            const AnimKey& a = keys[i - 1];
            const AnimKey& b = keys[i];
            return lerp(a.value, b.value, inverseLerp(a.time, b.time, t));
        }
    }
    return keys.back().value;
}

}  // namespace

AnimClip AnimClip::fade(float seconds) {
    AnimClip c;
    c.length = seconds;
    c.alpha = {{0, 1}, {seconds, 0}};
    c.scale = {{0, 1}, {seconds, 1.5f}};
    return c;
}

void Animator::setTrigger(const std::string& name) {
    auto t = triggers.find(name);
    // The trigger table wins; a name absent from it is taken as the clip's own name.
    const std::string& clip = t != triggers.end() ? t->second : name;
    if (!clips.count(clip)) {
        log::error("Animator: no clip for trigger \"", name, "\"; ignored");
        return;
    }
    pending_ = clip;
}

void Animator::play(const std::string& clip) {
    if (!clips.count(clip)) {
        log::error("Animator: no clip named \"", clip, "\"");
        return;
    }
    pending_ = clip;
}

void Animator::update(Node& node, float dt) {
    if (!pending_.empty()) {
        current_ = std::move(pending_);
        pending_.clear();
        time_ = 0;
        dt = 0;  // the clip's first frame shows its start
    }
    if (current_.empty()) return;
    auto it = clips.find(current_);
    if (it == clips.end()) {
        current_.clear();
        return;
    }
    const AnimClip& c = it->second;
    float before = time_;
    // A negative or non-finite step leaves the clock where it is.
    time_ += std::isfinite(dt) && dt > 0 ? dt : 0;
    bool finished = false;
    float t = time_;
    // A clip without length shows its first frame and ends at once, even if it loops, which also
    // keeps a zero length out of repeat.
    if (c.length <= 0) {
        t = 0;
        finished = true;
    } else if (c.loop) {
        t = repeat(time_, c.length);
    } else if (time_ >= c.length) {
        t = c.length;
        finished = true;
    }
    if (!c.alpha.empty()) node.alpha = sample(c.alpha, t);
    if (!c.scale.empty()) {
        float s = sample(c.scale, t);
        node.rect.localScale.x = s;
        node.rect.localScale.y = s;
    }
    // Events whose time was crossed this frame (the start of the clip included).
    std::string clipName = current_;
    for (const auto& e : c.events) {
        bool crossed = c.loop ? false : (e.time >= before && e.time < time_) || (before == 0 && time_ == 0 && e.time == 0);
        if (c.loop && c.length > 0) {
            // Both ends are folded into one cycle. With length 2, going from 1.75 to 2.25 gives a
            // = 1.75 and b = 0.25; a > b means the clip wrapped, so events from 1.75 on or before
            // 0.25 fire.
            float a = repeat(before, c.length), b = repeat(time_, c.length);
            crossed = a <= b ? (e.time >= a && e.time < b) : (e.time >= a || e.time < b);
        }
        if (crossed && onEvent) onEvent(e.method);
    }
    // An event handler that calls play only fills pending_, so clearing the finished clip does not
    // lose the new request.
    if (finished && current_ == clipName) current_.clear();
}

}  // namespace eng::ui
