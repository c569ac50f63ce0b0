#pragma once
// Cards followed from frame to frame, with found/lost hysteresis.
//
// A detected card is followed with pyramidal Lucas–Kanade on corners of its
// picture and a robust homography refit each frame (a few milliseconds,
// against a full detection's dozen); every few frames its picture is
// aligned again to the frame, which removes drift, and checked by
// appearance. Detection of new cards goes on every few frames meanwhile,
// and every frame while a card is missing.
//
// Hysteresis: a card is found after `foundAfter` consecutive good frames
// (the last one re-checked by appearance) and lost after `lostAfter`
// consecutive frames where it could be neither followed nor detected, so a
// card held still, or hidden for an instant, does not flicker.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "ar/detector.h"
#include "ar/target_database.h"

namespace ar {

struct TrackerParams {
  int foundAfter = 2;
  int lostAfter = 6;
  int detectEvery = 5;
  int verifyEvery = 10;
  int minPoints = 30;
  DetectorParams detector;
  // While every card is followed, the look for new cards every few frames
  // skips what serves cards hard to see (the half-size look, the search by
  // the series' shared design): a card coming in is looked for again on
  // the next of those frames, and with the full detection once a followed
  // card is missing. It is most of those frames' cost.
  bool lightDetections = true;
};

struct TrackEvent {
  enum class Kind { Found, Updated, Lost };
  Kind kind = Kind::Updated;
  int target = -1;
  std::string name;
  cv::Matx33d homography = cv::Matx33d::eye();  // picture pixels → frame pixels (last known for Lost)
  std::array<cv::Point2f, 4> corners{};
};

// A card the tracker currently follows (found or still a candidate).
struct TrackedCard {
  int target = -1;
  std::string name;
  cv::Matx33d homography = cv::Matx33d::eye();  // picture pixels → frame pixels
  std::array<cv::Point2f, 4> corners{};
  bool found = false;             // reported as found
  bool trackedThisFrame = false;  // seen in the last frame (else: missing, keeps its last place)
  int missed = 0;
};

class CardTracker {
 public:
  explicit CardTracker(std::shared_ptr<const TargetDatabase> database, TrackerParams params = {});
  ~CardTracker();

  // One frame (BGR, or grey: colour helps tell cards apart; any size that
  // stays the same). Returns what changed:
  // Found then Updated for a card found in this frame, Updated for every
  // found card seen in it, Lost for a card given up.
  std::vector<TrackEvent> process(const cv::Mat& frame);
  // Gives every card up: Lost for each found one.
  std::vector<TrackEvent> reset();

  std::vector<TrackedCard> cards() const;
  // The last process() only followed cards, without a detection pass.
  bool lastFrameWasTrackingOnly() const { return trackingOnly_; }
  const TargetDatabase& database() const { return detector_.database(); }

 private:
  struct Track;
  bool follow(Track& t, const std::vector<cv::Mat>& pyramid, const cv::Mat& grey);
  void reseed(Track& t, const cv::Mat& grey);
  bool check(Track& t, const std::vector<cv::Mat>& pyramid, const cv::Mat& colour);
  TrackEvent event(TrackEvent::Kind kind, const Track& t) const;

  TrackerParams params_;
  Detector detector_;
  Detector scout_;  // the light detection while every card is followed
  std::vector<std::unique_ptr<Track>> tracks_;
  long frame_ = 0;
  bool trackingOnly_ = false;
};

}  // namespace ar
