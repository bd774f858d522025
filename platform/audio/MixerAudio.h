// The SDL2_mixer backend. One mixer channel per audio source (channel number =
// source index), so Mix_PlayChannel on a source's channel cuts off only that
// source. A clip is resampled for each pitch it is asked at and converted to
// the device format once; the copies are kept in a cache (least recently used
// copies that are not playing go first when it is full).
// The device is stereo float. Every copy is stored at kHeadroom of its level
// and the music loop likewise, so that the mixer's sum has room far above
// full scale; after the mix a limiter restores the level and holds every
// peak at or below kCeiling, so a busy moment never clips. Pan is the
// mixer's per-channel panning. The music loop is mixed in first by the
// mixer's music hook, resampled to the device rate once when it starts.
// Only one MixerAudio may be open at a time: SDL_mixer has one device.
#pragma once

#include "platform/audio/Audio.h"

#include <cstdint>
#include <map>
#include <utility>

struct Mix_Chunk;

namespace nf {

class MixerAudio final : public Audio {
public:
    static constexpr int kMaxCachedCopies = 128;
    static constexpr float kHeadroom = 0.25f;
    static constexpr float kCeiling = 0.89f;  // -1 dBFS

    // Opens the default device; on failure returns null and says why in *error.
    static std::unique_ptr<MixerAudio> Open(int frequency, int bufferFrames, std::string* error);
    ~MixerAudio() override;

    bool IsSilent() const override { return false; }
    std::string BackendName() const override;

    int CachedCopies() const { return static_cast<int>(cache_.size()); }
    // Length in seconds of the copy the source last started (0 if none): the
    // length the device actually plays.
    double DeviceLength(SourceId source) const;
    int DeviceFrequency() const { return frequency_; }

protected:
    void StartChannel(int channel, ClipId clip, int pitchKey, float volume, float pan) override;
    void StopChannel(int channel) override;
    bool ChannelPlaying(int channel) const override;
    void ChannelsNeeded(int count) override;
    void VolumesChanged() override;
    void ClipChanged(ClipId clip) override;
    void MusicChanged() override;
    void MusicGainChanged() override;

private:
    struct Copy {
        std::vector<std::uint8_t> data;
        Mix_Chunk* chunk = nullptr;
        std::uint64_t lastUse = 0;
        double seconds = 0.0;
    };
    using Key = std::pair<int, int>;  // clip, pitch key

    MixerAudio(int frequency, std::uint16_t format, int channels);
    static void MixMusic(void* self, std::uint8_t* stream, int bytes);
    static void Limit(void* self, std::uint8_t* stream, int bytes);
    Copy* GetCopy(ClipId clip, int pitchKey);
    bool InUse(const Copy& copy) const;
    void EvictOne();
    void FreeCopy(Copy& copy);

    int frequency_;
    std::uint16_t format_;
    int deviceChannels_;
    int allocatedChannels_ = 0;
    std::uint64_t useCounter_ = 0;
    std::map<Key, Copy> cache_;
    std::vector<const Copy*> started_;  // per channel: the copy last started there

    // Read by the audio thread under SDL's audio lock.
    // Loops resampled once per clip and kept (a game has a few), so that
    // changing worlds swaps a pointer instead of remaking megabytes.
    std::map<int, std::vector<float>> loops_;
    const std::vector<float>* music_ = nullptr;  // mono at the device rate, at kHeadroom
    std::size_t musicAt_ = 0;
    float musicGain_ = 0.0f;
    float limiterGain_ = 1.0f;
};

} // namespace nf
