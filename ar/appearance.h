#pragma once
// The final check of a detection: the frame, warped back onto the card,
// must look like the claimed target — and clearly more like it than like
// any other target — where the targets differ, and like the series' shared
// design where they agree. Compared cell by cell with normalised
// correlation, so light, contrast and a finger over part of the card do
// not decide the outcome.

#include <array>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace ar {

struct AppearanceParams {
  int thumbWidth = 96;
  int cell = 8;
  float minSelf = 0.58f;      // trimmed mean correlation with the claimed target
  // Against every other target, on the cells where the two pictures differ
  // (and the frame resembles one of them): mean correlation lead required,
  // and the fewest such cells that make a decision.
  float minMargin = 0.2f;
  int minTellingCells = 3;
  // The lead is the mean of the middle cells, this share dropped at each
  // end: a finger over the card's telling part must not decide, either way.
  float leadTrim = 0.25f;
  float minOverallMargin = 0.15f;  // lead on the whole distinctive area, when too few cells tell
  // Colour: on cells where two targets' chromaticities (relative to each
  // picture's average colour, ×300) are this far apart, the frame must side
  // with the claimed target on balance. Off: under print and camera colour
  // response (gamma, saturation) it rejected a third of the true cards on
  // the benchmark; kept as an option for a calibrated camera.
  bool useColour = false;
  float chromaApart = 8.f;
  float minColourLead = 0.2f;
  int minColourCells = 4;
  float minShared = 0.4f;     // with the shared design, when the series has one
  float trim = 0.25f;         // share of the worst cells ignored (a finger, a reflection)
  // Only the targets the frame resembles most, by a coarse likeness (each
  // cell's pattern reduced to its few main components), are compared with
  // it cell by cell, with the claimed one: the rest are too unlike the
  // frame to be confused with it, and comparing every target made each
  // check grow with the series.
  int nearestTargets = 48;
  int likenessComponents = 8;
  // A frame smeared by the camera's motion is compared with every target's
  // picture smeared the same way: sharp, even the right card's picture
  // fails the check at the right place. It is tried when the sharp
  // comparison fails, the smear kept only when the claimed target's
  // smeared picture fits the frame this much better than its sharp one
  // (`smearGain`), and its verdict only when it accepts the card. The same smear is applied to every target compared, so
  // the comparison stays fair between cards. The alignment looks for a
  // smear before it knows the verdict: only when the frame changes far
  // less along one line than across it (see smearDirection: below
  // `smearEvenness`).
  bool undoSmear = true;
  float smearEvenness = 0.5f;
  float smearGain = 0.03f;
};

struct AppearanceVerdict {
  bool accepted = false;
  float self = 0;
  float bestOther = -1;        // trimmed mean correlation of the nearest other target
  int bestOtherTarget = -1;
  float margin = 0;            // smallest lead over another target where they differ
  int marginAgainst = -1;      // that target
  float colourLead = 1;        // smallest colour lead (1: all cells side with the target)
  int colourAgainst = -1;      // the target it was measured against
  float shared = 1;
  int cells = 0;
  // Like the claimed target and the shared design; what kept it from being
  // accepted, if anything, is in `undecided`: the targets it could not be
  // told from (all of them when it looks like the series, else the first).
  bool looksLikeSeries = false;
  std::vector<int> undecided;
  float smear = 0;             // length of the smear the targets were compared under, thumbnail pixels
};

class AppearanceModel {
 public:
  // `canonical`: every target's canonical grey picture (same aspect ratio
  // expected; others are stretched to the first's).
  // `colour` (optional): the same pictures in BGR, for the colour test.
  void build(const std::vector<cv::Mat>& canonical, const std::vector<cv::Mat>& colour = {}, AppearanceParams params = {});

  // `pyramid`: the frame in grey and its successive halvings (level 0 first).
  // `canonicalToFrame` maps the claimed target's canonical pixels to the frame.
  // `colourFrame` (optional): the frame in BGR. Grey alone cannot tell two
  // cards apart whose drawings match and whose colours differ.
  // `covered` (frame pixels): other cards lying over part of this one; what
  // they hide is left out, as the frame's outside is.
  AppearanceVerdict verify(const std::vector<cv::Mat>& pyramid, const cv::Matx33d& canonicalToFrame, int target,
                           cv::Size canonicalSize, const cv::Mat& colourFrame = {},
                           const std::vector<std::array<cv::Point2f, 4>>& covered = {}) const;

  // The smear (end to end, frame pixels at the frame's size) of a frame in
  // which `target` lies at `canonicalToFrame`, fitted with that target's
  // picture; a zero vector when the frame is not smeared. `quick`: looked
  // for only when the frame changes far less along one line than across
  // it (`smearEvenness`), which costs little on a sharp frame.
  cv::Point2f smearAt(const std::vector<cv::Mat>& pyramid, const cv::Matx33d& canonicalToFrame, int target, cv::Size canonicalSize,
                      bool quick) const;

