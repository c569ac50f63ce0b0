#pragma once
// Finds any of the database's targets in a frame, without history.
//
//  1. ORB features of the frame;
//  2. each is looked up in the index of distinctive features; a match
//     votes for its target when it is clearly nearer than any other
//     target's feature (ratio test across targets);
//  3. the targets with most votes get a robust homography (USAC), and the
//     ones that hold (enough inliers, spread out, a plausible quad) are
//     matched again with all their features, the shared design included,
//     guided by that homography, for a better fit; a candidate that lands
//     on a card already found is checked in full too, and the better
//     likeness keeps the place (cards can share a drawn part);
//  4. the fit is refined to sub-pixel by aligning the picture;
//  5. the frame warped onto the card must look like that target and not
//     like another (the appearance check); when it looks like the series
//     but cannot be told from some other cards (a finger over its telling
//     part), its own distinctive features decide, found under the pose far
//     more often than each of those cards'; when still unsure, nothing is
//     reported.
//
// When that finds nothing, the series' shared design is looked for instead
// (every card carries it) and the appearance check alone names the card:
// this finds cards whose own parts are too small, blurred or hidden to
// give enough matches.

#include <memory>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

#include "ar/detection.h"
#include "ar/rectified_look.h"
#include "ar/steep_look.h"
#include "ar/target_database.h"

namespace ar {

struct DetectorParams {
  int frameFeatures = 1000;
  int fastThreshold = 12;
  int pyramidLevels = 6;
  float pyramidScale = 1.25f;
  // FAST's own score ranks the corners: on the benchmark it found more cards
  // than the Harris score, for a little less time.
  bool harrisScore = false;
  // A dim or flat frame is stretched to the full grey range first (see
  // stretchContrast): FAST's threshold and the appearance check's flat
  // cells are in grey levels.
  int stretchBelow = 128;
  // Above 1×1, features are picked per grid cell in turn so clutter cannot
  // take them all; on the benchmark it cost time and gave no recall.
  int gridColumns = 1, gridRows = 1;
  int maxDistance = 72;       // Hamming, of 256 bits
  float ratio = 0.85f;        // nearest vs nearest of another target, for a vote
  int slack = 10;             // other targets this much farther still get the correspondence
  int minVotes = 5;
  int maxCandidates = 4;
  // The others must have this share of the best candidate's votes, or
  // `sureVotes`, to be tried: a candidate of clutter costs a full robust fit
  // that fails, and a second card in the frame has votes of its own. Once a
  // card was found, trying any candidate with 8 votes beside it found up to
  // 1.7 % more cards partly under another card on the benchmark, but
  // reported a wrong card next to one partly out of the frame: not done.
  float minVoteShare = 0.2f;
  int sureVotes = 15;
  // Robust fit iterations, on the nearest matches and on all of them,
  // doubled for a candidate with `sureVotes`. A failing fit runs them all,
  // and most candidates fail.
  int firstPassIterations = 500;
  int secondPassIterations = 1500;
  int minInliers = 10;
  // A candidate gets a robust fit when at least this share of its matches
  // agree on how the card is turned and scaled in the frame (0: always).
  // On the benchmark the cards found had 14 % or more (most above 20 %),
  // a quarter to half of the failing candidates less; 14 % lost a card
  // partly under another, and an absolute count (10 or 12 agreeing) lost
  // cards seen steeply or blurred, whose few matches scatter.
  float minAgreeingShare = 0.12f;
  double ransacPixels = 5.0;
  int robustMethod = 32;       // cv::USAC_DEFAULT (LO-RANSAC); MAGSAC lost cards among many outliers here
  int guidedRadius = 7;       // frame pixels around a projected feature
  int guidedDistance = 70;
  int maxCards = 4;
  bool designPass = true;
  int designDistance = 56;
  int designInliers = 15;
  bool refine = true;
  int refineIterations = 1;
  int refinePoints = 70;      // track points followed by the refinement: half cost, corners still well under a pixel
  // When the alignment fails at the frame's size, it is tried on this many
  // coarser levels of the frame (0: none), with this many steps. Under a
  // smear of 12–30 px it placed 7–10 % more cards on the benchmark (their
  // fit from the features alone was 20–60 px off); it costs time only when
  // the alignment at the frame's size failed: about 0.2 ms on an average
  // card-free frame (a candidate of clutter that got that far).
  int coarseRefineLevels = 2;
  int coarseRefineIterations = 2;
  bool verify = true;
  // A frame in which nothing was found is looked at once more at half
  // size, with this many features (0: never): a long smear or a strong
  // defocus is half as long there, and ORB's corners come back. A cheap
  // sharpness measure (the Laplacian's variance, alone or against the next
  // level) could not tell blurred frames from plain clutter, so it is not
  // used to skip it.
  int halfSizeFeatures = 500;
  // When cards were found and another target still has this many votes
  // beside them (0: never), the frame is looked at again with the found
  // cards masked out: a card lying on top takes most of the frame's
  // features, and the card it covers may have kept only a few. Counting all
  // of a target's votes, it ran on nearly every frame with a card (a found
  // card's look-alikes get votes on it); counting those beside the cards
  // found, at 6 it runs on one frame with a card in seven and found 3–5 %
  // more cards partly under another card on the benchmark (no wrong card),
  // for about 2 ms on the mean frame with a card and 20 % on its 95th
  // percentile; never on a frame without a card.
  int maskedLookVotes = 6;
  // When the appearance check cannot tell the card from some others but
  // it has this many inliers, its own distinctive features decide: found
  // under the refined pose (close by, closely alike) `supportMatches` times
  // at least, and `supportRatio` times as often as each other card's.
  int supportInliers = 40;
  int supportRadius = 3;
  int supportDistance = 50;
  int supportMatches = 20;
  float supportRatio = 3.f;
  // Only when the likeness is not clearly against it: its lead over every
  // other card at least this (a card shifted onto a part it shares with
  // the card really there finds its own features there, and trails).
  float supportMinMargin = -0.25f;
  // And when it leans against it (a margin below 0), the series' shared
  // design must line up at least this well under the pose: a fit shifted
  // onto a look-alike part of the card really there leaves the border and
  // banner misplaced (0.56 for such a wrong card on the benchmark, 0.67 or
  // more for the true cards that lean against).
  float supportMinShared = 0.62f;

