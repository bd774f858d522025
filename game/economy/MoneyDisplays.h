// The labels that keep the two coin pots in sight, each following the money
// events it cares about. Two abbreviate ("1.23 K"), two write every digit.
// Despite their names, GemsInGameUI and TotalGems show coins, not gems.
//
//   PanelMoney     the bank, abbreviated (menu and shop); follows growth and purchases
//   InGameMoneyUI  the coins of this stage, abbreviated (during play); "0" at the start
//   GemsInGameUI   the coins of this stage in full digits, from stage 7 on
//   TotalGems      the bank in full digits; follows growth only, blank until the bank grows
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace nf {

class UIText;

class PanelMoney : public Behaviour<PanelMoney> {
public:
    Ref<UIText> moneyGeneralText;

    void OnEnable() override;
    void Start() override;
    void UpdateMoney(std::uint64_t moneyGeneral);
};

class InGameMoneyUI : public Behaviour<InGameMoneyUI> {
public:
    Ref<UIText> inGameMoneyText;

    void OnEnable() override;
    void Start() override;
    // The payload is the level money, whatever the parameter's name says.
    void UpdateMoney(std::uint64_t moneyGeneral);
};

class GemsInGameUI : public Behaviour<GemsInGameUI> {
public:
    Ref<UIText> text;

    void OnEnable() override;
    void Start() override;
    void OnAddingMoneyLevel(std::uint64_t moneyLevel);
};

class TotalGems : public Behaviour<TotalGems> {
public:
    Ref<UIText> text;

    void OnEnable() override;
    // The payload is the general money.
    void OnAddingMoneyGeneral(std::uint64_t moneyLevel);
};

} // namespace nf
