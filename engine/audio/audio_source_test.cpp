// AudioSource: playing on the world's clock, one-shots, enabling, the
// mixer's channels and the play log. Each test runs with a real mixer
// (dummy device in CI) and in the silent mode.

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_test_support.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/files/object_reader.h"
#include "engine/files/resources.h"

namespace engine::audio_test {
namespace {

constexpr double kFrame = 1.0 / 60;

class Source : public BothModes {
 protected:
  void SetUp() override {
    BothModes::SetUp();
    // A skip in the base SetUp only leaves that function, so it has to be checked here before any
    // file is written.
    if (IsSkipped()) return;
    registerAudioTypes();
    write("Sounds/half.wav", wav(44100, 0.5));
    write("Sounds/tick.wav", wav(44100, 0.1));
    half = Resources::load<AudioClip>("Sounds/half");
    tick = Resources::load<AudioClip>("Sounds/tick");
  }

  // A source on a new object, its clip set, not playing on awake.
  AudioSource& source(const std::string& name = "Speaker", std::shared_ptr<const AudioClip> c = nullptr) {
    // The clip is set last: if onEnable runs while the component is being added, playOnAwake is
    // still true but there is no clip to start.
    auto& s = *SceneObject::create(name).addComponent<AudioSource>();
    s.playOnAwake = false;
    s.setClip(c ? c : half);
    return s;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.frame(kFrame);
  }
  // For SDL_mixer, channel -1 means all of them, so this is the number of channels playing. It is
  // 0 in the silent mode, where tests can rely on the clock alone.
  static int heard() { return AudioSystem::audible() ? Mix_Playing(-1) : 0; }

