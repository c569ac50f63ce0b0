/*
 * Plain value records that Data gathers into one asset. Numbers and flags have initialisers and
 * the other members start empty, so a freshly made Data is fully defined: everything off, zero or
 * blank. Loading then fills the members through the describe functions, which is why each record
 * declares one. Sprites and sounds are held as references that can be empty, so test them before
 * use.
 */
#pragma once
// The app-wide configuration record, loaded from "Data/Data". Only the
// rating prompt reads it (active.rateGame and rateGame); the rest is carried
// for the asset's sake.

#include <array>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"

using SpriteRef = engine::AssetRef<engine::Sprite>;
using SoundRef = engine::AssetRef<engine::AudioClip>;

// Every switch starts false, so a record that was not loaded has all features off.
struct Active {
  bool achievements = false, challenges = false, gifts = false, dailyGift = false, textures = false, leaderboard = false,
       dailyGiftNotifications = false, reminderNotifications = false, sounds = false, music = false, rateGame = false,
       share = false, facebook = false, twitter = false, instagram = false;
  static void describe(engine::Describe<Active>& d);
};

struct Style {
  std::string boldFont, regularFont;
  static void describe(engine::Describe<Style>& d);
};

// One entry of Data::achievements. The two sprites can be empty independently of each other.
struct Achievement {
  std::string name;
  SpriteRef active, completed;
  std::string description;
  int stars = 0, scoreToReach = 0;
  bool saveScore = false;
  static void describe(engine::Describe<Achievement>& d);
};

struct Challenge {
  SpriteRef image;
  std::string name, description;
  int score = 0;
  bool giveReward = false;
  int reward = 0;
  static void describe(engine::Describe<Challenge>& d);
};

struct Leaderboards {
  std::string privateCode, publicCode;
  int scoreAmount = 0;
  static void describe(engine::Describe<Leaderboards>& d);
};

struct Gifts {
  int rewardAmount = 0, durationInMinutes = 0;
  bool showDoubleReward = false, showAdReward = false;
  static void describe(engine::Describe<Gifts>& d);
};

struct DailyGifts {
  int rewardTimeout = 0;
  bool doubleAdReward = false, loopReward = false;
  // Any number of entries, including none, so check the size before indexing.
  std::vector<int> dailyRewardAmount;
  static void describe(engine::Describe<DailyGifts>& d);
};

struct DailyGiftNotifications {
  std::string title, message;
  static void describe(engine::Describe<DailyGiftNotifications>& d);
};

struct ReminderNotifications {
  int timeout = 0;
  bool random = false;
  static void describe(engine::Describe<ReminderNotifications>& d);
};

// One entry of Data::notificationList.
struct NotificationsList {
  std::string title, message;
  // Declaring the constructor below would otherwise remove the implicit default one, and with it
  // the way to make a blank entry.
  NotificationsList() = default;
  // Takes its strings by value and moves them in, so a caller passing temporaries pays for no
  // extra copy.
  NotificationsList(std::string t, std::string m) : title(std::move(t)), message(std::move(m)) {}
  static void describe(engine::Describe<NotificationsList>& d);
};

struct Sounds {
  // Each reference is false when the asset gives null for it.
  SoundRef buttonClick, carSwitchLane, carJump, carCrash, carHonk, carBoost, pickup, reward, unlocked, completed;
  static void describe(engine::Describe<Sounds>& d);
};

struct Music {
  // May hold the same clip more than once; duplicates are kept as separate entries.
  std::vector<SoundRef> gameMusic;
  SoundRef menuMusic, pauseMusic;
  bool loopSong = false, shuffleSongs = false;
  static void describe(engine::Describe<Music>& d);
};

struct Bonus {
  int bonusChance = 0, coinsToGetBonus = 0, continueChance = 0;
  static void describe(engine::Describe<Bonus>& d);
};

struct RateGame {
  int minStars = 0;
  std::string productName;
  bool getRateReward = false;
  int rateRewardAmount = 0;
  static void describe(engine::Describe<RateGame>& d);
};

struct SocialLinks {
  std::string facebookLink, twitterLink, instagramLink;
  bool getSocialReward = false;
  int socialRewardAmount = 0;
  static void describe(engine::Describe<SocialLinks>& d);
};

struct Settings {
  bool showLogs = false;
  static void describe(engine::Describe<Settings>& d);
};

struct Sprites {
  // There are three slots from the start, so index 0 to 2 is valid even in a new record, though a
  // slot itself may be empty.
  std::array<SpriteRef, 3> achievementStars;
  SpriteRef challengeActive, challengeComplete, challengeReward;
  static void describe(engine::Describe<Sprites>& d);
};

// Derives from Asset and is loaded through Resources, which hands it out as a shared pointer to
// const, so code that loads it can read the settings but not change them.
class Data : public engine::Asset {
 public:
  ::Active active;
  ::Style style;
  // Order follows the asset file, so an index refers to the position there.
  std::vector<Achievement> achievements;
  std::vector<Challenge> challenges;
  ::Leaderboards leaderboards;
  ::Gifts gifts;
  ::DailyGifts dailyGifts;
  ::DailyGiftNotifications dailyGiftNotifications;
  ::ReminderNotifications reminderNotifications;
  std::vector<NotificationsList> notificationList;
  ::Sounds sounds;
  ::Music music;
  ::Bonus bonus;
  ::RateGame rateGame;
  ::SocialLinks socialLinks;
  ::Settings settings;
  ::Sprites sprites;
  static void describe(engine::Describe<Data>& d);
};
