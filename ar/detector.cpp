#include "ar/detector.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <cmath>
#include <numeric>
#include <utility>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/alignment.h"
#include "ar/motion_smear.h"
#include "ar/pose.h"
#include "ar/turn_scale.h"

namespace ar {
namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

using Match = FeatureMatch;

// Identity index hits kept per frame feature: the ratio test needs the
// second target's, and a lookalike's true match may come third or fourth.
constexpr int kHitSlots = 4;

bool insideQuad(const std::array<cv::Point2f, 4>& q, cv::Point2f p) {
  std::vector<cv::Point2f> v(q.begin(), q.end());
  return cv::pointPolygonTest(v, p, false) >= 0;
}

// The same for a convex quad (a reported card's), without allocating: it is
// asked for every match of a candidate.
bool insideConvexQuad(const std::array<cv::Point2f, 4>& q, cv::Point2f p) {
  bool negative = false, positive = false;
  for (size_t i = 0; i < 4; ++i) {
    cv::Point2f a = q[i], b = q[(i + 1) % 4];
    float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    negative |= cross < 0;
    positive |= cross > 0;
  }
  return !(negative && positive);
}

// Area shared by two convex quads.
double sharedArea(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b) {
  std::vector<cv::Point2f> va(a.begin(), a.end()), vb(b.begin(), b.end()), inter;
  if (cv::contourArea(va, true) < 0) std::reverse(va.begin(), va.end());
  if (cv::contourArea(vb, true) < 0) std::reverse(vb.begin(), vb.end());
  return std::max(0.f, cv::intersectConvexConvex(va, vb, inter, true));
}

// Two fits of one place: they share at least half of what they cover together.
bool samePlaceOf(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b) {
  double shared = sharedArea(a, b);
  return shared >= 0.5 * (quadArea(a) + quadArea(b) - shared);
}

// The share of `quad` out of a frame of `frame` size or under the cards
// `over` (corners); overlaps among those counted twice.
double hiddenShareUnder(const std::array<cv::Point2f, 4>& quad, cv::Size frame, const std::vector<std::array<cv::Point2f, 4>>& over) {
  const double area = quadArea(quad);
  if (area <= 0) return 1;
  const float w = float(frame.width), h = float(frame.height);
  double hidden = 1 - sharedArea(quad, {{{0, 0}, {w, 0}, {w, h}, {0, h}}}) / area;
  for (auto& q : over) hidden += sharedArea(quad, q) / area;
  return std::min(1.0, hidden);
}

// The same under the cards of `found` other than at its own place.
double hiddenShare(const std::array<cv::Point2f, 4>& quad, cv::Size frame, const std::vector<Detection>& found) {
  std::vector<std::array<cv::Point2f, 4>> over;
  for (auto& d : found)
    if (!samePlaceOf(quad, d.corners)) over.push_back(d.corners);
  return hiddenShareUnder(quad, frame, over);
}

}  // namespace

bool outweighedAt(int target, const std::array<cv::Point2f, 4>& quad, int inliers, const std::vector<RefusedPlace>& refused) {
  return std::any_of(refused.begin(), refused.end(),
                     [&](const RefusedPlace& r) { return r.target != target && r.inliers > inliers && samePlaceOf(quad, r.quad); });
}

double cardShapeError(const cv::Matx33d& pictureToFrame, cv::Size picture, cv::Size frame) {
  if (picture.width <= 0 || frame.width <= 0) return std::numeric_limits<double>::infinity();
  // In frame widths about the frame's centre, from the picture in picture widths.
  const double w = frame.width, pw = picture.width;
  const cv::Matx33d toCentre(1 / w, 0, -0.5 * (frame.width - 1) / w, 0, 1 / w, -0.5 * (frame.height - 1) / w, 0, 0, 1);
  const cv::Matx33d fromWidths(pw, 0, 0, 0, pw, 0, 0, 0, 1);
  const cv::Matx33d h = toCentre * pictureToFrame * fromWidths;
  double best = std::numeric_limits<double>::infinity();
  constexpr int kSteps = 32;
  for (int i = 0; i <= kSteps; ++i) {
    const double f = kShapeFocalMin * std::pow(kShapeFocalMax / kShapeFocalMin, double(i) / kSteps);
    const cv::Vec3d a(h(0, 0) / f, h(1, 0) / f, h(2, 0)), b(h(0, 1) / f, h(1, 1) / f, h(2, 1));
    const double na = cv::norm(a), nb = cv::norm(b);
    if (!(na > 0) || !(nb > 0)) continue;
    const double error = std::max(std::abs(a.dot(b)) / (na * nb), std::abs(std::log(na / nb)));
    best = std::min(best, error);
  }
  return best;
}

Detector::Detector(std::shared_ptr<const TargetDatabase> database, DetectorParams params)
    : db_(std::move(database)), params_(params) {
  orb_ = cv::ORB::create(params_.frameFeatures, params_.pyramidScale, params_.pyramidLevels, 15, 0, 2,
                         params_.harrisScore ? cv::ORB::HARRIS_SCORE : cv::ORB::FAST_SCORE, 31, params_.fastThreshold);
}

Detection Detector::describe(int target, const cv::Matx33d& canonicalToFrame) const {
  const TargetModel& m = db_->targets()[size_t(target)];
  Detection d;
  d.target = target;
  d.name = m.target.name;
  d.homography = canonicalToFrame * m.pictureToCanonical;
  d.corners = projectCorners(d.homography, m.pictureSize);
  return d;
}

namespace {

// How many features ORB asks of its levels `from` to the last when it is
// asked `features` over `levels` levels (each level gets a share shrinking
// by the scale's inverse).
int featuresFromLevel(int features, int levels, float scale, int from) {
  const double factor = 1.0 / scale;
  double perLevel = features * (1 - factor) / (1 - std::pow(factor, levels)), sum = 0;
  for (int level = 0; level < levels; ++level, perLevel *= factor)
    if (level >= from) sum += perLevel;
  return int(std::lround(sum));
}

}  // namespace

void Detector::extract(const cv::Mat& grey, const cv::Mat& mask, int features) {
  keypoints_.clear();
  if (params_.gridColumns * params_.gridRows <= 1) {
    orb_->setMaxFeatures(features);
    orb_->detectAndCompute(grey, mask, keypoints_, descriptors_);
  } else {
    extractByCell(grey, mask, features);
  }
  hits_.assign(size_t(descriptors_.rows) * kHitSlots, {});
  hitCounts_.assign(size_t(descriptors_.rows), -1);
  designNearest_.assign(size_t(descriptors_.rows), {-1, -1});
}

