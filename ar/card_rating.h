#pragma once
// How well a new picture would be recognised as a card of a series, before
// it is printed: a score from 0 to 100 and one French line naming what
// lowers it.
//
// The picture is looked at as the recogniser would look at a target: its
// features at the series' canonical size, then
//  - detail: how many of them lie on its own parts (where the series'
//    cards differ) and are not also found on another card;
//  - spread: how evenly its detail is shared between the halves of its own
//    parts (a card whose lower half is bare is lost as soon as a finger
//    covers the upper one);
//  - distinctness: how many lie where another card (or the series' shared
//    frame) has a close feature, and above all whether one card shares
//    most of them at the same places (a near copy);
//  - repetition: how many have a twin elsewhere on the picture (a tiled
//    pattern gives matches that fit no single pose).
// Each part is measured against the series' own cards, so the scale holds
// for a series of any size and any design: 1 is as good as a usual card.

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "ar/target_database.h"

namespace ar {

enum class RatingFlaw { None, LittleDetail, Uneven, CloseToCard, LikeOthers, LikeFrame, Repeated };

struct CardRating {
  int score = 0;       // 0 .. 100
  std::string reason;  // one French line: what lowers the score most, or that nothing does
  RatingFlaw flaw = RatingFlaw::None;
  // The parts, 0 .. 1 each (1: like a usual card of the series).
  float detail = 0, spread = 0, distinctness = 0, repetition = 0;
  int features = 0;     // all of the picture's features
  int onOwnParts = 0;   // on its own parts
  int own = 0;          // of those, close to no other card's
  float weakHalfDensity = 0;  // of the features on own parts, in the emptiest half (1: as elsewhere)
  float repeatedShare = 0;  // share of `own` with a twin elsewhere on the picture
  int sameAs = -1;      // the series' card this picture is (left out of the comparison), −1: none
  int closest = -1;     // the card sharing most features at the same places, −1: none
  float closeShare = 0; // that share of the features on its own parts
  const char* weakHalf = nullptr;  // « haute », « basse », « gauche », « droite »: the half with fewest
};

// What rateCard compares a picture with: the series' typical figures,
// measured once on a dozen of its cards (slow: a few features extractions).
struct SeriesNorms {
  float own = 0;         // median count of features on own parts, close to no other card's
  float weakHalf = 0;    // median density of features on own parts in the emptiest half (1: as elsewhere)
  float nearShare = 0;   // median share of features on own parts that another card also has
  float repeated = 0;    // median share of features with a twin elsewhere on the card
};
SeriesNorms seriesNorms(const TargetDatabase& series);

// `bgr`: the picture as it would be printed (8-bit BGR, any size; it is
// stretched to the series' card shape). `series` must hold at least one card.
CardRating rateCard(const cv::Mat& bgr, const TargetDatabase& series, const SeriesNorms& norms);
CardRating rateCard(const cv::Mat& bgr, const TargetDatabase& series);

}  // namespace ar
