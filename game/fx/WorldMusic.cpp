#include "game/fx/WorldMusic.h"

#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

namespace nf {
namespace {

// One mood: tempo, the root of each of the four bars' chords (minor or
// major triads), and the lead's pattern of chord tones over eight steps.
struct Mood {
    float bpm;
    std::array<float, 4> roots;  // note numbers of the bass
    std::array<bool, 4> minor;
    std::array<int, 8> arpeggio;  // index into the chord (0..3, 3 = octave), -1 a rest
    Wave lead;
};

const std::array<Mood, 3> kMoods{{
    // World 1: bright and driving.
    {124, {45, 41, 48, 43}, {true, false, false, false}, {0, 1, 2, 3, 2, 1, 2, -1}, Wave::Square},
    // World 2: floating, a slower swing among the rings.
    {104, {38, 46, 41, 45}, {true, false, false, true}, {0, 2, 3, -1, 1, 2, 0, -1}, Wave::Triangle},
    // World 3: tense and quick.
    {136, {40, 40, 48, 47}, {true, true, false, false}, {0, 0, 2, 1, 3, 2, 1, 2}, Wave::Saw},
}};

} // namespace

namespace {
int MoodOf(int world) { return (std::max(world, 1) - 1) % 3; }
} // namespace

std::string WorldMusicName(int world) { return "music_" + std::to_string(MoodOf(world)); }

AudioClip SynthesizeWorldMusic(int world, int sampleRate) {
    const Mood& mood = kMoods[static_cast<std::size_t>(MoodOf(world))];
    const float beat = 60.0f / mood.bpm;
    const float bar = beat * 4;
    const int bars = 4;  // the four chords once: short loops keep little memory
    Synth s(sampleRate, bar * bars, 700 + static_cast<std::uint32_t>(MoodOf(world)));

    for (int b = 0; b < bars; ++b) {
        const float t0 = bar * b;
        const float root = mood.roots[static_cast<std::size_t>(b % 4)];
        const float third = mood.minor[static_cast<std::size_t>(b % 4)] ? 3.0f : 4.0f;
        const float chord[4] = {root, root + third, root + 7, root + 12};
        // Bass: root on each beat, the fifth on the off-beat of beat 4.
        for (int q = 0; q < 4; ++q)
            s.Tone(t0 + beat * q, beat * 0.9f, NoteHz(root), NoteHz(root), 0.55f, Wave::Triangle,
                   Envelope{0.005f, 0.0f, beat * 0.5f, 0.04f});
        s.Tone(t0 + beat * 3.5f, beat * 0.45f, NoteHz(root + 7), NoteHz(root + 7), 0.35f, Wave::Triangle,
               Envelope{0.005f, 0.0f, beat * 0.25f, 0.03f});
        // Pad: the chord held through the bar, soft.
        for (int n = 0; n < 3; ++n)
            s.Tone(t0, bar * 0.98f, NoteHz(chord[n] + 12), NoteHz(chord[n] + 12), 0.08f, Wave::Sine,
                   Envelope{0.15f, bar * 0.5f, 0.0f, bar * 0.3f}, 4.5f, 0.05f);
        // Lead: eighth notes through the chord.
        const float octave = b == 3 ? 24.0f : 12.0f;  // the last bar's lead an octave up
        for (int step = 0; step < 8; ++step) {
            const int tone = mood.arpeggio[static_cast<std::size_t>(step)];
            if (tone < 0) continue;
            const float note = chord[tone] + octave;
            s.Tone(t0 + beat * 0.5f * step, beat * 0.45f, NoteHz(note), NoteHz(note), 0.16f, mood.lead,
                   Envelope{0.004f, 0.0f, beat * 0.18f, 0.03f});
        }
        // Drums: a soft kick on 1 and 3, a hat on every off-beat.
        for (int q = 0; q < 4; q += 2)
            s.Tone(t0 + beat * q, 0.16f, 120, 45, 0.5f, Wave::Sine, Envelope{0.002f, 0.0f, 0.05f, 0.02f});
        for (int q = 0; q < 4; ++q)
            s.Noise(t0 + beat * (q + 0.5f), 0.05f, 0.12f, 9000, 7000, Envelope{0.001f, 0.0f, 0.015f, 0.01f}, 5000);
    }
    // Quiet on its own: the music channel's volume brings it further under the effects.
    return s.Finish(WorldMusicName(world), 0.5f);
}

namespace {
// Made once per process by one worker, the first world's loop first (the
// launch's other work keeps the other cores), and copied into each device
// that lacks them. The worker is declared last so that it is joined before
// the promises it fills go.
std::array<std::shared_future<AudioClip>, kMusicLoops> gLoops;
std::array<std::promise<AudioClip>, kMusicLoops> gMade;
std::once_flag gLoopsStarted;
std::future<void> gMaking;
} // namespace

void StartWorldMusic() {
    std::call_once(gLoopsStarted, [] {
        for (std::size_t mood = 0; mood < gLoops.size(); ++mood) gLoops[mood] = gMade[mood].get_future().share();
        gMaking = std::async(std::launch::async, [] {
            for (int mood = 0; mood < kMusicLoops; ++mood)
                gMade[static_cast<std::size_t>(mood)].set_value(SynthesizeWorldMusic(mood + 1));
        });
    });
}

ClipId WorldMusicClip(Audio& audio, int world) {
    const std::string name = WorldMusicName(world);
    if (ClipId id = audio.FindClip(name); id.valid()) return id;
    StartWorldMusic();
    return audio.AddClip(gLoops[static_cast<std::size_t>(MoodOf(world))].get());
}

void AddEveryWorldMusic(Audio& audio) {
    StartWorldMusic();
    for (const auto& loop : gLoops)
        if (loop.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    for (const auto& loop : gLoops)
        if (!audio.FindClip(loop.get().name).valid()) audio.AddClip(loop.get());
}

} // namespace nf