void Detector::takeHalfSizeFeatures(const std::vector<cv::Mat>& pyramid, const cv::Mat& mask) {
  // ORB's level at about half size: the half-size look's first level. That
  // one and the coarser are the first look's, halved, with their look-ups.
  const int from = std::max(1, int(std::lround(std::log(2.0) / std::log(double(params_.pyramidScale)))));
  std::vector<cv::KeyPoint> keypoints;
  std::vector<int> rows;
  for (size_t i = 0; i < keypoints_.size(); ++i) {
    if (keypoints_[i].octave < from) continue;
    cv::KeyPoint k = keypoints_[i];
    k.pt *= 0.5f;
    k.size *= 0.5f;
    k.octave -= from;
    keypoints.push_back(k);
    rows.push_back(int(i));
  }
  // The half-size look's last levels lie beyond the first look's: ORB on
  // the next halving gives them, with the share of features ORB gives them
  // at half size (a long smear is a few pixels there).
  const int coarse = params_.pyramidLevels - from;
  std::vector<cv::KeyPoint> more;
  cv::Mat extra;
  if (coarse > 0 && pyramid.size() >= 2 && std::min(pyramid[1].cols, pyramid[1].rows) > 32) {
    if (!coarseOrb_)
      coarseOrb_ = cv::ORB::create(featuresFromLevel(params_.halfSizeFeatures, params_.pyramidLevels, params_.pyramidScale, from),
                                   params_.pyramidScale, coarse, 15, 0, 2, params_.harrisScore ? cv::ORB::HARRIS_SCORE : cv::ORB::FAST_SCORE,
                                   31, params_.fastThreshold);
    cv::Mat quarterMask;
    if (!mask.empty()) cv::resize(mask, quarterMask, pyramid[1].size(), 0, 0, cv::INTER_NEAREST);
    coarseOrb_->detectAndCompute(pyramid[1], quarterMask, more, extra);
  }
  const size_t kept = rows.size(), n = kept + more.size();
  cv::Mat descriptors(int(n), descriptors_.cols > 0 ? descriptors_.cols : extra.cols, descriptors_.rows > 0 ? descriptors_.type() : extra.type());
  std::vector<HammingIndex::Hit> hits(n * kHitSlots);
  std::vector<int> counts(n, -1);
  std::vector<HammingIndex::Nearest> design(n, {-1, -1});
  for (size_t r = 0; r < kept; ++r) {
    const size_t i = size_t(rows[r]);
    descriptors_.row(int(i)).copyTo(descriptors.row(int(r)));
    std::copy_n(hits_.begin() + std::ptrdiff_t(i * kHitSlots), kHitSlots, hits.begin() + std::ptrdiff_t(r * kHitSlots));
    counts[r] = hitCounts_[i];
    design[r] = designNearest_[i];
  }
  for (size_t r = 0; r < more.size(); ++r) {
    // pyrDown's sample i lies on the frame's pixel 2i.
    cv::KeyPoint k = more[r];
    k.pt *= 2.f;
    k.size *= 2.f;
    k.octave += from;
    keypoints.push_back(k);
    extra.row(int(r)).copyTo(descriptors.row(int(kept + r)));
  }
  keypoints_ = std::move(keypoints);
  descriptors_ = descriptors;
  hits_ = std::move(hits);
  hitCounts_ = std::move(counts);
  designNearest_ = std::move(design);
}

void Detector::extractByCell(const cv::Mat& grey, const cv::Mat& mask, int features) {
  const int cells = params_.gridColumns * params_.gridRows;
  // Twice the budget, then the strongest per grid cell in turn, so a card
  // in a quiet corner keeps its features next to busy clutter.
  std::vector<cv::KeyPoint> all;
  orb_->setMaxFeatures(features * 2);
  orb_->detect(grey, all, mask);
  std::vector<std::vector<cv::KeyPoint>> byCell(static_cast<size_t>(cells));
  for (auto& k : all) {
    int cx = std::clamp(int(k.pt.x * params_.gridColumns / grey.cols), 0, params_.gridColumns - 1);
    int cy = std::clamp(int(k.pt.y * params_.gridRows / grey.rows), 0, params_.gridRows - 1);
    byCell[size_t(cy * params_.gridColumns + cx)].push_back(k);
  }
  for (auto& c : byCell)
    std::sort(c.begin(), c.end(), [](auto& a, auto& b) { return a.response > b.response; });
  std::vector<size_t> next(static_cast<size_t>(cells), 0);
  while (int(keypoints_.size()) < features) {
    bool any = false;
    for (size_t c = 0; c < byCell.size() && int(keypoints_.size()) < features; ++c)
      if (next[c] < byCell[c].size()) {
        keypoints_.push_back(byCell[c][next[c]++]);
        any = true;
      }
    if (!any) break;
  }
  orb_->compute(grey, keypoints_, descriptors_);
}

namespace {

// The rows of `descriptors` whose `known(row)` is false, gathered.
template <class Known>
std::vector<int> unknownRows(int rows, Known&& known) {
  std::vector<int> out;
  for (int r = 0; r < rows; ++r)
    if (!known(r)) out.push_back(r);
  return out;
}

cv::Mat gather(const cv::Mat& descriptors, const std::vector<int>& rows) {
  if (int(rows.size()) == descriptors.rows) return descriptors;
  cv::Mat out(int(rows.size()), descriptors.cols, descriptors.type());
  for (size_t r = 0; r < rows.size(); ++r) descriptors.row(rows[r]).copyTo(out.row(int(r)));
  return out;
}

}  // namespace

void Detector::lookUp() {
  // Only the features not looked up yet (the half-size look has some the
  // first look had).
  auto rows = unknownRows(descriptors_.rows, [&](int r) { return hitCounts_[size_t(r)] >= 0; });
  if (rows.empty()) return;
  std::vector<HammingIndex::Hit> hits;
  std::vector<int> counts;
  db_->identityIndex().nearestLabelsAll(gather(descriptors_, rows), kHitSlots, hits, counts);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::copy_n(hits.begin() + std::ptrdiff_t(i * kHitSlots), kHitSlots, hits_.begin() + std::ptrdiff_t(size_t(rows[i]) * kHitSlots));
    hitCounts_[size_t(rows[i])] = counts[i];
  }
}

const std::vector<HammingIndex::Nearest>& Detector::designNearest() {
  return designNearest(unknownRows(descriptors_.rows, [](int) { return false; }));
}

const std::vector<HammingIndex::Nearest>& Detector::designNearest(const std::vector<int>& wanted) {
  std::vector<int> rows;
  for (int r : wanted)
    if (designNearest_[size_t(r)].distance < 0) rows.push_back(r);
  if (!rows.empty()) {
    std::vector<HammingIndex::Nearest> nearest;
    db_->designIndex().nearestNotLabelledAll(gather(descriptors_, rows), -1, nearest);
    for (size_t i = 0; i < rows.size(); ++i) designNearest_[size_t(rows[i])] = nearest[i];
  }
  return designNearest_;
}

