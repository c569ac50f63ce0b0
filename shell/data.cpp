/*
 * Ties the keys of the configuration asset to the members of the records. Data::describe binds the
 * top-level keys, and each nested record or list element has a describe of its own for the keys
 * inside it. The key strings are the ones the asset file uses, so renaming one here means changing
 * the file too. A new member also needs a field entry here before the file can fill it.
 */
#include "shell/data.h"

// Several flags share their key with a top-level record, such as gifts, sounds, music and
// rateGame. They do not clash, because these sit inside the "active" object: active.rateGame is a
// flag, while rateGame beside it is a record.
void Active::describe(engine::Describe<Active>& d) {
  d.field("achievements", &Active::achievements).field("challenges", &Active::challenges).field("gifts", &Active::gifts)
      .field("dailyGift", &Active::dailyGift).field("textures", &Active::textures).field("leaderboard", &Active::leaderboard)
      .field("dailyGiftNotifications", &Active::dailyGiftNotifications)
      .field("reminderNotifications", &Active::reminderNotifications).field("sounds", &Active::sounds)
      .field("music", &Active::music).field("rateGame", &Active::rateGame).field("share", &Active::share)
      .field("facebook", &Active::facebook).field("twitter", &Active::twitter).field("instagram", &Active::instagram);
}

// Fonts are kept as plain strings, unlike the sprites and sounds, which are asset references.
void Style::describe(engine::Describe<Style>& d) {
  d.field("boldFont", &Style::boldFont).field("regularFont", &Style::regularFont);
}

// Here "active" is a sprite, not the group of flags of the same name in Data. Either sprite may be
// null in the file, which leaves its reference empty.
void Achievement::describe(engine::Describe<Achievement>& d) {
  d.field("name", &Achievement::name).field("active", &Achievement::active).field("completed", &Achievement::completed)
      .field("description", &Achievement::description).field("stars", &Achievement::stars)
      .field("scoreToReach", &Achievement::scoreToReach).field("saveScore", &Achievement::saveScore);
}

// The flag giveReward and the amount reward are separate keys, so an amount can be present while
// the flag is false.
void Challenge::describe(engine::Describe<Challenge>& d) {
  d.field("image", &Challenge::image).field("name", &Challenge::name).field("description", &Challenge::description)
      .field("score", &Challenge::score).field("giveReward", &Challenge::giveReward).field("reward", &Challenge::reward);
}

void Leaderboards::describe(engine::Describe<Leaderboards>& d) {
  d.field("privateCode", &Leaderboards::privateCode).field("publicCode", &Leaderboards::publicCode)
      .field("scoreAmount", &Leaderboards::scoreAmount);
}

// The key showDoubleReward belongs to this record; the daily gifts have a similar but different
// key, doubleAdReward.
void Gifts::describe(engine::Describe<Gifts>& d) {
  d.field("rewardAmount", &Gifts::rewardAmount).field("durationInMinutes", &Gifts::durationInMinutes)
      .field("showDoubleReward", &Gifts::showDoubleReward).field("showAdReward", &Gifts::showAdReward);
}

// The key dailyRewardAmount holds a list despite its singular name, and the order in the file is
// kept: [10, 20, 30] gives 10 at index 0.
void DailyGifts::describe(engine::Describe<DailyGifts>& d) {
  d.field("rewardTimeout", &DailyGifts::rewardTimeout).field("doubleAdReward", &DailyGifts::doubleAdReward)
      .field("loopReward", &DailyGifts::loopReward).field("dailyRewardAmount", &DailyGifts::dailyRewardAmount);
}

void DailyGiftNotifications::describe(engine::Describe<DailyGiftNotifications>& d) {
  d.field("title", &DailyGiftNotifications::title).field("message", &DailyGiftNotifications::message);
}

void ReminderNotifications::describe(engine::Describe<ReminderNotifications>& d) {
  d.field("timeout", &ReminderNotifications::timeout).field("random", &ReminderNotifications::random);
}

