/*
 * Turns play requests into records with computed start and end times, measured against now_.
 * Requests are numbered in sequence; current_ holds each channel's latest number and end time, and
 * recordOf finds the record by subtracting firstSerial_. ChannelsNeeded must have grown current_
 * before a channel is used, as the index is not checked.
 */
#include "platform/audio/NullAudio.h"

#include "platform/audio/Pitch.h"

namespace nf {

void NullAudio::ChannelsNeeded(int count) {
    if (static_cast<int>(current_.size()) < count) current_.resize(static_cast<std::size_t>(count));
}

PlayRecord* NullAudio::recordOf(long serial) {
    if (serial < firstSerial_) return nullptr;  // dropped from the record already
    std::size_t i = static_cast<std::size_t>(serial - firstSerial_);
    return i < played_.size() ? &played_[i] : nullptr;
}

void NullAudio::EndCurrent(int channel) {
    Current& c = current_[static_cast<std::size_t>(channel)];
    if (c.serial < 0) return;
    // A clip that already ran out keeps its planned end and is not marked as cut.
    if (c.end > now_) {
        c.end = now_;
        if (PlayRecord* r = recordOf(c.serial)) {
            r->end = now_;
            r->cut = true;
        }
    }
    c.serial = -1;
}

void NullAudio::StartChannel(int channel, ClipId clip, int pitchKey, float volume, float pan) {
    EndCurrent(channel);
    const AudioClip& c = *Clip(clip);
    PlayRecord r;
    r.clip = c.name;
    r.pitch = PitchFromKey(pitchKey);
    r.volume = volume;
    r.pan = pan;
    r.muted = IsMuted();
    r.source = SourceAt(channel);
    r.start = now_;
    r.end = now_ + PlayLength(c, r.pitch);
    if (played_.size() >= kMaxPlayed) {
        // Dropping half at a time keeps the cost of a request constant on average.
        const std::size_t drop = played_.size() / 2;
        // The erase and firstSerial_ move by the same amount, so numbers in current_ stay valid:
        // of 4096 records starting at 0, 2048 go and number 2048 is then at index 0.
        played_.erase(played_.begin(), played_.begin() + static_cast<std::ptrdiff_t>(drop));
        firstSerial_ += static_cast<long>(drop);
    }
    played_.push_back(r);
    current_[static_cast<std::size_t>(channel)] = Current{r.end, firstSerial_ + static_cast<long>(played_.size()) - 1};
}

void NullAudio::StopChannel(int channel) { EndCurrent(channel); }

bool NullAudio::ChannelPlaying(int channel) const {
    const Current& c = current_[static_cast<std::size_t>(channel)];
    return c.serial >= 0 && c.end > now_;
}

// The result can lie before now_, since a finished clip keeps its number until the next start or
// stop.
double NullAudio::PlayingUntil(SourceId source) const {
    if (!IsSource(source)) return now_;
    const Current& c = current_[static_cast<std::size_t>(source.index)];
    return c.serial >= 0 ? c.end : now_;
}

std::vector<PlayRecord> NullAudio::PlayedOn(SourceId source) const {
    std::vector<PlayRecord> out;
    for (const PlayRecord& r : played_)
        if (r.source == source) out.push_back(r);
    return out;
}

void NullAudio::ClearPlayed() {
    firstSerial_ += static_cast<long>(played_.size());
    played_.clear();
    current_.assign(current_.size(), Current{});
}

} // namespace nf
