#include "ar/turn_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/ar_test_support.h"
#include "ar/detector.h"

namespace ar::test {
namespace {

// A card of `n` features at random orientations and ORB-like sizes.
TargetFeatures randomCard(int n, cv::RNG& rng) {
  TargetFeatures card;
  for (int i = 0; i < n; ++i) {
    card.points.push_back({rng.uniform(0.f, 640.f), rng.uniform(0.f, 480.f)});
    card.sizes.push_back(31.f * std::pow(1.25f, float(rng.uniform(0, 8))));
    card.angles.push_back(rng.uniform(0.f, 360.f));
  }
  return card;
}

float wrapDegrees(float a) { return std::fmod(std::fmod(a, 360.f) + 360.f, 360.f); }

struct Placed {
  float turn, scale;
};

TEST(TurnScale, TheMatchesOfACardTurnedAndScaledAgreeAndChanceOnesDoNot) {
  // Turns inside a cell, on a cell border and across 0°/360°; scales from
  // a far card to a near one.
  for (Placed placed : {Placed{15, 1}, Placed{30, 0.5f}, Placed{356, 2.f}, Placed{181, 0.3f}, Placed{92, 3.f}}) {
    SCOPED_TRACE(::testing::Message() << "turn " << placed.turn << "° scale " << placed.scale);
    cv::RNG rng(17);
    TargetFeatures card = randomCard(200, rng);
    std::vector<cv::KeyPoint> frame;
    std::vector<FeatureMatch> matches, chance;
    // 30 true matches, their orientation within ±8° and size within ±¼
    // octave of the card's turn and scale, among 90 chance ones.
    for (int i = 0; i < 120; ++i) {
      const int f = rng.uniform(0, 200);
      cv::KeyPoint k;
      if (i < 30) {
        k.angle = wrapDegrees(card.angles[size_t(f)] + placed.turn + rng.uniform(-8.f, 8.f));
        k.size = card.sizes[size_t(f)] * placed.scale * std::pow(2.f, rng.uniform(-0.25f, 0.25f));
      } else {
        k.angle = rng.uniform(0.f, 360.f);
        k.size = 31.f * std::pow(1.25f, float(rng.uniform(0, 6)));
      }
      frame.push_back(k);
      matches.push_back({i, f, true});
      if (i >= 30) chance.push_back(matches.back());
    }
    std::vector<FeatureMatch> agreeing;
    EXPECT_GE(agreeingMatches(matches, frame, card, &agreeing), 30);
    int trueKept = 0;
    for (auto& m : agreeing) trueKept += m.query < 30;
    EXPECT_EQ(trueKept, 30);
    EXPECT_LT(int(agreeing.size()) - trueKept, 20);
    // The chance matches alone: far fewer agree, though as many as there
    // are in all.
    EXPECT_LT(agreeingMatches(chance, frame, card), 20);
  }
}

TEST(TurnScale, ACardWithoutOrientationsKeepsEveryMatch) {
  cv::RNG rng(3);
  TargetFeatures card = randomCard(10, rng);
  card.angles.clear();
  std::vector<cv::KeyPoint> frame(5, cv::KeyPoint({0, 0}, 31, 10));
  std::vector<FeatureMatch> matches = {{0, 1, true}, {1, 2, false}, {2, 3, true}, {3, 4, true}, {4, 5, true}};
  std::vector<FeatureMatch> agreeing;
  EXPECT_EQ(agreeingMatches(matches, frame, card, &agreeing), 5);
  EXPECT_EQ(agreeing.size(), 5u);
  EXPECT_EQ(agreeingMatches({}, frame, card), 0);
}

TEST(TurnScale, ExtractionGivesEachFeatureItsOrientationOnTheCard) {
  ExtractionParams params;
  params.frontalFeatures = 600;
  params.tiltedFeatures = 250;
  params.steepTiltFeatures = 200;
  cv::Mat canonical = canonicalGrey(standInPictures()[0].bgr, params);
  TargetFeatures f = extractFeatures(canonical, params);
  ASSERT_EQ(f.angles.size(), f.points.size());
  for (float a : f.angles) ASSERT_TRUE(a >= 0 && a < 360) << a;

  // The same card turned a quarter clockwise: its features, at the turned
  // places, are a quarter turned too.
  cv::Mat turned;
  cv::rotate(canonical, turned, cv::ROTATE_90_CLOCKWISE);
  ExtractionParams frontal = params;
  frontal.tiltDirections = 0;
  TargetFeatures a = extractFeatures(canonical, frontal), b = extractFeatures(turned, frontal);
  std::vector<float> differences;
  for (size_t i = 0; i < a.points.size(); ++i) {
    cv::Point2f there(float(canonical.rows - 1) - a.points[i].y, a.points[i].x);
    for (size_t j = 0; j < b.points.size(); ++j)
      if (cv::norm(b.points[j] - there) < 1.f && std::abs(b.sizes[j] - a.sizes[i]) < 1.f) {
        differences.push_back(wrapDegrees(b.angles[j] - a.angles[i]));
        break;
      }
  }
  ASSERT_GT(differences.size(), a.points.size() / 2);
  std::nth_element(differences.begin(), differences.begin() + long(differences.size() / 2), differences.end());
  EXPECT_NEAR(differences[differences.size() / 2], 90.f, 3.f);
}

TEST(TurnScale, TheTrueMatchesOfACardHeldSteeplyAgree) {
  // Every feature of the card found where the true pose puts it, with a
  // close descriptor: the histogram gathers most of them, far more than
  // the share a candidate needs for its robust fit, even at 68°.
  const auto db = standInDatabase();
  const TargetModel& model = db->targets()[0];
  auto orb = cv::ORB::create(1000, 1.25f, 6, 15, 0, 2, cv::ORB::FAST_SCORE, 31, 12);
  for (Placement at : {Placement{2.2, 0, 30, {0, 0}}, Placement{2.2, 55, -70, {0, 0}}, Placement{2.0, 68, 150, {0, 0}}}) {
    SCOPED_TRACE(::testing::Message() << "tilt " << at.tiltDegrees << "° roll " << at.rollDegrees << "°");
    cv::Matx33d h = placementHomography(at, model.pictureSize);
    cv::Mat frame = clutter(5), grey;
    drawPicture(frame, standInPictures()[0].bgr, h);
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    std::vector<cv::KeyPoint> keys;
    cv::Mat descriptors;
    orb->detectAndCompute(grey, cv::noArray(), keys, descriptors);
    const cv::Matx33d canonicalToFrame = h * model.pictureToCanonical.inv();
    std::vector<FeatureMatch> matches;
    for (int q = 0; q < int(keys.size()); ++q) {
      int best = -1;
      double bestDistance = 60;
      for (int j = 0; j < model.features.descriptors.rows; ++j) {
        if (steepLookOnly(model.features, j)) continue;  // never matched by a candidate of the ordinary look
        if (cv::norm(applyHomography(canonicalToFrame, model.features.points[size_t(j)]) - keys[size_t(q)].pt) > 3) continue;
        double d = cv::norm(descriptors.row(q), model.features.descriptors.row(j), cv::NORM_HAMMING);
        if (d < bestDistance) bestDistance = d, best = j;
      }
      if (best >= 0) matches.push_back({q, best, true});
    }
    ASSERT_GE(matches.size(), 20u);
    EXPECT_GE(agreeingMatches(matches, keys, model.features), int(0.6 * double(matches.size())));
    EXPECT_GT(0.6f, 4 * DetectorParams{}.minAgreeingShare);
  }
}

}  // namespace
}  // namespace ar::test