// Has the same two keys as DailyGiftNotifications, but describes one element of a list, while that
// record appears once.
void NotificationsList::describe(engine::Describe<NotificationsList>& d) {
  d.field("title", &NotificationsList::title).field("message", &NotificationsList::message);
}

// Each value in the file is a resource path without an extension, such as "Sounds/click", or null
// for no sound. Two keys may name the same path.
void Sounds::describe(engine::Describe<Sounds>& d) {
  d.field("buttonClick", &Sounds::buttonClick).field("carSwitchLane", &Sounds::carSwitchLane)
      .field("carJump", &Sounds::carJump).field("carCrash", &Sounds::carCrash).field("carHonk", &Sounds::carHonk)
      .field("carBoost", &Sounds::carBoost).field("pickup", &Sounds::pickup).field("reward", &Sounds::reward)
      .field("unlocked", &Sounds::unlocked).field("completed", &Sounds::completed);
}

// The key gameMusic takes a list of paths; menuMusic and pauseMusic take one path each.
void Music::describe(engine::Describe<Music>& d) {
  d.field("gameMusic", &Music::gameMusic).field("menuMusic", &Music::menuMusic).field("pauseMusic", &Music::pauseMusic)
      .field("loopSong", &Music::loopSong).field("shuffleSongs", &Music::shuffleSongs);
}

void Bonus::describe(engine::Describe<Bonus>& d) {
  d.field("bonusChance", &Bonus::bonusChance).field("coinsToGetBonus", &Bonus::coinsToGetBonus)
      .field("continueChance", &Bonus::continueChance);
}

// Holds the details of the rating prompt. The switch for it is a separate key, rateGame inside
// "active".
void RateGame::describe(engine::Describe<RateGame>& d) {
  d.field("minStars", &RateGame::minStars).field("productName", &RateGame::productName)
      .field("getRateReward", &RateGame::getRateReward).field("rateRewardAmount", &RateGame::rateRewardAmount);
}

// One flag and one amount cover all three links; there is no reward per link.
void SocialLinks::describe(engine::Describe<SocialLinks>& d) {
  d.field("facebookLink", &SocialLinks::facebookLink).field("twitterLink", &SocialLinks::twitterLink)
      .field("instagramLink", &SocialLinks::instagramLink).field("getSocialReward", &SocialLinks::getSocialReward)
      .field("socialRewardAmount", &SocialLinks::socialRewardAmount);
}

void Settings::describe(engine::Describe<Settings>& d) { d.field("showLogs", &Settings::showLogs); }

// The key achievementStars is a list for a fixed array of three. A null in it leaves that slot
// empty without moving the others.
void Sprites::describe(engine::Describe<Sprites>& d) {
  d.field("achievementStars", &Sprites::achievementStars).field("challengeActive", &Sprites::challengeActive)
      .field("challengeComplete", &Sprites::challengeComplete).field("challengeReward", &Sprites::challengeReward);
}

// The list of messages is under "notificationList", singular, although its element type is
// NotificationsList. The achievements and challenges keys hold lists of records here, whereas the
// same keys inside "active" are flags.
void Data::describe(engine::Describe<Data>& d) {
  d.field("active", &Data::active).field("style", &Data::style).field("achievements", &Data::achievements)
      .field("challenges", &Data::challenges).field("leaderboards", &Data::leaderboards).field("gifts", &Data::gifts)
      .field("dailyGifts", &Data::dailyGifts).field("dailyGiftNotifications", &Data::dailyGiftNotifications)
      .field("reminderNotifications", &Data::reminderNotifications).field("notificationList", &Data::notificationList)
      .field("sounds", &Data::sounds).field("music", &Data::music).field("bonus", &Data::bonus)
      .field("rateGame", &Data::rateGame).field("socialLinks", &Data::socialLinks).field("settings", &Data::settings)
      .field("sprites", &Data::sprites);
}
