/*
 * The constructor turns each picture into a grey canonical image and keeps its ORB keypoints and
 * descriptors. detect() extracts the frame's features with the same ORB object, then matches, fits
 * and filters them per target, so its cost grows with the number of targets.
 */
#pragma once
// The textbook pipeline the recogniser is measured against: ORB features,
// brute-force matching against each target in turn with Lowe's ratio test,
// a RANSAC homography, and every target with enough inliers reported.

#include <array>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/alignment.h"
#include "ar/detection.h"
#include "ar/extraction.h"
#include "ar/image_target.h"
#include "ar/pose.h"

namespace bench {

class NaiveRecogniser {
 public:
  explicit NaiveRecogniser(const std::vector<ar::TargetPicture>& pictures) : orb_(cv::ORB::create(1000)), matcher_(cv::NORM_HAMMING) {
    ar::ExtractionParams p;
    for (auto& pic : pictures) {
      Target t;
      t.grey = ar::canonicalGrey(pic.bgr, p);
      t.toCanonical = ar::pictureToCanonical(pic.bgr.size(), t.grey.size());
      t.pictureSize = pic.bgr.size();
      orb_->detectAndCompute(t.grey, cv::noArray(), t.keypoints, t.descriptors);
      // Stored even when no features were found, so that a target's index stays its picture's
      // index, which detect() reports.
      targets_.push_back(std::move(t));
    }
  }

  std::vector<ar::Detection> detect(const cv::Mat& grey) {
    std::vector<ar::Detection> out;
    std::vector<cv::KeyPoint> kps;
    cv::Mat desc;
    orb_->detectAndCompute(grey, cv::noArray(), kps, desc);
    if (desc.empty()) return out;
    for (size_t t = 0; t < targets_.size(); ++t) {
      const Target& target = targets_[t];
      if (target.descriptors.empty()) continue;
      std::vector<std::vector<cv::DMatch>> knn;
      matcher_.knnMatch(desc, target.descriptors, knn, 2);
      std::vector<cv::Point2f> src, dst;
      // The best distance must be under three quarters of the second best: 40 against 60 passes
      // (limit 45), 50 against 60 does not. A target with a single descriptor gives no second
      // neighbour and so no matches.
      for (auto& m : knn)
        if (m.size() == 2 && m[0].distance < 0.75f * m[1].distance) {
          src.push_back(target.keypoints[size_t(m[0].trainIdx)].pt);
          dst.push_back(kps[size_t(m[0].queryIdx)].pt);
        }
      if (src.size() < 10) continue;
      std::vector<uchar> inl;
      cv::Mat h = cv::findHomography(src, dst, cv::RANSAC, 5.0, inl);
      // RANSAC may find no model; otherwise at least 12 pairs must agree within 5 frame pixels.
      if (h.empty() || cv::countNonZero(inl) < 12) continue;
      ar::Detection d;
      d.target = int(t);
      // Applied right to left: picture pixels to canonical pixels, then to the frame.
      d.homography = cv::Matx33d(h) * target.toCanonical;
      d.corners = ar::projectCorners(d.homography, target.pictureSize);
      d.inliers = cv::countNonZero(inl);
      out.push_back(d);
    }
    return out;
  }

 private:
  struct Target {
    cv::Mat grey, descriptors;
    std::vector<cv::KeyPoint> keypoints;
    cv::Matx33d toCanonical;
    cv::Size pictureSize;
  };
  cv::Ptr<cv::ORB> orb_;
  cv::BFMatcher matcher_;
  std::vector<Target> targets_;
};

}  // namespace bench
