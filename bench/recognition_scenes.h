#pragma once
// The card pictures the recognition benchmarks use, and the evaluation set
// drawn from them with a fixed seed: single views of one card under a random
// pose, light and damage; frames with no card at all; and short sequences of
// a card moving a little from frame to frame, for tracking.

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/image_target.h"
#include "ar/pose.h"
#include "ar/standin_cards.h"
#include "ar/synthetic_view.h"
#include "engine/files/resources.h"

namespace bench {

// The card pictures in assets/Cards/Pictures in name order (the first
// `limit`, 0: all), or stand-ins drawn by code when there are none.
inline std::vector<ar::ImageTarget> cardTargets(int limit, bool& standIns) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  fs::path folder = engine::Resources::root() / "Cards" / "Pictures";
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    auto name = it->path().filename().string();
    if (name.rfind("card_", 0) == 0 && it->path().extension() == ".png") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  standIns = files.size() < 2;
  if (standIns) files = ar::writeStandInCards(fs::temp_directory_path() / "tavi-recognition-standins", 35);
  if (limit > 0 && int(files.size()) > limit) files.resize(size_t(limit));
  std::vector<ar::ImageTarget> out;
  for (auto& f : files) out.push_back({f.stem().string(), f, 1.0f});
  return out;
}

struct ViewCase {
  cv::Mat frame;                       // BGR, 640×480
  int card = -1;                       // −1: no card
  std::array<cv::Point2f, 4> corners;  // ground truth, frame pixels
  double fill = 0, tilt = 0, hidden = 0, blur = 0;
  int other = -1;                      // a second card rightly in the frame (one lying over the card), −1: none
};

struct CardPose {
  double tilt = 0, axis = 0, roll = 0;  // degrees
  double fill = 0.3;                    // share of the frame's area
  cv::Point2d centre{320, 240};         // where the card's centre is seen
};

inline glm::mat4 poseMatrix(const CardPose& p, const ar::CameraIntrinsics& k, double aspect, double depth) {
  glm::mat4 m(1.0f);
  double x = (p.centre.x - k.cx) / k.fx * depth, y = -(p.centre.y - k.cy) / k.fy * depth;
  m = glm::translate(m, glm::vec3(float(x), float(y), float(-depth)));
  m = glm::rotate(m, float(p.roll * CV_PI / 180), glm::vec3(0, 0, 1));
  double a = p.axis * CV_PI / 180;
  m = glm::rotate(m, float(p.tilt * CV_PI / 180), glm::vec3(float(std::cos(a)), float(std::sin(a)), 0));
  (void)aspect;
  return m;
}

inline double quadArea(const std::array<cv::Point2f, 4>& q) {
  std::vector<cv::Point2f> v(q.begin(), q.end());
  return std::abs(cv::contourArea(v));
}

// The homography that shows a picture of `size` at pose `p` (depth solved so
// the card covers p.fill of the frame).
inline cv::Matx33d placeCard(const CardPose& p, cv::Size picture, const ar::CameraIntrinsics& k) {
  double aspect = double(picture.height) / picture.width;
  double depth = 2.0;
  cv::Matx33d h;
  for (int it = 0; it < 6; ++it) {
    h = ar::homographyFromPose(poseMatrix(p, k, aspect, depth), picture, k);
    auto c = ar::pictureCorners(picture);
    for (auto& q : c) q = ar::applyHomography(h, q);
    double area = quadArea(c);
    if (!(area > 0)) break;
    depth *= std::sqrt(area / (p.fill * k.frame.area()));
  }
  return ar::homographyFromPose(poseMatrix(p, k, aspect, depth), picture, k);
}

// The print and the camera never give the picture's exact colours.
inline cv::Mat printed(const cv::Mat& picture, cv::RNG& rng) {
  cv::Mat lut(1, 256, CV_8UC3);
  double gamma = rng.uniform(0.85, 1.18);
  cv::Vec3d gain(rng.uniform(0.9, 1.1), rng.uniform(0.9, 1.1), rng.uniform(0.9, 1.1));
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c)
      lut.at<cv::Vec3b>(0, i)[c] = cv::saturate_cast<uchar>(255.0 * std::pow(i / 255.0, gamma) * gain[c]);
  cv::Mat out;
  cv::LUT(picture, lut, out);
  return out;
}