cv::Mat stretchContrast(const cv::Mat& grey, int below) {
  if (below <= 0 || grey.empty() || grey.type() != CV_8U) return grey;
  // The grey levels a half per cent of the pixels lie below and above.
  int histogram[256] = {};
  for (int y = 0; y < grey.rows; ++y) {
    const uchar* p = grey.ptr<uchar>(y);
    for (int x = 0; x < grey.cols; ++x) ++histogram[p[x]];
  }
  const int tail = int(grey.total() / 200);
  int lo = 0, hi = 255;
  for (int n = 0; lo < 255 && (n += histogram[lo]) <= tail;) ++lo;
  for (int n = 0; hi > 0 && (n += histogram[hi]) <= tail;) --hi;
  if (hi - lo >= below || hi <= lo) return grey;
  cv::Mat lut(1, 256, CV_8U), out;
  for (int i = 0; i < 256; ++i) lut.at<uchar>(i) = cv::saturate_cast<uchar>(255.0 * (i - lo) / (hi - lo));
  cv::LUT(grey, lut, out);
  return out;
}

std::vector<Detection> Detector::detect(const cv::Mat& image, const cv::Mat& mask, const std::vector<int>& skip) {
  if (image.channels() == 1) {
    cv::Mat grey = stretchContrast(image, params_.stretchBelow);
    return detect(grey, greyPyramid(grey, 4), mask, skip, {});
  }
  cv::Mat grey;
  cv::cvtColor(image, grey, image.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
  grey = stretchContrast(grey, params_.stretchBelow);
  cv::Mat colour = image;
  if (image.channels() == 4) cv::cvtColor(image, colour, cv::COLOR_BGRA2BGR);
  return detect(grey, greyPyramid(grey, 4), mask, skip, colour);
}

std::vector<Detection> Detector::detect(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& mask,
                                        const std::vector<int>& skip, const cv::Mat& colour) {
  features_ = params_.frameFeatures;
  auto out = detectOnce(grey, pyramid, mask, skip, colour);
  if (!out.empty()) {
    if (params_.maskedLookVotes > 0 && int(out.size()) < params_.maxCards) maskedLook(grey, pyramid, mask, skip, colour, out);
    return out;
  }
  if (params_.halfSizeFeatures <= 0 || pyramid.size() < 2 || pyramid[1].cols < 64 || pyramid[1].rows < 64) return out;
  const auto t0 = Clock::now();
  features_ = params_.halfSizeFeatures;
  halfFromFirst_ = params_.halfSizeReuse;
  const DetectorTimings first = timings_;
  const std::vector<CandidateTrace> firstTrace = trace_;
  cv::Mat halfMask, halfColour;
  if (!mask.empty()) cv::resize(mask, halfMask, pyramid[1].size(), 0, 0, cv::INTER_NEAREST);
  // The colour frame is shrunk only when the appearance check reads it:
  // it would cost every frame without a card.
  if (!colour.empty() && db_->appearance().usesColour()) cv::resize(colour, halfColour, pyramid[1].size(), 0, 0, cv::INTER_AREA);
  out = detectOnce(pyramid[1], std::vector<cv::Mat>(pyramid.begin() + 1, pyramid.end()), halfMask, skip, halfColour);
  // pyrDown's sample i lies on the frame's pixel 2i.
  const cv::Matx33d up(2, 0, 0, 0, 2, 0, 0, 0, 1);
  for (auto& d : out) {
    d.homography = up * d.homography;
    for (auto& c : d.corners) c *= 2.f;
  }
  afterFirstLook(first, firstTrace, ms(t0, Clock::now()));
  if (out.empty()) out = unsmearedLook(grey, pyramid, mask, skip, colour);
  return out;
}

std::vector<Detection> Detector::unsmearedLook(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& mask,
                                               const std::vector<int>& skip, const cv::Mat& colour) {
  if (params_.unsmearEvenness <= 0 || pyramid.size() < 3) return {};
  const auto t0 = Clock::now();
  // The camera's smear lies over the whole frame: one line, one length.
  if (smearDirection(pyramid[2]).evenness >= params_.unsmearEvenness) return {};
  // Measured at half size: a quarter of the work, and as precise as the filter needs.
  const cv::Point2f smear = 2.f * smearOf(pyramid[1], 0.5f * params_.unsmearShortest, 0.5f * params_.unsmearLongest);
  if (smear == cv::Point2f()) {
    timings_.total += ms(t0, Clock::now());
    return {};
  }
  const cv::Mat sharp = unsmeared(grey, smear, params_.unsmearNoise);
  const DetectorTimings before = timings_;
  const std::vector<CandidateTrace> beforeTrace = trace_;
  features_ = params_.frameFeatures;
  // Extracted on the picture with the smear undone; placed and judged on
  // the frame as it is, whose smear the alignment and the likeness allow for.
  auto out = detectOnce(sharp, pyramid, mask, skip, colour);
  afterFirstLook(before, beforeTrace, ms(t0, Clock::now()));
  return out;
}

void Detector::afterFirstLook(const DetectorTimings& first, const std::vector<CandidateTrace>& firstTrace, double secondMs) {
  DetectorTimings& t = timings_;
  t.features += first.features, t.matching += first.matching, t.geometry += first.geometry;
  t.refinement += first.refinement, t.verification += first.verification, t.design += first.design;
  t.total = first.total + secondMs;
  trace_.insert(trace_.begin(), firstTrace.begin(), firstTrace.end());
}

void Detector::maskedLook(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& mask, const std::vector<int>& skip,
                          const cv::Mat& colour, std::vector<Detection>& found) {
  std::vector<int> skipFound = skip;
  for (auto& d : found) skipFound.push_back(d.target);
  // Only the votes cast beside the cards found: a found card's look-alikes
  // get votes on it in nearly every frame with a card, and the card it
  // covers shows beside it.
  std::vector<int> beside(size_t(db_->size()), 0);
  for (size_t q = 0; q < voteTarget_.size(); ++q) {
    const int t = voteTarget_[q];
    if (t < 0 || std::find(skipFound.begin(), skipFound.end(), t) != skipFound.end()) continue;
    const cv::Point2f p = keypoints_[q].pt;
    if (std::none_of(found.begin(), found.end(), [&](const Detection& d) { return insideConvexQuad(d.corners, p); })) ++beside[size_t(t)];
  }
  const int most = beside.empty() ? 0 : *std::max_element(beside.begin(), beside.end());
  if (most < params_.maskedLookVotes) {
    designBeside(grey, pyramid, colour, found);
    return;
  }
  const auto t0 = Clock::now();
  const DetectorTimings first = timings_;
  const std::vector<CandidateTrace> firstTrace = trace_;
  cv::Mat rest = mask.empty() ? cv::Mat(grey.size(), CV_8U, cv::Scalar(255)) : mask.clone();
  for (auto& d : found) {
    std::vector<cv::Point> poly;
    for (auto& c : d.corners) poly.emplace_back(cvRound(c.x), cvRound(c.y));
    cv::fillConvexPoly(rest, poly, cv::Scalar(0));
  }
  found = detectOnce(grey, pyramid, rest, skipFound, colour, found);
  afterFirstLook(first, firstTrace, ms(t0, Clock::now()));
  designBeside(grey, pyramid, colour, found);
}

void Detector::designBeside(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& colour,
                            std::vector<Detection>& found) {
  if (params_.designBesideInliers <= 0 || !params_.designPass || db_->designIndex().empty() || found.empty() ||
      int(found.size()) >= params_.maxCards)
    return;
  const auto t0 = Clock::now();
  // Only the features outside the cards found: on them the design would
  // find those cards again.
  std::vector<int> outside;
  for (int q = 0; q < descriptors_.rows; ++q) {
    const cv::Point2f p = keypoints_[size_t(q)].pt;
    if (std::none_of(found.begin(), found.end(), [&](const Detection& d) { return insideConvexQuad(d.corners, p); })) outside.push_back(q);
  }
  if (int(outside.size()) < params_.designBesideInliers) return;
  const TargetModel& first = db_->targets()[0];
  std::vector<cv::Point2f> src, dst;
  const std::vector<HammingIndex::Nearest>& nearest = designNearest(outside);
  for (size_t i = 0; i < outside.size(); ++i) {
    const auto& n = nearest[size_t(outside[i])];
    if (n.entry < 0 || n.distance > params_.designDistance) continue;
    src.push_back(first.features.points[size_t(db_->designFeatures()[size_t(n.entry)])]);
    dst.push_back(keypoints_[size_t(outside[i])].pt);
  }
  auto done = [&] { timings_.design += ms(t0, Clock::now()); };
  trace_.push_back({-1, int(src.size())});
  const size_t traceIndex = trace_.size() - 1;
  if (int(src.size()) < params_.designBesideInliers) return done();
  std::vector<uchar> inl;
  cv::Mat hm = cv::findHomography(src, dst, params_.robustMethod, params_.ransacPixels, inl, 2000, 0.995);
  if (hm.empty()) return done();
  const int inliers = cv::countNonZero(inl);
  trace_[traceIndex].inliers = inliers;
  if (inliers < params_.designBesideInliers) return done();
  cv::Matx33d h(hm);
  const cv::Size canonical = first.grey.size();
  auto quad = projectCorners(h, canonical);
  if (!plausibleQuad(quad, grey.size())) return done();
  // What the cards found leave of it may be a strip of its border.
  if (inlierSpread(src, inl) < 0.02 * canonical.area()) return done();
  if (std::any_of(found.begin(), found.end(), [&](const Detection& d) { return samePlace(quad, d.corners); })) return done();
  // Which card: the one most of the votes cast on what the cards found
  // leave of it went to, then the one that part resembles most (which a
  // card lying over the telling part can mislead); each placed and
  // checked in full there.
  auto over = coveringCards(quad, found, -1);
  auto isFound = [&](int t) { return std::any_of(found.begin(), found.end(), [&](const Detection& d) { return d.target == t; }); };
  std::vector<int> tries;
  const int voted = mostVotedBeside(quad, found);
  if (voted >= 0) tries.push_back(voted);
  auto probe = db_->appearance().verify(pyramid, h, 0, canonical, {}, over);
  const int best = probe.bestOtherTarget >= 0 && probe.bestOther > probe.self ? probe.bestOtherTarget : 0;
  if (best != voted) tries.push_back(best);
  const cv::Matx33d fit = h;
  for (int t : tries) {
    if (isFound(t)) continue;
    trace_[traceIndex].target = t;
    const TargetModel& model = db_->targets()[size_t(t)];
    h = fit;
    if (params_.refine && !refine(pyramid, model, h)) continue;
    quad = projectCorners(h, canonical);
    if (!plausibleQuad(quad, grey.size())) continue;
    over = coveringCards(quad, found, -1);
    if (bentFit(quad, h, model, grey.size(), found, over)) continue;
    trace_[traceIndex].reached = CandidateTrace::Stage::Appearance;
    AppearanceVerdict verdict = judge(pyramid, colour, t, h, inliers, over, over.empty());
    trace_[traceIndex].self = verdict.self;
    trace_[traceIndex].other = verdict.margin;
    if (!verdict.accepted) continue;
    trace_[traceIndex].reached = CandidateTrace::Stage::Accepted;
    Detection d = describe(t, h);
    d.inliers = inliers;
    d.score = verdict.self;
    d.margin = verdict.margin;
    found.push_back(std::move(d));
    break;
  }
  done();
}

int Detector::mostVotedBeside(const std::array<cv::Point2f, 4>& quad, const std::vector<Detection>& found) const {
  std::vector<int> votes(size_t(db_->size()), 0);
  for (size_t q = 0; q < voteTarget_.size() && q < keypoints_.size(); ++q) {
    const int t = voteTarget_[q];
    if (t < 0) continue;
    const cv::Point2f p = keypoints_[q].pt;
    if (insideConvexQuad(quad, p) && std::none_of(found.begin(), found.end(), [&](const Detection& d) { return insideConvexQuad(d.corners, p); }))
      ++votes[size_t(t)];
  }
  for (auto& d : found) votes[size_t(d.target)] = 0;
  const auto most = std::max_element(votes.begin(), votes.end());
  return most == votes.end() || *most == 0 ? -1 : int(most - votes.begin());
}

std::vector<Detection> Detector::detectOnce(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& mask,
                                            const std::vector<int>& skip, const cv::Mat& colour, const std::vector<Detection>& found) {
  timings_ = {};
  trace_.clear();
  const bool reuse = std::exchange(halfFromFirst_, false);
  std::vector<Detection> out;
  if (!db_ || db_->empty() || grey.empty()) return out;
  auto t0 = Clock::now();
  if (reuse)
    takeHalfSizeFeatures(pyramid, mask);
  else
    extract(grey, mask, features_);
  auto t1 = Clock::now();
  timings_.features = ms(t0, t1);

  // Votes from distinctive matches.
  std::vector<std::vector<Match>> matches(static_cast<size_t>(db_->size()));
  // A match votes when it is clearly nearer than any other target's
  // feature; but every target among a feature's nearest gets the
  // correspondence for its geometric test, since a true match that another
  // target's lookalike crowds out of the vote is still a true match.
  std::vector<int> votes(static_cast<size_t>(db_->size()), 0);
  lookUp();
  voteTarget_.assign(size_t(descriptors_.rows), -1);
  for (int q = 0; q < descriptors_.rows; ++q) {
    const HammingIndex::Hit* hits = &hits_[size_t(q) * kHitSlots];
    int n = hitCounts_[size_t(q)];
    if (n == 0 || hits[0].distance > params_.maxDistance) continue;
    bool vote = n < 2 || float(hits[0].distance) < params_.ratio * float(hits[1].distance);
    if (vote) ++votes[size_t(voteTarget_[size_t(q)] = db_->entryTarget(hits[0].entry))];
    for (int i = 0; i < n; ++i) {
      if (hits[i].distance > params_.maxDistance || hits[i].distance > hits[0].distance + params_.slack) break;
      matches[size_t(db_->entryTarget(hits[i].entry))].push_back({q, db_->entryFeature(hits[i].entry), i == 0});
    }
  }
  votes_ = votes;
  std::vector<int> order;
  for (int t = 0; t < db_->size(); ++t)
    if (votes[size_t(t)] >= params_.minVotes && std::find(skip.begin(), skip.end(), t) == skip.end()) order.push_back(t);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return votes[size_t(a)] > votes[size_t(b)]; });
  if (int(order.size()) > params_.maxCandidates) order.resize(size_t(params_.maxCandidates));
  auto t2 = Clock::now();
  timings_.matching = ms(t1, t2);

  indexFrameFeatures(grey.size());

  const auto loopStart = Clock::now();
  std::vector<size_t> outTrace;  // trace entry of each detection in `out`
  // Cards found by an earlier look hold their places against any candidate.
  for (auto& d : found) {
    trace_.push_back({d.target, std::numeric_limits<int>::max() / 4, d.inliers, CandidateTrace::Stage::Accepted, d.score, d.margin});
    out.push_back(d);
    outTrace.push_back(trace_.size() - 1);
  }
  // Candidates the appearance check refused, with how many cards were found then.
  struct Refused {
    int target;
    cv::Matx33d h;
    int inliers;
    size_t traceIndex;
    size_t foundBefore;
  };
  std::vector<Refused> refused;
  // Every place the appearance check refused, and which cards of `out` its
  // verdict did not settle but the cards' own features did.
  std::vector<RefusedPlace> refusedPlaces;
  std::vector<bool> settledByFeatures(out.size(), false);
  const int topVotes = order.empty() ? 0 : votes[size_t(order[0])];
  auto landsOnFoundCard = [&](const std::vector<Match>& ms, int candidateVotes, const std::vector<Detection>& found,
                              const std::vector<size_t>& foundTrace) {
    for (size_t i = 0; i < found.size(); ++i) {
      if (candidateVotes * 2 >= trace_[foundTrace[i]].votes) continue;
      int nearest = 0, inside = 0;
      for (auto& m : ms)
        if (m.nearest) {
          ++nearest;
          inside += insideConvexQuad(found[i].corners, keypoints_[size_t(m.query)].pt);
        }
      if (nearest > 0 && inside * 10 >= nearest * 7) return true;
    }
    return false;
  };
  for (int t : order) {
    if (int(out.size()) >= params_.maxCards) break;
    if (float(votes[size_t(t)]) < params_.minVoteShare * float(topVotes) && votes[size_t(t)] < params_.sureVotes) break;
    trace_.push_back({t, votes[size_t(t)]});
    const size_t traceIndex = trace_.size() - 1;
    using Stage = CandidateTrace::Stage;
    const TargetModel& model = db_->targets()[size_t(t)];
    const auto& f = model.features;
    const auto& candidateMatches = matches[size_t(t)];
    // Most of a weaker candidate's matches on a card already found: its fit
    // would land there and lose to that card (see below), so the robust
    // search, the costliest step of a failing candidate, is skipped.
    if (landsOnFoundCard(candidateMatches, votes[size_t(t)], out, outTrace)) {
      trace_[traceIndex].reached = Stage::Overlap;
      continue;
    }
    // Chance matches scatter over every turn and scale of the card in the
    // frame, a card's share one: when too small a share of them agree, the
    // robust fit would fail, and it costs a millisecond.
    const float agreeing = float(agreeingMatches(candidateMatches, keypoints_, f));
    if (agreeing < params_.minAgreeingShare * float(candidateMatches.size())) continue;
    // First the matches whose nearest feature is this target's (fewer
    // outliers); if they do not make a card, all of them, which recover a
    // card whose features another target's lookalikes crowd out.
    std::vector<cv::Point2f> src, dst;
    std::vector<uchar> inl;
    cv::Mat hm;
    int inliers = 0;
    size_t firstPass = 0;
    for (int pass = 0; pass < 2; ++pass) {
      src.clear();
      dst.clear();
      for (auto& m : candidateMatches)
        if (pass == 1 || m.nearest) {
          src.push_back(f.points[size_t(m.feature)]);
          dst.push_back(keypoints_[size_t(m.query)].pt);
        }
      if (pass == 1 && src.size() == firstPass) break;  // nothing more to try
      // Few of its nearest matches held and few of all agree: chance
      // matches, which the other matches will not make a card of.
      if (pass == 1 && inliers < params_.secondPassInliers && agreeing < params_.secondPassAgreeingShare * float(candidateMatches.size())) break;
      if (pass == 0) firstPass = src.size();
      if (int(src.size()) < params_.minInliers) continue;
      // A well-voted candidate is worth twice the search: it is most often
      // a card, and another card sharing the frame's design adds outliers.
      int iterations = pass == 0 ? params_.firstPassIterations : params_.secondPassIterations;
      if (votes[size_t(t)] >= params_.sureVotes) iterations *= 2;
      hm = cv::findHomography(src, dst, params_.robustMethod, params_.ransacPixels, inl, iterations, 0.995);
      inliers = hm.empty() ? 0 : cv::countNonZero(inl);
      if (inliers < params_.minInliers) {
        hm.release();
        continue;
      }
      if (plausibleQuad(projectCorners(cv::Matx33d(hm), model.grey.size()), grey.size())) break;
      hm.release();
    }
    trace_[traceIndex].inliers = inliers;
    if (hm.empty()) continue;
    trace_[traceIndex].reached = Stage::Quad;
    cv::Matx33d h(hm);
    auto quad = projectCorners(h, model.grey.size());
    trace_[traceIndex].reached = Stage::Spread;
    // The agreeing features must cover a fair part of the card, not one spot.
    if (inlierSpread(src, inl) < 0.008 * model.grey.size().area()) continue;
    trace_[traceIndex].reached = Stage::Overlap;
    // A card already reported here: this candidate may still be the right
    // one (two cards can share a drawn part, and the first fit may have
    // locked onto it shifted), so it is checked in full and the better
    // likeness keeps the place — when it has a fair share of the votes.
    // A card lying only partly over one already reported is another card
    // (one card over another), not the same place.
    cv::Point2f centre = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
    int overlapping = -1;
    for (size_t i = 0; i < out.size(); ++i)
      if (insideQuad(out[i].corners, centre) && samePlace(quad, out[i].corners)) overlapping = int(i);
    if (overlapping >= 0 && votes[size_t(t)] * 2 < trace_[outTrace[size_t(overlapping)]].votes) continue;
    trace_[traceIndex].reached = Stage::Refit;

    // Guided matching with every feature of the target.
    std::vector<cv::Point2f> gsrc, gdst;
    guidedMatches(model, h, false, params_.guidedRadius, params_.guidedDistance, &gsrc, &gdst);
    if (int(gsrc.size()) >= params_.minInliers) {
      std::vector<uchar> ginl;
      cv::Mat g = cv::findHomography(gsrc, gdst, cv::RANSAC, 3.0, ginl, 1000, 0.995);
      if (!g.empty() && cv::countNonZero(ginl) >= inliers) {
        cv::Matx33d gh_(g);
        auto gq = projectCorners(gh_, model.grey.size());
        if (plausibleQuad(gq, grey.size())) {
          h = gh_;
          inliers = cv::countNonZero(ginl);
        }
      }
    }
    auto tg1 = Clock::now();
    const bool aligned = params_.refine && refine(pyramid, model, h);
    rectifySteep(pyramid, model, h, aligned);
    auto tg2 = Clock::now();
    timings_.refinement += ms(tg1, tg2);
    quad = projectCorners(h, model.grey.size());
    if (!plausibleQuad(quad, grey.size())) continue;
    trace_[traceIndex].reached = Stage::Appearance;
    trace_[traceIndex].inliers = inliers;
    // Another card found overlapping it: judged on the whole card, then
    // on what that card leaves in view.
    const auto over = coveringCards(quad, out, overlapping);
    if (bentFit(quad, h, model, grey.size(), out, over)) continue;
    AppearanceVerdict verdict;
    bool byFeatures = false;
    if (params_.verify) {
      const bool featuresMayDecide = !outweighedAt(t, quad, inliers, refusedPlaces);
      verdict = judge(pyramid, colour, t, h, inliers, {}, over.empty(), featuresMayDecide, &byFeatures);
      if (!verdict.accepted && !over.empty()) verdict = judge(pyramid, colour, t, h, inliers, over, false, featuresMayDecide, &byFeatures);
      timings_.verification += ms(tg2, Clock::now());
      trace_[traceIndex].self = verdict.self;
      trace_[traceIndex].other = verdict.margin;
      if (!verdict.accepted) {
        refusedPlaces.push_back({t, quad, inliers});
        if (overlapping < 0) refused.push_back({t, h, inliers, traceIndex, out.size()});
        continue;
      }
    }
    Detection d = describe(t, h);
    d.inliers = inliers;
    d.score = verdict.self;
    d.margin = verdict.margin;
    if (overlapping >= 0) {
      auto& held = out[size_t(overlapping)];
      if (d.score <= held.score) {
        trace_[traceIndex].reached = Stage::Overlap;
        continue;
      }
      trace_[outTrace[size_t(overlapping)]].reached = Stage::Overlap;
      held = std::move(d);
      outTrace[size_t(overlapping)] = traceIndex;
      settledByFeatures[size_t(overlapping)] = byFeatures;
      trace_[traceIndex].reached = Stage::Accepted;
      continue;
    }
    trace_[traceIndex].reached = Stage::Accepted;
    out.push_back(std::move(d));
    outTrace.push_back(traceIndex);
    settledByFeatures.push_back(byFeatures);
  }
  // A card refused before the card lying over part of it was found: judged
  // again on what that card leaves in view.
  for (auto& r : refused) {
    if (int(out.size()) >= params_.maxCards || r.foundBefore == out.size()) continue;
    const TargetModel& model = db_->targets()[size_t(r.target)];
    auto quad = projectCorners(r.h, model.grey.size());
    if (std::any_of(out.begin(), out.end(), [&](auto& d) { return d.target == r.target || samePlace(quad, d.corners); })) continue;
    auto over = coveringCards(quad, out, -1);
    if (over.empty()) continue;
    auto tv = Clock::now();
    bool byFeatures = false;
    AppearanceVerdict verdict =
        judge(pyramid, colour, r.target, r.h, r.inliers, over, false, !outweighedAt(r.target, quad, r.inliers, refusedPlaces), &byFeatures);
    timings_.verification += ms(tv, Clock::now());
    trace_[r.traceIndex].self = verdict.self;
    trace_[r.traceIndex].other = verdict.margin;
    if (!verdict.accepted) continue;
    Detection d = describe(r.target, r.h);
    d.inliers = r.inliers;
    d.score = verdict.self;
    d.margin = verdict.margin;
    trace_[r.traceIndex].reached = CandidateTrace::Stage::Accepted;
    out.push_back(std::move(d));
    outTrace.push_back(r.traceIndex);
    settledByFeatures.push_back(byFeatures);
  }
  // A card settled by its own features before a candidate with more
  // inliers was refused at its place: withdrawn (see `outweighedAt`).
  for (size_t i = out.size(); i-- > found.size();)
    if (settledByFeatures[i] && outweighedAt(out[i].target, out[i].corners, out[i].inliers, refusedPlaces)) {
      trace_[outTrace[i]].reached = CandidateTrace::Stage::Appearance;
      out.erase(out.begin() + std::ptrdiff_t(i));
      outTrace.erase(outTrace.begin() + std::ptrdiff_t(i));
    }
  const auto loopEnd = Clock::now();
  timings_.geometry = ms(loopStart, loopEnd) - timings_.refinement - timings_.verification;
  if (out.empty() && params_.designPass && !db_->designIndex().empty()) {
    auto found = detectByDesign(grey, pyramid, colour);
    if (found.target < 0) found = detectSteep(grey, pyramid, colour);
    if (found.target >= 0) out.push_back(found);
    timings_.design = ms(loopEnd, Clock::now());
  }
  timings_.total = ms(t0, Clock::now());
  return out;
}

