#pragma once
// The five-star rating popup: the player picks a number of stars; four or five offer the
// store page, fewer only a thank-you. Either way the game remembers that the player rated
// ("IsRated") and tells the listeners of RateSuccessCallBack. Starts shown and hides itself
// on create.

#include <functional>
#include <vector>

#include "platform/scene.h"

namespace eng {
class Text;
}

class RatePopHandler : public eng::Component {
    ENG_COMPONENT(RatePopHandler)
public:
    static eng::Ref<RatePopHandler> instance;

    eng::Ref<eng::GameObject> PopUp;
    std::vector<eng::Ref<eng::GameObject>> FillStars;  // filled-star images, first star first
    eng::Ref<eng::GameObject> RateBtn;
    eng::Ref<eng::GameObject> ThankYouBtn;
    eng::Ref<eng::Text> Desc;  // not written

    /// Told (without arguments) that the player rated or thanked.
    using RateSuccessCheck = std::function<void()>;
    /// Adds a listener; the id removes it again.
    static int subscribeRateSuccess(RateSuccessCheck listener);
    static void unsubscribeRateSuccess(int id);

    static void reflect(eng::FieldList<RatePopHandler>& r);
    void onCreate() override;
    void onDestroy() override;

    void Open();
    /// A star button: `StarCount` is its number, 1 for the first star.
    void StarClick(int StarCount);
    void RateClick();
    void ThankYouClick();
    void Close();

private:
    void rated();
};