inline ar::Degradation randomDamage(cv::RNG& rng) {
  ar::Degradation d;
  d.blurSigma = rng.uniform(0.0, 1.5);
  d.noiseSigma = rng.uniform(0.0, 8.0);
  d.gain = rng.uniform(0.6, 1.4);
  d.gradient = rng.uniform(-0.3, 0.3);
  d.jpegQuality = rng.uniform(40, 91);
  return d;
}

// One card under a random pose: tilt up to 60°, any turn, 15–90 % of the
// frame, at most 30 % of it hidden by a finger and the frame's edges.
inline ViewCase randomView(int card, const cv::Mat& picture, const std::vector<cv::Mat>& decoys, const ar::CameraIntrinsics& k,
                           cv::RNG& rng) {
  ViewCase v;
  v.card = card;
  CardPose p;
  p.fill = rng.uniform(0.15, 0.90);
  p.tilt = rng.uniform(0.0, 60.0);
  p.axis = rng.uniform(0.0, 360.0);
  p.roll = rng.uniform(0.0, 360.0);
  cv::Matx33d h;
  double visible = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    p.centre = {rng.uniform(0.2, 0.8) * k.frame.width, rng.uniform(0.2, 0.8) * k.frame.height};
    if (attempt == 39) p.centre = {k.cx, k.cy};
    h = placeCard(p, picture.size(), k);
    auto c = ar::pictureCorners(picture.size());
    for (auto& q : c) q = ar::applyHomography(h, q);
    visible = ar::visibleFraction(h, picture.size(), k.frame);
    v.corners = c;
    if (visible >= 0.7) break;
    if (attempt > 20) p.fill *= 0.97;  // a large card at a steep angle may not fit: shrink it a little
  }
  v.frame = ar::makeClutter(k.frame, rng, decoys);
  ar::drawPicture(v.frame, printed(picture, rng), h);
  double budget = std::max(0.0, 0.3 - (1 - visible));
  double occluded = 0;
  if (rng.uniform(0.0, 1.0) < 0.6 && budget > 0.03) occluded = ar::drawOccluder(v.frame, h, picture.size(), rng.uniform(0.03, budget), rng);
  ar::Degradation d = randomDamage(rng);
  ar::degrade(v.frame, d, rng);
  v.fill = quadArea(v.corners) / k.frame.area();
  v.tilt = p.tilt;
  v.hidden = (1 - visible) + occluded;
  v.blur = d.blurSigma;
  return v;
}

inline ViewCase emptyView(const std::vector<cv::Mat>& decoys, const ar::CameraIntrinsics& k, cv::RNG& rng) {
  ViewCase v;
  v.frame = ar::makeClutter(k.frame, rng, decoys);
  ar::degrade(v.frame, randomDamage(rng), rng);
  return v;
}

// Hard conditions, each on its own set: the card otherwise seen plainly
// (tilt up to 45°, 15–90 % of the frame, at least 90 % of it inside the
// frame, no finger, the ordinary light and camera damage), and one thing
// made hard.
enum class Condition { LowLight, MotionBlur, Glare, CoveredByCard, CoveredByPhoto, OutOfFrame, Steep, Small };
inline constexpr Condition kConditions[] = {Condition::LowLight,       Condition::MotionBlur, Condition::Glare,
                                            Condition::CoveredByCard,  Condition::CoveredByPhoto, Condition::OutOfFrame,
                                            Condition::Steep,          Condition::Small};

