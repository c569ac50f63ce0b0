#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stop_token>

#include <opencv2/imgcodecs.hpp>

#include "ar/ar_test_support.h"
#include "ar/database_cache.h"
#include "ar/recognise.h"
#include "engine/base/log.h"
#include "engine/platform/platform.h"

namespace ar::test {
namespace {

bool logged(std::initializer_list<std::string> parts) {
  for (auto& line : engine::loggedLines()) {
    bool all = true;
    for (auto& p : parts) all = all && line.find(p) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// Two good pictures written to a folder, plus a fast extraction so each
// rebuild stays quick.
class Database : public ::testing::Test {
 protected:
  Database() {
    engine::clearLoggedLines();
    engine::setLogEcho(false);
    params.frontalFeatures = 800;
    params.tiltedFeatures = 300;
    for (int i = 0; i < 2; ++i) {
      auto p = dir.path / ("card_0" + std::to_string(i) + ".png");
      cv::imwrite(p.string(), makeStandInCard(i));
      targets.push_back({"card_0" + std::to_string(i), p, 1.0f});
    }
  }
  ~Database() override { engine::setLogEcho(true); }

  DatabaseLoad load() { return loadOrBuildDatabase(targets, params, dir.path / "cache"); }

  TempDir dir;
  ExtractionParams params;
  std::vector<ImageTarget> targets;
};

TEST_F(Database, SkipsMissingAndDamagedPicturesWithTheirPathAndLoadsTheOthers) {
  auto missing = dir.path / "card_07.png";
  auto damaged = dir.path / "card_08.png";
  std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\n not really a picture";
  targets.insert(targets.begin() + 1, {"card_07", missing, 1.0f});
  targets.push_back({"card_08", damaged, 1.0f});

  auto result = load();
  ASSERT_EQ(result.database->size(), 2);
  EXPECT_EQ(result.skipped, 2);
  EXPECT_TRUE(logged({missing.string(), "not found", "skipped"}));
  EXPECT_TRUE(logged({damaged.string(), "cannot be read", "skipped"}));

  // The others work.
  const auto& pic = standInPictures()[1];
  cv::Matx33d h = placementHomography({2.3, 10, 20, {0, 0}}, pic.bgr.size());
  cv::Mat frame = clutter(3);
  drawPicture(frame, pic.bgr, h);
  auto found = recognise(frame, result.database);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "card_01");
}

TEST_F(Database, ReadsItsCacheBackAndRebuildsWhenAPictureChanges) {
  auto first = load();
  EXPECT_FALSE(first.fromCache);
  ASSERT_TRUE(std::filesystem::exists(first.cacheFile));
  EXPECT_EQ(first.cacheFile.filename().string().rfind("ar-db-", 0), 0u);

  auto second = load();
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(second.cacheFile, first.cacheFile);
  EXPECT_EQ(second.database->featureCount(), first.database->featureCount());
  EXPECT_EQ(second.database->distinctiveCount(), first.database->distinctiveCount());
  // The canonical pictures come back with the features, as extraction made them.
  for (int t = 0; t < first.database->size(); ++t) {
    const auto &a = first.database->targets()[size_t(t)], &b = second.database->targets()[size_t(t)];
    EXPECT_EQ(b.target.picture, a.target.picture);
    EXPECT_EQ(b.pictureSize, a.pictureSize);
    EXPECT_EQ(cv::norm(a.grey, b.grey, cv::NORM_INF), 0) << t;
    EXPECT_EQ(cv::norm(a.colour, b.colour, cv::NORM_INF), 0) << t;
    EXPECT_EQ(b.pyramid.size(), a.pyramid.size());
  }

  // Another picture under the same name: another key, a fresh extraction.
  cv::imwrite(targets[1].picture.string(), makeStandInCard(5));
  auto third = load();
  EXPECT_FALSE(third.fromCache);
  EXPECT_NE(third.cacheFile, first.cacheFile);
}

TEST_F(Database, AStoppedBuildCachesNothingAndTheNextLoadExtractsAgain) {
  std::stop_source stop;
  stop.request_stop();
  auto abandoned = loadOrBuildDatabase(targets, params, dir.path / "cache", stop.get_token());
  EXPECT_TRUE(abandoned.cancelled);
  ASSERT_NE(abandoned.database, nullptr);
  EXPECT_TRUE(abandoned.database->empty());
  EXPECT_FALSE(std::filesystem::exists(abandoned.cacheFile));

  auto next = load();
  EXPECT_FALSE(next.cancelled);
  EXPECT_FALSE(next.fromCache);
  EXPECT_EQ(next.database->size(), 2);
}

TEST_F(Database, RebuildsATruncatedOrForeignCacheFile) {
  auto first = load();
  auto size = std::filesystem::file_size(first.cacheFile);
  struct Damage {
    const char* what;
    std::function<void(const std::filesystem::path&)> apply;
  };
  const std::vector<Damage> damages = {
      {"truncated", [&](auto& f) { std::filesystem::resize_file(f, size / 2); }},
      {"emptied", [&](auto& f) { std::filesystem::resize_file(f, 0); }},
      {"foreign", [&](auto& f) { std::ofstream(f, std::ios::binary | std::ios::trunc) << "some other program's file"; }},
      {"one byte flipped", [&](auto& f) {
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         io.seekp(std::streamoff(size / 3));
         io.put('\x5a');
       }},
  };
  for (auto& d : damages) {
    engine::clearLoggedLines();
    d.apply(first.cacheFile);
    auto again = load();
    EXPECT_FALSE(again.fromCache) << d.what;
    EXPECT_EQ(again.database->featureCount(), first.database->featureCount()) << d.what;
    EXPECT_TRUE(logged({first.cacheFile.string(), "rebuilding"})) << d.what;
    EXPECT_TRUE(load().fromCache) << d.what << ": the rebuilt file is good again";
  }
}

TEST_F(Database, TheDefaultCacheOutlivesTheQuitTimeCleanUp) {
  ::setenv("XDG_CACHE_HOME", (dir.path / "xdg").c_str(), 1);
  auto first = loadOrBuildDatabase(targets, params);
  EXPECT_FALSE(first.fromCache);
  EXPECT_EQ(first.cacheFile.parent_path(), dir.path / "xdg" / "tavi" / "features");
  engine::platform::clearCacheFolder();
  EXPECT_TRUE(std::filesystem::is_empty(engine::platform::cacheFolder()));
  auto second = loadOrBuildDatabase(targets, params);
  EXPECT_TRUE(second.fromCache) << "the features were extracted again after a quit";
  ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(Database, KeepsTheNewestFewFilesOfOtherKeys) {
  namespace fs = std::filesystem;
  auto folder = dir.path / "cache";
  fs::create_directories(folder);
  // Five files of other pictures or settings, oldest first, and a leftover
  // of a write interrupted long ago.
  auto now = fs::file_time_type::clock::now();
  std::vector<fs::path> others;
  for (int i = 0; i < 5; ++i) {
    others.push_back(databaseCacheFile(folder, 100 + i));
    std::ofstream(others.back()) << "old";
    fs::last_write_time(others.back(), now - std::chrono::hours(10 - i));
  }
  auto leftover = folder / "ar-db-0000000000000001.bin.tmp123";
  std::ofstream(leftover) << "half";
  fs::last_write_time(leftover, now - std::chrono::hours(5));
  std::ofstream(folder / "notes.txt") << "not ours";

  auto built = load();
  EXPECT_TRUE(fs::exists(built.cacheFile));
  EXPECT_TRUE(fs::exists(others[4]));
  EXPECT_TRUE(fs::exists(others[3]));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(fs::exists(others[size_t(i)])) << i;
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  EXPECT_TRUE(load().fromCache);
}

}  // namespace
}  // namespace ar::test
