/*
 * Exercises pitch resampling, the silent audio device and the SDL mixer device with generated sine
 * clips. Tests on the silent device move its clock by hand through Update, so their times are
 * exact, while the mixer tests run in real time and use tolerances or polling. The SDL driver is
 * picked through environment variables, which have to be set before the device is opened and are
 * put back afterwards. The last test reads back the samples SDL wrote to disk.
 */
#include "platform/audio/Audio.h"
#include "platform/audio/MixerAudio.h"
#include "platform/audio/NullAudio.h"
#include "platform/audio/Pitch.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace nf;

namespace {

// Builds a clip at half of full scale, so two in phase just reach 1.0. The sample count is
// truncated: 0.25 s at 44100 gives 11025 samples.
AudioClip Sine(std::string name, double seconds, float hz, int rate = 44100) {
    AudioClip c{std::move(name), rate, {}};
    c.samples.resize(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < c.samples.size(); ++i)
        c.samples[i] = 0.5f * std::sin(6.2831853f * hz * static_cast<float>(i) / rate);
    return c;
}

// Counts sign changes, with zero taken as positive. A wave crosses twice per cycle, so 220 Hz over
// one second gives about 440, whatever the sample rate.
int ZeroCrossings(const std::vector<float>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned. The name is kept as a bare pointer, so it must outlive the object; the callers
    // pass literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    // A variable that was unset before is removed again rather than left empty, since a program
    // can tell the two apart.
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

} // namespace

// A pitch key counts hundredths, so 1.234 becomes 123. Zero, negative and NaN pitches all fall to
// the lowest key, and huge ones to the highest.
TEST(Pitch, ResamplingShortensAndRaises) {
    AudioClip c = Sine("a", 1.0, 220);
    struct Case { float pitch; std::size_t length; };
    for (Case k : {Case{1.0f, 44100}, Case{2.0f, 22050}, Case{0.5f, 88200}, Case{4.0f, 11025}}) {
        std::vector<float> r = Resample(c.samples, PitchKey(k.pitch));
        EXPECT_EQ(r.size(), k.length) << k.pitch;
        EXPECT_EQ(ResampledLength(c.samples.size(), PitchKey(k.pitch)), k.length);
        // Same number of waves in a copy 1/pitch as long: the pitch went up.
        EXPECT_NEAR(ZeroCrossings(r), ZeroCrossings(c.samples), 2) << k.pitch;
    }
    EXPECT_EQ(PitchKey(1.234f), 123);
    EXPECT_EQ(PitchKey(0.0f), PitchKey(kMinPitch));
    EXPECT_EQ(PitchKey(-3.0f), PitchKey(kMinPitch));
    EXPECT_EQ(PitchKey(NAN), PitchKey(kMinPitch));
    EXPECT_EQ(PitchKey(1e9f), PitchKey(kMaxPitch));
}

// Time stands still between Update calls, so start and end times can be compared exactly.
TEST(NullAudio, APlayCutsOffItsOwnSourceOnly) {
    NullAudio audio;
    ClipId longClip = audio.AddClip(Sine("long", 1.0, 330));
    ClipId shortClip = audio.AddClip(Sine("short", 0.25, 660));
    SourceId a = audio.CreateSource(), b = audio.CreateSource();
    audio.Play(a, longClip);
    audio.Play(b, longClip);
    audio.Update(0.1);
    audio.Play(a, shortClip);  // cuts the long clip on a only
    EXPECT_TRUE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));
    std::vector<PlayRecord> onA = audio.PlayedOn(a), onB = audio.PlayedOn(b);
    ASSERT_EQ(onA.size(), 2u);
    ASSERT_EQ(onB.size(), 1u);
    EXPECT_TRUE(onA[0].cut);
    EXPECT_DOUBLE_EQ(onA[0].end, 0.1);
    EXPECT_EQ(onA[1].clip, "short");
    // The short clip began at 0.1 and lasts 0.25, hence 0.35.
    EXPECT_DOUBLE_EQ(audio.PlayingUntil(a), 0.35);
    EXPECT_FALSE(onB[0].cut);
    EXPECT_DOUBLE_EQ(audio.PlayingUntil(b), 1.0);

    // The clock reaches 0.4, past the end on a at 0.35 but before the end on b at 1.0.
    audio.Update(0.3);
    EXPECT_FALSE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));
    // Now the clock is at 1.0, exactly the end of the long clip: a clip no longer counts as
    // playing at its end time, and running out is not recorded as a cut.
    audio.Update(0.6);
    EXPECT_FALSE(audio.IsPlaying(b));
    EXPECT_FALSE(audio.PlayedOn(b)[0].cut);

    // Two requests in one frame: only the second is heard.
    audio.Play(a, longClip);
    audio.Play(a, shortClip);
    std::vector<PlayRecord> now = audio.PlayedOn(a);
    // No Update came between the two plays, so the first one was cut at the moment it started and
    // has zero length.
    EXPECT_EQ(now[now.size() - 2].end, now[now.size() - 2].start);
    EXPECT_EQ(now.back().clip, "short");
}

