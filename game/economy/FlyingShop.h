// The shop that comes to the player in survivor mode, where the menu's shop
// cannot be visited between stages.
//
//   FlyingShopSpawner  decides when a shop comes: with every few waves (survivor
//                      mode only) and, if asked, every so many seconds of play
//   FlyingShop         the falling object; the ship touching it opens the shop
//   ShopLine           a second trigger with the same role; nothing listens to it
//
// The shop overlay that opens and pauses the game is StageOverPanel.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class Player;

class FlyingShop : public Behaviour<FlyingShop> {
public:
    // The ship touched a shop.
    static inline GameEvent<> OnTouchingShopLine;

    void SetFlyingShop(float _speed) { speed = _speed; }
    float fallSpeed() const { return speed; }
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

private:
    float speed = 0; // world units per second, downward
};

class FlyingShopSpawner : public Behaviour<FlyingShopSpawner> {
public:
    int waveInterval = 0;            // a shop with every wave whose index is a multiple of this (0: none)
    float timeInterval = 0;          // seconds between shops in the time-based mode
    float currentTimeInterval = 0;   // time counted so far in that mode
    bool isTimeIntervalBased = false;
    Ref<FlyingShop> flyingShopPrefab;
    Ref<Player> player;              // the time-based mode counts only while it plays
    float speed = 0;                 // given to every shop

    void OnEnable() override;
    void Update() override;
    // Listener of the stage's wave sending: the index of the wave just sent (from 0) and the stage's wave count.
    void OnSpawningNewWave(int _waveNumber, int waveNumber);
    FlyingShop* SpawnOneFlyingShop();
};

class ShopLine : public Behaviour<ShopLine> {
public:
    static inline GameEvent<> OnTouchingShopLine;
    void OnTriggerEnter2D(Collider2D& other) override;
};

} // namespace nf