void Detector::indexFrameFeatures(cv::Size frame) {
  keySizes_[0] = 1e9f;
  keySizes_[1] = 0.f;
  for (auto& k : keypoints_) keySizes_[0] = std::min(keySizes_[0], k.size), keySizes_[1] = std::max(keySizes_[1], k.size);
  gridW_ = frame.width / kCell + 1;
  gridH_ = frame.height / kCell + 1;
  frameSize_ = frame;
  grid_.assign(size_t(gridW_ * gridH_), {});
  for (int i = 0; i < int(keypoints_.size()); ++i) {
    int gx = std::clamp(int(keypoints_[size_t(i)].pt.x) / kCell, 0, gridW_ - 1);
    int gy = std::clamp(int(keypoints_[size_t(i)].pt.y) / kCell, 0, gridH_ - 1);
    grid_[size_t(gy * gridW_ + gx)].push_back(i);
  }
}

int Detector::guidedMatches(const TargetModel& model, const cv::Matx33d& h, bool distinctiveOnly, int radius, int maxDistance,
                            std::vector<cv::Point2f>* src, std::vector<cv::Point2f>* dst) const {
  const auto& f = model.features;
  auto quad = projectCorners(h, model.grey.size());
  std::vector<cv::Point2f> q(quad.begin(), quad.end());
  double scale = std::sqrt(std::abs(cv::contourArea(q)) / model.grey.size().area());
  std::vector<int> bestFeature(keypoints_.size(), -1), bestDist(keypoints_.size(), 256);
  const int r = radius;
  for (int j = 0; j < f.descriptors.rows; ++j) {
    if ((distinctiveOnly && !f.distinctive[size_t(j)]) || steepLookOnly(f, j)) continue;
    // No frame feature has a size this feature could be seen at.
    float expected = float(f.sizes[size_t(j)] * scale);
    if (expected > keySizes_[1] * 2.2f || expected * 2.2f < keySizes_[0]) continue;
    cv::Point2f p = applyHomography(h, f.points[size_t(j)]);
    if (p.x < -r || p.y < -r || p.x >= frameSize_.width + r || p.y >= frameSize_.height + r) continue;
    const auto* dj = reinterpret_cast<const std::uint64_t*>(f.descriptors.ptr(j));
    int gx0 = std::max(0, int(p.x - r) / kCell), gx1 = std::min(gridW_ - 1, int(p.x + r) / kCell);
    int gy0 = std::max(0, int(p.y - r) / kCell), gy1 = std::min(gridH_ - 1, int(p.y + r) / kCell);
    for (int gy = gy0; gy <= gy1; ++gy)
      for (int gx = gx0; gx <= gx1; ++gx)
        for (int k : grid_[size_t(gy * gridW_ + gx)]) {
          const cv::KeyPoint& kp = keypoints_[size_t(k)];
          cv::Point2f d = kp.pt - p;
          if (d.x * d.x + d.y * d.y > float(r * r)) continue;
          if (kp.size > expected * 2.2f || kp.size * 2.2f < expected) continue;
          int dist = hammingDistance(dj, reinterpret_cast<const std::uint64_t*>(descriptors_.ptr(k)));
          if (dist <= maxDistance && dist < bestDist[size_t(k)]) {
            bestDist[size_t(k)] = dist;
            bestFeature[size_t(k)] = j;
          }
        }
  }
  int count = 0;
  for (size_t k = 0; k < keypoints_.size(); ++k)
    if (bestFeature[k] >= 0) {
      ++count;
      if (src) src->push_back(f.points[size_t(bestFeature[k])]);
      if (dst) dst->push_back(keypoints_[k].pt);
    }
  return count;
}

