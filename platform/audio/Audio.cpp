#include "platform/audio/Audio.h"

#include "platform/audio/MixerAudio.h"
#include "platform/audio/NullAudio.h"
#include "platform/audio/Pitch.h"

#include <algorithm>

namespace nf {

Audio::~Audio() = default;

ClipId Audio::AddClip(AudioClip clip) {
    ClipId existing = FindClip(clip.name);
    if (existing.valid()) {
        clips_[static_cast<std::size_t>(existing.value)] = std::move(clip);
        ClipChanged(existing);
        return existing;
    }
    clips_.push_back(std::move(clip));
    return ClipId{static_cast<int>(clips_.size()) - 1};
}

ClipId Audio::FindClip(std::string_view name) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return ClipId{static_cast<int>(i)};
    return {};
}

const AudioClip* Audio::Clip(ClipId id) const {
    if (id.value < 0 || id.value >= ClipCount()) return nullptr;
    return &clips_[static_cast<std::size_t>(id.value)];
}

SourceId Audio::CreateSource() {
    int index;
    if (!freeSources_.empty()) {
        index = freeSources_.back();
        freeSources_.pop_back();
    } else {
        index = static_cast<int>(sources_.size());
        sources_.emplace_back();
        ChannelsNeeded(static_cast<int>(sources_.size()));
    }
    Source& s = sources_[static_cast<std::size_t>(index)];
    s.alive = true;
    s.volume = 1.0f;
    s.lastLength = 0.0;
    return SourceId{index, s.generation};
}

void Audio::DestroySource(SourceId id) {
    if (!Find(id)) return;
    StopChannel(id.index);
    Source& s = sources_[static_cast<std::size_t>(id.index)];
    s.alive = false;
    if (++s.generation == 0) s.generation = 1;
    freeSources_.push_back(id.index);
}

const Audio::Source* Audio::Find(SourceId id) const {
    if (id.index < 0 || id.index >= static_cast<int>(sources_.size())) return nullptr;
    const Source& s = sources_[static_cast<std::size_t>(id.index)];
    return s.alive && s.generation == id.generation ? &s : nullptr;
}

bool Audio::IsSource(SourceId id) const { return Find(id) != nullptr; }

double Audio::PlayLength(const AudioClip& clip, float pitch) {
    if (clip.sampleRate <= 0) return 0.0;
    return static_cast<double>(ResampledLength(clip.samples.size(), PitchKey(pitch))) / clip.sampleRate;
}

void Audio::Play(SourceId id, ClipId clip, float pitch, float volume) {
    const AudioClip* c = Clip(clip);
    if (!Find(id) || !c) return;
    Source& s = sources_[static_cast<std::size_t>(id.index)];
    s.volume = std::clamp(volume, 0.0f, 1.0f);
    if (!(s.volume >= 0.0f)) s.volume = 0.0f;  // NaN
    s.lastLength = PlayLength(*c, pitch);
    StartChannel(id.index, clip, PitchKey(pitch), s.volume);
}

void Audio::Stop(SourceId id) {
    if (Find(id)) StopChannel(id.index);
}

bool Audio::IsPlaying(SourceId id) const { return Find(id) && ChannelPlaying(id.index); }

double Audio::LastPlayLength(SourceId id) const {
    const Source* s = Find(id);
    return s ? s->lastLength : 0.0;
}

void Audio::SetMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    MuteChanged();
}

std::unique_ptr<Audio> OpenAudio(const AudioOptions& options) {
    if (options.headless) return std::make_unique<NullAudio>();
    std::string error;
    if (auto mixer = MixerAudio::Open(options.frequency, options.bufferFrames, &error)) return mixer;
    if (options.log) options.log("Audio: no sound device could be opened (" + error + "); the game runs silent.");
    return std::make_unique<NullAudio>();
}

} // namespace nf