  // steep cards
  // A fit that shows the card squeezed below this (the cosine of a tilt of
  // about 50°; 0: never) is fitted again from the frame warped onto the
  // card's plane (see rectified_look.h) before it is judged. Up to 0.75
  // (41°) it also ran on cards the first fit placed well, and changed which
  // of two look-alikes one of them was taken for on the benchmark.
  float rectifyBelowSqueeze = 0.65f;
  // Also when the alignment placed the card (else only when it failed):
  // it found no more cards on the benchmark and cost twice the time.
  bool rectifyAligned = false;
  RectifiedLookParams rectified;
  // cards partly hidden
  // A fit whose corners no camera could see as a card (see
  // `cardShapeError`) is not judged when at least `shapeCheckHidden` of it
  // lies out of the frame or under cards found: made from a part of the
  // card, it can be right there and bent elsewhere. On the benchmark's
  // three seeds, of the right cards reported more than 20 px off their
  // place (most of them partly under another card or out of the frame), 12
  // in 27 were above 0.08, of 3425 placed right one (19.5 px off). A small
  // or glared card in full view can have a fit as bent, and still be
  // placed well enough: not checked.
  float maxShapeError = 0.08f;
  float shapeCheckHidden = 0.15f;
  // Under a card found, a fit is judged on what that card leaves in view,
  // the telling part maybe hidden: there a bent fit was accepted more
  // often (on the benchmark, right cards partly under another card placed
  // within 20 px were all below 0.02, but one placed 19.5 px off; 9 in 12
  // placed farther off were above 0.03).
  float coveredMaxShapeError = 0.03f;
  // Beside the cards found, the series' shared design is looked for among
  // the frame's features outside them when at least this many match it
  // there (0: never): a card lying on top leaves the covered card's own
  // parts too few for votes, while its border and banner still show.
  int designBesideInliers = 15;
  // speed
  // The half-size look takes the first look's features of ORB's levels at
  // about half size and coarser, halved, with what they were found to
  // match, and extracts and looks up only its coarsest levels (ORB on the
  // frame's next halving), which the first look lacks: its features and
  // look-ups then cost about a quarter of extracting and looking up 500
  // features again. On the benchmark's three seeds it found as many cards
  // over all sets (main −4 views of 2100, long motion blur +3, the others
  // within ±2 each), and a frame without a card cost 13 % less. Making the
  // first look's coarse levels those of the half-size look instead (ORB on
  // the frame halved, shared the other way) lost 1–3 % of the 45–60°
  // tilts (false: extract again at half size). The search by the shared
  // design on the half-size look alone, now that it costs little there,
  // lost 6–9 % of the cards under glare, up to 1 % of the main set's, and
  // reported a wrong card: it stays on both looks. Off: with the looks
  // for steep, smeared and covered cards in, the reused features found
  // fewer cards of the main set on every seed (98.00 / 99.14 / 98.43 %
  // against 98.57 / 99.29 / 98.71, and 94.6 / 96.6 / 97.7 % against
  // 96.2 / 97.1 / 98.3 at 45–60°) for about an eighth of a card-free
  // frame's work.
  bool halfSizeReuse = false;
  // speed, second round
  // A smear fitted on a candidate is followed (the alignment through it:
  // tens of milliseconds, and on clutter it fails) only when the target's
  // picture smeared so already looks at least this much like the frame
  // where the candidate's fit puts it (see smearWorthFollowing). On the
  // benchmark's three seeds, the cards the smeared alignment placed and
  // the check accepted were at 0.1 or more, the clutter half the time
  // below.
  float smearFollowLikeness = 0.1f;
  // The robust fit on all of a candidate's matches, after the one on its
  // nearest failed, is skipped when that one held on fewer than
  // `secondPassInliers` and fewer than `secondPassAgreeingShare` of all its
  // matches agree on how the card is turned and scaled (see
  // `minAgreeingShare`; 0: never skipped). On the benchmark's three seeds
  // it ran for 18,459 candidates, more than half of its time on frames
  // without a card, and placed 109 cards: those whose first fit held on
  // fewer than 8 (or was not tried) had 18 % of their matches agreeing or
  // more, against 12–22 % for nine in ten of the candidates that came to
  // nothing. Skipped below 8 and 16 %, it costs a third less.
  int secondPassInliers = 8;
  float secondPassAgreeingShare = 0.16f;
  // Tried and dropped: the half-size look without its own search by the
  // shared design (the first look's search kept) lost cards on every seed
  // (main 98.57 → 98.43 % on the default seed, motion blur 94.29 → 93.71 %
  // on seed 7, 45–60° 98.3 → 97.7 % on seed 11). Skipping the half-size
  // look on the first look's evidence: the cards only the half-size look
  // found had 8–56 votes for their best target and 81–595 design matches
  // in the first look, card-free frames 2–64 and 5–415; the widest bound
  // that lost no card (fewer than 8 votes and 60 design matches) skipped
  // 4.5 % of the card-free frames. The steep look on the shared design's
  // fits is not gated: on card-free frames it costs 0.16 ms of the design
  // search's 4.7 ms (its look-ups 1.2 ms, its robust fit 1.2 ms, the
  // alignment 0.5 ms, the likeness probe 0.3 ms).
  // steep cards, second round
  // When a look found nothing, the frame's features are looked up among
  // the steepest training views' (see steep_look.h); a card they vote for
  // with a steep fit is fitted again on its plane, aligned, and reported
  // when its likeness alone says so.
  SteepLookParams steepLook;
  // cards partly hidden, third round
  // A card partly out of the frame or under cards found shows that share
  // of its own features at most: `supportMatches` is asked of it in
  // proportion to the share in view, never fewer than this.
  int supportMatchesInView = 12;
  // smeared frames
  // A frame in which neither look found a card, and which changes far less
  // along one line than across it (its quarter-size picture below this
  // evenness, see smearDirection; 0: never), is looked at once more with
  // the smear undone (see unsmeared): the corners a long smear wipes out
  // come back, and with them the features of a card that had too few
  // votes or no fit. The smear's length is measured on the frame, between
  // these lengths (frame pixels); `unsmearNoise`: the filter's noise
  // against the picture's power.
  float unsmearEvenness = 0.5f;
  float unsmearShortest = 8.f, unsmearLongest = 40.f;
  float unsmearNoise = 0.02f;
};

// Timings of the last detect() call, milliseconds.
struct DetectorTimings {
  double features = 0, matching = 0, geometry = 0, refinement = 0, verification = 0, design = 0, total = 0;
};

// How far each candidate target got in the last detect() call: for the
// benchmark's and tests' diagnostics.
struct CandidateTrace {
  enum class Stage { Homography, Quad, Spread, Overlap, Refit, Appearance, Accepted };
  int target = -1;
  int votes = 0;
  int inliers = 0;
  Stage reached = Stage::Homography;
  float self = 0, other = 0;
};

// `grey` (CV_8U) with its grey levels stretched to the full range when the
// middle 99 % of them span fewer than `below` levels (a dim room, a
// washed-out picture); else `grey` itself.
cv::Mat stretchContrast(const cv::Mat& grey, int below);

// A candidate the appearance check refused: which target, where, on how many inliers.
struct RefusedPlace {
  int target = -1;
  std::array<cv::Point2f, 4> quad{};
  int inliers = 0;
};

// Whether another target's candidate with more inliers than `inliers` was
// refused at the place of `quad`: the fit of a look-alike card shifted
// onto the card really there finds many of its own features, and the
// card really there, judged unsure, has more. Then the own features of
// `target` must not decide.
bool outweighedAt(int target, const std::array<cv::Point2f, 4>& quad, int inliers, const std::vector<RefusedPlace>& refused);

// Whether an appearance verdict that did not accept the card may still be
// settled by the card's own distinctive features (see `supportInliers`):
// it looks like the series, the likeness is not clearly against the card,
// and where it leans against it, the shared design lines up.
bool ownFeaturesMayDecide(const AppearanceVerdict& verdict, const DetectorParams& params);

// Whether the smear `smear` (frame pixels) fitted on `target`'s card where
// `canonicalToFrame` puts it is worth aligning through: a smeared card
// already looks like its picture smeared so (by `minLikeness` at least;
// below −1: always), even where its rough fit puts it; clutter where a
// smear was fitted for want of anything better stays unlike it.
bool smearWorthFollowing(const AppearanceModel& appearance, const std::vector<cv::Mat>& pyramid, const cv::Matx33d& canonicalToFrame,
                         int target, cv::Size canonical, cv::Point2f smear, float minLikeness);
// How many of its own features must be found under the pose of a card
// `inView` of which is in the frame and not under another card for them to
// decide: `supportMatches` in proportion, at least `supportMatchesInView`.
int ownFeaturesNeeded(const DetectorParams& params, double inView);

// Whether a fit could be a flat rectangular card seen through a camera.
// A fit made from the features of a small part of a card (the rest out of
// the frame or under another card) can be right on that part and bent
// everywhere else: its far corners then describe no rectangle any camera
// could see. Under a pinhole camera whose principal point is the frame's
// centre, the fit's first two columns, taken back through the camera, are
// the card's two axes in space: at right angles and of one length, for
// some focal length of a real camera.

// Focal lengths tried, in frame widths: fields of view of about 37–100°.
constexpr double kShapeFocalMin = 0.4, kShapeFocalMax = 1.5;

// How far `pictureToFrame` (the card's picture pixels → frame pixels, the
// picture's pixels square) is from a rectangle of the picture's shape seen
// by such a camera: the smallest, over the focal lengths tried, of the
// larger of the cosine between the card's axes and the log of their
// lengths' ratio. About 0 for a card in view, whatever its pose.
double cardShapeError(const cv::Matx33d& pictureToFrame, cv::Size picture, cv::Size frame);


class Detector {
 public:
  explicit Detector(std::shared_ptr<const TargetDatabase> database, DetectorParams params = {});

