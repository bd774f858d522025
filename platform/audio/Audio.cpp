/*
 * Keeps the clip table, the source slots and the volume state, and passes checked, clamped
 * requests to a backend through virtual hooks. A play request resolves its source and clip ids,
 * turns the pitch into a key and starts the channel numbered like the source's slot. Setters store
 * a new value before calling a hook, because the backend reads it back through EffectiveVolume and
 * MusicGain. Update moves the duck gain with real time, and TakeOver carries the state over from
 * another device.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/MixerAudio.h"
#include "platform/audio/NullAudio.h"
#include "platform/audio/Pitch.h"

#include <algorithm>

namespace nf {

namespace {
float UnitVolume(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN: silent
} // namespace

Audio::~Audio() = default;

ClipId Audio::AddClip(AudioClip clip) {
    ClipId existing = FindClip(clip.name);
    if (existing.valid()) {
        // The order matters: the new sound goes into the slot, ClipChanged drops what was made
        // from the old one, and only then may MusicChanged rebuild the loop. Called earlier, it
        // would find the old loop still cached.
        clips_[static_cast<std::size_t>(existing.value)] = std::move(clip);
        ClipChanged(existing);
        if (existing == music_) MusicChanged();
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
    // Freed slots are used again before the table grows, so the channel count follows the most
    // sources alive at once, not the number ever created.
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
    // Makes ids already handed out stale: after slot 3 goes from generation 1 to 2, Find rejects
    // {3, 1} even once the slot is reused. The wrap skips 0, the generation of a default SourceId.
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

void Audio::Play(SourceId id, ClipId clip, float pitch, float volume, float pan) {
    const AudioClip* c = Clip(clip);
    if (!Find(id) || !c) return;
    Source& s = sources_[static_cast<std::size_t>(id.index)];
    s.volume = std::clamp(volume, 0.0f, 1.0f);
    if (!(s.volume >= 0.0f)) s.volume = 0.0f;  // NaN
    s.lastLength = PlayLength(*c, pitch);
    if (!(pan >= -1.0f && pan <= 1.0f)) pan = pan > 1.0f ? 1.0f : pan < -1.0f ? -1.0f : 0.0f;  // NaN: centre
    StartChannel(id.index, clip, PitchKey(pitch), s.volume, pan);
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
    VolumesChanged();
    MusicGainChanged();
}

void Audio::SetEffectsVolume(float volume) {
    // Limited before the comparison, so 1.5 on top of a stored 1 counts as no change, and a NaN is
    // never stored, where it would differ from itself on every call.
    volume = UnitVolume(volume);
    if (volume == effectsVolume_) return;
    effectsVolume_ = volume;
    VolumesChanged();
}

void Audio::SetMusicVolume(float volume) {
    volume = UnitVolume(volume);
    if (volume == musicVolume_) return;
    musicVolume_ = volume;
    MusicGainChanged();
}

void Audio::PlayMusic(ClipId clip, float level) {
    if (!Clip(clip)) clip = ClipId{};
    level = UnitVolume(level);
    // The level is handled before the clip comparison, so asking for the clip already playing can
    // change its loudness without restarting it.
    if (level != musicLevel_) {
        musicLevel_ = level;
        MusicGainChanged();
    }
    if (clip == music_) return;
    music_ = clip;
    MusicChanged();
}

void Audio::StopMusic() { PlayMusic(ClipId{}); }

float Audio::MusicGain() const {
    if (muted_ || !music_.valid()) return 0.0f;
    return musicLevel_ * musicVolume_ * duck_;
}

void Audio::TakeOver(Audio& from) {
    const AudioClip* music = from.Clip(from.music_);
    // The name is copied before the clips are moved out. It finds the music again below, since a
    // clip's id can differ here if this device already had clips.
    const std::string musicName = music ? music->name : std::string();
    for (AudioClip& clip : from.clips_) AddClip(std::move(clip));
    from.clips_.clear();
    from.music_ = ClipId{};
    for (int channel = 0; channel < ChannelCount(); ++channel) StopChannel(channel);
    // The scene's sources hold ids of the old device: the same slots here keep them valid.
    sources_ = from.sources_;
    freeSources_ = from.freeSources_;
    ChannelsNeeded(static_cast<int>(sources_.size()));
    muted_ = from.muted_;
    effectsVolume_ = from.effectsVolume_;
    musicVolume_ = from.musicVolume_;
    VolumesChanged();
    ducked_ = from.ducked_;
    duck_ = from.duck_;
    PlayMusic(musicName.empty() ? ClipId{} : FindClip(musicName), from.musicLevel_);
    MusicGainChanged();
}

void Audio::Update(double unscaledDt) {
    const float target = ducked_ ? kDuckLevel : 1.0f;
    if (duck_ != target && unscaledDt > 0) {
        // The step is a share of the full travel: a 0.016 s frame moves the gain by 0.016 / 0.35 ×
        // 0.7 = 0.032. The min and max land exactly on the target, which ends the glide.
        const float step = static_cast<float>(unscaledDt / kDuckSeconds) * (1.0f - kDuckLevel);
        duck_ = duck_ < target ? std::min(target, duck_ + step) : std::max(target, duck_ - step);
        MusicGainChanged();
    }
    Advance(unscaledDt);
}

std::unique_ptr<Audio> OpenAudio(const AudioOptions& options) {
    if (options.headless) return std::make_unique<NullAudio>();
    std::string error;
    if (auto mixer = MixerAudio::Open(options.frequency, options.bufferFrames, &error)) return mixer;
    if (options.log) options.log("Audio: no sound device could be opened (" + error + "); the game runs silent.");
    return std::make_unique<NullAudio>();
}

} // namespace nf
