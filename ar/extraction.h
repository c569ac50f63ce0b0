#pragma once
// Features of one target picture, extracted once at a canonical scale.
//
// ORB keypoints come from the picture seen straight on, from four views
// tilted by 50° about different axes and four by 65° between them (binary
// descriptors do not survive a strong tilt, so the tilt is simulated here
// instead of hoped for at run time), each over a pyramid of scales for
// cards seen small. Every point
// is stored in canonical picture coordinates.

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace ar {

struct ExtractionParams {
  int canonicalLongSide = 640;
  int frontalFeatures = 1200;
  int tiltedFeatures = 700;
  float tiltDegrees = 50;
  int tiltDirections = 4;
  // A second ring of steeper views, between the first ring's axes (0:
  // none): cards held at 55–60° were missed for want of features that
  // survive such a squeeze.
  float steepTiltDegrees = 65;
  int steepTiltFeatures = 500;
  // A third ring (0: none), for cards held at 65–75°: at 72° the squeeze
  // is a third, and an axis a little off already loses the match, hence
  // its own count of axes. In the identity vote, 72° × 8 axes × 250 found
  // 7–12 % more cards tilted 60–75° on the benchmark and up to 2 % more at
  // 45–60°, but lost 1–3 cards under glare, long motion blur or partly
  // covered on every seed (its squeezed descriptors match look-alike parts
  // of other cards seen plainly: a card lost votes, or its fit moved); in
  // the shared design's search alone it found 3–4 % more at 60–75° and
  // reported two wrong cards partly covered. So its features are kept for
  // the steep look alone (see steep_look.h). 75° on the first ring's
  // 4 axes × 400, in the vote, lost 45–60° on one seed.
  float steeperTiltDegrees = 72;
  int steeperTiltFeatures = 250;
  // Its axes, evenly spread from the first ring's first one (0: the first ring's).
  int steeperTiltDirections = 8;
  // Its features kept for the steep look alone (see TargetFeatures::steepOnly);
  // else they vote like the others'.
  bool steeperSteepOnly = true;
  // Views smeared as by the camera's motion, this long (canonical pixels,
  // 0: none) in `tiltDirections` directions: a long smear wipes out the
  // corners of the sharp picture, and leaves corners of its own. At 24 ×
  // 300 it found 4–5 % more cards under a smear of 12–30 px and 2–3 % more
  // partly under another card on the benchmark, but reported two wrong
  // cards (a card shown as the one sharing a drawn part with it, settled
  // by their own features) and lost 0.4 % of the main set on two seeds: off.
  float smearLength = 0;
  int smearFeatures = 300;
  int pyramidLevels = 8;
  float pyramidScale = 1.25f;
  int fastThreshold = 10;
  // A feature this close (Hamming) to one of another target, or fairly close
  // at the same place, belongs to the shared design: it is kept for the pose
  // but never used to tell targets apart.
  int sharedDistance = 28;
  int sharedNearbyDistance = 50;
  float sharedNearbyPixels = 12;
  // The design is what many cards have: a feature is shared when it is
  // close to features of the `sharedCards` nearest of `sharedSample` other
  // targets spread over the series (all of them in a smaller series). A
  // fixed sample keeps a large series' cards as distinctive as a small
  // one's, where comparing with every card would find a chance neighbour
  // for nearly every feature, and keeps the cost linear in the card count.
  int sharedSample = 34;
  int sharedCards = 1;
  // Share of a feature's patch that must lie where the pictures differ.
  float distinctPatchShare = 0.35f;
  int trackPoints = 140;
  // Hash tables of the index of distinctive features (built on load, not
  // cached): more find more true neighbours and cost more per lookup.
  int indexTables = 6;
  int indexBits = 16;
  int formatVersion = 4;

  // Every value in text, for the cache key.
  std::string key() const;
};

struct TargetFeatures {
  std::vector<cv::Point2f> points;        // canonical pixels
  std::vector<float> sizes;               // keypoint diameter, canonical pixels
  std::vector<float> angles;              // keypoint orientation in canonical pixels, degrees [0, 360)
  cv::Mat descriptors;                    // N×32 CV_8U
  std::vector<std::uint8_t> distinctive;  // 1: tells this target from the others
  // 1: from a view squeezed so far that its descriptors match look-alike
  // parts of other cards and its place is less precise: looked up only by
  // the detector's steep look, when nothing else was found, never in the
  // identity vote, the shared design, guided matching or the look on the
  // card's plane. Empty: none.
  std::vector<std::uint8_t> steepOnly;
  std::vector<cv::Point2f> trackPoints;   // corners for frame-to-frame tracking
};

inline bool steepLookOnly(const TargetFeatures& f, int i) { return !f.steepOnly.empty() && f.steepOnly[size_t(i)]; }

// The picture resized so its long side is `canonicalLongSide`, in grey.
cv::Mat canonicalGrey(const cv::Mat& bgr, const ExtractionParams& params);
// Picture pixels → canonical pixels for a picture of `size`.
cv::Matx33d pictureToCanonical(cv::Size picture, cv::Size canonical);

// Keypoints, descriptors and track points; every feature starts distinctive.
// When `stop` is requested it returns early with what it has (the caller
// throws the result away).
TargetFeatures extractFeatures(const cv::Mat& canonical, const ExtractionParams& params, std::stop_token stop = {});

}  // namespace ar
