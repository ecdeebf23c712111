#pragma once
// The currency balance: spent only in the menu's purchase prompt, earned from race reward
// tables and the car selection scene. Static only. Kept apart from the coin balance.

#include <string>
#include <string_view>

class PlayerData {
  public:
    /// Balance given when none is saved.
    static inline int startingCurrency = 100000;
    /// Current balance; 0 until loaded.
    static inline int currency = 0;

    /// currency = the saved "Currency" when it exists; otherwise ClearData().
    static void LoadCurrency();
    /// currency = startingCurrency, saved; logged. Resets only the currency balance.
    static void ClearData();
    /// Saves currency under "Currency".
    static void SaveCurrency();
    /// currency = saved "Currency" + amount, saved. Loads first if nothing was loaded yet, so
    /// a first call on a fresh install starts from startingCurrency, not from 0.
    static void AddCurrency(int amount);
    /// If currency is at least 1, currency -= amount; saved in every case (a balance of 0 or
    /// less stays as it is). Works on the cached balance, loading it first if nothing was
    /// loaded yet (otherwise it would save 0 over the real balance).
    static void DeductCurrency(int amount);
    /// Saves 1 under the key `name` (a bought or won catalogue entry).
    static void Unlock(std::string_view name);
    /// An amount of currency as the game writes it ("94,000 Cr", like the race's reward line),
    /// so it never reads as coins.
    static std::string currencyText(int amount);

    /// True once the balance was loaded, reset or added to in this run.
    static bool isLoaded() { return loaded_; }
    /// Forgets the cached balance (currency 0, not loaded): for tests and a swapped store.
    static void resetCache();

  private:
    static inline bool loaded_ = false;
};
