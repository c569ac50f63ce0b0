/*
 * Checks the feature database from picture files to cache file and back, and the marking of
 * features that several cards share. The Database tests run loadOrBuildDatabase() on pictures in a
 * temporary folder: a first load extracts and writes the cache, and later loads of the same test
 * meet whatever file the steps before have left, so the order of loads matters. They tell a cache
 * hit from a rebuild by `fromCache` and by the captured log. The SharedFeatures tests need no
 * files: they work on made-up descriptors or on plain indices.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stop_token>
#include <thread>

#include <opencv2/imgcodecs.hpp>

#include "ar/ar_test_support.h"
#include "ar/database_cache.h"
#include "ar/recognise.h"
#include "engine/base/log.h"
#include "engine/platform/platform.h"

namespace ar::test {
namespace {

// True when a single log line contains every one of the parts; parts scattered over several lines
// do not count.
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
    // The captured log outlives a test, so it is emptied here, or logged() could match a line from
    // an earlier one.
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
  // A PNG signature followed by text: the file exists but cannot be decoded, which leads to
  // another log message than the missing file does.
  std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\n not really a picture";
  // The missing picture goes between the two good ones, so skipping it must not mix up the names
  // and features of those after it.
  targets.insert(targets.begin() + 1, {"card_07", missing, 1.0f});
  targets.push_back({"card_08", damaged, 1.0f});

  auto result = load();
  ASSERT_EQ(result.database->size(), 2);
  // Four targets less the two pictures that loaded.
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
    // Targets keep their order through the cache, so the same index means the same card on both
    // sides.
    const auto &a = first.database->targets()[size_t(t)], &b = second.database->targets()[size_t(t)];
    EXPECT_EQ(b.target.picture, a.target.picture);
    EXPECT_EQ(b.pictureSize, a.pictureSize);
    EXPECT_EQ(cv::norm(a.grey, b.grey, cv::NORM_INF), 0) << t;
    // The colour picture only while the appearance check looks at colour.
    ASSERT_EQ(a.colour.empty(), !TargetDatabase::keepsColour()) << t;
    ASSERT_EQ(b.colour.empty(), a.colour.empty()) << t;
    if (!a.colour.empty()) {
      EXPECT_EQ(cv::norm(a.colour, b.colour, cv::NORM_INF), 0) << t;
    }
    EXPECT_EQ(b.pyramid.size(), a.pyramid.size());
    EXPECT_EQ(b.pyramid[0].data, b.grey.data) << "the pyramid's first level is the grey picture, not a copy";
  }

  // Another picture under the same name: another key, a fresh extraction.
  cv::imwrite(targets[1].picture.string(), makeStandInCard(5));
  auto third = load();
  EXPECT_FALSE(third.fromCache);
  EXPECT_NE(third.cacheFile, first.cacheFile);
}

TEST_F(Database, AStoppedBuildCachesNothingAndTheNextLoadExtractsAgain) {
  for (int threads : {1, 3}) {
    std::stop_source stop;
    stop.request_stop();
    // The stop is requested before the load begins. The cache path is still filled in, because it
    // is worked out before the extraction, so the check below looks at the file that a finished
    // build would have written.
    auto abandoned = loadOrBuildDatabase(targets, params, dir.path / "cache", stop.get_token(), threads);
    EXPECT_TRUE(abandoned.cancelled) << threads;
    ASSERT_NE(abandoned.database, nullptr);
    EXPECT_TRUE(abandoned.database->empty()) << threads;
    EXPECT_FALSE(std::filesystem::exists(abandoned.cacheFile)) << threads;
  }
  // Stopped while the threads are extracting.
  std::stop_source stop;
  // The pause has to end while build() is still extracting, since a build that is already complete
  // has nothing left to abandon. The jthread joins when it is destroyed, before `stop`, which was
  // declared first.
  std::jthread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    stop.request_stop();
  });
  EXPECT_EQ(TargetDatabase::build(standInPictures(), params, stop.get_token(), 3), nullptr);

  auto next = load();
  EXPECT_FALSE(next.cancelled);
  // An extraction here shows that none of the abandoned loads left a cache file under this key.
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
  // Each damage meets a different barrier in readDatabaseCache(). A halved file fails the
  // checksum, as its last eight bytes are no longer the stored sum; an emptied one cannot be
  // mapped; the foreign text, at 25 bytes long enough for the size check, fails on the magic
  // bytes.
  const std::vector<Damage> damages = {
      {"truncated", [&](auto& f) { std::filesystem::resize_file(f, size / 2); }},
      {"emptied", [&](auto& f) { std::filesystem::resize_file(f, 0); }},
      {"foreign", [&](auto& f) { std::ofstream(f, std::ios::binary | std::ios::trunc) << "some other program's file"; }},
      {"one byte flipped", [&](auto& f) {
         // Opened for both reading and writing, so the rest of the content stays; writing alone
         // would truncate the file. A third of the way in lies well past the magic bytes, in the
         // part that the checksum covers.
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         io.seekp(std::streamoff(size / 3));
         io.put('\x5a');
       }},
  };
  for (auto& d : damages) {
    // Emptied for each damage, so the "rebuilding" line must come from this round.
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
  // No folder is given, so this load takes the default one, which the variable set above moves
  // into the temporary folder.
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
    // Set after the write, which would otherwise stamp the file with the present time. The ages
    // run from 10 hours for the first file to 6 for the last.
    fs::last_write_time(others.back(), now - std::chrono::hours(10 - i));
  }
  // Newer than the five others, so if it counted as a feature file it would take the place of one
  // that must stay. Its ".tmp" sets it apart, and at five hours it is past the one hour that
  // pruning grants a write in progress.
  auto leftover = folder / "ar-db-0000000000000001.bin.tmp123";
  std::ofstream(leftover) << "half";
  fs::last_write_time(leftover, now - std::chrono::hours(5));
  std::ofstream(folder / "notes.txt") << "not ours";

  auto built = load();
  EXPECT_TRUE(fs::exists(built.cacheFile));
  EXPECT_TRUE(fs::exists(others[4]));
  EXPECT_TRUE(fs::exists(others[3]));
  // Three files are kept, the new one included, which leaves room for the two newest others, 4 and
  // 3.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(fs::exists(others[size_t(i)])) << i;
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  EXPECT_TRUE(load().fromCache);
}

TEST_F(Database, TheNumberOfThreadsDoesNotChangeTheDatabase) {
  auto one = TargetDatabase::build(standInPictures(), params, {}, 1);
  auto several = TargetDatabase::build(standInPictures(), params, {}, 3);
  ASSERT_TRUE(one && several);
  ASSERT_EQ(several->size(), one->size());
  // Without this, two databases with nothing marked distinctive would pass the comparison below.
  EXPECT_GT(one->distinctiveCount(), 0);
  for (int t = 0; t < one->size(); ++t) {
    const auto &a = one->targets()[size_t(t)].features, &b = several->targets()[size_t(t)].features;
    EXPECT_EQ(b.points, a.points) << t;
    EXPECT_EQ(b.distinctive, a.distinctive) << t;
    EXPECT_EQ(cv::norm(a.descriptors, b.descriptors, cv::NORM_HAMMING), 0) << t;
  }
}

// A series of `count` cards whose features are random but for two kinds:
// one design feature at the same place on every card, and chance
// neighbours: each feature has a near copy on each other card with a small
// probability, as unrelated pictures now and then share a detail.
struct SyntheticSeries {
  // Entry t of both vectors belongs to card t.
  std::vector<TargetFeatures> features;
  std::vector<cv::Mat> canonical;
  int own = 40;  // features 1..own of each card are its own; 0 is the design
};

SyntheticSeries syntheticSeries(int count, double chance, unsigned seed) {
  std::mt19937 gen(seed);
  auto randomRow = [&] {
    cv::Mat r(1, 32, CV_8U);
    for (int b = 0; b < 32; ++b) r.at<std::uint8_t>(b) = std::uint8_t(gen());
    return r;
  };
  // The clone is needed because copying a cv::Mat shares its data, and the flips would reach the
  // source row. The same bit may be drawn twice and flip back, so `bits` is the most that can
  // differ: 4 draws change 4, 2 or 0 bits.
  auto flipped = [&](cv::Mat r, int bits) {
    r = r.clone();
    for (int i = 0; i < bits; ++i) {
      int bit = int(gen() % 256);
      r.at<std::uint8_t>(bit / 8) ^= std::uint8_t(1 << (bit % 8));
    }
    return r;
  };
  auto add = [](TargetFeatures& f, const cv::Mat& row, cv::Point2f at) {
    f.points.push_back(at);
    f.sizes.push_back(31);
    f.descriptors.push_back(row);
  };
  SyntheticSeries s;
  const cv::Mat design = randomRow();
  s.features.resize(size_t(count));
  for (int t = 0; t < count; ++t) {
    auto& f = s.features[size_t(t)];
    f.descriptors = cv::Mat(0, 32, CV_8U);
    // Index 0 on every card. Each copy is at most 2 bits from the original, so any two cards'
    // copies differ by at most 4.
    add(f, flipped(design, 2), {40, 40});
    for (int i = 0; i < s.own; ++i) add(f, randomRow(), {float(20 + 7 * i), 120});
    cv::Mat noise(160, 320, CV_8U);
    cv::randu(noise, 0, 256);
    s.canonical.push_back(noise);
  }
  // Copies are appended after a card's own features, so indices 0 to `own` keep their meaning
  // while the series is being filled.
  std::bernoulli_distribution copied(chance);
  for (int t = 0; t < count; ++t)
    for (int i = 1; i <= s.own; ++i)
      for (int u = 0; u < count; ++u)
        if (u != t && copied(gen)) add(s.features[size_t(u)], flipped(s.features[size_t(t)].descriptors.row(i), 4), {300, 20});
  // Done last, when the copies are in, so there is one flag per feature. All start as distinctive,
  // and markSharedFeatures() clears those it finds shared.
  for (auto& f : s.features) f.distinctive.assign(f.points.size(), 1);
  return s;
}

TEST(SharedFeatures, AChanceNeighbourIsNotDesignHoweverLargeTheSeries) {
  ExtractionParams params;
  // A small series compares every card with all the others; a large one
  // with as many: its cards keep as much of their own as the small one's.
  const int small = params.sharedSample + 1;
  struct Case {
    int cards;
    int threads;
  };
  // Negative until the first case has run; the small series must therefore come first, as the
  // others are measured against it.
  double smallShare = -1;
  for (Case c : {Case{small, 1}, Case{150, 1}, Case{150, 3}}) {
    SyntheticSeries s = syntheticSeries(c.cards, 0.006, 7);
    markSharedFeatures(s.features, s.canonical, params, {}, c.threads);
    int own = 0, design = 0;
    for (auto& f : s.features) {
      design += f.distinctive[0] == 0;
      for (int i = 1; i <= s.own; ++i) own += f.distinctive[size_t(i)];
    }
    EXPECT_EQ(design, c.cards) << c.cards << " cards: the design feature is shared on every card";
    const double share = double(own) / (c.cards * s.own);
    if (smallShare < 0) smallShare = share;
    // With 149 other cards and a chance of 0.006, a feature has no copy anywhere with probability
    // 0.994^149, about 0.41. Comparing each card with the whole series could thus push the share
    // below this limit.
    EXPECT_GT(share, 0.6) << c.cards << " cards";
    EXPECT_NEAR(share, smallShare, 0.1) << c.cards << " cards keep their own features as " << small << " do";
  }
}

TEST(SharedFeatures, TheSampleSpreadsOverTheSeriesAndHoldsAllOfASmallOne) {
  struct Case {
    int count, sample;
    std::vector<int> expected;
  };
  // The picks lie at i * count / sample, rounded down: 10 cards and a sample of 4 give 0, 2.5, 5
  // and 7.5, so 0, 2, 5 and 7. A sample of 0 still yields one card, and an empty series none.
  const std::vector<Case> cases = {
      {5, 35, {0, 1, 2, 3, 4}},
      {3, 3, {0, 1, 2}},
      {10, 4, {0, 2, 5, 7}},
      {1000, 2, {0, 500}},
      {4, 0, {0}},
      {0, 10, {}},
  };
  for (auto& c : cases) EXPECT_EQ(sharedSampleTargets(c.count, c.sample), c.expected) << c.count << " of " << c.sample;
}

}  // namespace
}  // namespace ar::test
