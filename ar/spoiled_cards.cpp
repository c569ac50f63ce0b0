/*
 * Spoils a card picture by preparing a fill for the whole card and blending it in through a
 * softened copy of the mask, so that the shared frame stays. The near copy takes another way: it
 * only gets a spot and is returned without blending.
 */
#include "ar/spoiled_cards.h"

#include <opencv2/imgproc.hpp>

namespace ar {

const char* spoilName(Spoil how) {
  switch (how) {
    case Spoil::Flat: return "flat colour";
    case Spoil::Blurred: return "heavy blur";
    case Spoil::Repeated: return "repeated pattern";
    case Spoil::NearCopy: return "near copy";
  }
  // Reached only by a value outside the enum.
  return "";
}

cv::Mat spoilCard(const cv::Mat& card, const cv::Mat& ownMask, Spoil how) {
  cv::Mat mask, soft;
  // Nearest neighbour keeps the mask to its own values, as needed for the box and the mean
  // colours; the blend makes a smooth copy later.
  cv::resize(ownMask, mask, card.size(), 0, 0, cv::INTER_NEAREST);
  const cv::Rect own = cv::boundingRect(mask);
  cv::Mat out = card.clone(), fill;
  switch (how) {
    case Spoil::Flat:
      fill = cv::Mat(card.size(), card.type(), cv::mean(card, mask));
      break;
    case Spoil::Blurred:
      cv::GaussianBlur(card, fill, {0, 0}, card.cols * 0.025);
      break;
    case Spoil::Repeated: {
      // A small motif in the card's colours, as wallpaper.
      const int side = std::max(8, card.cols / 10);
      const cv::Scalar ink = cv::mean(card, mask), paper = cv::Scalar(255, 255, 255) - ink;
      cv::Mat tile(side, side, card.type(), paper);
      cv::circle(tile, {side / 3, side / 3}, side / 5, ink, cv::FILLED, cv::LINE_AA);
      cv::rectangle(tile, cv::Rect(side / 2, side / 2, side / 3, side / 4), ink, cv::FILLED);
      cv::line(tile, {side / 8, side * 7 / 8}, {side * 7 / 8, side / 8}, ink, std::max(1, side / 16), cv::LINE_AA);
      fill = cv::Mat(card.size(), card.type());
      for (int y = 0; y < card.rows; y += side)
        for (int x = 0; x < card.cols; x += side) {
          // Tiles are cut at the right and bottom edges, as a region outside the picture makes
          // OpenCV throw. A card 768 wide has tiles of 76, and its eleventh column is 8 wide.
          cv::Rect r = cv::Rect(x, y, side, side) & cv::Rect({}, card.size());
          tile(cv::Rect(0, 0, r.width, r.height)).copyTo(fill(r));
        }
      break;
    }
    case Spoil::NearCopy:
      // A spot a tenth of the card wide, on the drawing's side.
      cv::circle(out, {own.x + own.width / 4, own.y + own.height / 4}, card.cols / 20, cv::Scalar(40, 160, 220), cv::FILLED,
                 cv::LINE_AA);
      // Leaves before the blend, since fill is still empty here.
      return out;
  }
  // Soft edges: a staircase along the mask's cells would be detail of its own.
  cv::resize(ownMask, soft, card.size(), 0, 0, cv::INTER_LINEAR);
  cv::GaussianBlur(soft, soft, {0, 0}, card.cols / 100.0);
  cv::Mat alpha, a3, c, f;
  soft.convertTo(alpha, CV_32F, 1 / 255.0);
  cv::cvtColor(alpha, a3, cv::COLOR_GRAY2BGR);
  out.convertTo(c, CV_32FC3);
  fill.convertTo(f, CV_32FC3);
  // Per channel, fill times alpha plus card times the rest: alpha 0.25, fill 200 and card 100 give
  // 125. Scalar::all is needed because a bare 1 would set the first channel only.
  cv::Mat blended = f.mul(a3) + c.mul(cv::Scalar::all(1) - a3);
  blended.convertTo(out, card.type());
  return out;
}

}  // namespace ar
