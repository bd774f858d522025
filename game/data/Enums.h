// The game's enumerations, with their names as the data files spell them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nf {

// The values do not follow the name groups: Osc_05_Columns is 4 but Osc_06_ParallSnak2 is 10,
// after Boss at 9. A test for the Osc_ entries therefore has to name them and cannot compare a
// range. An entry added here also needs its pair in the name table below, or ParseEnum refuses its
// name and EnumName gives "?".
enum class SpawnerType : std::int32_t {
    Osc_01_V = 0, Osc_02_X = 1, Osc_03_Snake = 2, Osc_04_CrossSnake = 3, Osc_05_Columns = 4,
    Simp_01 = 5, Circ_01 = 6, Movstop_01 = 7, Tiny_01 = 8, Boss = 9,
    Osc_06_ParallSnak2 = 10, Osc_07_ParallSnak3 = 11,
    VID_Circ = 12, VID_Snake = 13, VID_Simp = 14, VID_Columns = 15, VID_Snak3 = 16, VID_Tiny = 17,
};

// MoneyBonus (1) and Money_Bonus (3) are separate kinds whose names differ by one underscore, so
// the spelling in the data picks between them. Boss is 0 here and 9 in SpawnerType, so numbers of
// the two enums cannot be exchanged.
enum class EnemyType : std::int32_t {
    Boss = 0, MoneyBonus = 1, Medium_MoveStop = 2, Money_Bonus = 3, Swarm_Oscillate_ForColumn = 4,
    Swarm_Oscillate_ForSnake = 5, Swarm_Oscillate_ForVX = 6, Swarm_Oscillate_ForCircular = 7,
    Swarm_Vertical = 8, Scatter_Tiny = 9, Tank = 10,
};

// The built-in values end at 4, so the first kind registered beside them becomes 5. A switch over
// these enumerators needs a default branch to cover such kinds.
enum class BulletType : std::int32_t { basic = 0, rocket = 1, blackHole = 2, boomerang = 3, homing_missile = 4 };

// Every kind but the basic shot is released by a full charge gauge, including
// kinds added after the built-in ones.
constexpr bool IsChargedWeapon(BulletType t) { return t != BulletType::basic; }

// None is an ordinary entry: parsing "None" gives an optional that holds value 3, while an unknown
// name gives an empty optional.
enum class RandomBoostType : std::int32_t { BoosterCoins = 0, BoosterPower = 1, DoubleSpeed = 2, None = 3 };

enum class UpgradeType : std::int32_t {
    basicShotInterval = 0, interval = 1, evolveShip = 2, power = 3, unlock = 4, unlockAutofire = 5,
    duration = 6, distance = 7,
};

// The names mix their capitals (zigzag, zigZagRight, ZigZagScreen) and are compared exactly, so
// "ZigZag" matches nothing.
enum class PathWaveType : std::int32_t {
    zigzag = 0, snake = 1, vertical = 2, zigZagRight = 3, zigZagLeft = 4, zigzagAlternate = 5,
    Stairs = 6, SquareZigzag = 7, ZigZagScreen = 8, verticalMiddle = 9,
};

enum class Trajectory : std::int32_t { Right = 0, Left = 1, Alternate = 2, None = 3 };

enum class OrbitWaveType : std::int32_t { Smallest = 0, Small = 1, Medium = 2, Large = 3, Largest = 4 };

// Left without a body, so that ParseEnum or EnumName used with an enum that has no table fails to
// compile.
template <class E> struct EnumNames;

// The table has to be variadic: braces do not shield commas from the preprocessor, so each
// {"name", value} pair arrives as two arguments and __VA_ARGS__ puts them back together.
#define NF_ENUM_NAMES(E, ...)                                                  \
    template <> struct EnumNames<E> {                                          \
        static constexpr std::pair<std::string_view, E> table[] = {__VA_ARGS__}; \
    };

// Lookups in both directions stop at the first match, so a name or a value entered twice would
// hide the later pair.
NF_ENUM_NAMES(SpawnerType, {"Osc_01_V", SpawnerType::Osc_01_V}, {"Osc_02_X", SpawnerType::Osc_02_X},
              {"Osc_03_Snake", SpawnerType::Osc_03_Snake}, {"Osc_04_CrossSnake", SpawnerType::Osc_04_CrossSnake},
              {"Osc_05_Columns", SpawnerType::Osc_05_Columns}, {"Simp_01", SpawnerType::Simp_01},
              {"Circ_01", SpawnerType::Circ_01}, {"Movstop_01", SpawnerType::Movstop_01},
              {"Tiny_01", SpawnerType::Tiny_01}, {"Boss", SpawnerType::Boss},
              {"Osc_06_ParallSnak2", SpawnerType::Osc_06_ParallSnak2},
              {"Osc_07_ParallSnak3", SpawnerType::Osc_07_ParallSnak3}, {"VID_Circ", SpawnerType::VID_Circ},
              {"VID_Snake", SpawnerType::VID_Snake}, {"VID_Simp", SpawnerType::VID_Simp},
              {"VID_Columns", SpawnerType::VID_Columns}, {"VID_Snak3", SpawnerType::VID_Snak3},
              {"VID_Tiny", SpawnerType::VID_Tiny})
