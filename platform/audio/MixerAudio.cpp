/*
 * Plays sources as SDL_mixer channels and music through the mixer's hooks. StartChannel gets a
 * clip's device-format copy from GetCopy, which makes and caches it on first use, and notes it in
 * started_ so that eviction spares copies still playing. On the audio thread MixMusic fills the
 * buffer, the mixer adds the channels, and Limit finishes the sum. The music pointer, position and
 * gain are shared with that thread, so the game side changes them only under SDL's audio lock. A
 * chunk points into its cache entry's bytes and must be freed before the entry goes.
 */
#include "platform/audio/MixerAudio.h"

#include "platform/audio/Pitch.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nf {

std::unique_ptr<MixerAudio> MixerAudio::Open(int frequency, int bufferFrames, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(frequency, AUDIO_F32SYS, 2, bufferFrames) != 0) {
        if (error) *error = Mix_GetError();
        // Undoes the successful SDL_InitSubSystem above, as SDL counts these calls; after a
        // successful open the destructor makes the matching call.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may differ from the request, so the object is built from what was really opened;
    // resampling, frame sizes and lengths all depend on it.
    Mix_QuerySpec(&freq, &format, &channels);
    return std::unique_ptr<MixerAudio>(new MixerAudio(freq, format, channels));
}

MixerAudio::MixerAudio(int frequency, std::uint16_t format, int channels)
    : frequency_(frequency), format_(format), deviceChannels_(channels) {
    ChannelsNeeded(16);
    // The mixer opens exactly the format asked for (only rate and channel
    // count may change), so the hooks below always see floats.
    if (format_ == AUDIO_F32SYS) {
        Mix_HookMusic(&MixerAudio::MixMusic, this);
        Mix_SetPostMix(&MixerAudio::Limit, this);
    }
}

MixerAudio::~MixerAudio() {
    // The hooks go first because the audio thread uses this object through them. The chunks are
    // freed while the mixer is still open, and the device closes last.
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [key, copy] : cache_) FreeCopy(copy);
    cache_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string MixerAudio::BackendName() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string("SDL_mixer on ") + (driver ? driver : "?");
}

void MixerAudio::ChannelsNeeded(int count) {
    if (count > allocatedChannels_) {
        // Doubling keeps reallocations rare: with 16 channels, a 17th source brings 32, while a
        // jump to 40 gives 40 at once.
        allocatedChannels_ = std::max({count, allocatedChannels_ * 2, 16});
        Mix_AllocateChannels(allocatedChannels_);
    }
    if (static_cast<int>(started_.size()) < allocatedChannels_)
        started_.resize(static_cast<std::size_t>(allocatedChannels_), nullptr);
}

void MixerAudio::FreeCopy(Copy& copy) {
    // Freeing a chunk halts any channel still playing it.
    if (copy.chunk) Mix_FreeChunk(copy.chunk);
    // The callers erase the cache entry next, so a pointer left here would dangle in InUse and
    // DeviceLength.
    for (const Copy*& c : started_)
        if (c == &copy) c = nullptr;
    copy.chunk = nullptr;
}

// Both tests are needed: started_ still names a copy after its sound has ended, and Mix_Playing
// alone does not tell which copy is heard.
bool MixerAudio::InUse(const Copy& copy) const {
    for (std::size_t ch = 0; ch < started_.size(); ++ch)
        if (started_[ch] == &copy && Mix_Playing(static_cast<int>(ch))) return true;
    return false;
}

void MixerAudio::EvictOne() {
    auto victim = cache_.end();
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (InUse(it->second)) continue;
        if (victim == cache_.end() || it->second.lastUse < victim->second.lastUse) victim = it;
    }
    if (victim == cache_.end()) return;  // everything is playing: keep them all for now
    FreeCopy(victim->second);
    cache_.erase(victim);
}

