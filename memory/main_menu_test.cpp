// The memory scene's music and sound switches.

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/event.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_types.h"
#include "memory/main_menu.h"
#include "memory/memory_test_support.h"

namespace memory_test {
namespace {

// The base constructor has already opened the store and registered the menu's type; this adds the
// audio system and the audio and interface types that the menu's fields need.
class MusicAndSound : public MemoryTest {
 protected:
  MusicAndSound() {
    engine::AudioSystem::install(world);
    engine::registerAudioTypes();
    engine::registerUiTypes();
  }

  // The scene's set-up: a menu with clips and switches, run to its first frame.
  menu::MainMenu& menuWith(bool withPlayers) {
    SceneObject& o = SceneObject::create("Menu");
    auto* m = o.addComponent<menu::MainMenu>();
    // A clip of one second without samples: the sources keep time on the clock.
    auto clip = std::make_shared<engine::AudioClip>(nullptr, 1.0);
    m->musicMain = {clip, "music"};
    m->soundClick = {clip, "click"};
    // Without players both references stay empty, so a test can see the menu create its own.
    if (withPlayers) {
      m->musicPlayer = SceneObject::create("Music").addComponent<engine::AudioSource>();
      m->soundPlayer = SceneObject::create("Sound").addComponent<engine::AudioSource>();
    }
    m->musicToggleUI = SceneObject::create("MusicToggle").addComponent<engine::Toggle>();
    m->soundToggleUI = SceneObject::create("SoundToggle").addComponent<engine::Toggle>();
    // Both switches begin on, so one found off later was changed by the menu.
    m->musicToggleUI->isOn = true;
    m->soundToggleUI->isOn = true;
    // The menu starts in this frame, so its fields are filled above, and a test stores its keys
    // before calling menuWith.
    frames(1);
    return *m;
  }
  // The menu's operations are private, so this reaches them by registered type and method name,
  // with arg as the bound argument.
  void call(menu::MainMenu& m, const char* method, engine::Json arg) {
    engine::callBoundListener({engine::Ref<SceneObject>(&m.object()), "menu.MainMenu", method, arg, nullptr}, nullptr);
  }
};

// A missing key must not read as off, nor may starting the menu write one.
TEST_F(MusicAndSound, WithNoStoredKeysThePlayersKeepTheirStateAndTheSwitchesAreLeft) {
  auto& m = menuWith(true);
  EXPECT_TRUE(m.musicPlayer->enabled());
  EXPECT_TRUE(m.soundPlayer->enabled());
  EXPECT_TRUE(m.musicToggleUI->isOn);
  EXPECT_TRUE(m.soundToggleUI->isOn);
  EXPECT_FALSE(store_->hasKey("MusicPlayer"));
  EXPECT_FALSE(store_->hasKey("SoundPlayer"));
}

// The keys are stored before the menu exists, and 0 is not above 0, so both players must come up
// disabled.
TEST_F(MusicAndSound, StoredOffTurnsTheCreatedMusicOffAtOnceAndTheSwitchShowsIt) {
  store_->setInt("MusicPlayer", 0);
  store_->setInt("SoundPlayer", 0);
  auto& m = menuWith(false);
  ASSERT_TRUE(m.musicPlayer.alive()) << "set-up creates the music player";
  ASSERT_TRUE(m.soundPlayer.alive());
  EXPECT_TRUE(m.musicPlayer->loop);
  EXPECT_FALSE(m.musicPlayer->enabled()) << "nothing is heard";
  EXPECT_FALSE(m.soundPlayer->enabled());
  EXPECT_FALSE(m.musicToggleUI->isOn);
  EXPECT_FALSE(m.soundToggleUI->isOn);
}

TEST_F(MusicAndSound, TheSwitchesStoreOneOrZeroAndMusicOnRestartsTheClip) {
  auto& m = menuWith(true);
  const struct {
    const char* method;
    bool on;
    const char* key;
  } cases[] = {{"SetMusicActive", false, "MusicPlayer"}, {"SetMusicActive", true, "MusicPlayer"},
               {"SetSoundActive", false, "SoundPlayer"}, {"SetSoundActive", true, "SoundPlayer"}};
  // Both players start on, so the off case comes first and each call changes the state.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + (c.on ? " on" : " off"));
    call(m, c.method, c.on);
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store_->getInt(c.key, -1), c.on ? 1 : 0);
    auto& player = std::string(c.key) == "MusicPlayer" ? *m.musicPlayer : *m.soundPlayer;
    auto& toggle = std::string(c.key) == "MusicPlayer" ? *m.musicToggleUI : *m.soundToggleUI;
    EXPECT_EQ(player.enabled(), c.on);
    EXPECT_EQ(toggle.isOn, c.on);
  }
  m.musicPlayer->clip = m.musicMain;
  // Music is already on here, so this checks that switching it on again plays the clip from 0; no
  // frame runs before the time is read.
  call(m, "SetMusicActive", true);
  EXPECT_TRUE(m.musicPlayer->isPlaying());
  EXPECT_NEAR(m.musicPlayer->playbackTime(), 0, 1e-6);
}

TEST_F(MusicAndSound, ASwitchToggledByThePlayerCallsItsOperation) {
  auto& m = menuWith(true);
  m.musicToggleUI->onValueChanged.bound().push_back(
      {engine::Ref<SceneObject>(&m.object()), "menu.MainMenu", "SetMusicActive", nullptr, nullptr});
  m.musicToggleUI->setIsOn(false);
  EXPECT_EQ(store_->getInt("MusicPlayer", -1), 0);
  EXPECT_FALSE(m.musicPlayer->enabled());
}

}  // namespace
}  // namespace memory_test
