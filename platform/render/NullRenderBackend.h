// The headless backend: counts what would be drawn and draws nothing.
#pragma once

#include "platform/render/RenderBackend.h"

namespace nf {

// Stands in for a real backend when there is no window. It holds only the counters, overwritten by
// each Render except for the running frame count, and both read calls fail the same way because
// ReadOutput forwards to ReadField.
class NullRenderBackend final : public RenderBackend {
public:
    void Render(const RenderList& list, const Camera& camera) override;
    void Present() override {}
    bool SaveScreenshot(const std::string& path, std::string* error) override;
    bool ReadField(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) override;
    bool ReadOutput(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) override {
        return ReadField(rgba, width, height, error);
    }
    const RenderStats& stats() const override { return stats_; }

private:
    RenderStats stats_;
};

} // namespace nf
