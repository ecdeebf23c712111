// Buying on the menu's pages by clicks: trucks with coins, a level and paint with currency,
// and the paint previewed, bought, reverted and applied, worn in the next race and after a
// restart.

#include <gtest/gtest.h>

#include "frontend/showroom_truck.h"
#include "platform/render.h"
#include "platform/store.h"
#include "state/player_data.h"
#include "state/store_manager.h"
#include "tests/frontend/car_menu_fixture.h"
#include "vehicles/truck_paint.h"

namespace fetest {
namespace {

class CarMenuPurchase : public CarMenuTest {
protected:
    /// The truck page, on catalogue truck `index` (by the arrows).
    void openTruckPage(int index = 0) {
        ASSERT_TRUE(openMenu());
        tap("ModeCircuit");
        settle();
        for (int i = menu().vehicleIndex; i < index; ++i) {
            tap("VehicleSelectPanel/NextBtn");
            settle(0.6f);
        }
        ASSERT_EQ(menu().vehicleIndex, index);
    }
    /// The texture a truck's body (or rims) wears in the showroom.
    static std::shared_ptr<eng::Texture> worn(int truck, bool rims = false) {
        const MenuVehicle& v = menu().menuVehicles.at(static_cast<size_t>(truck));
        eng::GameObject* model = v.vehicle->gameObject().getComponent<ShowroomTruck>()->model();
        PaintLook look = truckpaint::look(*model, rims ? v.rimPaint : v.bodyPaint);
        return look.slots.empty() ? nullptr : look.slots.front().texture;
    }
    static std::shared_ptr<eng::Texture> texture(const std::string& path) { return truckpaint::loadTexture(path); }
    static const std::string& message() { return object("VehicleSelectPanel/Message")->getComponent<eng::Text>()->text; }
};

TEST_F(CarMenuPurchase, TrucksAreBoughtWithCoinsOnceAndStayOwned) {
    openTruckPage(1);
    const int price = menu().menuVehicles[1].price;
    ASSERT_GT(price, 0);
    EXPECT_TRUE(shown("VehicleSelectPanel/BuyBtn"));
    EXPECT_FALSE(shown("VehicleSelectPanel/SelectBtn"));

    // Too few coins: nothing changes, and the page says why.
    StoreManager::AddCoins(price - 1);
    tap("VehicleSelectPanel/BuyBtn");
    EXPECT_EQ(coins(), price - 1);
    EXPECT_EQ(eng::Store::getInt("CarsUnlcoked_2", 0), 0);
    EXPECT_NE(message().find("Not enough coins"), std::string::npos) << message();

    // Enough: paid, owned, the select button replaces the buy button.
    StoreManager::AddCoins(1);
    tap("VehicleSelectPanel/BuyBtn");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(eng::Store::getInt("CarsUnlcoked_2", 0), 1);
    EXPECT_TRUE(shown("VehicleSelectPanel/SelectBtn"));
    EXPECT_FALSE(shown("VehicleSelectPanel/BuyBtn"));
    EXPECT_TRUE(message().empty());

    // Twice: a second buy of an owned truck takes nothing.
    StoreManager::AddCoins(price);
    menu().Buy();
    EXPECT_EQ(coins(), price);

    // After a restart the truck is still owned, and choosing it races it.
    ASSERT_TRUE(openMenu());
    EXPECT_TRUE(menu().menuVehicles[1].unlocked);
    tap("ModeCircuit");
    settle();
    EXPECT_EQ(menu().vehicleIndex, 1) << "the truck page opens on the newest owned truck";
    tap("VehicleSelectPanel/SelectBtn");
    EXPECT_EQ(eng::Store::getInt("SelectedVehicle", -1), 1);
    settle();
    tap("Level01/RaceBtn");
    EXPECT_EQ(eng::Store::getString("PlayerVehicle"), menu().menuVehicles[1].resourceName);
}

TEST_F(CarMenuPurchase, TheTruckVideoOwnsTheShownTruckWithoutCoins) {
    startAds();
    openTruckPage(2);
    StoreManager::AddCoins(10);
    tap("VehicleSelectPanel/VideoTruckBtn");
    EXPECT_EQ(ads().rewardnum, toInt(RewardNumber::ShownTruck));
    ASSERT_TRUE(watchToTheEnd());
    EXPECT_EQ(eng::Store::getInt("CarsUnlcoked_3", 0), 1);
    EXPECT_EQ(ads().rewardnum, 0);
    EXPECT_EQ(coins(), 10);
    EXPECT_TRUE(shown("VehicleSelectPanel/SelectBtn"));
    EXPECT_FALSE(shown("VehicleSelectPanel/VideoTruckBtn"));
}

TEST_F(CarMenuPurchase, ATruckWonInARaceIsOwned) {
    eng::Store::setInt("Titan", 1);  // as a race's reward table saves a truck it gives away
    ASSERT_TRUE(openMenu());
    tap("ModeCircuit");
    settle();
    EXPECT_EQ(menu().vehicleIndex, 2) << "the truck page opens on it";
    EXPECT_TRUE(shown("VehicleSelectPanel/SelectBtn"));
    EXPECT_FALSE(shown("VehicleSelectPanel/BuyBtn"));
}

TEST_F(CarMenuPurchase, PaintIsPreviewedRevertedBoughtAndWornInTheRaceAndAfterARestart) {
    openTruckPage(0);
    const auto factory = worn(0);
    tap("VehicleSelectPanel/CustomizeBtn");
    ASSERT_EQ(page(), MenuManager::State::Customize);
    settle();
    const VisualUpgrade red = menu().bodyColors.at(1);
    const VisualUpgrade chrome = menu().rims.at(1);

    // Preview two colours, then leave: the paint from before the first is back, nothing paid.
    tap("Colour1");
    EXPECT_EQ(worn(0), texture(red.textureFor("Ranger")));
    EXPECT_TRUE(shown("CustomizePanel/BuyBtn"));
    EXPECT_FALSE(shown("CustomizePanel/ApplyBtn"));
    tap("Colour2");
    key("back");
    EXPECT_EQ(page(), MenuManager::State::VehicleSelect);
    EXPECT_EQ(worn(0), factory);
    EXPECT_EQ(PlayerData::currency, 100000);

    // Buy a colour and a rim together through the prompt.
    tap("VehicleSelectPanel/CustomizeBtn");
    settle();
    tap("Colour1");
    tap("Rim1");
    EXPECT_EQ(menu().incartCr, red.price + chrome.price);
    tap("CustomizePanel/BuyBtn");
    ASSERT_TRUE(shown("PromptPanel"));
    EXPECT_EQ(object("PromptPanel/Card/Title")->getComponent<eng::Text>()->text, "CONFIRM ACTION");
    tap("PromptPanel/Card/Accept");
    EXPECT_FALSE(shown("PromptPanel"));
    EXPECT_EQ(page(), MenuManager::State::VehicleSelect);
    EXPECT_EQ(PlayerData::currency, 100000 - red.price - chrome.price);
    EXPECT_EQ(eng::Store::getInt("CurrentBodyColorRanger", -1), 1);
    EXPECT_EQ(eng::Store::getInt("CurrentRimRanger", -1), 1);
    EXPECT_EQ(worn(0), texture(red.textureFor("Ranger")));
    EXPECT_EQ(worn(0, true), texture(chrome.textureFor("Ranger")));

    // An owned item costs nothing again: going back to the factory paint is applied at once.
    tap("VehicleSelectPanel/CustomizeBtn");
    settle();
    tap("Colour0");
    EXPECT_TRUE(shown("CustomizePanel/ApplyBtn"));
    tap("CustomizePanel/ApplyBtn");
    EXPECT_EQ(eng::Store::getInt("CurrentBodyColorRanger", -1), 0);
    tap("VehicleSelectPanel/CustomizeBtn");
    settle();
    tap("Colour1");  // bought before: free now
    EXPECT_EQ(menu().incartCr, 0);
    tap("CustomizePanel/ApplyBtn");
    EXPECT_EQ(PlayerData::currency, 100000 - red.price - chrome.price) << "paid once";

    // After a restart the showroom truck wears it, and so does the truck of the next race.
    ASSERT_TRUE(openMenu());
    EXPECT_EQ(worn(0), texture(red.textureFor("Ranger")));
    EXPECT_EQ(worn(0, true), texture(chrome.textureFor("Ranger")));
    tap("ModeCircuit");
    settle();
    tap("VehicleSelectPanel/SelectBtn");
    settle();
    tap("Level01/RaceBtn");
    ASSERT_TRUE(waitFor([] { return inScene("Track01"); }, 6));
    frames(2, kDt);
    eng::GameObject* player = eng::findWithTag("Player");
    ASSERT_TRUE(player);
    PaintLook body = truckpaint::look(*player, PaintTarget::body());
    PaintLook rims = truckpaint::look(*player, PaintTarget::rims());
    ASSERT_FALSE(body.slots.empty());
    ASSERT_EQ(rims.slots.size(), 6u) << "every wheel of the racing truck";
    EXPECT_EQ(body.slots.front().texture, texture(red.textureFor("Ranger")));
    for (const PaintLook::Slot& s : rims.slots) EXPECT_EQ(s.texture, texture(chrome.textureFor("Ranger")));
}

TEST_F(CarMenuPurchase, TooLittleCurrencyForPaintChangesNothing) {
    PlayerData::currency = 0;
    eng::Store::setInt("Currency", 100);
    openTruckPage(0);
    tap("VehicleSelectPanel/CustomizeBtn");
    settle();
    const auto factory = worn(0);
    tap("Colour1");
    tap("CustomizePanel/BuyBtn");
    ASSERT_TRUE(shown("PromptPanel"));
    EXPECT_EQ(object("PromptPanel/Card/Title")->getComponent<eng::Text>()->text, "NOT ENOUGH CURRENCY");
    EXPECT_FALSE(shown("PromptPanel/Card/Cancel"));
    tap("PromptPanel/Card/Accept");
    EXPECT_FALSE(shown("PromptPanel"));
    EXPECT_EQ(PlayerData::currency, 100);
    EXPECT_EQ(worn(0), factory) << "the preview is taken back";
    EXPECT_FALSE(eng::Store::hasKey("CurrentBodyColorRanger"));
}

TEST_F(CarMenuPurchase, ABoughtLevelStaysPlayableAndIsPaidOnce) {
    ASSERT_TRUE(openMenu());
    tap("ModeCircuit");
    settle();
    tap("VehicleSelectPanel/SelectBtn");
    settle();
    for (int i = 0; i < 3; ++i) {
        tap("TrackSelectPanel/NextBtn");
        settle(0.6f);
    }
    ASSERT_EQ(menu().trackIndex, 3);
    ASSERT_TRUE(shown("LockedActions/BuyLevel")) << "a locked level offers itself for sale";
    const int price = menu().menuTracks[3].price;
    tap("LockedActions/BuyLevel");
    tap("PromptPanel/Card/Accept");
    EXPECT_EQ(PlayerData::currency, 100000 - price);
    EXPECT_EQ(menu().trackIndex, 3) << "the page stays on the level just bought";
    EXPECT_FALSE(shown("LockedActions"));
    EXPECT_TRUE(shown("Level04/RaceBtn")) << "the bought level is playable, not locked again";
    EXPECT_EQ(eng::Store::getInt("LevelsUnlcoked_Circuit", 1), 1) << "the mode's count is not raised";
    menu().Buy();  // bought: nothing more to pay
    EXPECT_FALSE(shown("PromptPanel"));
    EXPECT_EQ(PlayerData::currency, 100000 - price);
    // Still playable after a restart, in every mode, and it races.
    ASSERT_TRUE(openMenu());
    tap("ModeCircuit");
    settle();
    tap("VehicleSelectPanel/SelectBtn");
    settle();
    EXPECT_TRUE(menu().menuTracks[3].unlocked);
    menu().SelectLevel(4);
    EXPECT_EQ(MenuManager::LvlNo, 4);
    EXPECT_EQ(page(), MenuManager::State::Loading);
}

}  // namespace
}  // namespace fetest