inline const char* conditionName(Condition c) {
  switch (c) {
    case Condition::LowLight: return "low light, heavy noise";
    case Condition::MotionBlur: return "motion blur 12-30 px";
    case Condition::Glare: return "glare 10-30 %";
    case Condition::CoveredByCard: return "covered by a card 20-40 %";
    case Condition::CoveredByPhoto: return "covered by a photo 20-40 %";
    case Condition::OutOfFrame: return "out of the frame 25-45 %";
    case Condition::Steep: return "tilt 60-75 deg";
    case Condition::Small: return "card 5-15 % of the frame";
  }
  return "";
}

// The conditions of light and camera, which a frame without a card can
// have too (the others are about how the card is seen).
inline bool photometric(Condition c) { return c == Condition::LowLight || c == Condition::MotionBlur || c == Condition::Glare; }

inline ar::Degradation conditionDamage(Condition c, cv::RNG& rng) {
  ar::Degradation d = randomDamage(rng);
  if (c == Condition::LowLight) {
    // A dim room: little signal, the sensor's noise amplified, and the
    // camera's compression on top.
    d.gain = rng.uniform(0.12, 0.3);
    d.noiseSigma = rng.uniform(4.0, 9.0);
    d.blurSigma = std::min(d.blurSigma, 1.0);
  } else if (c == Condition::MotionBlur) {
    d.blurSigma = std::min(d.blurSigma, 0.5);
    d.motionLength = rng.uniform(12.0, 30.0);
    d.motionAngle = rng.uniform(0.0, 180.0);
  }
  return d;
}

// A reflection is clipped by the sensor: after the light and the lens
// (`reflect` draws it), before the sensor's noise and the compression.
template <class Reflect>
inline void degradeWithGlare(cv::Mat& frame, const ar::Degradation& d, cv::RNG& rng, Reflect&& reflect) {
  ar::Degradation light = d, camera = d;
  light.noiseSigma = 0, light.jpegQuality = 0;
  camera.blurSigma = 0, camera.motionLength = 0, camera.gain = 1, camera.gradient = 0;
  ar::degrade(frame, light, rng);
  reflect();
  ar::degrade(frame, camera, rng);
}

// A card of `picture` size whose surface is `lo`–`hi` inside the frame:
// moved from the frame's centre outwards, along a random direction, until
// enough of it is out.
inline cv::Matx33d placePartlyOut(CardPose& p, cv::Size picture, const ar::CameraIntrinsics& k, double lo, double hi, cv::RNG& rng,
                                  double& visible) {
  const double target = rng.uniform(lo, hi), a = rng.uniform(0.0, CV_2PI);
  const cv::Point2d centre(k.cx, k.cy), dir(std::cos(a), std::sin(a));
  double near = 0, far = std::hypot(k.frame.width, k.frame.height);
  cv::Matx33d h;
  for (int it = 0; it < 30; ++it) {
    double d = 0.5 * (near + far);
    p.centre = centre + dir * d;
    h = placeCard(p, picture, k);
    visible = ar::visibleFraction(h, picture, k.frame);
    if (visible > target) near = d; else far = d;
  }
  return h;
}

// How much of a card (its picture's rectangle) the same-sized picture
// mapped by `overToCard` (its pixels → the card's picture pixels) covers.
inline double coveredShare(const cv::Matx33d& overToCard, cv::Size picture) {
  std::vector<cv::Point2f> card = {{0, 0}, {float(picture.width), 0}, {float(picture.width), float(picture.height)}, {0, float(picture.height)}};
  std::vector<cv::Point2f> over, inter;
  cv::perspectiveTransform(card, over, cv::Matx33f(overToCard));
  if (cv::contourArea(over, true) < 0) std::reverse(over.begin(), over.end());
  if (cv::intersectConvexConvex(card, over, inter, true) <= 0 || inter.size() < 3) return 0;
  return std::abs(cv::contourArea(inter)) / picture.area();
}

