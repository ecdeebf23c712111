// platform/tween.h on scene objects.
#include "platform/tween.h"

#include "engine/tween/tween_system.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace eng {
namespace {

using tween::TweenSystem;

// The check holds only a weak token, so it can run on later frames when g may be gone. A failed
// lock or a cleared alive flag makes the runner drop the tween before it calls a closure holding a
// raw pointer.
std::function<bool()> aliveCheck(GameObject& g) {
    std::weak_ptr<LifeToken> token = g.lifeToken();
    return [token] {
        auto t = token.lock();
        return t && t->alive;
    };
}

// The closures keep a raw Transform pointer, so on later frames they may run only after aliveCheck
// has passed. Reading and writing must use the same space, or a tween under a moved parent would
// jump.
tween::Vec3Channel positionChannel(GameObject& g, bool local) {
    Transform* t = &g.transform();
    if (local) return {[t] { return t->localPosition(); }, [t](Vec3 v) { t->setLocalPosition(v); }};
    return {[t] { return t->position(); }, [t](Vec3 v) { t->setPosition(v); }};
}

}  // namespace

void Tween::moveTo(GameObject& g, const TweenArgs& a) {
    TweenSystem::runner().moveTo(&g, positionChannel(g, a.islocal), a, aliveCheck(g));
}

void Tween::moveFrom(GameObject& g, const TweenArgs& a) {
    TweenSystem::runner().moveFrom(&g, positionChannel(g, a.islocal), a, aliveCheck(g));
}

void Tween::scaleFrom(GameObject& g, const TweenArgs& a) {
    Transform* t = &g.transform();
    TweenSystem::runner().scaleFrom(&g, {[t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); }}, a,
                                    aliveCheck(g));
}

void Tween::valueTo(GameObject& g, const TweenArgs& a) {
    if (a.onupdate.empty()) {
        log::error("Tween: value-to on \"", g.name(), "\" names no onupdate method; ignored");
        return;
    }
    bool found = false;
    // Any one component with the method is enough here; the step callback then calls it on all
    // that have it.
    for (const auto& c : g.components()) found = found || c->type().findMethod(a.onupdate);
    if (!found) {
        log::error("Tween: no component of \"", g.name(), "\" has the method \"", a.onupdate, "\"; ignored");
        return;
    }
    GameObject* target = &g;
    // Copied because the callback outlives this call and the caller's args.
    std::string method = a.onupdate;
    TweenSystem::runner().valueTo(&g, [target, method](float v) {
        // Components may be added or removed while it runs: look them up at every step.
        for (size_t i = 0; i < target->components().size(); ++i) {
            Component* c = target->components()[i].get();
            if (c->type().findMethod(method)) c->call(method, v);
        }
    }, a, aliveCheck(g));
}

// The object's address is the owner key given to every tween above, so this ends its position,
// scale and value tweens together.
void Tween::stop(GameObject& g) { TweenSystem::runner().stop(&g); }

int Tween::count(GameObject& g) { return TweenSystem::runner().count(&g); }

namespace tween {

TweenRunner& TweenSystem::runner() {
    static TweenRunner r;
    return r;
}

// advance multiplies the two, so the frame time goes in unscaled; with the scale applied twice,
// 0.5 would act as 0.25.
void TweenSystem::afterSequences() { runner().advance(Time::unscaledFrameTime(), Time::scale()); }

}  // namespace tween
}  // namespace eng
