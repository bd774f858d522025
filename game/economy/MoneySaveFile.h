// Keeper of "/money_data.dat", the saved general money.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"

namespace nf {

class MoneySaveFile : public Behaviour<MoneySaveFile> {
public:
    static MoneySaveFile* instance() { return instance_.get(); }
    static inline const std::string savedFileName = "/money_data.dat";

    // The count as last loaded or handed in by Money; SaveData writes whatever stands here, so set
    // it before saving.
    std::uint64_t moneyGeneral = 0;

    void Awake() override;
    void Load();
    void SaveData();
    void Deletedata();


private:
    static inline SingleInstance<MoneySaveFile> instance_;
};

} // namespace nf