bool Detector::samePlace(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b) { return samePlaceOf(a, b); }

std::vector<std::array<cv::Point2f, 4>> Detector::coveringCards(const std::array<cv::Point2f, 4>& quad, const std::vector<Detection>& found,
                                                                 int except) {
  std::vector<std::array<cv::Point2f, 4>> out;
  const double area = quadArea(quad);
  for (size_t i = 0; i < found.size(); ++i)
    if (int(i) != except && !samePlace(quad, found[i].corners) && sharedArea(quad, found[i].corners) > 0.02 * area)
      out.push_back(found[i].corners);
  return out;
}

AppearanceVerdict Detector::judge(const std::vector<cv::Mat>& pyramid, const cv::Mat& colour, int target, const cv::Matx33d& h,
                                  int inliers, const std::vector<std::array<cv::Point2f, 4>>& covered, bool alone,
                                  bool featuresMayDecide, bool* byFeatures) const {
  const TargetModel& model = db_->targets()[size_t(target)];
  AppearanceVerdict verdict = db_->appearance().verify(pyramid, h, target, model.grey.size(), colour, covered);
  // A finger, a glare or a card lying over the telling part can make the
  // few telling cells left side with another card; the card's own features
  // then settle it, when they are many. Not on the whole of a card that
  // another found card overlaps: its fit may have taken that card's share
  // of the series' design; on what that card leaves in view, its features
  // there are counted alone.
  if (verdict.accepted || !featuresMayDecide || !(alone || !covered.empty()) || inliers < params_.supportInliers ||
      !ownFeaturesMayDecide(verdict, params_))
    return verdict;
  // A card partly out of the frame or under the cards over it shows fewer
  // of its own features, as many fewer as is hidden; counted on so few, a
  // fit right on the part in view and bent elsewhere is not settled.
  const double hidden = hiddenShareUnder(projectCorners(h, model.grey.size()), pyramid[0].size(), covered);
  if (hidden >= params_.shapeCheckHidden &&
      cardShapeError(h * model.pictureToCanonical, model.pictureSize, pyramid[0].size()) > params_.coveredMaxShapeError)
    return verdict;
  if (supportedAgainst(target, h, verdict.undecided, covered, 1 - hidden)) {
    verdict.accepted = true;
    if (byFeatures) *byFeatures = true;
  }
  return verdict;
}

