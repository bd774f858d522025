/*
 * Describes each save record to the serializer: a class name, the library name and a list pairing
 * stored member names with the C++ members that hold them. Each description is a function-local
 * static, built on the first call and shared by reference afterwards. The strings and their order
 * belong to the file format, so a C++ member may be renamed, but its string must stay.
 */
#include "game/data/SaveRecords.h"

namespace nf {

using nrbf::Field;

const nrbf::ClassInfo& PlayerData::Class() {
    static const nrbf::ClassInfo info{"PlayerData", kSaveLibrary,
                                      {Field("currentStage", &PlayerData::currentStage),
                                       Field("currentWorld", &PlayerData::currentWorld)}};
    return info;
}

// The stored type follows from the member pointer, so narrowing moneyGeneral or making it signed
// would change the file as well as the struct.
const nrbf::ClassInfo& MoneyDataInFile::Class() {
    static const nrbf::ClassInfo info{"MoneyDataInFile", kSaveLibrary,
                                      {Field("moneyGeneral", &MoneyDataInFile::moneyGeneral)}};
    return info;
}

const nrbf::ClassInfo& GemsDataInFile::Class() {
    static const nrbf::ClassInfo info{"GemsDataInFile", kSaveLibrary, {Field("allGems", &GemsDataInFile::allGems)}};
    return info;
}

// The list follows the stored order, which differs from ShipData's, so the two lists cannot be
// shared or copied over each other.
const nrbf::ClassInfo& UpgradesDataInFile::Class() {
    using R = UpgradesDataInFile;
    static const nrbf::ClassInfo info{
        "UpgradesDataInFile",
        kSaveLibrary,
        {Field("_level_Upgrade_BasicShotInterval", &R::_level_Upgrade_BasicShotInterval),
         Field("_level_Upgrade_Interval", &R::_level_Upgrade_Interval),
         Field("_level_Upgrade_Ship", &R::_level_Upgrade_Ship),
         Field("_level_Upgrade_Power", &R::_level_Upgrade_Power),
         Field("_level_Upgrade_Duration", &R::_level_Upgrade_Duration),
         Field("_level_Upgrade_Distance", &R::_level_Upgrade_Distance),
         Field("_unlock_AutoRocket", &R::_unlock_AutoRocket),
         Field("_unlock", &R::_unlock)}};
    return info;
}

const nrbf::ClassInfo& ShipData::Class() {
    using R = ShipData;
    static const nrbf::ClassInfo info{
        "ShipData",
        kSaveLibrary,
        {Field("_level_Upgrade_BasicShotInterval", &R::_level_Upgrade_BasicShotInterval),
         Field("_level_Upgrade_Interval", &R::_level_Upgrade_Interval),
         Field("_level_Upgrade_Power", &R::_level_Upgrade_Power),
         Field("_level_Upgrade_Ship", &R::_level_Upgrade_Ship),
         Field("_level_Upgrade_Duration", &R::_level_Upgrade_Duration),
         Field("_level_Upgrade_Distance", &R::_level_Upgrade_Distance),
         Field("_unlockAutoRocket", &R::_unlockAutoRocket),
         Field("_unlock", &R::_unlock)}};
    return info;
}

// The ships go through ListField because they are a vector of records, whose element has its own
// description in ShipData::Class(). The trailing 0 is the value written for current_Level_Ship in
// place of the member's own.
const nrbf::ClassInfo& UpgradesShipInFile::Class() {
    static const nrbf::ClassInfo info{"UpgradesShipInFile", kSaveLibrary,
                                      {nrbf::ListField("shipDatas", &UpgradesShipInFile::shipDatas),
                                       Field("current_Level_Ship", &UpgradesShipInFile::current_Level_Ship, 0)}};
    return info;
}

}  // namespace nf
