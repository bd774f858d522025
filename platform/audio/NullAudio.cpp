#include "platform/audio/NullAudio.h"

#include "platform/audio/Pitch.h"

namespace nf {

void NullAudio::ChannelsNeeded(int count) {
    if (static_cast<int>(current_.size()) < count) current_.resize(static_cast<std::size_t>(count), -1);
}

void NullAudio::EndCurrent(int channel) {
    long& i = current_[static_cast<std::size_t>(channel)];
    if (i < 0) return;
    PlayRecord& r = played_[static_cast<std::size_t>(i)];
    if (r.end > now_) {
        r.end = now_;
        r.cut = true;
    }
    i = -1;
}

void NullAudio::StartChannel(int channel, ClipId clip, int pitchKey, float volume) {
    EndCurrent(channel);
    const AudioClip& c = *Clip(clip);
    PlayRecord r;
    r.clip = c.name;
    r.pitch = PitchFromKey(pitchKey);
    r.volume = volume;
    r.muted = IsMuted();
    r.source = SourceAt(channel);
    r.start = now_;
    r.end = now_ + PlayLength(c, r.pitch);
    played_.push_back(r);
    current_[static_cast<std::size_t>(channel)] = static_cast<long>(played_.size()) - 1;
}

void NullAudio::StopChannel(int channel) { EndCurrent(channel); }

bool NullAudio::ChannelPlaying(int channel) const {
    long i = current_[static_cast<std::size_t>(channel)];
    return i >= 0 && played_[static_cast<std::size_t>(i)].end > now_;
}

double NullAudio::PlayingUntil(SourceId source) const {
    if (!IsSource(source)) return now_;
    long i = current_[static_cast<std::size_t>(source.index)];
    return i >= 0 ? played_[static_cast<std::size_t>(i)].end : now_;
}

std::vector<PlayRecord> NullAudio::PlayedOn(SourceId source) const {
    std::vector<PlayRecord> out;
    for (const PlayRecord& r : played_)
        if (r.source == source) out.push_back(r);
    return out;
}

} // namespace nf
