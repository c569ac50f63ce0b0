/*
 * Gives a frame's features a second lookup, among training features from strongly tilted views,
 * and turns the votes into card-to-frame homographies. SteepIndex gathers those features from a
 * built database; steepCandidates votes with them, then fits the best-voted targets on hits from
 * both this index and the caller's identity index. Keypoints, descriptors, identity hits and
 * counts must describe the same frame features in the same order, since one query number indexes
 * them all.
 */
#include "ar/steep_look.h"

#include <algorithm>
#include <numeric>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/alignment.h"
#include "ar/rectified_look.h"
#include "ar/turn_scale.h"

namespace ar {

// Row e of the descriptors, label e and entries_[e] are added together, so an index hit's entry
// number leads back to its target and feature. Adding to one without the others would break
// target() and feature().
SteepIndex::SteepIndex(const TargetDatabase& db, int tables) {
  cv::Mat desc(0, 32, CV_8U);
  std::vector<int> labels;
  for (int t = 0; t < db.size(); ++t) {
    const auto& f = db.targets()[size_t(t)].features;
    for (int i = 0; i < f.descriptors.rows; ++i)
      if (f.distinctive[size_t(i)] && steepLookOnly(f, i)) {
        desc.push_back(f.descriptors.row(i));
        labels.push_back(t);
        entries_.push_back({t, i});
      }
  }
  HammingIndexParams params;
  params.tables = tables;
  // With nothing collected the index stays unbuilt, and steepCandidates returns early on empty().
  if (!entries_.empty()) index_.build(desc, labels, params);
}

std::vector<SteepCandidate> steepCandidates(const SteepIndex& steep, const TargetDatabase& db, const std::vector<cv::KeyPoint>& keypoints,
                                            const cv::Mat& descriptors, const std::vector<HammingIndex::Hit>& identity,
                                            const std::vector<int>& counts, int slots, cv::Size frame, const SteepLookParams& params) {
  std::vector<SteepCandidate> out;
  if (steep.empty() || params.minVotes <= 0 || descriptors.rows == 0) return out;
  constexpr int kSlots = 2;
  std::vector<HammingIndex::Hit> hits;
  std::vector<int> found;
  steep.index().nearestLabelsAll(descriptors, kSlots, hits, found);
  std::vector<int> votes(size_t(db.size()), 0);
  for (int q = 0; q < descriptors.rows; ++q) {
    const HammingIndex::Hit* h = &hits[size_t(q) * kSlots];
    const int n = found[size_t(q)];
    if (n == 0 || h[0].distance > params.maxDistance) continue;
    // With the default ratio of 0.85, distances 40 and 50 give a vote (40 < 42.5) but 45 and 50 do
    // not. A lone hit has no rival and votes on its distance alone.
    if (n < 2 || float(h[0].distance) < params.ratio * float(h[1].distance)) ++votes[size_t(steep.target(h[0].entry))];
  }
  std::vector<int> order(votes.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable, so targets with equal votes keep database order and results are repeatable.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return votes[size_t(a)] > votes[size_t(b)]; });
  for (int c = 0; c < params.candidates && c < int(order.size()); ++c) {
    const int t = order[size_t(c)];
    // Votes only fall from here on, so no later target can qualify.
    if (votes[size_t(t)] < params.minVotes) break;
    const TargetModel& model = db.targets()[size_t(t)];
    const auto& f = model.features;
    // Its steep matches, then its ordinary ones (the same frame feature may
    // match both: the robust fit counts it once as an inlier or not).
    std::vector<FeatureMatch> matches;
    for (int q = 0; q < descriptors.rows; ++q) {
      const HammingIndex::Hit* h = &hits[size_t(q) * kSlots];
      for (int i = 0; i < found[size_t(q)]; ++i) {
        // Hits run from nearest to farthest, so the first one too far ends the scan. With a best
        // distance of 50 and a slack of 10, hits up to 60 are kept.
        if (h[i].distance > params.maxDistance || h[i].distance > h[0].distance + params.slack) break;
        if (steep.target(h[i].entry) == t) matches.push_back({q, steep.feature(h[i].entry), i == 0});
      }
      const HammingIndex::Hit* o = &identity[size_t(q) * size_t(slots)];
      for (int i = 0; i < counts[size_t(q)]; ++i) {
        if (o[i].distance > params.maxDistance || o[i].distance > o[0].distance + params.slack) break;
        if (db.entryTarget(o[i].entry) == t) matches.push_back({q, db.entryFeature(o[i].entry), i == 0});
      }
    }
    if (int(matches.size()) < params.minInliers) continue;
    std::vector<FeatureMatch> agreeing;
    agreeingMatches(matches, keypoints, f, &agreeing);
    if (int(agreeing.size()) < params.minInliers) continue;
    std::vector<cv::Point2f> src, dst;
    for (auto& m : agreeing) {
      // Card points are the source and frame points the destination, so the fitted homography maps
      // card to frame.
      src.push_back(f.points[size_t(m.feature)]);
      dst.push_back(keypoints[size_t(m.query)].pt);
    }
    std::vector<uchar> inl;
    cv::Mat hm = cv::findHomography(src, dst, cv::USAC_DEFAULT, params.ransacPixels, inl, params.iterations, 0.995);
    if (hm.empty()) continue;
    const int inliers = cv::countNonZero(inl);
    if (inliers < params.minInliers) continue;
    const cv::Matx33d h(hm);
    if (!plausibleQuad(projectCorners(h, model.grey.size()), frame)) continue;
    // Plain views are dropped here, since the ordinary look handles them.
    if (squeezeAtCentre(h, model.grey.size()) >= params.maxSqueeze) continue;
    // Inliers bunched in one spot can fit a wrong pose; for a 400×500 picture the spread must
    // reach 1600.
    if (inlierSpread(src, inl) < 0.008 * model.grey.size().area()) continue;
    out.push_back({t, votes[size_t(t)], inliers, h});
  }
  return out;
}

}  // namespace ar
