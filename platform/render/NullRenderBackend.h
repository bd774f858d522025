// The headless backend: counts what would be drawn and draws nothing.
#pragma once

#include "platform/render/RenderBackend.h"

namespace nf {

class NullRenderBackend final : public RenderBackend {
public:
    void Render(const RenderList& list, const Camera& camera) override;
    void Present() override {}
    bool SaveScreenshot(const std::string& path, std::string* error) override;
    const RenderStats& stats() const override { return stats_; }

private:
    RenderStats stats_;
};

} // namespace nf
