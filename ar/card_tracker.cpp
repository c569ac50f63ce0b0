/*
 * Each frame, process() first moves the known tracks along by optical flow, then runs a detection
 * if one is due, and last turns what was seen into Found, Updated and Lost events. A track carries
 * its pose as a canonical-to-frame homography, with the points and pyramid of the last frame it
 * was placed in. Flow, realignment and detection all write that same pose, and reseed() derives
 * fresh points from it. Poses are converted to picture pixels only when they leave the class.
 */
#include "ar/card_tracker.h"

#include <algorithm>
#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "ar/alignment.h"
#include "ar/pose.h"

namespace ar {

namespace {
// Used both to build the pyramids and to run the flow on them: the border padding made for one
// window must be enough for the other.
const cv::Size kWindow(21, 21);
constexpr int kLevels = 3;

DetectorParams light(DetectorParams p) {
  p.halfSizeFeatures = 0;
  p.designPass = false;
  return p;
}
}  // namespace

struct CardTracker::Track {
  int target = -1;
  cv::Matx33d h;                      // canonical → frame
  // model[i] and image[i] are one and the same point, so the two vectors are always emptied,
  // filled and filtered together.
  std::vector<cv::Point2f> model;     // canonical positions of the followed points
  std::vector<cv::Point2f> image;     // their positions in `pyramid`'s frame
  std::shared_ptr<std::vector<cv::Mat>> pyramid;
  bool found = false;
  bool seen = false;                  // in the current frame
  int good = 0, missed = 0, sinceCheck = 0, failedChecks = 0;
};

// detector_ is declared before scout_, so it copies the pointer before scout_ takes it by move.
CardTracker::CardTracker(std::shared_ptr<const TargetDatabase> database, TrackerParams params)
    : params_(params), detector_(database, params.detector), scout_(std::move(database), light(params.detector)) {}

// Defined here because destroying the unique_ptrs needs Track complete, and the header only
// declares it.
CardTracker::~CardTracker() = default;

// Replaces the followed points by the target's full set placed through t.h, so t.h must be up to
// date first. Points within 4 pixels of the frame's edge are left out.
void CardTracker::reseed(Track& t, const cv::Mat& grey) {
  const auto& m = detector_.database().targets()[size_t(t.target)];
  t.model.clear();
  t.image.clear();
  for (auto& p : m.features.trackPoints) {
    cv::Point2f q = applyHomography(t.h, p);
    if (q.x >= 4 && q.y >= 4 && q.x < grey.cols - 4 && q.y < grey.rows - 4) {
      t.model.push_back(p);
      t.image.push_back(q);
    }
  }
}

bool CardTracker::check(Track& t, const std::vector<cv::Mat>& pyramid, const cv::Mat& colour) {
  const auto& m = detector_.database().targets()[size_t(t.target)];
  return detector_.database().appearance().verify(pyramid, t.h, t.target, m.grey.size(), colour).accepted;
}

// Moves the track from its stored pyramid to this frame. On failure nothing in the track changes,
// so the next frame tries again from the last good position.
bool CardTracker::follow(Track& t, const std::vector<cv::Mat>& pyramid, const cv::Mat& grey) {
  if (t.image.size() < 8 || !t.pyramid) return false;
  std::vector<cv::Point2f> next;
  std::vector<uchar> status;
  std::vector<float> err;
  cv::calcOpticalFlowPyrLK(*t.pyramid, pyramid, t.image, next, status, err, kWindow, kLevels,
                           cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03));
  std::vector<cv::Point2f> model, image;
  for (size_t i = 0; i < next.size(); ++i)
    if (status[i] && next[i].x >= 0 && next[i].y >= 0 && next[i].x < grey.cols && next[i].y < grey.rows) {
      model.push_back(t.model[i]);
      image.push_back(next[i]);
    }
  if (model.size() < 8) return false;
  std::vector<uchar> inl;
  cv::Mat hm = cv::findHomography(model, image, cv::RANSAC, 3.0, inl, 500, 0.99);
  if (hm.empty()) return false;
  int inliers = cv::countNonZero(inl);
  // At least half of the surviving points must agree: of 21, 10 are refused and 11 pass.
  if (inliers < 8 || inliers * 2 < int(model.size())) return false;
  cv::Matx33d h(hm);
  cv::Size canonical = detector_.database().targets()[size_t(t.target)].grey.size();
  auto before = projectCorners(t.h, canonical), after = projectCorners(h, canonical);
  if (!plausibleQuad(after, grey.size())) return false;
  double ratio = quadArea(after) / std::max(1.0, quadArea(before));
  // A card cannot change size this fast between frames: from an area of 10000, only 6000 to 16000
  // is accepted.
  if (ratio < 0.6 || ratio > 1.6) return false;
  t.h = h;
  // Outliers are dropped for good, so the set shrinks until process() reseeds it.
  t.model.clear();
  t.image.clear();
  for (size_t i = 0; i < inl.size(); ++i)
    if (inl[i]) {
      t.model.push_back(model[i]);
      t.image.push_back(image[i]);
    }
  return true;
}

TrackEvent CardTracker::event(TrackEvent::Kind kind, const Track& t) const {
  const auto& m = detector_.database().targets()[size_t(t.target)];
  TrackEvent e;
  e.kind = kind;
  e.target = t.target;
  e.name = m.target.name;
  // Picture to canonical, then canonical to frame.
  e.homography = t.h * m.pictureToCanonical;
  e.corners = projectCorners(e.homography, m.pictureSize);
  return e;
}

