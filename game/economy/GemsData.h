// Keeper of the gem count and of "/GemsData.dat". Nothing in the game adds or
// spends gems yet; the count is loaded and kept.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class GemsData : public Behaviour<GemsData> {
public:
    static GemsData* instance() { return instance_.get(); }
    static inline const std::string savedFileName = "/GemsData.dat";
    static inline GameEvent<int> OnAddingGem;

    int numberOfGems = 0;

    void Awake() override;
    void AddToCurrency(int amount);
    void Load();
    void SaveData();
    void Deletedata();


private:
    static inline SingleInstance<GemsData> instance_;
};

} // namespace nf