int ownFeaturesNeeded(const DetectorParams& params, double inView) {
  const double share = std::clamp(inView, 0.0, 1.0);
  return std::max(std::min(params.supportMatches, params.supportMatchesInView), int(std::ceil(params.supportMatches * share)));
}

bool ownFeaturesMayDecide(const AppearanceVerdict& verdict, const DetectorParams& params) {
  return verdict.looksLikeSeries && verdict.margin >= params.supportMinMargin &&
         (verdict.margin >= 0 || verdict.shared >= params.supportMinShared);
}

bool Detector::supportedAgainst(int target, const cv::Matx33d& canonicalToFrame, const std::vector<int>& others,
                                const std::vector<std::array<cv::Point2f, 4>>& covered, double inView) const {
  // Each card's own features, placed where that card would show them under
  // this pose: the card in the frame has most of its features found there,
  // another card only chance ones. Those on a card lying over it are that
  // card's, whatever they match.
  const auto& models = db_->targets();
  std::vector<cv::Point2f> at;
  auto support = [&](int t) {
    if (covered.empty())
      return guidedMatches(models[size_t(t)], canonicalToFrame, true, params_.supportRadius, params_.supportDistance, nullptr, nullptr);
    at.clear();
    guidedMatches(models[size_t(t)], canonicalToFrame, true, params_.supportRadius, params_.supportDistance, nullptr, &at);
    return int(std::count_if(at.begin(), at.end(), [&](cv::Point2f p) {
      return std::none_of(covered.begin(), covered.end(), [&](auto& q) { return insideConvexQuad(q, p); });
    }));
  };
  const int own = support(target);
  if (own < ownFeaturesNeeded(params_, inView)) return false;
  for (int b : others)
    if (own < params_.supportRatio * support(b)) return false;
  return true;
}

