/*
 * Keeps a currency balance in memory and writes it to the store after every change. Adding and
 * deducting load it first when needed, and a load that finds nothing saved stores the starting
 * balance.
 */
#include "state/player_data.h"

#include "platform/log.h"
#include "platform/math.h"
#include "platform/store.h"
#include "state/clamped_add.h"
#include "state/save_keys.h"

void PlayerData::LoadCurrency() {
    if (eng::Store::hasKey(savekeys::kCurrency)) {
        currency = eng::Store::getInt(savekeys::kCurrency, currency);
        loaded_ = true;
    } else {
        ClearData();
    }
}

void PlayerData::ClearData() {
    currency = startingCurrency;
    loaded_ = true;
    SaveCurrency();
    eng::log::info("PlayerData: no saved currency, balance reset to ", startingCurrency);
}

void PlayerData::SaveCurrency() {
    eng::Store::setInt(savekeys::kCurrency, currency);
}

void PlayerData::AddCurrency(int amount) {
    if (!loaded_) LoadCurrency();
    // Adds to the stored number rather than the cached one, which serves only as the fallback.
    currency = state_detail::clampedAdd(eng::Store::getInt(savekeys::kCurrency, currency), amount);
    SaveCurrency();
}

void PlayerData::DeductCurrency(int amount) {
    if (!loaded_) LoadCurrency();
    // One deduction may take the balance below zero: 50 less 80 leaves -30, and further deductions
    // then change nothing.
    if (currency >= 1)
        currency = state_detail::clampedAdd(currency, -static_cast<long long>(amount));
    SaveCurrency();
}

void PlayerData::Unlock(std::string_view name) {
    eng::Store::setInt(name, 1);
}

void PlayerData::resetCache() {
    currency = 0;
    loaded_ = false;
}

std::string PlayerData::currencyText(int amount) { return eng::formatN0(amount) + " Cr"; }
