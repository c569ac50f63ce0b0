// The alignment through a fitted smear costs tens of milliseconds and fails
// on clutter: it is made only where the card's picture, smeared so, already
// looks like the frame under the candidate's rough fit.

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "ar/appearance.h"
#include "ar/ar_test_support.h"
#include "ar/detector.h"
#include "ar/synthetic_view.h"

namespace ar::test {
namespace {

// The smeared stand-in card 1, its rough fit off by `off`, against the same
// clutter smeared the same way without the card. On the card, the smear
// fitted at the rough fit is worth following at the detector's threshold;
// on the clutter alone, the same smear is not (and below −1 it always is).
TEST(SmearGate, AFittedSmearIsFollowedOnTheSmearedCardAndNotOnClutter) {
  struct Case {
    double length, angle;
    cv::Point2f off;
  };
  const Case cases[] = {{28, 140, {8, 5}}, {24, 40, {-7, -6}}, {28, 140, {14, 7}}, {24, 40, {-13, -7}}};
  const AppearanceModel& appearance = standInDatabase()->appearance();
  const float threshold = DetectorParams{}.smearFollowLikeness;
  const int target = 1;
  for (const Case& c : cases) {
    const SmearedCard card = smearedCard(c.length, c.angle, c.off);
    const cv::Size canonical = card.model.grey.size();
    const cv::Point2f smear = appearance.smearAt(card.pyramid, card.start, target, canonical, true);
    ASSERT_NE(smear, cv::Point2f()) << c.length << " px: no smear fitted, the fixture tests nothing";
    EXPECT_TRUE(smearWorthFollowing(appearance, card.pyramid, card.start, target, canonical, smear, threshold)) << c.length << " px";

    cv::Mat frame = clutter(5), grey;
    cv::RNG rng(3);
    degrade(frame, {0.3, 3.0, 0.9, 0.1, 80, c.length, c.angle}, rng);
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    const auto bare = greyPyramid(grey, 4);
    EXPECT_FALSE(smearWorthFollowing(appearance, bare, card.start, target, canonical, smear, threshold)) << c.length << " px, clutter";
    EXPECT_TRUE(smearWorthFollowing(appearance, bare, card.start, target, canonical, smear, -2.f)) << c.length << " px, always";
  }
}

}  // namespace
}  // namespace ar::test