bool Detector::bentFit(const std::array<cv::Point2f, 4>& quad, const cv::Matx33d& h, const TargetModel& model, cv::Size frame,
                       const std::vector<Detection>& found, const std::vector<std::array<cv::Point2f, 4>>& over) const {
  return hiddenShare(quad, frame, found) >= params_.shapeCheckHidden &&
         cardShapeError(h * model.pictureToCanonical, model.pictureSize, frame) >
             (over.empty() ? params_.maxShapeError : params_.coveredMaxShapeError);
}

bool Detector::refine(const std::vector<cv::Mat>& pyramid, const TargetModel& model, cv::Matx33d& h) const {
  // A smeared frame is followed with the card's picture smeared alike: the
  // sharp picture's corners have no counterpart in it. Only where the frame
  // looks smeared at a glance; a steep card can look so too, so the sharp
  // alignment is made as well and the placement that looks more like the
  // card under the smear is kept.
  const AppearanceModel& appearance = db_->appearance();
  const int target = int(&model - db_->targets().data());
  const cv::Matx33d start = h;
  const AlignmentResult sharp = alignOnPyramid(pyramid, model, h, params_.refineIterations, params_.refinePoints,
                                               params_.coarseRefineLevels, params_.coarseRefineIterations);
  const cv::Point2f smear = appearance.smearAt(pyramid, start, target, model.grey.size(), true);
  if (smear == cv::Point2f() ||
      !smearWorthFollowing(appearance, pyramid, start, target, model.grey.size(), smear, params_.smearFollowLikeness))
    return sharp.ok;
  cv::Matx33d through = start;
  if (!alignThroughSmear(pyramid, model, through, params_.refineIterations, params_.refinePoints, params_.coarseRefineLevels,
                         params_.coarseRefineIterations, smear,
                         [&](const cv::Matx33d& at) { return appearance.smearAt(pyramid, at, target, model.grey.size(), false); })
           .ok)
    return sharp.ok;
  if (sharp.ok && appearance.likenessUnderSmear(pyramid, h, target, model.grey.size(), smear) >=
                      appearance.likenessUnderSmear(pyramid, through, target, model.grey.size(), smear))
    return true;
  h = through;
  return true;
}

