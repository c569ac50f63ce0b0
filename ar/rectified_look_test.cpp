/*
 * Checks the second look at steep cards against drawn views whose true homography is known. Each
 * steep case draws a card over clutter, degrades the frame, spoils the true fit by a known shift
 * and turn, and expects fitRectified() to come back close to the truth. The other tests compare
 * the squeeze with the cosine of the tilt and feed frames of bare clutter, where no fit may be
 * reported.
 */
#include <cctype>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "ar/alignment.h"
#include "ar/ar_test_support.h"
#include "ar/detector.h"
#include "ar/rectified_look.h"

namespace ar::test {
namespace {

// Canonical pixels → frame pixels of `card` held at `placement`.
cv::Matx33d canonicalPlacement(int card, const Placement& placement) {
  const TargetModel& model = standInDatabase()->targets()[size_t(card)];
  // Read right to left: canonical pixels go back to picture pixels first, and only then through
  // the placement into the frame.
  return placementHomography(placement, model.pictureSize) * model.pictureToCanonical.inv();
}

std::array<cv::Point2f, 4> canonicalCorners(int card, const cv::Matx33d& canonicalToFrame) {
  return projectCorners(canonicalToFrame, standInDatabase()->targets()[size_t(card)].grey.size());
}

// Perspective adds its own stretch to the tilt's, so the card is held at 8.0, much farther than in
// the fit tests. Expected are about 1, 0.707 and 0.342.
TEST(RectifiedLook, SqueezeIsTheCosineOfTheTiltFarFromTheCamera) {
  const cv::Size canonical = standInDatabase()->targets()[0].grey.size();
  for (double tilt : {0.0, 45.0, 70.0}) {
    const double squeeze = squeezeAtCentre(canonicalPlacement(0, {8.0, tilt, 30, {0, 0}}), canonical);
    EXPECT_NEAR(squeeze, std::cos(tilt * CV_PI / 180), 0.03) << "tilt " << tilt;
  }
}

struct SteepCase {
  const char* what;
  int card;
  Placement placement;
  // The rough fit: the true one moved in the card's plane (canonical
  // pixels) and turned about the card's centre (degrees).
  cv::Point2d shift;
  double turn;
};

class RectifiedFitOfASteepCard : public ::testing::TestWithParam<SteepCase> {};

TEST_P(RectifiedFitOfASteepCard, PlacesTheCardFromARoughFit) {
  const SteepCase c = GetParam();
  const auto& pic = standInPictures()[size_t(c.card)];
  const TargetModel& model = standInDatabase()->targets()[size_t(c.card)];
  const cv::Matx33d truth = canonicalPlacement(c.card, c.placement);
  cv::Mat frame = clutter(40u + unsigned(c.card));
  drawPicture(frame, pic.bgr, placementHomography(c.placement, model.pictureSize));
  cv::RNG rng(3);
  degrade(frame, {0.6, 3.0, 0.9, 0.1, 80}, rng);
  cv::Mat grey;
  cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);

  const cv::Point2d mid(0.5 * model.grey.cols, 0.5 * model.grey.rows);
  const double a = c.turn * CV_PI / 180;
  // The rough fit turns about the card's centre, not its corner: toMid brings the centre to the
  // origin, turnShift rotates there and puts it back, moved by the shift. With no turn and a shift
  // of (14, -10), canonical (x, y) lands where the truth puts (x + 14, y - 10).
  const cv::Matx33d toMid(1, 0, -mid.x, 0, 1, -mid.y, 0, 0, 1);
  const cv::Matx33d turnShift(std::cos(a), -std::sin(a), mid.x + c.shift.x, std::sin(a), std::cos(a), mid.y + c.shift.y, 0, 0, 1);
  const cv::Matx33d rough = truth * turnShift * toMid;
  const auto expected = canonicalCorners(c.card, truth);
  // Keeps the case honest: the start must be more than 8 pixels off, so that ending under 4 shows
  // a real gain.
  ASSERT_GT(worstCornerError(canonicalCorners(c.card, rough), expected), 8.0) << "the rough fit should be off";

  RectifiedFit fit = fitRectified(grey, model, rough);
  ASSERT_TRUE(fit.ok) << fit.matches << " matches, " << fit.inliers << " inliers";
  EXPECT_LT(worstCornerError(canonicalCorners(c.card, fit.canonicalToFrame), expected), 4.0);
}

INSTANTIATE_TEST_SUITE_P(Poses, RectifiedFitOfASteepCard,
                         ::testing::Values(SteepCase{"65 degrees, shifted", 0, {2.4, 65, 30, {0, 0}}, {14, -10}, 0},
                                           SteepCase{"72 degrees, turned a little", 1, {2.2, 72, 120, {0.1, 0}}, {-8, 12}, 6},
                                           // The series' border fits as well turned half round.
                                           SteepCase{"68 degrees, upside down", 2, {2.3, 68, -40, {0, 0.1}}, {6, 6}, 180}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           // GoogleTest takes only letters, digits and underscores in these names:
                           // "65 degrees, shifted" becomes "65_degrees__shifted". Two cases must
                           // not become equal this way.
                           for (auto& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(RectifiedLook, FindsNoCardWhereThereIsNone) {
  const TargetModel& model = standInDatabase()->targets()[0];
  for (unsigned seed : {5u, 6u, 7u}) {
    cv::Mat grey;
    cv::cvtColor(clutter(seed), grey, cv::COLOR_BGR2GRAY);
    EXPECT_FALSE(fitRectified(grey, model, canonicalPlacement(0, {2.4, 68, double(seed) * 40, {0, 0}})).ok) << "seed " << seed;
  }
}

}  // namespace
}  // namespace ar::test
