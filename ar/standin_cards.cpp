/*
 * Draws invented football cards that share one frame and differ in portrait, name, number and
 * flag. makeStandInCard() paints in layers, frame first, then portrait, then identity, and the
 * last two draw from one random generator seeded by the card's index, so a card does not depend on
 * which others were made before it. Positions are fixed pixels for a card 768 wide and 1063 high.
 * writeStandInCards() saves a run of them as PNG files.
 */
#include "ar/standin_cards.h"

#include <array>
#include <stdexcept>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "ar/picture_codec.h"

namespace ar {
namespace {

const std::array<const char*, 12> kFirst = {"Lucas", "Hugo", "Nathan", "Enzo", "Louis", "Jules",
                                            "Adam", "Ethan", "Rayan", "Noah", "Sacha", "Tom"};
const std::array<const char*, 12> kLast = {"MARTIN", "BERNARD", "DUBOIS", "THOMAS", "ROBERT", "PETIT",
                                           "DURAND", "LEROY", "MOREAU", "SIMON", "LAURENT", "MICHEL"};

// The upper bound is exclusive, so the defaults give 0 to 255. Each colour takes three numbers
// from the generator, and the braces fix their order.
cv::Scalar randomColour(cv::RNG& rng, int lo = 0, int hi = 256) {
  return {double(rng.uniform(lo, hi)), double(rng.uniform(lo, hi)), double(rng.uniform(lo, hi))};
}

// Takes neither an index nor a generator, which is what keeps the frame the same on all cards;
// anything that varies belongs in the two functions below.
void drawFrame(cv::Mat& card) {
  // Everything here is identical on every card.
  card.setTo(cv::Scalar(235, 245, 250));
  const cv::Scalar gold(40, 165, 215), navy(90, 40, 20);
  cv::rectangle(card, {0, 0}, {767, 1062}, gold, 34);
  cv::rectangle(card, {30, 30}, {737, 1032}, navy, 5);
  for (int i = 0; i < 14; ++i) {  // a row of diamonds along the top and bottom edges
    int x = 60 + i * 49;
    std::array<cv::Point, 4> d = {cv::Point{x, 6}, cv::Point{x + 10, 17}, cv::Point{x, 28}, cv::Point{x - 10, 17}};
    cv::fillConvexPoly(card, d.data(), 4, navy);
    std::array<cv::Point, 4> e = {cv::Point{x, 1035}, cv::Point{x + 10, 1046}, cv::Point{x, 1057}, cv::Point{x - 10, 1046}};
    cv::fillConvexPoly(card, e.data(), 4, navy);
  }
  // Logo: a ball in a ring with the series name.
  cv::circle(card, {384, 82}, 44, navy, cv::FILLED);
  // The white disc leaves a navy ring 10 pixels wide from the one beneath it; five dark dots, 72°
  // apart, then make the ball.
  cv::circle(card, {384, 82}, 34, {255, 255, 255}, cv::FILLED);
  for (int k = 0; k < 5; ++k) {
    double a = k * CV_2PI / 5;
    cv::circle(card, {384 + int(20 * std::cos(a)), 82 + int(20 * std::sin(a))}, 8, {20, 20, 20}, cv::FILLED);
  }
  cv::putText(card, "SUPER", {150, 100}, cv::FONT_HERSHEY_DUPLEX, 1.4, navy, 3, cv::LINE_AA);
  cv::putText(card, "FOOT", {450, 100}, cv::FONT_HERSHEY_DUPLEX, 1.4, navy, 3, cv::LINE_AA);
  // Portrait window outline, name banner and footer.
  cv::rectangle(card, {58, 138}, {710, 822}, navy, 6);
  cv::rectangle(card, {58, 840}, {710, 940}, navy, cv::FILLED);
  cv::rectangle(card, {66, 848}, {702, 932}, gold, 3);
  cv::putText(card, "SAISON 2024 - COLLECTION OFFICIELLE", {92, 1000}, cv::FONT_HERSHEY_SIMPLEX, 0.95, navy, 2, cv::LINE_AA);
}

void drawPortrait(cv::Mat& card, cv::RNG& rng) {
  // A view on the card's own pixels, not a copy: drawing on p changes the card, and shapes that
  // run over are cut at the window's edge instead of covering the outline. Coordinates below count
  // from the window's corner.
  cv::Mat p = card(cv::Rect(64, 144, 641, 673));
  // Sky-to-ground gradient with a stadium silhouette.
  cv::Scalar top = randomColour(rng, 80, 256), bottom = randomColour(rng, 0, 160);
  for (int y = 0; y < p.rows; ++y) {
    // From 0 at the top to 672/673 in the last row, so the colour goes from top to almost exactly
    // bottom.
    double t = double(y) / p.rows;
    cv::line(p, {0, y}, {p.cols - 1, y}, top * (1 - t) + bottom * t);
  }
  for (int i = 0; i < 18; ++i) {
    int x = rng.uniform(0, p.cols), w = rng.uniform(20, 90), h = rng.uniform(40, 200);
    cv::rectangle(p, {x, 260 - h}, {x + w, 300}, randomColour(rng, 0, 200), cv::FILLED);
  }
  for (int i = 0; i < 25; ++i)
    cv::circle(p, {rng.uniform(0, p.cols), rng.uniform(0, 250)}, rng.uniform(3, 14), randomColour(rng, 150, 256), cv::FILLED);
  // The player: jersey with stripes and a number, head, hair, face.
  cv::Scalar shirt = randomColour(rng), stripe = randomColour(rng);
  std::array<cv::Point, 6> body = {cv::Point{120, 673}, cv::Point{150, 470}, cv::Point{260, 420},
                                   cv::Point{380, 420}, cv::Point{490, 470}, cv::Point{520, 673}};
  cv::fillConvexPoly(p, body.data(), 6, shirt);
  int stripes = rng.uniform(2, 6);
  for (int s = 0; s < stripes; ++s) {
    // Stripes share a width of 300: with 5 of them they start 60 apart, from 170 to 410, each
    // moved right by up to 19 pixels.
    int x = 170 + s * (300 / stripes) + rng.uniform(0, 20);
    cv::rectangle(p, {x, 450}, {x + rng.uniform(12, 30), 672}, stripe, cv::FILLED);
  }
  cv::putText(p, std::to_string(rng.uniform(1, 30)), {265, 620}, cv::FONT_HERSHEY_DUPLEX, 3.2, stripe * 0.4, 7, cv::LINE_AA);
  cv::Scalar skin(rng.uniform(60, 200), rng.uniform(100, 210), rng.uniform(140, 240));
  cv::Point head(320 + rng.uniform(-30, 30), 300);
  cv::Size axes(rng.uniform(75, 100), rng.uniform(95, 120));
  // The neck is painted before the head, whose ellipse then covers its upper end.
  cv::rectangle(p, {head.x - 35, 370}, {head.x + 35, 440}, skin * 0.9, cv::FILLED);
  cv::ellipse(p, head, axes, 0, 0, 360, skin, cv::FILLED);
  cv::Scalar hair = randomColour(rng, 0, 120);
  // OpenCV's angles run clockwise on the screen, so 180 to 360 is the upper half; the mouth
  // further down uses 0 to 180, the lower half.
  cv::ellipse(p, {head.x, head.y - axes.height / 2}, {axes.width + 8, axes.height / 2 + rng.uniform(0, 30)}, 0, 180, 360,
              hair, cv::FILLED);
  for (int i = 0; i < 12; ++i)
    cv::circle(p, {head.x + rng.uniform(-axes.width, axes.width), head.y - axes.height + rng.uniform(0, 50)},
               rng.uniform(8, 20), hair, cv::FILLED);
  int eyeDx = rng.uniform(28, 40), eyeY = head.y - rng.uniform(0, 20);
  // Mirrors eye and brow about the head's middle. The outer end of a brow lies 4 to 11 pixels
  // higher than the inner one.
  for (int sgn : {-1, 1}) {
    cv::ellipse(p, {head.x + sgn * eyeDx, eyeY}, {14, 9}, 0, 0, 360, {250, 250, 250}, cv::FILLED);
    cv::circle(p, {head.x + sgn * eyeDx + rng.uniform(-4, 5), eyeY}, 6, randomColour(rng, 0, 120), cv::FILLED);
    cv::line(p, {head.x + sgn * (eyeDx - 16), eyeY - 20}, {head.x + sgn * (eyeDx + 16), eyeY - 24 - rng.uniform(0, 8)},
             hair, 6, cv::LINE_AA);
  }
  cv::ellipse(p, {head.x, head.y + 50}, {rng.uniform(18, 34), rng.uniform(6, 16)}, 0, 0, 180, {60, 40, 160}, 5, cv::LINE_AA);
  cv::line(p, {head.x, head.y}, {head.x - 8, head.y + 28}, skin * 0.6, 4, cv::LINE_AA);
  // A few illustrated strokes so the picture has texture everywhere.
  for (int i = 0; i < 40; ++i) {
    cv::Point a(rng.uniform(0, p.cols), rng.uniform(0, p.rows)), b = a + cv::Point(rng.uniform(-60, 60), rng.uniform(-60, 60));
    cv::line(p, a, b, randomColour(rng), rng.uniform(2, 6), cv::LINE_AA);
  }
}

// Must come after the portrait, because the number's disc and the flag lie inside its window and
// would be painted over.
void drawIdentity(cv::Mat& card, int index, cv::RNG& rng) {
  // Name, number and flag: the other parts that differ per card.
  std::string name = standInName(index);
  int base = 0;
  cv::Size ts = cv::getTextSize(name, cv::FONT_HERSHEY_DUPLEX, 1.5, 3, &base);
  // putText takes the left end of the baseline, so half the measured width is taken off the card's
  // middle, 384, to centre the name on the banner.
  cv::putText(card, name, {384 - ts.width / 2, 905}, cv::FONT_HERSHEY_DUPLEX, 1.5, {255, 255, 255}, 3, cv::LINE_AA);
  cv::circle(card, {112, 190}, 42, {255, 255, 255}, cv::FILLED);
  cv::circle(card, {112, 190}, 42, {90, 40, 20}, 4);
  std::string number = std::to_string(index + 1);
  ts = cv::getTextSize(number, cv::FONT_HERSHEY_DUPLEX, 1.6, 4, &base);
  cv::putText(card, number, {112 - ts.width / 2, 190 + ts.height / 2}, cv::FONT_HERSHEY_DUPLEX, 1.6, {90, 40, 20}, 4, cv::LINE_AA);
  cv::Rect flag(590, 160, 96, 64);
  bool vertical = rng.uniform(0, 2) == 0;
  for (int s = 0; s < 3; ++s) {
    // Upright bands fill the flag exactly, 3 x 32 = 96. Lying ones start 21 apart and are 22 high,
    // so that the last ends at 42 + 22 = 64 and no row stays bare.
    cv::Rect band = vertical ? cv::Rect(flag.x + s * 32, flag.y, 32, 64) : cv::Rect(flag.x, flag.y + s * 21, 96, 22);
    cv::rectangle(card, band, randomColour(rng), cv::FILLED);
  }
  cv::rectangle(card, flag, {30, 30, 30}, 2);
}

}  // namespace

std::string standInName(int index) {
  // 7 and 12 share no factor, so twelve cards in a row get twelve different last names, and index
  // / 12 moves the pairing on by one each dozen. Card 0 takes entries 0 and 0, card 1 entries 1
  // and 7, card 12 entries 0 and 1. Names repeat from card 144 on.
  return fmt::format("{} {}", kFirst[size_t(index) % kFirst.size()], kLast[size_t(index * 7 + index / 12) % kLast.size()]);
}

cv::Mat makeStandInCard(int index) {
  cv::Mat card(1063, 768, CV_8UC3);
  drawFrame(card);
  // The seed rests on the index alone, so the same index gives the same sequence on each call. One
  // more draw in drawPortrait() would also change the flag, which takes its numbers after it.
  cv::RNG rng(0x5eed0000u + static_cast<unsigned>(index) * 7919u);
  drawPortrait(card, rng);
  drawIdentity(card, index, rng);
  return card;
}

std::vector<std::filesystem::path> writeStandInCards(const std::filesystem::path& folder, int count) {
  std::filesystem::create_directories(folder);
  std::vector<std::filesystem::path> paths;
  for (int i = 0; i < count; ++i) {
    // Two digits keep name order equal to card order up to 99.
    auto p = folder / fmt::format("card_{:02}.png", i);
    // The first failed write ends the run with an exception; files written before it stay in the
    // folder.
    if (auto error = writePng(p, makeStandInCard(i))) throw std::runtime_error(*error);
    paths.push_back(p);
  }
  return paths;
}

}  // namespace ar
