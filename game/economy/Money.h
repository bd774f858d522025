// Level money and general money. (Placeholder until the economy is built.)
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace nf {

class Money : public Behaviour<Money> {
public:
    static Money* instance() { return instance_.get(); }
    std::uint64_t moneyLevel = 0;
    std::uint64_t moneyGeneral = 0;
    void Awake() override { if (!instance_) instance_ = this; }
    void ResetMoney() { moneyLevel = 0; moneyGeneral = 0; }

private:
    static inline Ref<Money> instance_;
};

} // namespace nf
