// Sound output for the game: clips, and audio sources that play them.
//
// Each source owns one output channel, so a new play request on a source cuts
// off what that source was playing and leaves every other source alone. A
// request names the clip, the pitch (by resampling: pitch 2 is an octave up
// and half as long), the volume and the pan (-1 hard left, 0 centre, 1 hard
// right).
//
// Besides the sources there is one music channel: a clip looped until it is
// stopped or replaced. The player's two volumes scale the effects and the
// music apart; the music is ducked (brought down smoothly) while a panel
// speaks over it.
//
// Two backends share this interface: the SDL2_mixer one (MixerAudio) and a
// silent one (NullAudio) for headless runs, tests, and machines where no
// audio device can be opened. OpenAudio() picks between them and never fails.
#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

struct ClipId {
    int value = -1;
    bool valid() const { return value >= 0; }
    bool operator==(const ClipId&) const = default;
};

struct SourceId {
    int index = -1;
    std::uint32_t generation = 0;
    bool valid() const { return index >= 0; }
    bool operator==(const SourceId&) const = default;
};

using AudioLog = std::function<void(const std::string&)>;

class Audio {
public:
    virtual ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Clips. Names are unique: adding a clip under a name already present
    // replaces that clip's sound and keeps its id.
    ClipId AddClip(AudioClip clip);
    ClipId FindClip(std::string_view name) const;
    const AudioClip* Clip(ClipId id) const;
    int ClipCount() const { return static_cast<int>(clips_.size()); }

    // Sources. A destroyed source's id stays invalid for good.
    SourceId CreateSource();
    void DestroySource(SourceId source);
    bool IsSource(SourceId source) const;

    // Starts `clip` from its beginning on `source`, cutting off what the
    // source was playing. Pitch is clamped to [0.05, 16] (see Pitch.h),
    // volume to [0, 1]. An invalid source or clip plays nothing.
    void Play(SourceId source, ClipId clip, float pitch = 1.0f, float volume = 1.0f, float pan = 0.0f);
    void Stop(SourceId source);
    bool IsPlaying(SourceId source) const;
    // Seconds the last request on `source` lasts at its pitch; 0 if none.
    double LastPlayLength(SourceId source) const;

    void SetMuted(bool muted);
    bool IsMuted() const { return muted_; }
    void ToggleMute() { SetMuted(!muted_); }

    // The player's volumes in [0, 1]: effects scale every source, music the
    // music channel. Both start at 1.
    void SetEffectsVolume(float volume);
    float EffectsVolume() const { return effectsVolume_; }
    void SetMusicVolume(float volume);
    float MusicVolume() const { return musicVolume_; }

    // Loops `clip` on the music channel from its start at `level` (a clip
    // already looping there keeps going); an invalid clip stops the music.
    // Replacing the music clip's sound (AddClip under its name) restarts it.
    void PlayMusic(ClipId clip, float level = 1.0f);
    void StopMusic();
    ClipId MusicClip() const { return music_; }
    // Ducked, the music glides to kDuckLevel of its volume within
    // kDuckSeconds of real time, and back up when released.
    static constexpr float kDuckLevel = 0.3f;
    static constexpr double kDuckSeconds = 0.35;
    void SetMusicDucked(bool ducked) { ducked_ = ducked; }
    bool MusicDucked() const { return ducked_; }
    // The music's gain as heard now: level x volume x duck, 0 when muted or stopped.
    float MusicGain() const;

    // Takes over from the device a launch started on (the silent one, while
    // the sound device was being opened): its clips (moved out of `from`),
    // its sources under the same ids (idle), the player's volumes and mute,
    // and the music, restarted from its start with its level and duck.
    void TakeOver(Audio& from);

    // Once a frame with the real (unscaled) frame time: sound does not pause
    // with the game's time scale.
    void Update(double unscaledDt);
    // True when nothing is heard (the silent backend).
    virtual bool IsSilent() const = 0;
    virtual std::string BackendName() const = 0;

    // Seconds `clip` lasts when played at `pitch`.
    static double PlayLength(const AudioClip& clip, float pitch);

protected:
    Audio() = default;

    // Backend hooks; a channel is the index of its source.
    virtual void StartChannel(int channel, ClipId clip, int pitchKey, float volume, float pan) = 0;
    virtual void StopChannel(int channel) = 0;
    virtual bool ChannelPlaying(int channel) const = 0;
    virtual void ChannelsNeeded(int count) { (void)count; }
    // Mute or the effects volume changed: every channel's level is new.
    virtual void VolumesChanged() {}
    // The music clip changed (invalid: stopped), or only its gain.
    virtual void MusicChanged() {}
    virtual void MusicGainChanged() {}
    virtual void Advance(double unscaledDt) { (void)unscaledDt; }
    // A clip's sound was replaced: drop anything made from the old one.
    virtual void ClipChanged(ClipId clip) { (void)clip; }

    float EffectiveVolume(float volume) const { return muted_ ? 0.0f : volume * effectsVolume_; }
    float SourceVolume(int channel) const { return sources_[static_cast<std::size_t>(channel)].volume; }
    int ChannelCount() const { return static_cast<int>(sources_.size()); }
    SourceId SourceAt(int channel) const {
        return SourceId{channel, sources_[static_cast<std::size_t>(channel)].generation};
    }

    std::vector<AudioClip> clips_;

private:
    struct Source {
        std::uint32_t generation = 1;
        bool alive = false;
        float volume = 1.0f;
        double lastLength = 0.0;
    };
    const Source* Find(SourceId id) const;

    std::vector<Source> sources_;
    std::vector<int> freeSources_;
    bool muted_ = false;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    float musicLevel_ = 1.0f;
    ClipId music_;
    bool ducked_ = false;
    float duck_ = 1.0f;  // 1 open, kDuckLevel ducked
};

struct AudioOptions {
    // Headless runs get the silent backend without trying a device.
    bool headless = false;
    // Where the one "running silent" line goes when no device can be opened.
    AudioLog log;
    int frequency = 44100;
    // Mixer buffer in sample frames: small for sounds that answer at once.
    int bufferFrames = 512;
};

// The mixer backend when a device opens, otherwise the silent one (saying so
// once through options.log). Never fails and never throws for want of audio.
std::unique_ptr<Audio> OpenAudio(const AudioOptions& options);

} // namespace nf
