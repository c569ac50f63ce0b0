// The configuration record: what a new one holds and what a complete asset
// file gives.

#include "shell/data.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/test_files.h"
#include "engine/audio/audio_system.h"
#include "engine/files/resources.h"
#include "engine/render/texture.h"
#include "shell/shell_types.h"

namespace {

namespace fs = std::filesystem;

using engine::test::TempDir;

// A 4 x 4 picture of one colour.
void writePicture(const fs::path& file) {
  // Writing does not create missing folders. An existing folder is no error, so two pictures can
  // go into the same one.
  fs::create_directories(file.parent_path());
  // This format keeps the bytes in the order red, green, blue, alpha on any machine.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  // A fatal assertion ends only this helper, not the test that called it; it also requires the
  // function to return void.
  ASSERT_NE(s, nullptr) << SDL_GetError();
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// A tenth of a second of 16-bit mono silence at 8000 samples a second.
void writeSound(const fs::path& file) {
  fs::create_directories(file.parent_path());
  // 800 samples at 8000 a second last 0.1 s, and at two bytes each they take 1600 bytes.
  const std::uint32_t rate = 8000, samples = 800, dataBytes = samples * 2;
  std::string b;
  auto u32 = [&](std::uint32_t v) {
    // WAV numbers are stored lowest byte first: 8000 is 0x1F40, so it is written as 40 1F 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
  };
  b += "RIFF";
  // The size counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36. With 1600 bytes of samples the value is 1636.
  u32(36 + dataBytes);
  // Two four-letter marks in a row; the space after "fmt" belongs to the second.
  b += "WAVEfmt ";
  // Length of the format chunk's body, that is, the six fields from here to the bit depth: 2 + 2 +
  // 4 + 4 + 2 + 2.
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  // Bytes per second: 8000 samples of two bytes, one channel, make 16000.
  u32(rate * 2);
  // Bytes for one sample across all channels, then below it the bits per sample. Both must agree
  // with the byte rate above.
  u16(2);
  u16(16);
  b += "data";
  u32(dataBytes);
  // Samples of this depth are signed, so zero bytes are silence.
  b.append(dataBytes, '\0');
  // Binary mode stops newline translation from altering the samples. The temporary stream closes
  // at the end of the statement, so the file is complete when the helper returns.
  std::ofstream(file, std::ios::binary) << b;
}

TEST(DataRecord, ANewRecordHasEmptyListsAndThreeEmptyStarSprites) {
  Data d;
  EXPECT_TRUE(d.achievements.empty());
  EXPECT_TRUE(d.challenges.empty());
  EXPECT_TRUE(d.notificationList.empty());
  EXPECT_TRUE(d.dailyGifts.dailyRewardAmount.empty());
  EXPECT_TRUE(d.music.gameMusic.empty());
  // The star sprites are a fixed array, so unlike the lists above they have a size from the start,
  // with each slot empty.
  ASSERT_EQ(d.sprites.achievementStars.size(), 3u);
  for (auto& star : d.sprites.achievementStars) EXPECT_FALSE(star);
  EXPECT_EQ(d.socialLinks.facebookLink, "");
  EXPECT_EQ(d.socialLinks.twitterLink, "");
  EXPECT_EQ(d.socialLinks.instagramLink, "");
  EXPECT_FALSE(d.active.rateGame);
  EXPECT_EQ(d.rateGame.minStars, 0);

  NotificationsList n("Zoro Reru", "Ta voiture t'attend !");
  EXPECT_EQ(n.title, "Zoro Reru");
  EXPECT_EQ(n.message, "Ta voiture t'attend !");
}

TEST(DataRecord, ACompleteAssetFileReadsEverySubRecord) {
  // The record type and the picture and sound file types are registered before loading, since the
  // asset refers to both kinds of file.
  registerShellTypes();
  engine::registerPictureFiles();
  engine::AudioSystem::registerFileTypes();
  TempDir dir;
  // The resource root is shared by the whole process. The guard saves it on construction and puts
  // it back on any exit from the test, including a failed assertion. Being declared after the
  // directory, it is destroyed first, so the root is restored before the directory goes.
  struct RootGuard {
    fs::path saved = engine::Resources::root();
    ~RootGuard() { engine::Resources::setRoot(saved); }
  } guard;
  writePicture(dir.path() / "Pictures" / "star.png");
  writePicture(dir.path() / "Pictures" / "badge.png");
  writeSound(dir.path() / "Sounds" / "click.wav");
  fs::create_directories(dir.path() / "Data");
  // Neighbouring flags in "active" have opposite values, so a key bound to the member next to it
  // would give a wrong result. Null sprites and sounds are mixed with real paths to cover both
  // cases. The stream closes at the end of the statement, before the load.
  std::ofstream(dir.path() / "Data" / "Data.json") << R"({"type": "Data",
    "active": {"achievements": true, "challenges": false, "gifts": true, "dailyGift": false, "textures": true,
               "leaderboard": false, "dailyGiftNotifications": true, "reminderNotifications": false, "sounds": true,
               "music": false, "rateGame": true, "share": false, "facebook": true, "twitter": false, "instagram": true},
    "style": {"boldFont": "DejaVuSans-Bold", "regularFont": "DejaVuSans"},
    "achievements": [
      {"name": "Premier but", "active": "Pictures/star", "completed": "Pictures/badge", "description": "Marque un but",
       "stars": 1, "scoreToReach": 10, "saveScore": true},
      {"name": "Collection", "active": null, "completed": null, "description": "", "stars": 3, "scoreToReach": 35,
       "saveScore": false}],
    "challenges": [{"image": "Pictures/badge", "name": "Course", "description": "Roule 500 m", "score": 500,
                    "giveReward": true, "reward": 20}],
    "leaderboards": {"privateCode": "priv", "publicCode": "pub", "scoreAmount": 10},
    "gifts": {"rewardAmount": 50, "durationInMinutes": 60, "showDoubleReward": true, "showAdReward": false},
    "dailyGifts": {"rewardTimeout": 24, "doubleAdReward": false, "loopReward": true, "dailyRewardAmount": [10, 20, 30]},
    "dailyGiftNotifications": {"title": "Ton cadeau", "message": "Reviens jouer"},
    "reminderNotifications": {"timeout": 48, "random": true},
    "notificationList": [{"title": "A", "message": "a"}, {"title": "B", "message": "b"}],
    "sounds": {"buttonClick": "Sounds/click", "carSwitchLane": null, "carJump": null, "carCrash": null, "carHonk": null,
               "carBoost": null, "pickup": "Sounds/click", "reward": null, "unlocked": null, "completed": null},
    "music": {"gameMusic": ["Sounds/click", "Sounds/click"], "menuMusic": "Sounds/click", "pauseMusic": null,
              "loopSong": true, "shuffleSongs": true},
    "bonus": {"bonusChance": 10, "coinsToGetBonus": 100, "continueChance": 5},
    "rateGame": {"minStars": 4, "productName": "fr.tavi.cartes", "getRateReward": true, "rateRewardAmount": 100},
    "socialLinks": {"facebookLink": "https://f.example", "twitterLink": "https://t.example",
                    "instagramLink": "https://i.example", "getSocialReward": true, "socialRewardAmount": 15},
    "settings": {"showLogs": true},
    "sprites": {"achievementStars": ["Pictures/star", null, "Pictures/badge"], "challengeActive": "Pictures/star",
                "challengeComplete": null, "challengeReward": "Pictures/badge"}
  })";
  engine::Resources::setRoot(dir.path());
  std::shared_ptr<const Data> d;
  // An exception from loading is turned into a test failure that shows its message. The pointer is
  // declared outside the block so that the checks below can use it.
  try {
    // The path is relative to the root and has no extension; the file behind it is Data/Data.json.
    d = engine::Resources::load<Data>("Data/Data");
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  ASSERT_NE(d, nullptr);

  EXPECT_TRUE(d->active.achievements);
  EXPECT_TRUE(d->active.rateGame);
  EXPECT_TRUE(d->active.instagram);
  EXPECT_FALSE(d->active.music);
  EXPECT_EQ(d->style.boldFont, "DejaVuSans-Bold");
  ASSERT_EQ(d->achievements.size(), 2u);
  EXPECT_EQ(d->achievements[0].name, "Premier but");
  // Fatal, because the next check dereferences the sprite. The width of 4 shows that the picture
  // written above was really loaded.
  ASSERT_TRUE(d->achievements[0].active);
  EXPECT_EQ(d->achievements[0].active->texture()->width(), 4);
  // The reference keeps the path from the asset file beside the loaded sprite.
  EXPECT_EQ(d->achievements[0].completed.path, "Pictures/badge");
  EXPECT_EQ(d->achievements[0].scoreToReach, 10);
  EXPECT_TRUE(d->achievements[0].saveScore);
  // This entry has null for its sprite, which reads as an empty reference and not as an error.
  EXPECT_FALSE(d->achievements[1].active);
  EXPECT_EQ(d->achievements[1].stars, 3);
  ASSERT_EQ(d->challenges.size(), 1u);
  EXPECT_EQ(d->challenges[0].image.path, "Pictures/badge");
  EXPECT_EQ(d->challenges[0].reward, 20);
  EXPECT_EQ(d->leaderboards.publicCode, "pub");
  EXPECT_EQ(d->gifts.durationInMinutes, 60);
  EXPECT_TRUE(d->gifts.showDoubleReward);
  EXPECT_EQ(d->dailyGifts.dailyRewardAmount, (std::vector<int>{10, 20, 30}));
  EXPECT_TRUE(d->dailyGifts.loopReward);
  EXPECT_EQ(d->dailyGiftNotifications.message, "Reviens jouer");
  EXPECT_TRUE(d->reminderNotifications.random);
  ASSERT_EQ(d->notificationList.size(), 2u);
  EXPECT_EQ(d->notificationList[1].title, "B");
  ASSERT_TRUE(d->sounds.buttonClick);
  // 800 samples / 8000 per second = 0.1 s; the small tolerance allows for floating-point rounding.
  EXPECT_NEAR(d->sounds.buttonClick->length(), 0.1, 1e-6);
  EXPECT_TRUE(d->sounds.pickup);
  EXPECT_FALSE(d->sounds.carCrash);
  // Both entries name the same file, and the list still keeps two.
  EXPECT_EQ(d->music.gameMusic.size(), 2u);
  EXPECT_TRUE(d->music.menuMusic);
  EXPECT_FALSE(d->music.pauseMusic);
  EXPECT_TRUE(d->music.shuffleSongs);
  EXPECT_EQ(d->bonus.continueChance, 5);
  EXPECT_EQ(d->rateGame.minStars, 4);
  EXPECT_EQ(d->rateGame.productName, "fr.tavi.cartes");
  EXPECT_TRUE(d->rateGame.getRateReward);
  EXPECT_EQ(d->rateGame.rateRewardAmount, 100);
  EXPECT_EQ(d->socialLinks.instagramLink, "https://i.example");
  EXPECT_EQ(d->socialLinks.socialRewardAmount, 15);
  EXPECT_TRUE(d->settings.showLogs);
  EXPECT_TRUE(d->sprites.achievementStars[0]);
  // The null in the middle keeps its place, so the badge stays at index 2 and does not move up to
  // 1.
  EXPECT_FALSE(d->sprites.achievementStars[1]);
  EXPECT_EQ(d->sprites.achievementStars[2].path, "Pictures/badge");
  EXPECT_TRUE(d->sprites.challengeActive);
  EXPECT_FALSE(d->sprites.challengeComplete);
  EXPECT_TRUE(d->sprites.challengeReward);
}

}  // namespace