MixerAudio::Copy* MixerAudio::GetCopy(ClipId clipId, int pitchKey) {
    Key key{clipId.value, pitchKey};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUse = ++useCounter_;
        return &it->second;
    }
    const AudioClip& clip = *Clip(clipId);
    std::vector<float> samples = Resample(clip.samples, pitchKey);
    // An empty clip becomes one silent sample, so the chunk has data to point at.
    if (samples.empty()) samples.push_back(0.0f);
    // The level is lowered only for float output, because Limit, which raises it again, is hooked
    // only then.
    const float scale = format_ == AUDIO_F32SYS ? kHeadroom : 1.0f;
    for (float& v : samples) v *= scale;

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate, format_, static_cast<Uint8>(deviceChannels_),
                          frequency_) < 0)
        return nullptr;
    const std::size_t bytes = samples.size() * sizeof(float);
    Copy copy;
    // SDL converts in place, so the buffer needs room for the largest stage: 1000 mono floats take
    // 4000 bytes, but 8000 once they are stereo.
    copy.data.resize(bytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(copy.data.data(), samples.data(), bytes);
    cvt.buf = copy.data.data();
    cvt.len = static_cast<int>(bytes);
    std::size_t outBytes = bytes;
    if (cvt.needed) {
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        outBytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    // Trimming may move the buffer, so it has to happen before the chunk takes its address.
    copy.data.resize(outBytes);
    copy.data.shrink_to_fit();
    copy.chunk = Mix_QuickLoad_RAW(copy.data.data(), static_cast<Uint32>(copy.data.size()));
    if (!copy.chunk) return nullptr;
    const int frameBytes = (SDL_AUDIO_BITSIZE(format_) / 8) * deviceChannels_;
    // A stereo float frame is 8 bytes, so 352800 bytes are 44100 frames, or one second at 44100
    // Hz.
    copy.seconds = static_cast<double>(copy.data.size() / static_cast<std::size_t>(frameBytes)) / frequency_;
    copy.lastUse = ++useCounter_;

    // Evicting before the insertion keeps the new copy, which no channel plays yet, from being
    // chosen as the victim.
    if (static_cast<int>(cache_.size()) >= kMaxCachedCopies) EvictOne();
    // std::map keeps element addresses stable, and the chunk points into copy.data's
    // heap buffer, which moving the vector keeps.
    return &cache_.emplace(key, std::move(copy)).first->second;
}

void MixerAudio::StartChannel(int channel, ClipId clip, int pitchKey, float volume, float pan) {
    Copy* copy = GetCopy(clip, pitchKey);
    if (!copy) return;
    // Rounded to the mixer's 0 to 128 scale: 0.5 becomes 64.
    Mix_Volume(channel, static_cast<int>(EffectiveVolume(volume) * MIX_MAX_VOLUME + 0.5f));
    // Balance: the far side fades, the near one stays whole, so a centred
    // sound is as loud as before.
    const auto side = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // At pan 0.5 the left side gets 128 and the right, clamped to 1, gets 255.
    if (deviceChannels_ >= 2) Mix_SetPanning(channel, side(1.0f - pan), side(1.0f + pan));
    // On a given channel this halts what was playing there first.
    Mix_PlayChannel(channel, copy->chunk, 0);
    started_[static_cast<std::size_t>(channel)] = copy;
}

void MixerAudio::StopChannel(int channel) { Mix_HaltChannel(channel); }

bool MixerAudio::ChannelPlaying(int channel) const { return Mix_Playing(channel) != 0; }

double MixerAudio::DeviceLength(SourceId source) const {
    if (!IsSource(source)) return 0.0;
    const Copy* c = started_[static_cast<std::size_t>(source.index)];
    return c ? c->seconds : 0.0;
}

// Works from the volume stored by the last play request, not the mixer's current level, so a sound
// muted to 0 gets its own volume back.
void MixerAudio::VolumesChanged() {
    for (int ch = 0; ch < ChannelCount(); ++ch)
        Mix_Volume(ch, static_cast<int>(EffectiveVolume(SourceVolume(ch)) * MIX_MAX_VOLUME + 0.5f));
}

void MixerAudio::ClipChanged(ClipId clip) {
    if (auto it = loops_.find(clip.value); it != loops_.end()) {
        // The audio thread may be reading this loop, so the pointer is cleared under the lock
        // before the samples are destroyed. If this was the music, AddClip calls MusicChanged
        // next.
        SDL_LockAudio();
        if (music_ == &it->second) music_ = nullptr;
        SDL_UnlockAudio();
        loops_.erase(it);
    }
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->first.first == clip.value) {
            FreeCopy(it->second);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace nf

namespace nf {

void MixerAudio::MusicChanged() {
    const std::vector<float>* loop = nullptr;
    const ClipId id = MusicClip();
    if (auto it = loops_.find(id.value); it != loops_.end()) {
        loop = &it->second;
    } else if (const AudioClip* clip = Clip(id); clip && !clip->samples.empty() && clip->sampleRate > 0) {
        // Linear resampling to the device rate, wrapping at the end so the loop stays seamless.
        const std::vector<float>& in = clip->samples;
        const double step = static_cast<double>(clip->sampleRate) / frequency_;
        // A 1000-sample clip at 22050 Hz on a 44100 Hz device has step 0.5 and gives 2000 samples;
        // the last, at 999.5, blends sample 999 with sample 0.
        std::vector<float> out(std::max<std::size_t>(static_cast<std::size_t>(in.size() / step), 1));
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double at = i * step;
            const std::size_t a = static_cast<std::size_t>(at) % in.size();
            const float t = static_cast<float>(at - std::floor(at));
            out[i] = (in[a] + (in[(a + 1) % in.size()] - in[a]) * t) * kHeadroom;
        }
        loop = &loops_.emplace(id.value, std::move(out)).first->second;  // map nodes stay put
    }
    // The resampling is done before locking, so the audio thread waits only for three assignments.
    // Pointer and position change together, or an old position could lie past the end of a shorter
    // loop.
    SDL_LockAudio();
    music_ = loop;
    musicAt_ = 0;
    musicGain_ = MusicGain();
    SDL_UnlockAudio();
}

void MixerAudio::MusicGainChanged() {
    SDL_LockAudio();
    musicGain_ = MusicGain();
    SDL_UnlockAudio();
}

// Audio thread: the music goes in first, written over the silent buffer.
void MixerAudio::MixMusic(void* self, std::uint8_t* stream, int bytes) {
    auto& m = *static_cast<MixerAudio*>(self);
    float* out = reinterpret_cast<float*>(stream);
    const int channels = std::max(m.deviceChannels_, 1);
    const std::size_t frames = static_cast<std::size_t>(bytes) / sizeof(float) / static_cast<std::size_t>(channels);
    // Returning early leaves musicAt_ alone, so muted music resumes where it stopped. The buffer
    // is still cleared, since the channels are mixed on top of it.
    if (!m.music_ || m.music_->empty() || m.musicGain_ <= 0.0f) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    for (std::size_t f = 0; f < frames; ++f) {
        const float v = (*m.music_)[m.musicAt_] * m.musicGain_;
        if (++m.musicAt_ >= m.music_->size()) m.musicAt_ = 0;
        for (int c = 0; c < channels; ++c) out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = v;
    }
}

// Audio thread, after every channel is mixed: back to full level, and a
// limiter with an instant attack (no sample passes kCeiling) and a release
// of about 80 ms.
void MixerAudio::Limit(void* self, std::uint8_t* stream, int bytes) {
    auto& m = *static_cast<MixerAudio*>(self);
    float* out = reinterpret_cast<float*>(stream);
    const int channels = std::max(m.deviceChannels_, 1);
    const std::size_t frames = static_cast<std::size_t>(bytes) / sizeof(float) / static_cast<std::size_t>(channels);
    const float makeup = 1.0f / kHeadroom;
    const float release = 1.0f - std::exp(-1.0f / (0.08f * static_cast<float>(m.frequency_)));
    float g = m.limiterGain_;
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = out + f * static_cast<std::size_t>(channels);
        float peak = 0.0f;
        // The loudest channel sets one gain for the whole frame, which keeps the balance between
        // left and right.
        for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c]) * makeup);
        // The gain recovers before the ceiling test, so the raised value is checked too. A stored
        // sample of 0.5 has peak 2; at gain 1 that exceeds 0.89, so the gain drops to 0.445 and
        // the output is 0.89.
        g += (1.0f - g) * release;
        if (peak * g > kCeiling) g = kCeiling / peak;
        for (int c = 0; c < channels; ++c) frame[c] *= makeup * g;
    }
    // Carried into the next buffer so that the recovery continues across the boundary without a
    // jump in level.
    m.limiterGain_ = g;
}

} // namespace nf
