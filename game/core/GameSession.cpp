/*
 * Builds a playable session in the constructor and takes it down in the destructor. The data
 * folder is settled first because preferences and default analytics name files inside it.
 * Component types are registered before the content that uses them is loaded, and the scene is
 * loaded before validation.
 */
#include "game/core/GameSession.h"

#include "game/art/GameArt.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Files.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/UI.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace nf {

GameSession::GameSession(const SessionConfig& config) : rt_(config.seed) {
    Log::SetForced(config.forceLog);
    std::string error;
    // A throw here ends construction, so ~GameSession does not run and only the members are
    // destroyed.
    if (!DataFolder::Use(config.dataDir.empty() ? DataFolder::DefaultPath() : config.dataDir, &error))
        throw DataError(error);
    Prefs::Open(DataFolder::File("prefs.json"));
    if (config.analytics) Analytics::SetBackend(config.analytics);
    else Analytics::SetBackend(std::make_shared<FileAnalytics>(DataFolder::File("analytics.jsonl")));
    // Systems in the order the frame needs them: devices (fingers) first, then
    // physics contacts; drawing, interface and tweens run late in the frame.
    rt_.System<DeviceSystem>();
    rt_.System<PhysicsSystem>();
    rt_.System<GraphicsSystem>();
    rt_.System<UISystem>();
    rt_.System<TweenSystem>();
    RegisterGameArt(rt_);
    if (config.registerComponents) config.registerComponents();
    content_.Load(rt_, config.assetsDir.empty() ? GameContent::DefaultAssetsDir() : config.assetsDir);
    content_.RegisterScene(rt_);
    rt_.LoadScene(GameContent::kGameScene);
    content_.Validate(rt_);
}

GameSession::~GameSession() {
    // The analytics backend is still set while the runtime shuts down, so an event sent then has
    // somewhere to go.
    rt_.Shutdown();
    Analytics::SetBackend(nullptr);
}

} // namespace nf
