// Animator of platform/ui.h over the engine animator.
#include "engine/ui/animator.h"
#include "engine/ui/scene_path.h"
#include "engine/ui/ui_node.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace eng {
namespace {

// Converts the platform's keys to the engine's in the given order; sampling expects rising times
// and nothing here sorts them.
std::vector<ui::AnimKey> keys(const std::vector<AnimatorKey>& in) {
    std::vector<ui::AnimKey> out;
    out.reserve(in.size());
    for (const auto& k : in) out.push_back({k.time, k.value});
    return out;
}

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// Copies fadeSeconds and the clips into a new engine animator. setTrigger calls it only while
// built_ is false, so later edits to those fields do not reach the clips that way.
void Animator::build() {
    built_ = true;
    animator_ = std::make_unique<ui::Animator>();
    // Added first, so a listed clip also named "Fade" replaces it. Among listed clips of equal
    // name the last one wins.
    animator_->clips["Fade"] = ui::AnimClip::fade(fadeSeconds);
    for (const auto& c : clips) {
        if (c.name.empty()) {
            log::error(ui::objectPath(gameObject()), ": Animator clip without a name; ignored");
            continue;
        }
        ui::AnimClip clip;
        clip.length = c.length;
        clip.loop = c.loop;
        clip.alpha = keys(c.alpha);
        clip.scale = keys(c.scale);
        for (const auto& e : c.events) clip.events.push_back({e.time, e.method});
        animator_->clips[c.name] = std::move(clip);
    }
    // Animation events call the method on every component of the object that has it.
    animator_->onEvent = [this](const std::string& method) {
        // Targets are gathered before any call, because a called method may add or remove
        // components and upset the loop over them. Each reference is tested again just before its
        // call.
        std::vector<Ref<Component>> targets;
        for (const auto& c : gameObject().components())
            if (!c->destroying() && c->type().findMethod(method)) targets.emplace_back(c.get());
        if (targets.empty())
            log::error(ui::objectPath(gameObject()), ": animation event \"", method, "\": no component of the object has that method");
        for (auto& t : targets)
            if (t) t->call(method);
    };
}

void Animator::setTrigger(const std::string& trigger) {
    if (!built_) build();
    animator_->setTrigger(trigger);
}

const std::string& Animator::currentClip() const {
    // The function returns a reference, so the empty name used before the first trigger has to
    // outlive the call.
    static const std::string none;
    return animator_ ? animator_->currentClip() : none;
}

void Animator::onFrame() {
    // Until the first trigger has built the animator there is nothing to play.
    if (!animator_) return;
    ui::Node* n = node();
    if (!n) return;
    Vec3 before = n->rect.localScale;
    animator_->update(*n, Time::frameTime());
    // The engine animator writes only to the node, so a changed scale is copied to the transform
    // to keep the two in step. Frames that leave the scale alone do not touch the transform.
    if (n->rect.localScale != before) transform().setLocalScale(n->rect.localScale);
}

}  // namespace eng