// Lays `cover` (a picture of the card's size) over `fraction` of the card:
// turned a little, slid in from a random side, lying on the card.
inline cv::Matx33d coverCard(cv::Mat& frame, const cv::Mat& cover, const cv::Matx33d& cardToFrame, cv::Size picture, double fraction,
                             cv::RNG& rng) {
  const double turn = rng.uniform(-25.0, 25.0) * CV_PI / 180, scale = rng.uniform(0.9, 1.1), a = rng.uniform(0.0, CV_2PI);
  const cv::Point2d mid(picture.width / 2.0, picture.height / 2.0), dir(std::cos(a), std::sin(a));
  auto place = [&](double d) {
    cv::Matx33d toMid(1, 0, -mid.x, 0, 1, -mid.y, 0, 0, 1);
    cv::Matx33d rs(scale * std::cos(turn), -scale * std::sin(turn), 0, scale * std::sin(turn), scale * std::cos(turn), 0, 0, 0, 1);
    cv::Matx33d back(1, 0, mid.x + dir.x * d, 0, 1, mid.y + dir.y * d, 0, 0, 1);
    return cv::Matx33d(back * rs * toMid);
  };
  double near = 0, far = 2.5 * std::max(picture.width, picture.height);
  for (int it = 0; it < 30; ++it) {
    double d = 0.5 * (near + far);
    if (coveredShare(place(d), picture) > fraction) near = d; else far = d;
  }
  cv::Matx33d overToFrame = cardToFrame * place(0.5 * (near + far));
  ar::drawPicture(frame, cover, overToFrame);
  return overToFrame;
}

// One card `card` under condition `c`. `pictures`: every card's picture
// (another card may lie over this one).
inline ViewCase conditionView(Condition c, int card, const std::vector<cv::Mat>& pictures, const std::vector<cv::Mat>& decoys,
                              const ar::CameraIntrinsics& k, cv::RNG& rng) {
  const cv::Mat& picture = pictures[size_t(card)];
  ViewCase v;
  v.card = card;
  CardPose p;
  // A card seen at 60–75° is long and thin on screen; much larger, its
  // near end would leave the frame.
  p.fill = c == Condition::Small ? rng.uniform(0.05, 0.15) : c == Condition::Steep ? rng.uniform(0.1, 0.45) : rng.uniform(0.15, 0.9);
  p.tilt = c == Condition::Steep ? rng.uniform(60.0, 75.0) : rng.uniform(0.0, 45.0);
  p.axis = rng.uniform(0.0, 360.0);
  p.roll = rng.uniform(0.0, 360.0);
  cv::Matx33d h;
  double visible = 0;
  if (c == Condition::OutOfFrame) {
    h = placePartlyOut(p, picture.size(), k, 0.55, 0.75, rng, visible);
  } else {
    for (int attempt = 0; attempt < 60; ++attempt) {
      p.centre = {rng.uniform(0.2, 0.8) * k.frame.width, rng.uniform(0.2, 0.8) * k.frame.height};
      if (attempt >= 40) p.centre = {k.cx, k.cy}, p.fill = std::max(0.06, p.fill * 0.95);  // too large for the frame at this angle
      h = placeCard(p, picture.size(), k);
      visible = ar::visibleFraction(h, picture.size(), k.frame);
      if (visible >= 0.9) break;
    }
  }
  v.corners = ar::pictureCorners(picture.size());
  for (auto& q : v.corners) q = ar::applyHomography(h, q);
  v.frame = ar::makeClutter(k.frame, rng, decoys);
  ar::drawPicture(v.frame, printed(picture, rng), h);
  double hidden = 1 - visible;
  if (c == Condition::CoveredByCard || c == Condition::CoveredByPhoto) {
    double share = rng.uniform(0.2, 0.4);
    if (c == Condition::CoveredByCard) {
      v.other = (card + rng.uniform(1, int(pictures.size()))) % int(pictures.size());
      cv::Matx33d over = coverCard(v.frame, printed(pictures[size_t(v.other)], rng), h, picture.size(), share, rng);
      (void)over;
    } else {
      cv::Mat photo = ar::makeClutter(picture.size(), rng);
      coverCard(v.frame, photo, h, picture.size(), share, rng);
    }
    hidden += share;
  }
  ar::Degradation d = conditionDamage(c, rng);
  if (c == Condition::Glare)
    degradeWithGlare(v.frame, d, rng, [&] { hidden += ar::drawGlare(v.frame, h, picture.size(), rng.uniform(0.1, 0.3), rng); });
  else
    ar::degrade(v.frame, d, rng);
  v.fill = quadArea(v.corners) / k.frame.area();
  v.tilt = p.tilt;
  v.hidden = hidden;
  v.blur = std::max(d.blurSigma, d.motionLength);
  return v;
}

