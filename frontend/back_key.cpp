/*
 * Keeps a list of the enabled back keys, each stamped with a rising number when it is enabled. On
 * a press, the active one with the highest stamp claims the frame and runs its calls.
 */
#include "frontend/back_key.h"

#include <vector>

#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {
std::vector<eng::Ref<BackKey>>& shown() {
    static auto& list = *new std::vector<eng::Ref<BackKey>>;  // outlives objects freed at exit
    return list;
}
uint64_t& showCounter() {
    static uint64_t n = 0;
    return n;
}
int& answeredFrame() {
    static int f = -1;
    return f;
}
}  // namespace

void BackKey::reflect(eng::FieldList<BackKey>& r) {
    r.field("onBack", &BackKey::onBack).field("onlyWhileShown", &BackKey::onlyWhileShown);
}

void BackKey::onEnable() {
    shownAt_ = ++showCounter();
    shown().emplace_back(this);
}

void BackKey::onDisable() {
    auto& list = shown();
    // References that have become null are cleared out along with this one.
    std::erase_if(list, [this](const eng::Ref<BackKey>& k) { return !k || k.get() == this; });
}

BackKey* BackKey::current() {
    BackKey* top = nullptr;
    for (const auto& k : shown())
        if (k && k->isActiveAndEnabled() && (!top || k->shownAt_ > top->shownAt_)) top = k.get();
    return top;
}

void BackKey::onFrame() {
    // One answer per press: the page that answers may show another that runs later this frame.
    if (!eng::Input::backKeyDown() || eng::EventSystem::backConsumed()) return;
    if (answeredFrame() == eng::Time::frameCount() || current() != this) return;
    // The press is claimed before the onlyWhileShown test, so a page whose close button is still
    // hidden swallows it instead of letting a page below answer.
    answeredFrame() = eng::Time::frameCount();
    if (onlyWhileShown && !onlyWhileShown->activeInHierarchy()) return;
    onBack.invoke();
}