  // `image`: the frame in BGR (best: colour helps tell cards apart) or
  // grey. `mask` (optional, CV_8U): where to look. Targets listed in
  // `skip` are not reported (they are being tracked).
  std::vector<Detection> detect(const cv::Mat& image, const cv::Mat& mask = {}, const std::vector<int>& skip = {});

  // Same, reusing a grey pyramid the caller already has (level 0 = grey,
  // its contrast already stretched); `colour`: the same frame in BGR, or empty.
  std::vector<Detection> detect(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& mask,
                                const std::vector<int>& skip, const cv::Mat& colour);

  const DetectorTimings& timings() const { return timings_; }
  const std::vector<CandidateTrace>& trace() const { return trace_; }
  // Votes of every target in the last detect() call.
  const std::vector<int>& votes() const { return votes_; }
  const TargetDatabase& database() const { return *db_; }
  std::shared_ptr<const TargetDatabase> databaseShared() const { return db_; }
  const DetectorParams& params() const { return params_; }

  // Makes a Detection from a canonical homography (corners, picture mapping).
  Detection describe(int target, const cv::Matx33d& canonicalToFrame) const;

 private:
  // The frame's features, none looked up yet.
  void extract(const cv::Mat& grey, const cv::Mat& mask, int features);
  // Features picked per grid cell (see `gridColumns`).
  void extractByCell(const cv::Mat& grey, const cv::Mat& mask, int features);
  // The half-size look's features from the first look's (see
  // `halfSizeReuse`); `pyramid`, `mask`: the half-size look's.
  void takeHalfSizeFeatures(const std::vector<cv::Mat>& pyramid, const cv::Mat& mask);
  // The identity index's nearest targets of every frame feature not
  // looked up yet (`hits_`).
  void lookUp();
  // The design index's nearest entry of every frame feature (or of the
  // frame features `rows` at least), each looked up once per extraction.
  const std::vector<HammingIndex::Nearest>& designNearest();
  const std::vector<HammingIndex::Nearest>& designNearest(const std::vector<int>& rows);
  // One look at `grey` at its own resolution (detect() adds the second).
  // `found`: cards already found in this frame (kept first in the result).
  std::vector<Detection> detectOnce(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& mask,
                                    const std::vector<int>& skip, const cv::Mat& colour, const std::vector<Detection>& found = {});
  // After a second look: the first look's times and candidates added to its own.
  void afterFirstLook(const DetectorTimings& first, const std::vector<CandidateTrace>& firstTrace, double secondMs);
  // The look at a smeared frame with its smear undone (see
  // `unsmearEvenness`); empty when the frame does not look smeared.
  std::vector<Detection> unsmearedLook(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& mask,
                                       const std::vector<int>& skip, const cv::Mat& colour);
  // The masked second look (see `maskedLookVotes`); appends to `found`.
  void maskedLook(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& mask, const std::vector<int>& skip,
                  const cv::Mat& colour, std::vector<Detection>& found);
  // Frame features by grid cell and their size range, for guided matching.
  void indexFrameFeatures(cv::Size frame);
  // Frame features matched by the target's features (its distinctive ones
  // only, or all) projected by `h` (canonical → frame); returns how many,
  // and appends the pairs (canonical, frame) when asked.
  int guidedMatches(const TargetModel& model, const cv::Matx33d& h, bool distinctiveOnly, int radius, int maxDistance,
                    std::vector<cv::Point2f>* src, std::vector<cv::Point2f>* dst) const;
  // Whether the target's own distinctive features, found under the pose
  // (outside the cards of `covered`), outnumber those of each of `others`.
  // `inView`: the share of the card in the frame and not under those cards.
  bool supportedAgainst(int target, const cv::Matx33d& canonicalToFrame, const std::vector<int>& others,
                        const std::vector<std::array<cv::Point2f, 4>>& covered = {}, double inView = 1) const;
  // The appearance check, then the card's own features when it looks like
  // the series but cannot be told from some cards. `covered`: cards found
  // lying over part of it (judged on what they leave in view, features
  // included); `alone`: no other found card overlaps it. On the whole of a
  // card that another found card overlaps, the appearance check alone
  // decides. `featuresMayDecide`: false where a candidate with more
  // inliers was refused at the same place (see `outweighedAt`);
  // `byFeatures`, when given, is set to whether the features decided.
  AppearanceVerdict judge(const std::vector<cv::Mat>& pyramid, const cv::Mat& colour, int target, const cv::Matx33d& h, int inliers,
                          const std::vector<std::array<cv::Point2f, 4>>& covered, bool alone, bool featuresMayDecide = true,
                          bool* byFeatures = nullptr) const;
  // Two fits of one place (rather than two cards, one partly over the other).
  static bool samePlace(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b);
  // The corners of the cards of `found` (but `except`) that lie over part of `quad`.
  static std::vector<std::array<cv::Point2f, 4>> coveringCards(const std::array<cv::Point2f, 4>& quad, const std::vector<Detection>& found,
                                                               int except);
  // Sub-pixel alignment of `h` (canonical → frame) on `pyramid` (level 0:
  // the frame), coarser when it fails at the frame's size (see
  // `coarseRefineLevels`); false when it failed at every level.
  bool refine(const std::vector<cv::Mat>& pyramid, const TargetModel& model, cv::Matx33d& h) const;
  // Whether a fit `h` of `model` (its corners `quad`), hidden enough by the
  // frame's edge or by the cards of `found` to be made from a part of the
  // card, is bent beyond what a camera shows (tighter when `over`, the cards
  // lying over it, is not empty).
  bool bentFit(const std::array<cv::Point2f, 4>& quad, const cv::Matx33d& h, const TargetModel& model, cv::Size frame,
               const std::vector<Detection>& found, const std::vector<std::array<cv::Point2f, 4>>& over) const;
  // The fit of a card seen steeply, made again on the frame warped onto
  // the card's plane and refined (see `rectifyBelowSqueeze`); `h` is left
  // as it was when that fails.
  void rectifySteep(const std::vector<cv::Mat>& pyramid, const TargetModel& model, cv::Matx33d& h, bool aligned) const;
  Detection detectByDesign(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& colour);
  // The steep look (see `steepLook`), on this look's features.
  Detection detectSteep(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& colour);
  // The shared design's search on the frame's features outside the cards
  // of `found`, judged on what they leave in view (see
  // `designBesideInliers`); appends to `found`.
  void designBeside(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid, const cv::Mat& colour, std::vector<Detection>& found);
  // The target most of this look's votes cast inside `quad` and outside
  // the cards of `found` went to (not one of those), or −1 when none.
  int mostVotedBeside(const std::array<cv::Point2f, 4>& quad, const std::vector<Detection>& found) const;