bool smearWorthFollowing(const AppearanceModel& appearance, const std::vector<cv::Mat>& pyramid, const cv::Matx33d& canonicalToFrame,
                         int target, cv::Size canonical, cv::Point2f smear, float minLikeness) {
  return minLikeness < -1 || appearance.likenessUnderSmear(pyramid, canonicalToFrame, target, canonical, smear) >= minLikeness;
}

void Detector::rectifySteep(const std::vector<cv::Mat>& pyramid, const TargetModel& model, cv::Matx33d& h, bool aligned) const {
  if (params_.rectifyBelowSqueeze <= 0 || pyramid.empty() || (aligned && !params_.rectifyAligned) ||
      squeezeAtCentre(h, model.grey.size()) >= params_.rectifyBelowSqueeze)
    return;
  RectifiedFit fit = fitRectified(pyramid[0], model, h, params_.rectified);
  if (!fit.ok) return;
  h = fit.canonicalToFrame;
  if (params_.refine) refine(pyramid, model, h);
}

Detection Detector::detectByDesign(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& colour) {
  // Every card of the series carries the same frame: locate a card by it,
  // then let the appearance check say which card it is (or none).
  const TargetModel& first = db_->targets()[0];
  std::vector<cv::Point2f> src, dst;
  const std::vector<HammingIndex::Nearest>& nearest = designNearest();
  for (int q = 0; q < descriptors_.rows; ++q) {
    const auto& n = nearest[size_t(q)];
    if (n.entry < 0 || n.distance > params_.designDistance) continue;
    src.push_back(first.features.points[size_t(db_->designFeatures()[size_t(n.entry)])]);
    dst.push_back(keypoints_[size_t(q)].pt);
  }
  trace_.push_back({-1, int(src.size())});
  CandidateTrace& tr = trace_.back();
  if (int(src.size()) < params_.designInliers) return {};
  std::vector<uchar> inl;
  cv::Mat hm = cv::findHomography(src, dst, params_.robustMethod, params_.ransacPixels, inl, 2000, 0.995);
  if (hm.empty()) return {};
  tr.inliers = cv::countNonZero(inl);
  if (tr.inliers < params_.designInliers) return {};
  cv::Matx33d h(hm);
  cv::Size canonical = first.grey.size();
  if (!plausibleQuad(projectCorners(h, canonical), grey.size())) return {};
  if (inlierSpread(src, inl) < 0.05 * canonical.area()) return {};
  // Seen steeply, the design's few surviving matches give a rough fit that
  // neither the likeness nor the alignment can start from: the card is
  // fitted again on the frame warped onto its plane first, by the design
  // every card shares.
  bool rectified = false;
  if (params_.rectifyBelowSqueeze > 0 && squeezeAtCentre(h, canonical) < params_.rectifyBelowSqueeze) {
    RectifiedFit fit = fitRectified(grey, first, h, params_.rectified);
    if (fit.ok) h = fit.canonicalToFrame, rectified = true;
  }
  // Which card: the one the frame resembles most, then the full check.
  auto probe = db_->appearance().verify(pyramid, h, 0, canonical);
  int best = probe.bestOtherTarget >= 0 && probe.bestOther > probe.self ? probe.bestOtherTarget : 0;
  tr.target = best;
  const TargetModel& model = db_->targets()[size_t(best)];
  const bool aligned = params_.refine && refine(pyramid, model, h);
  if (params_.refine && !aligned && !rectified) return {};
  if (!rectified) rectifySteep(pyramid, model, h, aligned);
  if (!plausibleQuad(projectCorners(h, canonical), grey.size())) return {};
  auto verdict = db_->appearance().verify(pyramid, h, best, canonical, colour);
  if (!verdict.accepted && ownFeaturesMayDecide(verdict, params_) && supportedAgainst(best, h, verdict.undecided))
    verdict.accepted = true;
  tr.self = verdict.self;
  tr.other = verdict.margin;
  tr.reached = CandidateTrace::Stage::Appearance;
  if (!verdict.accepted) return {};
  tr.reached = CandidateTrace::Stage::Accepted;
  Detection d = describe(best, h);
  d.inliers = tr.inliers;
  d.score = verdict.self;
  d.margin = verdict.margin;
  return d;
}

Detection Detector::detectSteep(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& colour) {
  // The half-size look asks ORB for its own count of features.
  const bool halfSize = features_ != params_.frameFeatures;
  if (params_.steepLook.minVotes <= 0 || pyramid.empty() || (halfSize && !params_.steepLook.halfSize)) return {};
  if (!steepIndex_) steepIndex_ = std::make_shared<const SteepIndex>(*db_, params_.steepLook.indexTables);
  using Stage = CandidateTrace::Stage;
  for (const SteepCandidate& c :
       steepCandidates(*steepIndex_, *db_, keypoints_, descriptors_, hits_, hitCounts_, kHitSlots, grey.size(), params_.steepLook)) {
    trace_.push_back({c.target, c.votes, c.inliers, Stage::Refit});
    const TargetModel& model = db_->targets()[size_t(c.target)];
    // The fit from the squeezed views' features is rough: made again on
    // the card's plane, then aligned.
    cv::Matx33d h = c.canonicalToFrame;
    const RectifiedFit fit = fitRectified(pyramid[0], model, h, params_.rectified);
    if (fit.ok) h = fit.canonicalToFrame;
    const bool aligned = params_.refine && refine(pyramid, model, h);
    if (!fit.ok && !aligned) continue;
    if (!plausibleQuad(projectCorners(h, model.grey.size()), grey.size())) continue;
    trace_.back().reached = Stage::Appearance;
    // Its likeness alone decides: its own features, found by views that
    // match look-alike parts too, do not.
    const AppearanceVerdict verdict = db_->appearance().verify(pyramid, h, c.target, model.grey.size(), colour);
    trace_.back().self = verdict.self;
    trace_.back().other = verdict.margin;
    if (!verdict.accepted) continue;
    trace_.back().reached = Stage::Accepted;
    Detection d = describe(c.target, h);
    d.inliers = c.inliers;
    d.score = verdict.self;
    d.margin = verdict.margin;
    return d;
  }
  return {};
}

}  // namespace ar
