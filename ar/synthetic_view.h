#pragma once
// Camera-like pictures of cards, made by code: a card drawn through a
// homography onto a cluttered background, then occluded, blurred, lit,
// noised and compressed like a cheap webcam's frame. Tests and the
// recognition benchmark are built on these.

#include <array>
#include <vector>

#include <opencv2/core.hpp>

namespace ar {

struct Degradation {
  double blurSigma = 0;    // defocus, pixels
  double noiseSigma = 0;   // sensor noise, grey levels
  double gain = 1;         // brightness factor
  double gradient = 0;     // uneven light: extra gain from one side to the other
  int jpegQuality = 0;     // 0: no compression
  double motionLength = 0; // camera shake: a straight smear this many pixels long
  double motionAngle = 0;  // its direction, degrees
};

// A cluttered background: gradients, shapes, text, photo-like noise, and
// fragments of `decoys` (pictures pasted at random, e.g. card frames with
// their distinctive parts blanked out).
cv::Mat makeClutter(cv::Size size, cv::RNG& rng, const std::vector<cv::Mat>& decoys = {});

// Draws `picture` through `pictureToFrame` with soft edges; a small card is
// drawn from a reduced copy so it does not alias.
void drawPicture(cv::Mat& frame, const cv::Mat& picture, const cv::Matx33d& pictureToFrame);

// Covers about `fraction` of the card's surface with a finger-like blob
// coming from one of its sides; returns the share of the card's surface
// actually covered. Shares are of the card itself, not of its image: under
// a steep perspective the near half of a card fills most of its image.
double drawOccluder(cv::Mat& frame, const cv::Matx33d& pictureToFrame, cv::Size picture, double fraction, cv::RNG& rng);

// A glossy card's reflection of a lamp: a bright, washed-out patch centred
// on the card (its core clipped to white), about `fraction` of the card's
// surface wide; returns the share of the card's surface washed out.
double drawGlare(cv::Mat& frame, const cv::Matx33d& pictureToFrame, cv::Size picture, double fraction, cv::RNG& rng);

// Share of the card's surface that is inside the frame.
double visibleFraction(const cv::Matx33d& pictureToFrame, cv::Size picture, cv::Size frame);

void degrade(cv::Mat& frame, const Degradation& d, cv::RNG& rng);

// `picture` with the pixels outside `sharedMask` (where the series' pictures
// differ) replaced by clutter: the bare frame design of the series.
cv::Mat bareFrame(const cv::Mat& picture, const cv::Mat& sharedMask, cv::RNG& rng);

// Where every picture of the series agrees (255), at the first picture's size.
cv::Mat sharedDesignMask(const std::vector<cv::Mat>& pictures, int tolerance = 24);

}  // namespace ar
