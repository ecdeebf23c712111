/*
 * Runs a small rating prompt: a timer reveals the close button, and both answers end in
 * hidePrompt, which prefers the ad manager's popup over the prompt's own object.
 */
#include "frontend/rate.h"

#include "monetisation/ad_manager.h"
#include "platform/log.h"

namespace {
void hidePrompt(const rate& prompt) {
    AdManager* ads = AdManager::Get();
    if (ads && ads->Ratepopup) ads->Ratepopup->setActive(false);
    else prompt.gameObject().setActive(false);  // not the ad manager's: hide what we sit on
}
}  // namespace

void rate::reflect(eng::FieldList<rate>& r) {
    r.field("closebtn", &rate::closebtn);
    r.method("closebtnac", &rate::closebtnac).method("callRate", &rate::callRate).method("callrateclose", &rate::callrateclose);
}

// The call is made by name, so this string must follow any renaming of closebtnac.
void rate::onFirstFrame() { invoke("closebtnac", kCloseDelay); }

void rate::closebtnac() {
    if (closebtn) closebtn->setActive(true);
}

void rate::callRate() {
    if (AdManager* ads = AdManager::Get()) ads->RateUS();
    else eng::log::error("rate on \"", name(), "\": no AdManager is running; the store page cannot open");
    // The prompt goes away even when the store page could not be opened.
    hidePrompt(*this);
}

void rate::callrateclose() { hidePrompt(*this); }