  // How well the frame, warped onto the target through `canonicalToFrame`,
  // matches the target's picture smeared by `smear` (frame pixels): the
  // mean correlation of its patterned cells, −1 to 1. For choosing between
  // two placements of one card.
  double likenessUnderSmear(const std::vector<cv::Mat>& pyramid, const cv::Matx33d& canonicalToFrame, int target, cv::Size canonicalSize,
                            cv::Point2f smear) const;

  cv::Size thumbSize() const { return thumb_; }
  // Whether verify() looks at the colour frame at all.
  bool usesColour() const { return params_.useColour && !chroma_.empty(); }
  // Where the targets differ (255), at thumbnail size.
  const cv::Mat& distinctMask() const { return distinct_; }
  int targetCount() const { return targets_; }
  // Bytes held for the targets: grows with their number, not its square.
  std::size_t memoryBytes() const;

 private:
  struct Cell {
    cv::Rect rect;
    bool distinct = false;
  };
  // The frame warped onto the thumbnail (CV_32F, not yet softened), where
  // it is usable (the frame's inside, not covered), and the warp.
  struct Look {
    cv::Mat warped, valid;
    cv::Matx33d thumbToFrame;
  };
  Look look(const std::vector<cv::Mat>& pyramid, const cv::Matx33d& canonicalToFrame, cv::Size canonicalSize,
            const std::vector<std::array<cv::Point2f, 4>>& covered) const;
  // The smear of `look`'s frame in thumbnail pixels (zero: none), fitted
  // with `target`'s picture; `soft`: the look softened as compared.
  // `quick`: only when the frame changes far less along one line than
  // across it (see `smearEvenness`), which a sharp frame seldom does.
  cv::Point2f fitSmear(const Look& look, const cv::Mat& soft, int target, bool quick) const;
  // The look's fully usable patterned cells (`soft`: softened), normalised.
  void patternedCells(const Look& look, const cv::Mat& soft, std::vector<cv::Rect>& rects, std::vector<std::vector<float>>& observed) const;
  // Their mean correlation with the target's picture smeared by `smear` (thumbnail pixels).
  double smearedLikeness(const std::vector<cv::Rect>& rects, const std::vector<std::vector<float>>& observed, int target,
                         cv::Point2f smear) const;
  // The verdict on `look` (softened: `soft`) with every target's picture
  // smeared by `smear` (thumbnail pixels; zero: as they are).
  AppearanceVerdict compare(const Look& look, const cv::Mat& soft, const std::vector<cv::Vec2f>& seenChroma, int target,
                            cv::Point2f smear) const;
  // A target's cell patterns (and which cells are patterned) from its
  // softened thumbnail, into `out` and `flags` at that target's place.
  void cellPatterns(const cv::Mat& soft, int target, float* out, std::uint8_t* flags) const;
  AppearanceParams params_;
  cv::Size thumb_;
  cv::Mat distinct_;
  std::vector<Cell> cells_;
  const float* pattern(int target, size_t cell) const {
    return &patterns_[(size_t(target) * cells_.size() + cell) * size_t(cellArea_)];
  }
  bool patterned(int target, size_t cell) const { return patterned_[size_t(target) * cells_.size() + cell] != 0; }
  void buildLikeness();
  // The targets compared with the frame besides `target`, in index order.
  std::vector<int> nearestOthers(int target, const std::vector<float>& coarseSeen, const std::vector<std::uint64_t>& seenCells) const;

  int targets_ = 0;
  int cellArea_ = 0;
  // Per target, per cell: zero-mean unit-norm pixels (zeros: flat cell).
  std::vector<float> patterns_;
  std::vector<std::uint8_t> patterned_;  // per target, per cell: 0 for a flat cell
  std::vector<cv::Mat> thumbs_;          // per target: its thumbnail (CV_32F) before softening, to smear
  // The coarse likeness: main components of the cells' patterns (rows),
  // and per target, per cell, its pattern's share of each (zeros on flat
  // cells and where the series agrees).
  cv::Mat basis_;
  std::vector<float> coarse_;
  int maskWords_ = 0;
  std::vector<std::uint64_t> coarseCells_;  // per target: its patterned distinctive cells, as bits
  // Per target, per cell: relative chromaticity; empty without colour.
  std::vector<std::vector<cv::Vec2f>> chroma_;
};

// The frame's grey pyramid used by verification and alignment.
std::vector<cv::Mat> greyPyramid(const cv::Mat& grey, int levels);

}  // namespace ar
