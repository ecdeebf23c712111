#pragma once
// Named clips on a UI element, started by triggers ("Fade" on the countdown label). A clip
// animates the element's alpha and scale from key frames and may call methods by name at
// given times (animation events). Runs on scaled time.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/math.h"

namespace eng::ui {

class Node;

struct AnimKey {
    float time = 0;   // seconds from the clip start
    float value = 0;
};

struct AnimClip {
    float length = 1;               // seconds
    bool loop = false;
    std::vector<AnimKey> alpha;     // node alpha; empty = untouched
    std::vector<AnimKey> scale;     // uniform x/y scale; empty = untouched
    struct Event {
        float time = 0;
        std::string method;
    };
    std::vector<Event> events;

    /// The default "Fade": grows a little and fades out over `seconds`.
    static AnimClip fade(float seconds = 1.0f);
};

class Animator {
public:
    /// Clips by name. A trigger plays the clip named in `triggers`, else the clip of its own name.
    std::map<std::string, AnimClip> clips;
    std::map<std::string, std::string> triggers;
    /// Receives the method names of animation events.
    std::function<void(const std::string&)> onEvent;

    /// Starts the trigger's clip at the next update; an unknown trigger is logged and ignored.
    void setTrigger(const std::string& name);
    void play(const std::string& clip);
    void stop() { current_.clear(); }
    const std::string& currentClip() const { return current_; }
    float clipTime() const { return time_; }

    void update(Node& node, float dt);

private:
    std::string pending_;
    std::string current_;
    float time_ = 0;
};

}  // namespace eng::ui
