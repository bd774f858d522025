/*
 * Keeps the two coin pots and announces additions and purchases through events. Rewards from
 * destroyed enemies enter through PayIntoBank; level money grows in memory and reaches the general
 * pot through AddMoneyLevelToGeneral. The methods that change the general pot after Start also
 * copy it into MoneySaveFile and save at once, while the level pot is not saved.
 */
#include "game/economy/Money.h"

#include <limits>

#include "game/economy/MoneySaveFile.h"
#include "game/economy/Saturating.h"
#include "game/enemies/EnemyHooks.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Log.h"

namespace nf {

namespace {
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// A destroyed enemy's reward comes into the scene's bank through this.
void PayIntoBank(std::uint64_t reward, bool toGeneral, bool duringGame) {
    Money* money = Money::instance();
    if (!money) return;
    if (toGeneral) money->AddMoneyToGeneral(reward);
    if (duringGame) money->AddMoneyDuringGame(reward);
}
// The assignment runs while static objects are initialised, so EnemyHooks::pay is set without a
// call from the game; the bool exists only to trigger it.
[[maybe_unused]] const bool kBankHandedIn = (EnemyHooks::pay = &PayIntoBank, true);
}

// Compares before adding, since the sum itself could wrap: with b = 10 and a five below kMax, a
// exceeds kMax - 10 and the result is kMax.
std::uint64_t Money::SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a > kMax - b ? kMax : a + b; }

std::uint64_t Money::SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
    return SaturatingProduct(a, b);
}

// The two aliases bind to this copy's own pots (their member initialisers).
Money::Money(const Money& o)
    : Behaviour(o), variableMoneyGeneral(o.variableMoneyGeneral), variableMoneyLevel(o.variableMoneyLevel) {}

void Money::Awake() {
    if (!instance_) instance_ = this;
    else if (instance_.get() != this) rt().Destroy(this);
}

void Money::Start() {
    variableMoneyLevel = 0;
    OnAddingMoneyLevel.Raise(0);
    // Without a money keeper (a bare test scene) the bank starts empty.
    MoneySaveFile* file = MoneySaveFile::instance();
    // The keeper fills its count in its own Awake, so the copy is taken in Start and not in Awake.
    variableMoneyGeneral = file ? file->moneyGeneral : 0;
}

void Money::AddMoneyDuringGame(std::uint64_t moneyToAdd) {
    variableMoneyLevel = SaturatingAdd(variableMoneyLevel, moneyToAdd);
    OnAddingMoneyLevel.Raise(variableMoneyLevel);
}

void Money::AddMoneyToLevelMoney(std::uint64_t moneyToAdd) { AddMoneyDuringGame(moneyToAdd); }

void Money::MultiplyMoneyLevel(std::uint64_t multiplier) {
    variableMoneyLevel = SaturatingMultiply(variableMoneyLevel, multiplier);
}

void Money::AddMoneyLevelToGeneral() {
    // The level money keeps its value: banking twice banks it twice.
    variableMoneyGeneral = SaturatingAdd(variableMoneyGeneral, variableMoneyLevel);
    OnAddingMoneyGeneral.Raise(variableMoneyGeneral);
    SaveGeneral();
}

// Level money of 200 and a multiplier of 3 turn a bank of 1000 into 1600, and the level pot stays
// at 600.
void Money::MultiplyMoneyAndAddToGeneral(std::uint64_t multiplier) {
    MultiplyMoneyLevel(multiplier);
    AddMoneyLevelToGeneral();
}

void Money::AddMoneyToGeneral(std::uint64_t moneyToAdd) {
    variableMoneyGeneral = SaturatingAdd(variableMoneyGeneral, moneyToAdd);
    OnAddingMoneyGeneral.Raise(variableMoneyGeneral);
    SaveGeneral();
}

bool Money::BuyStuff(std::uint64_t price) {
    // The amounts are unsigned, so the check must come before the subtraction; a price equal to
    // the bank is allowed and leaves 0.
    if (variableMoneyGeneral < price) {
        Log::Write("Not Enough Coins");
        return false;
    }
    variableMoneyGeneral -= price;
    OnBuyingStuff.Raise(variableMoneyGeneral);
    SaveGeneral();
    return true;
}

void Money::ResetMoney() {
    variableMoneyGeneral = 0;
    SaveGeneral();
}

void Money::SaveGeneral() {
    MoneySaveFile* file = MoneySaveFile::instance();
    // Without a keeper the change lives only in this component.
    if (!file) return;
    file->moneyGeneral = variableMoneyGeneral;
    file->SaveData();
}

} // namespace nf
