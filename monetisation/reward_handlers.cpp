/*
 * Keeps one page entry per reward number, one nitro slot and the fallback finders in
 * function-local statics, shared by the whole process. Paying tries the registered page first and
 * asks a finder only when that gives no handler. Life tokens decide whether a page still counts,
 * so a destroyed page's handler is skipped even if the page never removed it.
 */
#include "monetisation/reward_handlers.h"

#include <map>

namespace {

struct Entry {
    std::weak_ptr<eng::LifeToken> page;
    std::string pageName;
    RewardHandlers::Handler pay;
    // Locking alone is not enough: a token still held elsewhere can exist with `alive` already
    // false.
    bool live() const {
        auto t = page.lock();
        return t && t->alive;
    }
};
struct Nitro {
    std::weak_ptr<eng::LifeToken> hud;
    std::function<bool()> pending;
    RewardHandlers::Handler pay;
};

std::map<RewardNumber, std::function<RewardHandlers::Handler()>>& finders() {
    static std::map<RewardNumber, std::function<RewardHandlers::Handler()>> f;
    return f;
}
std::function<bool()>& nitroFinder() {
    static std::function<bool()> f;
    return f;
}

std::map<RewardNumber, Entry>& entries() {
    static std::map<RewardNumber, Entry> e;
    return e;
}
Nitro& nitro() {
    static Nitro n;
    return n;
}
bool alive(const std::weak_ptr<eng::LifeToken>& w) {
    auto t = w.lock();
    return t && t->alive;
}

}  // namespace

void RewardHandlers::add(RewardNumber number, const eng::Component& page, Handler pay) {
    entries()[number] = Entry{page.lifeToken(), std::string(page.type().name), std::move(pay)};
}

void RewardHandlers::remove(RewardNumber number, const eng::Component& page) {
    auto it = entries().find(number);
    // Comparing tokens keeps a page that closes late from erasing the handler of the page that
    // replaced it.
    if (it != entries().end() && it->second.page.lock() == page.lifeToken()) entries().erase(it);
}

bool RewardHandlers::pay(RewardNumber number) {
    Handler h;  // a copy: the handler may re-register
    if (auto it = entries().find(number); it != entries().end()) {
        if (it->second.live()) h = it->second.pay;
        else entries().erase(it);
    }
    // Also reached when a live page registered an empty handler, not just when the number has no
    // entry.
    if (!h)
        if (auto f = finders().find(number); f != finders().end() && f->second) h = f->second();
    if (h) h();
    return static_cast<bool>(h);
}

std::string RewardHandlers::holder(RewardNumber number) {
    auto it = entries().find(number);
    return it != entries().end() && it->second.live() ? it->second.pageName : std::string();
}

void RewardHandlers::setNitroVideo(const eng::Component& hud, std::function<bool()> pending, Handler pay) {
    nitro() = Nitro{hud.lifeToken(), std::move(pending), std::move(pay)};
}

bool RewardHandlers::payNitro() {
    // Copied so that `pending` and `pay` stay valid if either one calls setNitroVideo.
    Nitro n = nitro();
    if (!alive(n.hud) || !n.pending || !n.pay) {
        auto f = nitroFinder();
        return f && f();
    }
    // A live HUD with nothing pending ends the search here; the finder is not asked.
    if (!n.pending()) return false;
    n.pay();
    return true;
}

void RewardHandlers::addFinder(RewardNumber number, std::function<Handler()> find) { finders()[number] = std::move(find); }
void RewardHandlers::setNitroFinder(std::function<bool()> payIfPending) { nitroFinder() = std::move(payIfPending); }

void RewardHandlers::clear() {
    entries().clear();
    nitro() = {};
    finders().clear();
    nitroFinder() = {};
}