TEST(NullAudio, PitchSetsThePlayedLength) {
    NullAudio audio;
    ClipId clip = audio.AddClip(Sine("plop", 0.5, 440));
    SourceId s = audio.CreateSource();
    // Each case holds the pitch asked for, the expected seconds and the pitch recorded. Pitch 0 is
    // raised to 0.05, which stretches the 0.5 s clip to 10 s.
    struct Case { float pitch; double seconds; float played; };
    // 0.5 + 0 × 0.05 and 0.5 + 10 × 0.05: the plop pitches of the item-destroyed sound.
    for (Case k : {Case{1.0f, 0.5, 1.0f}, Case{2.0f, 0.25, 2.0f}, Case{0.5f, 1.0, 0.5f}, Case{0.5f + 10 * 0.05f, 0.5, 1.0f},
                   Case{0.0f, 10.0, 0.05f}}) {
        audio.Play(s, clip, k.pitch);
        EXPECT_NEAR(audio.PlayingUntil(s) - audio.Now(), k.seconds, 1e-4) << k.pitch;
        EXPECT_NEAR(audio.LastPlayLength(s), k.seconds, 1e-4);
        EXPECT_FLOAT_EQ(audio.Played().back().pitch, k.played);
        // Twenty seconds outlast the longest case, so every pitch starts on an idle source.
        audio.Update(20.0);
    }
}

TEST(NullAudio, SourcesClipsAndMute) {
    NullAudio audio;
    ClipId clip = audio.AddClip(Sine("x", 0.5, 440));
    EXPECT_EQ(audio.FindClip("x"), clip);
    EXPECT_FALSE(audio.FindClip("nope").valid());
    EXPECT_EQ(audio.AddClip(Sine("x", 1.0, 220)), clip);  // same name: replaced
    EXPECT_EQ(audio.ClipCount(), 1);

    SourceId old = audio.CreateSource();
    audio.Play(old, clip);
    audio.DestroySource(old);
    EXPECT_FALSE(audio.IsSource(old));
    SourceId fresh = audio.CreateSource();  // same channel, new id
    EXPECT_EQ(fresh.index, old.index);
    EXPECT_FALSE(audio.IsPlaying(fresh));
    // The stale id shares its channel index with the fresh source. Playing or stopping through it
    // must not reach the new owner, which is why the fresh source has to stay idle with an empty
    // record.
    audio.Play(old, clip);
    audio.Stop(old);
    EXPECT_FALSE(audio.IsPlaying(fresh));
    EXPECT_TRUE(audio.PlayedOn(fresh).empty());
    audio.Play(fresh, ClipId{42});  // no such clip
    EXPECT_TRUE(audio.PlayedOn(fresh).empty());

    audio.ToggleMute();
    // A play made while muted is still recorded, with the volume that was asked for rather than
    // zero.
    audio.Play(fresh, clip, 1.0f, 0.7f);
    EXPECT_TRUE(audio.Played().back().muted);
    EXPECT_FLOAT_EQ(audio.Played().back().volume, 0.7f);
    audio.Stop(fresh);
    EXPECT_TRUE(audio.Played().back().cut);
    EXPECT_FALSE(audio.IsPlaying(fresh));
}