// A frame without a card under a condition of light or camera; for glare,
// the highlight lies on a card-sized patch of the clutter.
inline ViewCase conditionEmptyView(Condition c, cv::Size cardPicture, const std::vector<cv::Mat>& decoys, const ar::CameraIntrinsics& k,
                                   cv::RNG& rng) {
  ViewCase v;
  v.frame = ar::makeClutter(k.frame, rng, decoys);
  if (c == Condition::Glare) {
    CardPose p;
    p.fill = rng.uniform(0.15, 0.9);
    p.tilt = rng.uniform(0.0, 45.0);
    p.axis = rng.uniform(0.0, 360.0);
    p.roll = rng.uniform(0.0, 360.0);
    p.centre = {rng.uniform(0.2, 0.8) * k.frame.width, rng.uniform(0.2, 0.8) * k.frame.height};
    degradeWithGlare(v.frame, conditionDamage(c, rng), rng,
                     [&] { ar::drawGlare(v.frame, placeCard(p, cardPicture, k), cardPicture, rng.uniform(0.1, 0.3), rng); });
    return v;
  }
  ar::degrade(v.frame, conditionDamage(c, rng), rng);
  return v;
}

// A card held by a hand: a random start, then small steady motions with a
// little jitter, on one background and one light.
inline std::vector<ViewCase> moving(int card, const cv::Mat& picture, const std::vector<cv::Mat>& decoys,
                                    const ar::CameraIntrinsics& k, int frames, cv::RNG& rng) {
  CardPose p;
  p.fill = rng.uniform(0.2, 0.45);
  p.tilt = rng.uniform(0.0, 40.0);
  p.axis = rng.uniform(0.0, 360.0);
  p.roll = rng.uniform(0.0, 360.0);
  p.centre = {k.cx + rng.uniform(-60.0, 60.0), k.cy + rng.uniform(-40.0, 40.0)};
  CardPose speed;
  speed.tilt = rng.uniform(-0.6, 0.6);
  speed.roll = rng.uniform(-1.5, 1.5);
  speed.centre = {rng.uniform(-2.5, 2.5), rng.uniform(-2.0, 2.0)};
  double grow = rng.uniform(-0.004, 0.004);
  cv::Mat background = ar::makeClutter(k.frame, rng, decoys);
  cv::Mat look = printed(picture, rng);
  ar::Degradation d = randomDamage(rng);
  d.jpegQuality = std::max(d.jpegQuality, 60);
  d.blurSigma = std::min(d.blurSigma, 1.0);
  std::vector<ViewCase> out;
  for (int i = 0; i < frames; ++i) {
    ViewCase v;
    v.card = card;
    cv::Matx33d h = placeCard(p, picture.size(), k);
    v.corners = ar::pictureCorners(picture.size());
    for (auto& q : v.corners) q = ar::applyHomography(h, q);
    v.frame = background.clone();
    ar::drawPicture(v.frame, look, h);
    ar::degrade(v.frame, d, rng);
    out.push_back(std::move(v));
    p.tilt = std::clamp(p.tilt + speed.tilt + rng.uniform(-0.2, 0.2), 0.0, 55.0);
    p.roll += speed.roll + rng.uniform(-0.3, 0.3);
    p.centre += speed.centre + cv::Point2d(rng.uniform(-0.7, 0.7), rng.uniform(-0.7, 0.7));
    p.fill = std::clamp(p.fill * (1 + grow), 0.12, 0.6);
  }
  return out;
}

}  // namespace bench
