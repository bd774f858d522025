// Drawing: window, camera, sprite and glyph atlases, the per-frame render
// list, the SDL and headless backends, particle effects and screenshots.
//
// Graphics::Create makes it all (windowed or headless). A frame: fill the
// RenderList (sprites, texts, overlays), then Graphics::Draw(camera), which is
// backend.Render(list, camera) followed by backend.Present().
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/DefaultSprites.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Graphics.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/ParticlePresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Png.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderList.h"
#include "platform/render/SdlRenderBackend.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/Window.h"
