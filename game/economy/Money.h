// The two coin pots: the level money earned during the stage being played and
// the general money (the bank) kept in the money save file.
//
// Sums and products saturate at the largest unsigned 64-bit value: wrapping
// around would turn a huge bank into almost nothing.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class Money : public Behaviour<Money> {
public:
    static Money* instance() { return instance_.get(); }

    static inline GameEvent<std::uint64_t> OnAddingMoneyGeneral;
    static inline GameEvent<std::uint64_t> OnAddingMoneyLevel;
    static inline GameEvent<std::uint64_t> OnBuyingStuff;

    Money() = default;
    Money(const Money& o);

    void Awake() override;
    void Start() override;

    std::uint64_t HowMuchMoneyDoIHave() const { return variableMoneyGeneral; }
    std::uint64_t GetMoneyLevel() const { return variableMoneyLevel; }
    void AddMoneyDuringGame(std::uint64_t moneyToAdd);
    void AddMoneyToLevelMoney(std::uint64_t moneyToAdd);
    void MultiplyMoneyLevel(std::uint64_t multiplier);
    void AddMoneyLevelToGeneral();
    void MultiplyMoneyAndAddToGeneral(std::uint64_t multiplier);
    void AddMoneyToGeneral(std::uint64_t moneyToAdd);
    bool BuyStuff(std::uint64_t price);
    void ResetMoney();

    // Saturating arithmetic of coin amounts.
    static std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b);
    static std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b);

    // Tests start every case from a clean slate.

private:
    std::uint64_t variableMoneyGeneral = 0;
    std::uint64_t variableMoneyLevel = 0;

public:
    // Older names of the two pots, still used by the run spine's tests.
    std::uint64_t& moneyGeneral = variableMoneyGeneral;
    std::uint64_t& moneyLevel = variableMoneyLevel;

private:
    void SaveGeneral();
    static inline SingleInstance<Money> instance_;
};

} // namespace nf
