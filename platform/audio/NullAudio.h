// The silent backend: plays nothing, but keeps a record of the recent requests
// and a clock (advanced by Update) so that tests can see which clip played on
// which source at which pitch, and until when each source is busy.
// It also serves long headless runs and windowed play without a sound device,
// so the record is bounded: past kMaxPlayed requests the oldest half is
// dropped. What each source plays now is kept apart from the record, so the
// busy times never depend on how much of it is left.
#pragma once

#include "platform/audio/Audio.h"

namespace nf {

struct PlayRecord {
    std::string clip;
    float pitch = 1.0f;   // as played (clamped, rounded to hundredths)
    float volume = 1.0f;  // as requested, before muting and the effects volume
    float pan = 0.0f;     // -1 left, 0 centre, 1 right
    bool muted = false;
    SourceId source;
    double start = 0.0;   // clock time of the request
    double end = 0.0;     // when it ends or ended: start + length, or when cut off or stopped
    bool cut = false;     // ended early by a new request on the same source, or by Stop
};

class NullAudio final : public Audio {
public:
    NullAudio() = default;

    void Advance(double unscaledDt) override { if (unscaledDt > 0) now_ += unscaledDt; }
    bool IsSilent() const override { return true; }
    std::string BackendName() const override { return "null"; }

    double Now() const { return now_; }
    // Clock time until which `source` plays; at or before Now() when idle.
    double PlayingUntil(SourceId source) const;
    static constexpr std::size_t kMaxPlayed = 4096;
    // The recent requests, oldest first (at most kMaxPlayed).
    const std::vector<PlayRecord>& Played() const { return played_; }
    // Records of one source, oldest first.
    std::vector<PlayRecord> PlayedOn(SourceId source) const;
    void ClearPlayed();

protected:
    void StartChannel(int channel, ClipId clip, int pitchKey, float volume, float pan) override;
    void StopChannel(int channel) override;
    bool ChannelPlaying(int channel) const override;
    void ChannelsNeeded(int count) override;

private:
    void EndCurrent(int channel);

    // What one channel plays: its end time, and its record while the record is kept.
    struct Current {
        double end = 0.0;
        long serial = -1;  // number of the request since the start, or -1 when idle
    };
    PlayRecord* recordOf(long serial);

    double now_ = 0.0;
    std::vector<PlayRecord> played_;
    long firstSerial_ = 0;  // request number of played_[0]
    std::vector<Current> current_;
};

} // namespace nf