  std::shared_ptr<const TargetDatabase> db_;
  DetectorParams params_;
  cv::Ptr<cv::ORB> orb_;
  cv::Ptr<cv::ORB> coarseOrb_;  // the half-size look's levels beyond the first look's (made when first needed)
  std::vector<cv::KeyPoint> keypoints_;
  cv::Mat descriptors_;
  DetectorTimings timings_;
  std::vector<CandidateTrace> trace_;
  std::vector<int> votes_;
  std::vector<int> voteTarget_;  // per frame feature of this look: the target it voted for, or −1
  static constexpr int kCell = 16;  // frame pixels
  cv::Size frameSize_;
  int gridW_ = 0, gridH_ = 0;
  std::vector<std::vector<int>> grid_;
  float keySizes_[2] = {0, 0};  // smallest and largest frame feature
  int features_ = 0;  // frame features asked of ORB for this look
  // Look-ups of this look's features: identity hits (4 slots per feature,
  // `hitCounts_` of them set, −1: not looked up), design nearest
  // (distance −1: not looked up).
  std::vector<HammingIndex::Hit> hits_;
  std::vector<int> hitCounts_;
  std::vector<HammingIndex::Nearest> designNearest_;
  bool halfFromFirst_ = false;  // the next look is the half-size one, on the first look's features
  std::shared_ptr<const SteepIndex> steepIndex_;  // made when first needed
};

}  // namespace ar