NF_ENUM_NAMES(EnemyType, {"Boss", EnemyType::Boss}, {"MoneyBonus", EnemyType::MoneyBonus},
              {"Medium_MoveStop", EnemyType::Medium_MoveStop}, {"Money_Bonus", EnemyType::Money_Bonus},
              {"Swarm_Oscillate_ForColumn", EnemyType::Swarm_Oscillate_ForColumn},
              {"Swarm_Oscillate_ForSnake", EnemyType::Swarm_Oscillate_ForSnake},
              {"Swarm_Oscillate_ForVX", EnemyType::Swarm_Oscillate_ForVX},
              {"Swarm_Oscillate_ForCircular", EnemyType::Swarm_Oscillate_ForCircular},
              {"Swarm_Vertical", EnemyType::Swarm_Vertical}, {"Scatter_Tiny", EnemyType::Scatter_Tiny},
              {"Tank", EnemyType::Tank})
NF_ENUM_NAMES(BulletType, {"basic", BulletType::basic}, {"rocket", BulletType::rocket},
              {"blackHole", BulletType::blackHole}, {"boomerang", BulletType::boomerang},
              {"homing_missile", BulletType::homing_missile})
NF_ENUM_NAMES(RandomBoostType, {"BoosterCoins", RandomBoostType::BoosterCoins},
              {"BoosterPower", RandomBoostType::BoosterPower}, {"DoubleSpeed", RandomBoostType::DoubleSpeed},
              {"None", RandomBoostType::None})
NF_ENUM_NAMES(UpgradeType, {"basicShotInterval", UpgradeType::basicShotInterval},
              {"interval", UpgradeType::interval}, {"evolveShip", UpgradeType::evolveShip},
              {"power", UpgradeType::power}, {"unlock", UpgradeType::unlock},
              {"unlockAutofire", UpgradeType::unlockAutofire}, {"duration", UpgradeType::duration},
              {"distance", UpgradeType::distance})
NF_ENUM_NAMES(PathWaveType, {"zigzag", PathWaveType::zigzag}, {"snake", PathWaveType::snake},
              {"vertical", PathWaveType::vertical}, {"zigZagRight", PathWaveType::zigZagRight},
              {"zigZagLeft", PathWaveType::zigZagLeft}, {"zigzagAlternate", PathWaveType::zigzagAlternate},
              {"Stairs", PathWaveType::Stairs}, {"SquareZigzag", PathWaveType::SquareZigzag},
              {"ZigZagScreen", PathWaveType::ZigZagScreen}, {"verticalMiddle", PathWaveType::verticalMiddle})
NF_ENUM_NAMES(Trajectory, {"Right", Trajectory::Right}, {"Left", Trajectory::Left},
              {"Alternate", Trajectory::Alternate}, {"None", Trajectory::None})
NF_ENUM_NAMES(OrbitWaveType, {"Smallest", OrbitWaveType::Smallest}, {"Small", OrbitWaveType::Small},
              {"Medium", OrbitWaveType::Medium}, {"Large", OrbitWaveType::Large},
              {"Largest", OrbitWaveType::Largest})
#undef NF_ENUM_NAMES

// Weapon and enemy kinds are open: a kind added beside the built-in ones
// registers its name once at start-up (RegisterKindName) and takes the next
// free value; the data files then name it like any other.
template <class E> std::vector<std::pair<std::string, E>>& AddedKindNames() {
    // Each enum type gets its own list, built on the first call, so a registration made during
    // static initialisation still finds it constructed. No lock guards it.
    static std::vector<std::pair<std::string, E>> added;
    return added;
}

// Matches the whole name with its case: for BulletType "rocket" gives 1, while "Rocket" gives an
// empty optional. The caller decides whether that is an error.
template <class E> std::optional<E> ParseEnum(std::string_view name) {
    for (auto& [n, v] : EnumNames<E>::table)
        if (n == name) return v;
    for (auto& [n, v] : AddedKindNames<E>())
        if (n == name) return v;
    return std::nullopt;
}
// For an added kind the view points into the string held in the list. A later registration can
// move that string, so copy the name if it must be kept.
template <class E> std::string_view EnumName(E value) {
    for (auto& [n, v] : EnumNames<E>::table)
        if (v == value) return n;
    for (auto& [n, v] : AddedKindNames<E>())
        if (v == value) return n;
    // Reached by a value that has no name, such as 7 cast to BulletType before any kind is
    // registered.
    return "?";
}

// The value of the kind `name`, registered on its first call; the same name
// always gives the same value.
template <class E> E RegisterKindName(std::string_view name) {
    // A built-in name ends here with its enum value and adds nothing, which also keeps an added
    // kind from shadowing a built-in one.
    if (auto known = ParseEnum<E>(name)) return *known;
    // The next value is one above the highest in use, not the number of entries, so gaps in an
    // enum cannot cause a clash. For EnemyType the table reaches 10, so the first added kind gets
    // 11 and the second 12.
    std::int32_t next = 0;
    for (auto& [n, v] : EnumNames<E>::table) next = std::max(next, static_cast<std::int32_t>(v) + 1);
    for (auto& [n, v] : AddedKindNames<E>()) next = std::max(next, static_cast<std::int32_t>(v) + 1);
    // The name is copied because the caller's view may not outlive this call. Values follow the
    // order of registration, so the name, not the number, is the stable way to refer to an added
    // kind.
    AddedKindNames<E>().emplace_back(std::string(name), static_cast<E>(next));
    return static_cast<E>(next);
}

} // namespace nf