TEST(OpenAudio, HeadlessIsSilentWithoutAWord) {
    int lines = 0;
    std::unique_ptr<Audio> audio = OpenAudio({.headless = true, .log = [&](const std::string&) { ++lines; }});
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->IsSilent());
    EXPECT_EQ(lines, 0);
}

// An unknown driver name makes opening the device fail on any machine, with or without a sound
// card. The caller still gets a usable device, and the later calls must add no second message.
TEST(OpenAudio, NoDeviceRunsSilentAndSaysSoOnce) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    std::vector<std::string> lines;
    std::unique_ptr<Audio> audio = OpenAudio({.log = [&](const std::string& l) { lines.push_back(l); }});
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->IsSilent());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("runs silent"), std::string::npos) << lines[0];
    // Everything still works, silently.
    audio->AddClip(Sine("shot", 0.2, 880));
    SourceId s = audio->CreateSource();
    audio->Play(s, audio->FindClip("shot"));
    EXPECT_TRUE(audio->IsPlaying(s));
    EXPECT_EQ(lines.size(), 1u);
}

// The real mixer on SDL's dummy driver, which consumes sound without a sound card.
class MixerAudioTest : public ::testing::Test {
protected:
    // Where the dummy driver cannot be opened the tests are skipped instead of failing, and their
    // bodies never run with a null mixer.
    void SetUp() override {
        std::string error;
        mixer_ = MixerAudio::Open(44100, 512, &error);
        if (!mixer_) GTEST_SKIP() << "SDL's dummy audio driver did not open: " << error;
    }
    void TearDown() override { mixer_.reset(); }

    // As a member, this is set when the fixture is constructed, before SetUp opens the mixer, and
    // is restored only after TearDown has closed it.
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    std::unique_ptr<MixerAudio> mixer_;
};

