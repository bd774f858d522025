#include "game/economy/MoneyDisplays.h"

#include <string>

#include "game/core/Loading.h"
#include "game/economy/Money.h"
#include "game/economy/MoneySaveFile.h"
#include "game/economy/NumberAbbreviator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
void Write(const Ref<UIText>& label, const std::string& text) {
    if (UIText* t = label.get()) t->text = text;
}
std::string Abbreviated(std::uint64_t coins) { return NumberAbbreviator::AbbreviateNumber(static_cast<double>(coins)); }
} // namespace

// ------------------------------------------------------------ PanelMoney

void PanelMoney::OnEnable() {
    Listen(Money::OnAddingMoneyGeneral, [this](std::uint64_t m) { UpdateMoney(m); });
    Listen(Money::OnBuyingStuff, [this](std::uint64_t m) { UpdateMoney(m); });
}

void PanelMoney::Start() {
    // Without a money keeper (a bare test scene) the bank reads empty.
    MoneySaveFile* file = MoneySaveFile::instance();
    UpdateMoney(file ? file->moneyGeneral : 0);
}

void PanelMoney::UpdateMoney(std::uint64_t moneyGeneral) { Write(moneyGeneralText, Abbreviated(moneyGeneral)); }

// ------------------------------------------------------------ InGameMoneyUI

void InGameMoneyUI::OnEnable() {
    Listen(Money::OnAddingMoneyLevel, [this](std::uint64_t m) { UpdateMoney(m); });
}

// Money raises 0 on its own first frame too, so the counter reads "0" whichever runs first.
void InGameMoneyUI::Start() { Write(inGameMoneyText, "0"); }

void InGameMoneyUI::UpdateMoney(std::uint64_t moneyGeneral) { Write(inGameMoneyText, Abbreviated(moneyGeneral)); }

// ------------------------------------------------------------ GemsInGameUI

void GemsInGameUI::OnEnable() {
    Listen(Money::OnAddingMoneyLevel, [this](std::uint64_t m) { OnAddingMoneyLevel(m); });
}

void GemsInGameUI::Start() {
    // The full count is for the late stages, where abbreviations hide the progress.
    const Loading* progress = Loading::instance();
    if (progress && progress->currentStage <= 6) gameObject()->SetActive(false);
    Write(text, "0");
}

void GemsInGameUI::OnAddingMoneyLevel(std::uint64_t moneyLevel) { Write(text, std::to_string(moneyLevel)); }

// ------------------------------------------------------------ TotalGems

void TotalGems::OnEnable() {
    Listen(Money::OnAddingMoneyGeneral, [this](std::uint64_t m) { OnAddingMoneyGeneral(m); });
}

void TotalGems::OnAddingMoneyGeneral(std::uint64_t moneyLevel) { Write(text, std::to_string(moneyLevel)); }

} // namespace nf