std::vector<TrackEvent> CardTracker::process(const cv::Mat& frame) {
  std::vector<TrackEvent> events;
  cv::Mat grey = frame, colour;
  if (frame.channels() == 3) {
    colour = frame;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
  }
  grey = stretchContrast(grey, params_.detector.stretchBelow);
  ++frame_;
  auto current = std::make_shared<std::vector<cv::Mat>>();
  // Without derivatives the vector holds one image per level, which lets the appearance check read
  // it too. Tracks placed in this frame share it; a missing one keeps its older pyramid alive.
  cv::buildOpticalFlowPyramid(grey, *current, kWindow, kLevels, false);
  // The same halvings serve the appearance check (ROIs of padded images).
  const std::vector<cv::Mat>& pyramid = *current;

  bool anyMissing = false;
  for (auto& tp : tracks_) {
    Track& t = *tp;
    t.seen = follow(t, pyramid, grey);
    if (t.seen) {
      t.pyramid = current;
      ++t.sinceCheck;
      // `good` is raised only at the end of the frame, hence the + 1: with foundAfter at 2, a card
      // detected in the last frame is checked now, before it can be reported.
      bool promote = !t.found && t.good + 1 >= params_.foundAfter;
      if (int(t.model.size()) < params_.minPoints || t.sinceCheck >= params_.verifyEvery || promote) {
        const auto& m = detector_.database().targets()[size_t(t.target)];
        // Alignment comes first, as both the new points and the check rely on t.h.
        alignToFrame(grey, m, t.h, 1);
        reseed(t, grey);
        t.sinceCheck = 0;
        if (check(t, pyramid, colour)) {
          t.failedChecks = 0;
        } else {
          // Counts as missing, which forces a detection in this same frame; being detected again
          // clears the failure.
          t.seen = false;
          ++t.failedChecks;
        }
      }
    }
    anyMissing = anyMissing || !t.seen;
  }

  // A track that is missing, even a mere candidate, brings detection on every frame.
  bool detect = tracks_.empty() || anyMissing || frame_ % params_.detectEvery == 0;
  trackingOnly_ = !detect;
  if (detect) {
    cv::Mat mask;
    std::vector<int> skip;
    for (auto& tp : tracks_)
      if (tp->seen) {
        // Cards already seen are excluded twice: by target, and by blacking out their quad in the
        // mask.
        skip.push_back(tp->target);
        if (mask.empty()) mask = cv::Mat(grey.size(), CV_8U, cv::Scalar(255));
        auto q = projectCorners(tp->h, detector_.database().targets()[size_t(tp->target)].grey.size());
        std::vector<cv::Point> poly;
        for (auto& p : q) poly.emplace_back(cvRound(p.x), cvRound(p.y));
        cv::fillConvexPoly(mask, poly, cv::Scalar(0));
      }
    Detector& detector = params_.lightDetections && !tracks_.empty() && !anyMissing ? scout_ : detector_;
    for (auto& d : detector.detect(grey, pyramid, mask, skip, colour)) {
      const auto& m = detector_.database().targets()[size_t(d.target)];
      // The inverse of what event() does: detections come in picture pixels, tracks are kept in
      // canonical ones.
      cv::Matx33d h = d.homography * m.pictureToCanonical.inv();
      auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](auto& tp) { return tp->target == d.target; });
      Track* t = nullptr;
      // One track per target: a found card detected again before it is lost keeps its `found`
      // flag, so no second Found is sent.
      if (it != tracks_.end()) {
        t = it->get();
      } else {
        tracks_.push_back(std::make_unique<Track>());
        t = tracks_.back().get();
        t->target = d.target;
      }
      t->h = h;
      t->seen = true;
      t->pyramid = current;
      t->sinceCheck = 0;
      t->failedChecks = 0;
      reseed(*t, grey);
    }
  }

  // Hysteresis.
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    Track& t = **it;
    if (t.seen) {
      ++t.good;
      t.missed = 0;
      if (!t.found && t.good >= params_.foundAfter) {
        t.found = true;
        events.push_back(event(TrackEvent::Kind::Found, t));
      }
      if (t.found) events.push_back(event(TrackEvent::Kind::Updated, t));
      ++it;
      continue;
    }
    t.good = 0;
    ++t.missed;
    // With lostAfter at 6, a found card stays silent for five missed frames and is lost on the
    // sixth; a candidate goes on its second. Two failed checks with no success between them drop
    // either at once.
    bool drop = t.failedChecks >= 2 || (t.found ? t.missed >= params_.lostAfter : t.missed >= 2);
    if (drop) {
      // The event reads the track, so it is made before the erase.
      if (t.found) events.push_back(event(TrackEvent::Kind::Lost, t));
      it = tracks_.erase(it);
    } else {
      ++it;
    }
  }
  return events;
}

std::vector<TrackEvent> CardTracker::reset() {
  std::vector<TrackEvent> events;
  // Candidates go without an event, since no Found was ever sent for them.
  for (auto& t : tracks_)
    if (t->found) events.push_back(event(TrackEvent::Kind::Lost, *t));
  tracks_.clear();
  return events;
}

std::vector<TrackedCard> CardTracker::cards() const {
  std::vector<TrackedCard> out;
  for (auto& t : tracks_) {
    // Borrowed for its name and geometry; the kind is ignored.
    auto e = event(TrackEvent::Kind::Updated, *t);
    TrackedCard c;
    c.target = t->target;
    c.name = e.name;
    c.homography = e.homography;
    c.corners = e.corners;
    c.found = t->found;
    c.trackedThisFrame = t->seen;
    c.missed = t->missed;
    out.push_back(c);
  }
  return out;
}

}  // namespace ar