TEST_F(MixerAudioTest, OneChannelPerSourceAndCutsOnlyItsOwn) {
    MixerAudio& audio = *mixer_;
    EXPECT_FALSE(audio.IsSilent());
    EXPECT_NE(audio.BackendName().find("dummy"), std::string::npos);
    ClipId longClip = audio.AddClip(Sine("long", 2.0, 330));
    ClipId shortClip = audio.AddClip(Sine("short", 0.1, 660));
    std::vector<SourceId> sources;
    for (int i = 0; i < 20; ++i) sources.push_back(audio.CreateSource());  // more than the mixer's default 8
    for (SourceId s : sources) audio.Play(s, longClip);
    for (SourceId s : sources) EXPECT_TRUE(audio.IsPlaying(s));
    audio.Play(sources[3], shortClip);
    EXPECT_NEAR(audio.DeviceLength(sources[3]), 0.1, 1e-3);
    EXPECT_NEAR(audio.DeviceLength(sources[4]), 2.0, 1e-3);
    // The short clip ends on its source while the others still play the long one.
    auto start = std::chrono::steady_clock::now();
    // The device plays in real time on its own, so the test polls for the end of the 0.1 s clip.
    // The five-second cap keeps a stalled device from hanging the run.
    while (audio.IsPlaying(sources[3]) && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(audio.IsPlaying(sources[3]));
    for (int i : {0, 4, 19}) EXPECT_TRUE(audio.IsPlaying(sources[static_cast<std::size_t>(i)])) << i;
    audio.Stop(sources[0]);
    EXPECT_FALSE(audio.IsPlaying(sources[0]));
    EXPECT_TRUE(audio.IsPlaying(sources[1]));
}

TEST_F(MixerAudioTest, PitchResamplesAndCachesTheCopies) {
    MixerAudio& audio = *mixer_;
    ClipId clip = audio.AddClip(Sine("tone", 0.4, 440));
    SourceId s = audio.CreateSource();
    audio.Play(s, clip, 1.0f);
    double normal = audio.DeviceLength(s);
    EXPECT_NEAR(normal, 0.4, 1e-3);
    audio.Play(s, clip, 2.0f);
    EXPECT_NEAR(audio.DeviceLength(s), normal / 2, 1e-3);
    audio.Play(s, clip, 0.5f);
    EXPECT_NEAR(audio.DeviceLength(s), normal * 2, 1e-3);
    // One copy each for pitches 1, 2 and 0.5; the unshifted pitch takes up an entry as well.
    EXPECT_EQ(audio.CachedCopies(), 3);
    audio.Play(s, clip, 2.0f);
    audio.Play(s, clip, 2.001f);  // rounds to the same copy
    EXPECT_EQ(audio.CachedCopies(), 3);
    // Replacing the clip drops its copies.
    audio.AddClip(Sine("tone", 0.2, 880));
    EXPECT_EQ(audio.CachedCopies(), 0);
    audio.Play(s, clip, 1.0f);
    EXPECT_NEAR(audio.DeviceLength(s), 0.2, 1e-3);

    // The cache stays bounded however many pitches are asked for.
    for (int i = 0; i < MixerAudio::kMaxCachedCopies + 40; ++i) audio.Play(s, clip, 0.5f + i * 0.01f);
    EXPECT_LE(audio.CachedCopies(), MixerAudio::kMaxCachedCopies);
    EXPECT_TRUE(audio.IsPlaying(s));
}

TEST_F(MixerAudioTest, MuteSilencesEveryChannelAndUnmuteRestoresVolumes) {
    MixerAudio& audio = *mixer_;
    const ClipId longA = audio.AddClip(Sine("long a", 2.0, 440)), longB = audio.AddClip(Sine("long b", 2.0, 220));
    SourceId a = audio.CreateSource(), b = audio.CreateSource();
    audio.Play(a, longA, 1.0f, 0.5f);
    audio.Play(b, longB, 1.0f, 1.0f);
    // A volume of -1 only queries the channel. Half of SDL_mixer's maximum of 128 is 64. The
    // source index serves directly as the mixer channel.
    EXPECT_EQ(Mix_Volume(a.index, -1), 64);
    audio.SetMuted(true);
    EXPECT_EQ(Mix_Volume(a.index, -1), 0);
    EXPECT_EQ(Mix_Volume(b.index, -1), 0);
    // Starting a clip while muted must not make the channel audible, yet its own 0.5 has to be
    // remembered: unmuting brings back 64.
    audio.Play(a, audio.AddClip(Sine("short", 0.3, 660)), 1.0f, 0.5f);
    EXPECT_EQ(Mix_Volume(a.index, -1), 0);
    audio.SetMuted(false);
    EXPECT_EQ(Mix_Volume(a.index, -1), 64);
    EXPECT_EQ(Mix_Volume(b.index, -1), MIX_MAX_VOLUME);
}

// The launch plays its first frames on the silent device and hands over to
// the mixer once it opens: nothing the scene set up or holds is lost.
TEST_F(MixerAudioTest, TakesOverClipsSourcesVolumesAndMusicFromTheSilentDevice) {
    NullAudio silent;
    silent.AddClip(Sine("shot", 0.2, 880));
    const ClipId loop = silent.AddClip(Sine("music_0", 1.0, 220));
    // The destroyed source is created first, so the handover has to cope with a freed slot lying
    // before the one still in use.
    const SourceId gone = silent.CreateSource(), kept = silent.CreateSource();
    silent.DestroySource(gone);
    silent.Play(kept, silent.FindClip("shot"));
    silent.SetEffectsVolume(0.5f);
    silent.SetMusicVolume(0.25f);
    silent.SetMuted(true);
    silent.PlayMusic(loop, 0.35f);
    silent.SetMusicDucked(true);
    silent.Update(1.0);  // fully ducked

    MixerAudio& audio = *mixer_;
    audio.TakeOver(silent);
    EXPECT_EQ(silent.ClipCount(), 0) << "the clips moved";
    ASSERT_TRUE(audio.FindClip("shot").valid());
    ASSERT_TRUE(audio.FindClip("music_0").valid());
    EXPECT_EQ(audio.Clip(audio.FindClip("shot"))->samples.size(), Sine("shot", 0.2, 880).samples.size());
    // The scene's source keeps its id, idle; the destroyed one stays gone and
    // a new source never takes the id of one the scene holds.
    EXPECT_TRUE(audio.IsSource(kept));
    EXPECT_FALSE(audio.IsPlaying(kept));
    EXPECT_FALSE(audio.IsSource(gone));
    // Created after the handover to check that the mixer's own id allocation respects the ids it
    // took over.
    const SourceId fresh = audio.CreateSource();
    EXPECT_FALSE(fresh == kept);
    audio.Play(kept, audio.FindClip("shot"));
    EXPECT_TRUE(audio.IsPlaying(kept));
    EXPECT_FLOAT_EQ(audio.EffectsVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.25f);
    EXPECT_TRUE(audio.IsMuted());
    EXPECT_EQ(audio.MusicClip(), audio.FindClip("music_0"));
    EXPECT_TRUE(audio.MusicDucked());
    audio.SetMuted(false);
    // The effects volume of 0.5 plays no part here: the music gain is the play level times the
    // music volume times the duck level.
    EXPECT_NEAR(audio.MusicGain(), 0.35f * 0.25f * Audio::kDuckLevel, 1e-5) << "level, volume and duck carried over";
}

// The real mixer writing to a file through SDL's disk driver: what a player
// would hear, sample by sample.
TEST(MixerOnDisk, PansBySideAndABusyMixNeverPassesTheCeiling) {
    // The process id keeps test runs going on at the same time from writing to the same file.
    const std::string path = "/tmp/nf-disk-audio-" + std::to_string(::getpid()) + ".raw";
    {
        // Locals are destroyed in reverse order, so leaving this block closes the mixer first and
        // then restores the variables. The file is read only after that, once the device has
        // finished writing it.
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", path.c_str());
        std::string error;
        auto mixer = MixerAudio::Open(44100, 512, &error);
        if (!mixer) GTEST_SKIP() << "SDL's disk audio driver did not open: " << error;
        // The sample offsets used further down are worked out for this rate.
        ASSERT_EQ(mixer->DeviceFrequency(), 44100);
        ClipId tone = mixer->AddClip(Sine("tone", 0.5, 440));
        ClipId loud = mixer->AddClip(Sine("loud", 0.5, 220));
        // Hard left alone first.
        SourceId left = mixer->CreateSource();
        mixer->Play(left, tone, 1.0f, 1.0f, -1.0f);
        // The wait is slightly longer than the 0.5 s tone, so the left-only stretch is over before
        // the loud mix begins.
        std::this_thread::sleep_for(std::chrono::milliseconds(550));
        // Then eight full sources on one beat over the music: four times full scale before the limiter.
        mixer->PlayMusic(mixer->AddClip(Sine("music", 1.0, 110)));
        // Eight clips with a peak of 0.5, in phase, add up to 4.0 before the music is counted.
        for (int i = 0; i < 8; ++i) mixer->Play(mixer->CreateSource(), loud, 1.0f, 1.0f, 0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(450));
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<float> out;
    float buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, sizeof(float), 4096, f)) > 0;) out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    std::remove(path.c_str());
    // The samples are interleaved stereo, so 44100 floats are half a second. The two waits add up
    // to about a second, which leaves room for a slow start.
    ASSERT_GT(out.size(), 44100u) << "about a second of stereo";

    float peak = 0;
    double leftEnergy = 0, rightEnergy = 0;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
        peak = std::max({peak, std::fabs(out[i]), std::fabs(out[i + 1])});
        // The index counts floats, not frames: 2 * 44100 * 4 / 10 = 35280 floats, or 17640 frames.
        // Stopping at 0.4 s leaves a margin before the tone ends.
        if (i < 2 * 44100 * 4 / 10) {  // the first 0.4 s: the left tone only
            leftEnergy += out[i] * out[i];
            rightEnergy += out[i + 1] * out[i + 1];
        }
    }
    // The small constant makes an entirely silent file fail, as zero is not greater than 1e-7.
    EXPECT_GT(leftEnergy, 100.0 * (rightEnergy + 1e-9)) << "hard left is heard on the left";
    EXPECT_LE(peak, MixerAudio::kCeiling + 1e-4f) << "nothing clips";
    // The lower bound goes with the upper one: output that was merely quiet would also stay under
    // the ceiling, so the peak must come within 20 percent of it.
    EXPECT_GT(peak, 0.8f * MixerAudio::kCeiling) << "the busy moment is loud, held at the ceiling";
}
