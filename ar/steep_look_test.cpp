#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "ar/ar_test_support.h"
#include "ar/database_cache.h"
#include "ar/detector.h"
#include "ar/steep_look.h"

namespace ar::test {
namespace {

// A tilt of 0 turns the steepest views off; the other extraction settings keep their defaults.
ExtractionParams withoutSteepestViews() {
  ExtractionParams p;
  p.steeperTiltDegrees = 0;
  return p;
}

// The stand-in cards with and without the steepest training views.
std::shared_ptr<const TargetDatabase> steepDatabase() {
  // A function-local static, so the costly build runs once, when a test first asks for it.
  static const std::shared_ptr<const TargetDatabase> db = TargetDatabase::build(standInPictures());
  return db;
}
std::shared_ptr<const TargetDatabase> plainDatabase() {
  static const std::shared_ptr<const TargetDatabase> db = TargetDatabase::build(standInPictures(), withoutSteepestViews());
  return db;
}

TEST(SteepLook, TheSteepestViewsLeaveTheIdentityVoteAndTheSharedDesignAsTheyWere) {
  const auto &steep = *steepDatabase(), &plain = *plainDatabase();
  EXPECT_GT(steep.featureCount(), plain.featureCount());
  EXPECT_EQ(steep.distinctiveCount(), plain.distinctiveCount());
  EXPECT_EQ(steep.designFeatures(), plain.designFeatures());
  for (int t = 0; t < steep.size(); ++t) {
    const auto &a = steep.targets()[size_t(t)].features, &b = plain.targets()[size_t(t)].features;
    // The plain database's rows are expected as a prefix of the steep one's, so steep features
    // must be appended after the ordinary ones for these comparisons to hold.
    const int common = b.descriptors.rows;
    ASSERT_GT(a.descriptors.rows, common) << t;
    // The same features first, told apart from the others as before.
    EXPECT_EQ(std::vector<std::uint8_t>(a.distinctive.begin(), a.distinctive.begin() + common), b.distinctive) << t;
    // Without steep views the flags are an empty vector, not a row of zeros.
    EXPECT_TRUE(b.steepOnly.empty()) << t;
    ASSERT_EQ(a.steepOnly.size(), a.points.size()) << t;
    // The flagged count equals the number of extra rows: 500 rows against 420 would need exactly
    // 80 flags.
    EXPECT_EQ(std::count(a.steepOnly.begin(), a.steepOnly.end(), 1), a.descriptors.rows - common) << t;
  }
  const SteepIndex index(steep);
  ASSERT_FALSE(index.empty());
  // Walks the whole index to check that its entry numbers still lead to distinctive steep
  // features, which fails if entries and descriptors fall out of step.
  for (int e = 0; e < index.index().size(); ++e) {
    const auto& f = steep.targets()[size_t(index.target(e))].features;
    ASSERT_TRUE(steepLookOnly(f, index.feature(e)) && f.distinctive[size_t(index.feature(e))]) << e;
  }
  EXPECT_TRUE(SteepIndex(plain).empty());
}

TEST(SteepLook, TheCacheKeepsWhichFeaturesAreTheSteepLooks) {
  TempDir dir;
  const auto file = dir.path / "db.bin";
  std::string error;
  // The same key, 42, is used for writing and reading. The targets are passed to the reader
  // separately, and only the models come back from the file.
  ASSERT_TRUE(writeDatabaseCache(file, 42, *steepDatabase(), error)) << error;
  std::vector<ImageTarget> targets;
  for (auto& p : standInPictures()) targets.push_back(p.target);
  std::vector<TargetModel> models;
  ASSERT_TRUE(readDatabaseCache(file, 42, targets, models, error)) << error;
  for (size_t t = 0; t < models.size(); ++t) EXPECT_EQ(models[t].features.steepOnly, steepDatabase()->targets()[t].features.steepOnly) << t;
}

struct SteepView {
  const char* what;
  int card;
  Placement placement;
};

class SteepLookFinds : public ::testing::TestWithParam<SteepView> {};

// Cards held at 70–73°, too squeezed for the ordinary look's features.
TEST_P(SteepLookFinds, ACardTheOrdinaryLookMisses) {
  const SteepView c = GetParam();
  const auto& pic = standInPictures()[size_t(c.card)];
  const cv::Matx33d h = placementHomography(c.placement, pic.bgr.size());
  cv::Mat frame = clutter(60u + unsigned(c.card));
  drawPicture(frame, pic.bgr, h);
  // A fixed seed keeps the noise the same from run to run. The values are blur 0.6, noise 3, gain
  // 0.9, gradient 0.1 and JPEG quality 80.
  cv::RNG rng(3);
  degrade(frame, {0.6, 3.0, 0.9, 0.1, 80}, rng);

  DetectorParams without;
  // Zero votes makes steepCandidates return at once. The card must then be missed, or finding it
  // below would prove nothing about the steep look.
  without.steepLook.minVotes = 0;
  EXPECT_TRUE(Detector(steepDatabase(), without).detect(frame).empty()) << "the fixture should need the steep look";
  const auto found = Detector(steepDatabase()).detect(frame);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].target, c.card);
  // The pose is checked too: the worst corner must lie less than 6 pixels from where the card was
  // drawn.
  EXPECT_LT(worstCornerError(found[0].corners, placedCorners(h, pic.bgr.size())), 6.0);
}

INSTANTIATE_TEST_SUITE_P(Poses, SteepLookFinds,
                         ::testing::Values(SteepView{"73 degrees", 0, {3.0, 73, 0, {0, 0}}},
                                           SteepView{"73 degrees, turned", 3, {3.0, 73, 60, {0, 0}}},
                                           SteepView{"70 degrees", 3, {3.0, 70, 0, {0, 0}}}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           // GoogleTest names allow only letters, digits and underscores, so "73
                           // degrees, turned" becomes "73_degrees__turned". Labels must still
                           // differ after this replacement.
                           for (auto& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Guards against false finds: the extra lookup gives background texture another chance to match.
TEST(SteepLook, ReportsNothingInClutter) {
  Detector detector(steepDatabase());
  for (unsigned seed : {5u, 6u, 7u, 8u}) EXPECT_TRUE(detector.detect(clutter(seed)).empty()) << "seed " << seed;
}

}  // namespace
}  // namespace ar::test
