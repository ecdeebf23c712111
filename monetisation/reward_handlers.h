#pragma once
// Where a paid rewarded video finds the page that hands out its reward. Each page registers
// its handler for its reward numbers when it opens (and may remove it when it closes); a
// page that is destroyed is forgotten on its own, so the dispatch never calls into an
// unloaded scene. The race HUD registers its nitro video the same way.

#include <functional>
#include <string>

#include "monetisation/reward_number.h"
#include "platform/scene.h"

class RewardHandlers {
public:
    using Handler = std::function<void()>;

    /// `page`'s handler for reward `number`, replacing any earlier one for that number.
    static void add(RewardNumber number, const eng::Component& page, Handler pay);
    /// Removes `page`'s handler for `number` (nothing when another page holds it).
    static void remove(RewardNumber number, const eng::Component& page);
    /// Runs the live handler for `number`; false when no live page holds it.
    static bool pay(RewardNumber number);
    /// Name of the page component holding `number`, or "" when none is live.
    static std::string holder(RewardNumber number);

    /// The race HUD's nitro video: `pending` says whether one was asked for, `pay` grants it.
    static void setNitroVideo(const eng::Component& hud, std::function<bool()> pending, Handler pay);
    /// Grants the nitro when a live HUD has one pending; false otherwise.
    static bool payNitro();

    /// For pages published as single instances: `find` gives the live page's handler for
    /// `number` (empty when there is none). Asked only when no page registered `number`.
    static void addFinder(RewardNumber number, std::function<Handler()> find);
    /// The same for the nitro video: pays it and returns true when one is pending.
    static void setNitroFinder(std::function<bool()> payIfPending);

    /// Forgets every handler and finder (tests).
    static void clear();
};