  World world;
  std::shared_ptr<const AudioClip> half, tick;
};

TEST_P(Source, PlaysForExactlyItsLengthOnTheUnscaledClock) {
  const struct {
    const char* name;
    bool loop;
    double timeScale;
    int frames;
    bool playing;
  } cases[] = {
      {"within its length", false, 1, 29, true},
      {"after its length", false, 1, 30, false},
      {"a paused game does not cut it", false, 0, 29, true},
      {"paused, it still ends on time", false, 0, 30, false},
      {"looping goes on", true, 1, 600, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.setTimeScale(c.timeScale);
    auto& s = source(c.name);
    s.loop = c.loop;
    s.play();
    EXPECT_TRUE(s.isPlaying());
    run(c.frames);
    EXPECT_EQ(s.isPlaying(), c.playing);
    s.stop();
  }
}

TEST_P(Source, PlayRestartsAndStopEnds) {
  auto& s = source();
  s.loop = true;
  s.play();
  run(20);
  // The running play keeps looping; only the play() below takes the new value. Its 29 frames also
  // count from that call, not from the first.
  s.loop = false;  // taken at the next play
  s.play();
  run(29);
  EXPECT_TRUE(s.isPlaying()) << "the second play started the clip again";
  run(1);
  EXPECT_FALSE(s.isPlaying());
  // The mixer may go on for 0.1 s, or 6 frames, after the clip's end; the seventh frame is clearly
  // past that.
  run(7);
  EXPECT_EQ(heard(), 0) << "the device is cut once the clip's time is well over";

  s.loop = true;
  s.play();
  EXPECT_EQ(heard(), silent() ? 0 : 1);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(heard(), 0);
  EXPECT_EQ(AudioSystem::playCount("Sounds/half"), 3);
}

TEST_P(Source, ChangingTheClipWhilePlayingKeepsTheCurrentSound) {
  // "Set the clip, start it only if nothing plays": the new clip waits.
  auto& s = source();
  s.play();
  run(10);
  s.setClip(tick);
  // 10 + 19 frames make 29 since play(), one short of the old clip's end. Had the 0.1 s clip taken
  // over, it would have ended after 6.
  run(19);
  EXPECT_TRUE(s.isPlaying()) << "still the half-second clip";
  run(1);
  EXPECT_FALSE(s.isPlaying());
  s.play();
  run(6);
  EXPECT_FALSE(s.isPlaying()) << "now the tenth-of-a-second clip";
}

TEST_P(Source, OneShotPlaysOverWithoutTouchingTheSource) {
  auto& s = source("Speaker", tick);
  s.playOneShot(half);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.clip.get(), tick.get());

  s.loop = true;
  s.play();
  // 5 frames are about 0.083 s, so the first one-shot of 0.5 s is still sounding. With the looping
  // tick and the second one-shot that makes three channels.
  run(5);
  s.playOneShot(half);
  EXPECT_EQ(heard(), silent() ? 0 : 3);
  EXPECT_EQ(s.clip.get(), tick.get());
  s.stop();
  EXPECT_EQ(heard(), 0) << "stop ends the one-shots too";

  s.loop = false;
  s.play();
  s.playOneShot(half);
  run(6);
  EXPECT_FALSE(s.isPlaying()) << "the source's clip ends on its own time, not the longer one-shot's";

  // One-shots and plays of the source's own clip count alike: half was started three times, each
  // as a one-shot, and tick twice through play().
  EXPECT_EQ(AudioSystem::playCount("Sounds/half"), 3);
  EXPECT_EQ(AudioSystem::playCount("Sounds/tick"), 2);
  auto plays = AudioSystem::recentPlays();
  ASSERT_EQ(plays.size(), 5u);
  EXPECT_EQ(plays[0].clip, "Sounds/half");
  EXPECT_TRUE(plays[0].oneShot);
  EXPECT_EQ(plays[1].clip, "Sounds/tick");
  EXPECT_FALSE(plays[1].oneShot);
  EXPECT_EQ(plays[2].source, "/Speaker");
  // The third entry is the one-shot started after 5 frames on a clock that began at 0.
  EXPECT_NEAR(plays[2].time, 5 * kFrame, 1e-9);
}

TEST_P(Source, SilentWhenDisabledOrInactive) {
  const struct {
    const char* name;
    void (*silence)(AudioSource&);
  } cases[] = {
      {"component disabled", [](AudioSource& s) { s.setEnabled(false); }},
      {"object inactive", [](AudioSource& s) { s.object().setActive(false); }},
      {"parent inactive",
       [](AudioSource& s) {
         // The object's own active flag stays set here; only the parent is switched off, which
         // must silence the source just the same.
         auto& parent = SceneObject::create("Parent");
         s.object().setParent(&parent);
         parent.setActive(false);
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts below are per case, so plays noted by the previous case have to go first.
    AudioSystem::resetPlayLog();
    auto& s = source(c.name);
    s.loop = true;
    s.play();
    c.silence(s);
    EXPECT_FALSE(s.isPlaying()) << "disabling stops the sound";
    EXPECT_EQ(heard(), 0);
    // Both calls return before anything is noted, which is why the counts stay at 1 and 0.
    s.play();
    s.playOneShot(tick);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(heard(), 0);
    EXPECT_EQ(AudioSystem::playCount("Sounds/half"), 1) << "only the play before silencing";
    EXPECT_EQ(AudioSystem::playCount("Sounds/tick"), 0);
  }
}

TEST_P(Source, PlayOnAwakeStartsEachTimeItIsEnabled) {
  auto& object = SceneObject::create("Music");
  // Inactive while it is set up, so the clip and loop are in place before the source is first
  // enabled.
  object.setActive(false);
  auto& s = *object.addComponent<AudioSource>();
  s.setClip(half);
  s.loop = true;
  EXPECT_FALSE(s.isPlaying());
  object.setActive(true);
  EXPECT_TRUE(s.isPlaying());
  s.setEnabled(false);
  s.setEnabled(true);
  EXPECT_TRUE(s.isPlaying());
  // One play from activating the object and one from enabling the component again.
  EXPECT_EQ(AudioSystem::playCount("Sounds/half"), 2);
}

TEST_P(Source, DestroyingItStopsItsChannel) {
  auto& s = source();
  s.loop = true;
  s.play();
  s.playOneShot(half);
  // The looping clip and the one-shot over it each hold a channel, and both must be released when
  // the object is destroyed.
  EXPECT_EQ(heard(), silent() ? 0 : 2);
  world.destroy(s.object());
  run(1);
  EXPECT_EQ(heard(), 0);
}

TEST_P(Source, ChannelsGrowWithOverlappingSounds) {
  for (int i = 0; i < 40; ++i) {
    auto& s = source("Speaker" + std::to_string(i));
    // Looping keeps every sound going, so all 40 overlap and none may be dropped for want of a
    // channel.
    s.loop = true;
    s.play();
  }
  EXPECT_EQ(heard(), silent() ? 0 : 40);
  if (!silent()) {
    EXPECT_GE(AudioSystem::channelCount(), 40);
  }
}

TEST_P(Source, FieldsReadFromSceneJson) {
  Json objects = Json::parse(R"([{"name": "Ball", "components": [
      {"type": "AudioSource", "clip": "Sounds/half", "volume": 0.5, "loop": true, "playOnAwake": true, "mute": false}]}])");
  auto roots = readObjects(objects, "scenes/Test.json");
  auto& ball = world.attach(roots.at(0));
  auto* s = ball.getComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  // The same pointer: the scene's path leads to the clip the fixture already loaded.
  EXPECT_EQ(s->clip.get(), half.get());
  EXPECT_FLOAT_EQ(s->volume, 0.5f);
  EXPECT_TRUE(s->loop);
  EXPECT_TRUE(s->isPlaying()) << "played on awake as the scene came alive";
  // Calls the method by the name registered in describe(), the way data can.
  callMethod(*s, "stop");
  EXPECT_FALSE(s->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Audio, Source, ::testing::Bool(), modeName);

// Volume and mute reach the mixer within the frame that changes them.
TEST_F(AudioTest, VolumeAndMuteFollowTheSource) {
  // This test reads the mixer's own channel volumes, so it means nothing without a device.
  if (!AudioSystem::open()) GTEST_SKIP() << "the dummy audio device did not open";
  registerAudioTypes();
  write("Sounds/hum.wav", wav(44100, 0.5));
  World world;
  AudioSystem::install(world);
  auto& s = *SceneObject::create("Hum").addComponent<AudioSource>();
  s.setClip(Resources::load<AudioClip>("Sounds/hum"));
  s.loop = true;
  s.play();
  int channel = -1;
  // The source does not reveal its channel; as a single sound plays, the one channel found busy
  // must be its own.
  for (int i = 0; i < AudioSystem::channelCount(); ++i) {
    if (Mix_Playing(i)) channel = i;
  }
  ASSERT_GE(channel, 0);
  // A volume of -1 asks SDL_mixer for the current value without changing it.
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
  s.volume = 0.25f;
  // Setting the field does not touch the mixer; the frame's syncWithMixer() passes it on. 0.25 of
  // the mixer's maximum of 128 is 32.
  world.frame(kFrame);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4);
  s.mute = true;
  world.frame(kFrame);
  EXPECT_EQ(Mix_Volume(channel, -1), 0);
  EXPECT_TRUE(s.isPlaying()) << "a muted source goes on playing";
  s.stop();
}

}  // namespace
}  // namespace engine::audio_test
