// A photo of a whole printed sheet: every card on it is found, once, with
// its corners, where searching the picture reduced to a camera frame finds
// only some.

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "ar/detector.h"
#include "ar/recognise.h"
#include "ar/synthetic_view.h"

namespace ar {
namespace {

struct Sheet {
  cv::Mat photo;
  std::vector<int> cards;                           // row by row
  std::vector<std::array<cv::Point2f, 4>> corners;  // photo pixels
};

// Nine cards on a white sheet, 3 × 3, photographed at `size` with a slight
// perspective, the sheet filling most of the picture.
Sheet sheetPhoto(const TargetDatabase& db, cv::Size size, int firstCard) {
  Sheet s;
  s.photo = cv::Mat(size, CV_8UC3, cv::Scalar(70, 90, 80));
  const cv::Size card = db.targets()[0].pictureSize;
  const double gap = 0.06 * card.width, sheetW = 3 * card.width + 4 * gap, sheetH = 3 * card.height + 4 * gap;
  // Sheet → photo: the sheet's corners a little off a rectangle.
  std::vector<cv::Point2f> sheet = {{0, 0}, {float(sheetW), 0}, {float(sheetW), float(sheetH)}, {0, float(sheetH)}};
  const float w = float(size.width), h = float(size.height);
  std::vector<cv::Point2f> seen = {{0.27f * w, 0.05f * h}, {0.74f * w, 0.07f * h}, {0.76f * w, 0.95f * h}, {0.25f * w, 0.93f * h}};
  const cv::Matx33d sheetToPhoto = cv::getPerspectiveTransform(sheet, seen);
  cv::Mat paper(int(sheetH), int(sheetW), CV_8UC3, cv::Scalar(250, 250, 250));
  drawPicture(s.photo, paper, sheetToPhoto);
  for (int i = 0; i < 9; ++i) {
    const int id = (firstCard + i) % db.size();
    const double x = gap + (i % 3) * (card.width + gap), y = gap + (i / 3) * (card.height + gap);
    const cv::Matx33d cardToPhoto = sheetToPhoto * cv::Matx33d(1, 0, x, 0, 1, y, 0, 0, 1);
    TargetPicture printed;
    std::string error;
    EXPECT_TRUE(loadTargetPicture(db.targets()[size_t(id)].target, printed, error)) << error;
    cv::Mat picture;
    cv::resize(printed.bgr, picture, card, 0, 0, cv::INTER_LINEAR);
    drawPicture(s.photo, picture, cardToPhoto);
    std::array<cv::Point2f, 4> c;
    const cv::Point2f at[4] = {{-0.5f, -0.5f}, {card.width - 0.5f, -0.5f}, {card.width - 0.5f, card.height - 0.5f}, {-0.5f, card.height - 0.5f}};
    for (int k = 0; k < 4; ++k) {
      cv::Vec3d q = cardToPhoto * cv::Vec3d(at[k].x, at[k].y, 1);
      c[size_t(k)] = {float(q[0] / q[2]), float(q[1] / q[2])};
    }
    s.cards.push_back(id);
    s.corners.push_back(c);
  }
  return s;
}

TEST(RecogniseSheet, APhotoOfAWholeSheetFindsEachOfItsNineCardsOnce) {
  auto db = cardDatabase();
  ASSERT_TRUE(db && db->size() >= 9) << "the card pictures of the assets did not load";
  const Sheet s = sheetPhoto(*db, {2400, 1800}, 4);

  // The fixture is one the reduced picture cannot fully read.
  cv::Mat reduced;
  cv::resize(s.photo, reduced, {640, 480}, 0, 0, cv::INTER_AREA);
  ASSERT_LT(Detector(db).detect(reduced).size(), 9u) << "the whole sheet is found without searching its regions";

  auto found = recognise(s.photo, db);
  EXPECT_EQ(found.size(), 9u);
  for (size_t i = 0; i < s.cards.size(); ++i) {
    auto it = std::find_if(found.begin(), found.end(), [&](const Detection& d) { return d.target == s.cards[i]; });
    ASSERT_NE(it, found.end()) << "card " << s.cards[i] + 1 << " not found";
    double worst = 0;
    for (size_t k = 0; k < 4; ++k) worst = std::max(worst, double(cv::norm(it->corners[k] - s.corners[i][k])));
    EXPECT_LT(worst, 12.0) << "card " << s.cards[i] + 1 << ": corners off by " << worst << " pixels";
  }
  for (auto& d : found)
    EXPECT_NE(std::find(s.cards.begin(), s.cards.end(), d.target), s.cards.end()) << "a card not on the sheet: " << d.name;
}

}  // namespace
}  // namespace ar
