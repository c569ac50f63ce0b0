#pragma once
// A camera that moves while it takes a picture smears it along a straight
// line. Comparing such a picture with a sharp reference fails even at the
// right place: the reference has to be smeared the same way first. These
// find that line's direction in a picture and smear another along it.

#include <opencv2/core.hpp>

namespace ar {

// The direction a picture (CV_8U or CV_32F) changes least along, over
// `valid` (CV_8U, empty: everywhere), and how much less it changes along
// it than across (1: as much, 0: not at all). A smear leaves its picture
// changing along its line only where the smear begins and ends; a
// defocus, and most pictures, change about as much in every direction.
struct SmearDirection {
  float radians = 0;
  float evenness = 1;
};
SmearDirection smearDirection(const cv::Mat& grey, const cv::Mat& valid = {});

// `picture` smeared along `smear` (end to end, its pixels) by a straight
// even kernel, as a moving camera does, beyond its edges as if they went
// on; CV_32F; `picture` itself converted when the smear is shorter than a
// pixel. Its cost does not grow with the smear's length.
cv::Mat smeared(const cv::Mat& picture, cv::Point2f smear);

// The smear (end to end, pixels) that lies over the whole of `grey` (CV_8U
// or CV_32F), a camera's, between `shortest` and `longest` pixels long; a
// zero vector when none stands out. A smear's spectrum is zero on lines
// across it, a smear's length apart: the log of the picture's spectrum,
// taken as a picture, has a spectrum of its own (the cepstrum) that dips
// at the smear. For a picture already known to change far less along one
// line than across it (see smearDirection): in a sharp one, the deepest
// dip is often its own drawing's.
cv::Point2f smearOf(const cv::Mat& grey, float shortest, float longest);

// `grey` (CV_8U) with the smear `smear` (end to end, pixels) undone by a
// Wiener filter; `noise`: the noise's power against the picture's, which
// keeps the filter from amplifying what the smear wiped out. CV_8U.
cv::Mat unsmeared(const cv::Mat& grey, cv::Point2f smear, float noise);

// A smear seen through `map` (from the picture the smear lies in to
// another) near the point `at`: its affine part carries the vector over.
cv::Point2f mapSmear(const cv::Matx33d& map, cv::Point2f at, cv::Point2f smear);

}  // namespace ar
