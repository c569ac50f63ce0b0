// A camera's motion smear: smearing a picture along a line, finding the
// line's direction in a smeared picture, carrying it through a homography,
// and placing a smeared card with its picture smeared alike.

#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "ar/alignment.h"
#include "ar/appearance.h"
#include "ar/ar_test_support.h"
#include "ar/motion_smear.h"

namespace ar::test {
namespace {

cv::Point2f along(double length, double degrees) {
  const double a = degrees * CV_PI / 180;
  return {float(length * std::cos(a)), float(length * std::sin(a))};
}

// Degrees between two undirected lines.
double linesApart(double a, double b) {
  double d = std::fmod(std::abs(a - b), 180.0);
  return std::min(d, 180 - d);
}

TEST(MotionSmear, APointIsSpreadEvenlyAlongTheLine) {
  const cv::Point2f smears[] = {{10, 0}, {0, 10}, {8, 6}, {-6, 8}, {3, -9}, {20, 3}};
  for (const cv::Point2f s : smears) {
    cv::Mat point(90, 70, CV_32F, cv::Scalar(0));
    point.at<float>(45, 35) = 1000;
    const cv::Mat out = smeared(point, s);
    const cv::Moments m = cv::moments(out);
    const double length = std::hypot(s.x, s.y);
    const cv::Point2d dir(s.x / length, s.y / length);
    // The spread along the line and across it (a box of the smear's length: length²/12).
    const double xx = m.mu20 / m.m00, yy = m.mu02 / m.m00, xy = m.mu11 / m.m00;
    const double lengthwise = dir.x * dir.x * xx + 2 * dir.x * dir.y * xy + dir.y * dir.y * yy;
    const double crosswise = dir.y * dir.y * xx - 2 * dir.x * dir.y * xy + dir.x * dir.x * yy;
    EXPECT_NEAR(m.m00, 1000, 1) << s;
    EXPECT_NEAR(m.m10 / m.m00, 35, 0.05) << s;
    EXPECT_NEAR(m.m01 / m.m00, 45, 0.05) << s;
    EXPECT_NEAR(lengthwise, length * length / 12, 0.1 * length * length / 12 + 0.3) << s;
    EXPECT_LT(crosswise, 0.4) << s;
  }
  cv::Mat grey(20, 20, CV_8U, cv::Scalar(7));
  EXPECT_EQ(cv::norm(smeared(grey, {0.5f, 0.2f}), cv::Mat(20, 20, CV_32F, cv::Scalar(7)), cv::NORM_INF), 0) << "under a pixel: unchanged";
}

// A picture of rectangles of every size and grey.
cv::Mat rectangles(unsigned seed) {
  cv::RNG rng(seed);
  cv::Mat out(134, 96, CV_32F, cv::Scalar(120));
  for (int i = 0; i < 60; ++i)
    cv::rectangle(out, cv::Rect(rng.uniform(-10, 96), rng.uniform(-10, 134), rng.uniform(3, 30), rng.uniform(3, 30)),
                  cv::Scalar(rng.uniform(0, 255)), -1);
  return out;
}

TEST(MotionSmear, ASmearsDirectionIsTheOneThePictureChangesLeastAlong) {
  const double angles[] = {0, 30, 75, 90, 135, 160};
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const cv::Mat picture = rectangles(seed);
    const SmearDirection sharp = smearDirection(picture);
    EXPECT_GT(sharp.evenness, 0.5) << "seed " << seed;
    for (double a : angles) {
      const SmearDirection d = smearDirection(smeared(picture, along(14, a)));
      EXPECT_LT(linesApart(d.radians * 180 / CV_PI, a), 12) << "seed " << seed << ", " << a << "°";
      EXPECT_LT(d.evenness, 0.7 * sharp.evenness) << "seed " << seed << ", " << a << "°";
    }
    cv::Mat defocused;
    cv::GaussianBlur(picture, defocused, {0, 0}, 3);
    EXPECT_GT(smearDirection(defocused).evenness, 0.5) << "a defocus is no smear; seed " << seed;
  }
}

// A picture of rectangles, larger than the smear's longest reach.
cv::Mat scene(unsigned seed) {
  cv::RNG rng(seed);
  cv::Mat out(200, 240, CV_32F, cv::Scalar(120));
  for (int i = 0; i < 150; ++i)
    cv::rectangle(out, cv::Rect(rng.uniform(-10, 240), rng.uniform(-10, 200), rng.uniform(3, 40), rng.uniform(3, 40)),
                  cv::Scalar(rng.uniform(0, 255)), -1);
  return out;
}

TEST(MotionSmear, AFramesSmearIsMeasuredWholeFromThePicture) {
  const struct {
    double length, angle;
  } cases[] = {{8, 0}, {12, 90}, {16, 30}, {20, 135}, {26, 160}, {32, 75}};
  for (unsigned seed = 1; seed <= 2; ++seed)
    for (auto& c : cases) {
      const cv::Point2f measured = smearOf(smeared(scene(seed), along(c.length, c.angle)), 4, 40);
      const double length = std::hypot(measured.x, measured.y), angle = std::atan2(measured.y, measured.x) * 180 / CV_PI;
      EXPECT_NEAR(length, c.length, 0.08 * c.length + 0.5) << "seed " << seed << ", " << c.length << " px at " << c.angle << "°";
      EXPECT_LT(linesApart(angle, c.angle), 5) << "seed " << seed << ", " << c.length << " px at " << c.angle << "°";
    }
  EXPECT_EQ(smearOf(cv::Mat(30, 30, CV_8U, cv::Scalar(9)), 4, 40), cv::Point2f()) << "too small for the lengths asked";
  EXPECT_EQ(smearOf(cv::Mat(200, 240, CV_8U, cv::Scalar(9)), 4, 40), cv::Point2f()) << "flat";
}

TEST(MotionSmear, UndoingASmearBringsBackThePicturesEdges) {
  cv::RNG rng(5);
  for (const cv::Point2f s : {along(14, 20), along(24, 100), along(30, 145)}) {
    cv::Mat sharp, blurred, noise(200, 240, CV_32F);
    scene(4).convertTo(sharp, CV_8U);
    rng.fill(noise, cv::RNG::NORMAL, 0, 3);
    cv::Mat f = smeared(sharp, s) + noise;
    f.convertTo(blurred, CV_8U);
    const cv::Mat back = unsmeared(blurred, s, 0.02f);
    ASSERT_EQ(back.type(), CV_8U);
    ASSERT_EQ(back.size(), sharp.size());
    // The edges' strength, and how far from the sharp picture, inside.
    auto edges = [](const cv::Mat& m) {
      cv::Mat g;
      cv::Laplacian(m, g, CV_32F);
      return cv::norm(g, cv::NORM_L1);
    };
    const cv::Rect inner(20, 20, 200, 160);
    EXPECT_GT(edges(back(inner)), 1.5 * edges(blurred(inner))) << s;
    EXPECT_LT(cv::norm(back(inner), sharp(inner), cv::NORM_L1), 0.8 * cv::norm(blurred(inner), sharp(inner), cv::NORM_L1)) << s;
  }
}

TEST(MotionSmear, ASmearIsCarriedThroughAHomographyByItsLocalScaleAndTurn) {
  const double a = 30 * CV_PI / 180;
  const cv::Matx33d turnAndScale(2 * std::cos(a), -2 * std::sin(a), 40, 2 * std::sin(a), 2 * std::cos(a), -7, 0, 0, 1);
  const cv::Point2f out = mapSmear(turnAndScale, {10, 20}, {5, 0});
  EXPECT_NEAR(out.x, 10 * std::cos(a), 1e-4);
  EXPECT_NEAR(out.y, 10 * std::sin(a), 1e-4);
  // Under perspective, farther parts of the card look smaller, and so does a smear there.
  const cv::Matx33d perspective(1, 0, 0, 0, 1, 0, 0.002, 0, 1);
  EXPECT_GT(cv::norm(mapSmear(perspective, {0, 0}, {10, 0})), cv::norm(mapSmear(perspective, {300, 0}, {10, 0})));
}

// The smeared stand-in card of the coarse alignment's test, its features'
// fit some 35–50 px off: without the smear the alignment fails or stops
// short; with the picture smeared alike, each level starting from where
// the coarser one ended, the card is placed within a few pixels. (A fit
// that far off along the smear's own direction is not recovered.)
TEST(MotionSmear, ASmearedCardIsPlacedFromFarWithItsPictureSmearedAlike) {
  struct Case {
    double length, angle;
    cv::Point2f offFrom;  // the fit's error, frame pixels
  };
  const Case cases[] = {{20, 10, {38, -30}}, {28, 140, {30, 16}}, {24, 40, {-36, -22}}, {22, 70, {-30, 24}}};
  for (const Case& c : cases) {
    const SmearedCard card = smearedCard(c.length, c.angle, c.offFrom);
    const auto& [model, truth, start, pyramid] = card;
    cv::Matx33d plain = start;
    const bool plainOk = alignOnPyramid(pyramid, model, plain, 1, 70, 2, 2).ok;
    EXPECT_TRUE(!plainOk || card.meanError(plain) > 8) << c.length << " px: placed without the smear, the fixture shows nothing";
    cv::Matx33d h = start;
    EXPECT_TRUE(alignThroughSmear(pyramid, model, h, 1, 70, 2, 2, along(c.length, c.angle)).ok) << c.length << " px";
    EXPECT_LT(card.meanError(h), 4.0) << c.length << " px, from " << card.meanError(start);
  }
}

}  // namespace
}  // namespace ar::test
