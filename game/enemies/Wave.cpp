/*
 * Sends a timed series of path-following clones and reports when they are gone. SetWave stores the
 * settings and StartWave launches the routine, which waits, builds a path and creates one clone
 * per interval. The routine fills allEnemiesInstantiated and the destroy listener empties it.
 * allWaveSent links the two, since an empty list between two clones does not mean the wave is
 * over. SetWave belongs before StartWave, because the routine reads the settings as it runs.
 */
#include "game/enemies/Wave.h"

#include <algorithm>
#include <string>

#include "game/enemies/Enemy.h"
#include "game/enemies/PathGenerator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"

namespace nf {

void Wave::OnEnable() {
    Listen(Enemy::OnEnemyDestroyed, [this](Enemy* e) { OnEnemyDestroyedListener(e); });
}

// Enabling again only restores the listener; the sending does not resume until StartWave is
// called.
void Wave::OnDisable() { StopAllCoroutines(); }

// The enemy type is accepted but not stored: enemyPrefab decides what is sent.
void Wave::SetWave(float _spawnTime, int _enemyNumber, float _enemyInterval, float _enemySpeed, EnemyType,
                   std::int64_t _enemyHealth, PathWaveType _pathWaveType, Trajectory _trajectory) {
    spawnTime = _spawnTime;
    enemyNumber = _enemyNumber;
    enemyInterval = _enemyInterval;
    enemiesSpeed = _enemySpeed;
    enemiesHealth = _enemyHealth;
    pathWaveType = _pathWaveType;
    trajectory = _trajectory;
}

void Wave::StartWave() {
    Log::Write("Start path wave " + gameObject()->name);
    waveRoutine = StartCoroutine(StartWaveRoutine());
}

// Stopping midway leaves allWaveSent as it was and the clones already sent stay on the field.
void Wave::StopWave() {
    Log::Write("Stop path wave " + gameObject()->name);
    if (waveRoutine) StopCoroutine(waveRoutine);
    waveRoutine = {};
}

void Wave::DestroyAllEnemyAndStopWave() {
    for (auto& e : allEnemiesInstantiated)
        if (Enemy* enemy = e.get()) rt().Destroy(enemy->gameObject());
    StopWave();
}

// A random column in the left half, one pixel above the top edge: on a 1080-wide screen x runs
// from 0 to 539.
Vec3 Wave::GetStartPosition() {
    const int x = rt().random.Range(0, Screen::width() / 2);
    return PathGenerator::ScreenToWorld(static_cast<float>(x), static_cast<float>(Screen::height() + 1));
}

Routine Wave::StartWaveRoutine() {
    co_await WaitForSeconds(spawnTime);
    Log::Write("Path wave " + gameObject()->name + " sends its enemies");
    PathGenerator generator;
    // Built once after the wait, so kinds other than vertical and zigzag send every clone along
    // this same path, random variations included.
    std::vector<Vec3> path = generator.GeneratePathTest(pathWaveType, trajectory);
    Vec3 start = path.empty() ? Vec3{} : path.front();
    bool nextGoesRight = false; // Alternate: left first

    for (int i = 0; i < enemyNumber; ++i) {
        if (pathWaveType == PathWaveType::vertical) {
            // Each clone falls in its own random column.
            path = generator.GeneratePathTest(PathWaveType::vertical, trajectory);
            start = path.front();
        } else if (pathWaveType == PathWaveType::zigzag) {
            Log::Write("Zigzag trajectory " + std::string(EnumName(trajectory)));
            switch (trajectory) {
                case Trajectory::Right: path = generator.GeneratePathTest(PathWaveType::zigZagRight, Trajectory::Right); break;
                case Trajectory::Left: path = generator.GeneratePathTest(PathWaveType::zigZagLeft, Trajectory::Left); break;
                case Trajectory::Alternate:
                    // The flag flips after each clone, so the order is left, right, left, right.
                    path = generator.GeneratePathTest(nextGoesRight ? PathWaveType::zigZagRight : PathWaveType::zigZagLeft,
                                                      trajectory);
                    nextGoesRight = !nextGoesRight;
                    break;
                case Trajectory::None: break; // every clone follows the first path
            }
            start = path.front();
        }
        if (path.empty()) {
            Log::Write("Path wave " + gameObject()->name + " has no path: nothing is sent");
        } else if (Enemy* prefab = enemyPrefab.get()) {
            Enemy* clone = rt().Instantiate(prefab, start, Quat::identity(), gameObject());
            // Listed as soon as it exists, so the listener can find it when it is destroyed.
            allEnemiesInstantiated.emplace_back(clone);
            clone->SetEnemy(enemiesHealth, pathWaveType, start, path, enemiesSpeed);
        }
        // The wait also follows the last clone: with spawnTime 5, three enemies and an interval of
        // 2, they leave at about 5, 7 and 9 seconds and allWaveSent is set at about 11.
        co_await WaitForSeconds(enemyInterval);
    }
    allWaveSent = true;
}

void Wave::OnEnemyDestroyedListener(Enemy* enemy) {
    auto it = std::find_if(allEnemiesInstantiated.begin(), allEnemiesInstantiated.end(),
                           [enemy](const Ref<Enemy>& e) { return e.get() == enemy; });
    if (it != allEnemiesInstantiated.end()) allEnemiesInstantiated.erase(it);
    // A clone removed without dying must not hold the wave open for ever.
    std::erase_if(allEnemiesInstantiated, [](const Ref<Enemy>& e) { return !e; });
    // Tested after both removals, so the enemy just destroyed no longer counts as alive.
    if (allWaveSent && allEnemiesInstantiated.empty()) {
        waveDestroyed = true;
        OnWaveDestroyed.Raise(this);
    }
}

} // namespace nf
