// Drawing: window, camera, sprite and glyph atlases, the per-frame render
// list, the SDL and headless backends, particle effects and screenshots.
//
//   Graphics     makes everything in one call, windowed or headless
//   Window       portrait window, letterboxed field, fullscreen, cursor, point mapping
//   Camera       orthographic; screen points from the bottom-left, y up
//   SpriteAtlas  sprites by name (SpriteId), registered and painted at start
//   GlyphAtlas   text faces rendered once per size; LayoutText
//   RenderList   sprites, texts and overlays submitted each frame
//   SoftRenderBackend / SdlRenderBackend / NullRenderBackend   draw it (our CPU
//                rasteriser, SoftRaster, or SDL's renderer), or count it
//   ParticleSystem  pooled effects on game time
//   WritePng / ReadPng   screenshots
//
// A frame: fill Graphics::list() (cleared by the caller), then
// Graphics::Draw(camera), which renders the list and presents it.
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Graphics.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Png.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderList.h"
#include "platform/render/SdlRenderBackend.h"
#include "platform/render/SoftRenderBackend.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/Window.h"
