/*
 * Fills the frame statistics from the submitted list's sizes and answers every request for pixels
 * with failure and a message.
 */
#include "platform/render/NullRenderBackend.h"

namespace nf {

void NullRenderBackend::Render(const RenderList& list, const Camera&) {
    stats_.sprites = static_cast<int>(list.sprites().size());
    stats_.texts = static_cast<int>(list.texts().size());
    stats_.glyphs = static_cast<int>(list.CharacterCount()); // bytes: close enough for counts
    stats_.overlays = static_cast<int>(list.overlays().size());
    // With no camera test and no drawing, these stay zero; only frames accumulates across calls.
    stats_.culled = 0;
    stats_.drawCalls = 0;
    ++stats_.frames;
}

bool NullRenderBackend::SaveScreenshot(const std::string& path, std::string* error) {
    if (error) *error = "cannot write screenshot \"" + path + "\": nothing is drawn when headless";
    return false;
}

bool NullRenderBackend::ReadField(std::vector<std::uint8_t>&, int& width, int& height, std::string* error) {
    // Sizes are zeroed, but the caller's buffer is left as it was.
    width = height = 0;
    if (error) *error = "nothing is drawn when headless";
    return false;
}

} // namespace nf
