// The generator: repeatable pictures, one shared frame, distinct faces, and
// committed assets that match what it draws today.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tools/cards/card_art.h"
#include "tools/cards/card_assets.h"
#include "tools/cards/flags.h"

namespace {

namespace fs = std::filesystem;

// Checks the card generator from several sides: the same id redraws to the same bytes, different
// ids give clearly different pictures, the content tables line up by card id, and the files in the
// asset folder equal what the generator produces now. Pictures are compared as raw RGBA bytes,
// either whole or by the share of differing pixels in a rectangle. The asset folder is TAVI_ASSETS
// from the environment when that is set and not empty, otherwise the path compiled in as
// TAVI_SOURCE_ASSETS.
fs::path assets() {
  const char* env = std::getenv("TAVI_ASSETS");
  return env && *env ? fs::path(env) : fs::path(TAVI_SOURCE_ASSETS);
}

// Decodes a picture into packed RGBA rows, top to bottom, so the result can be compared directly
// with Raster::pixels(). A file that cannot be read records a failure and yields an empty vector,
// and the test carries on with its other checks.
std::vector<std::uint8_t> pngPixels(const fs::path& file) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) {
    ADD_FAILURE() << "cannot read " << file << ": " << IMG_GetError();
    return {};
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  std::vector<std::uint8_t> out;
  const auto* p = static_cast<const std::uint8_t*>(rgba->pixels);
  // Copies row by row because the surface pitch can exceed width * 4; one block copy would bring
  // the padding along.
  for (int y = 0; y < rgba->h; ++y) out.insert(out.end(), p + y * rgba->pitch, p + y * rgba->pitch + rgba->w * 4);
  SDL_FreeSurface(rgba);
  return out;
}

// Share of pixels that differ in the rectangle (x, y, w, h) of two same-sized pictures.
double differing(const tools::Raster& a, const tools::Raster& b, int x, int y, int w, int h) {
  const std::uint8_t* pa = a.pixels().data();
  const std::uint8_t* pb = b.pixels().data();
  int n = 0;
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) {
      // Both pictures are indexed with a's width, so different widths would compare unrelated
      // pixels.
      size_t i = (static_cast<size_t>(row) * a.width() + col) * 4;
      // Adds 1 per pixel, however many of its four channels differ.
      n += pa[i] != pb[i] || pa[i + 1] != pb[i + 1] || pa[i + 2] != pb[i + 2] || pa[i + 3] != pb[i + 3];
    }
  return static_cast<double>(n) / (w * h);
}

TEST(CardArt, DrawingTheSameCardTwiceGivesTheSameBytes) {
  EXPECT_EQ(cards::drawCard(34).pixels(), cards::drawCard(34).pixels());
  for (int id : {0, 11, 34}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(cards::drawAvatar(id).pixels(), cards::drawAvatar(id).pixels());
    EXPECT_EQ(cards::drawFood(id).pixels(), cards::drawFood(id).pixels());
    EXPECT_EQ(cards::drawFlagPicture(id).pixels(), cards::drawFlagPicture(id).pixels());
  }
}

TEST(CardArt, CardsShareTheFrameAndDifferInThePortrait) {
  auto a = cards::drawCard(3), b = cards::drawCard(21);
  // Asserted, not expected: the rectangles below are turned into offsets without a bounds check.
  ASSERT_EQ(a.width(), cards::kCardWidth);
  ASSERT_EQ(a.height(), cards::kCardHeight);
  // Badge and title of the header (the number medal sits further right), the footer.
  EXPECT_EQ(differing(a, b, 0, 0, 600, 150), 0.0);
  EXPECT_EQ(differing(a, b, 0, 930, cards::kCardWidth, cards::kCardHeight - 930), 0.0);
  // The portrait window above the banner.
  EXPECT_GT(differing(a, b, 60, 170, 650, 580), 0.5);
}

TEST(CardArt, EveryPortraitLooksDifferent) {
  std::vector<tools::Raster> faces;
  for (int id = 0; id < cards::kCardCount; ++id) faces.push_back(cards::drawAvatar(id));
  const int s = cards::kAvatarSize;
  // j starts after i, so each pair is compared once and no portrait is compared with itself.
  for (size_t i = 0; i < faces.size(); ++i)
    for (size_t j = i + 1; j < faces.size(); ++j)
      EXPECT_GT(differing(faces[i], faces[j], 0, 0, s, s), 0.3) << "portraits " << i << " and " << j;
}

TEST(CardContent, EveryCountryHasAFlagAndEveryCardARecipe) {
  // The loop indexes both tables by card id, so a wrong size has to stop the test here.
  ASSERT_EQ(cards::players().size(), static_cast<size_t>(cards::kCardCount));
  ASSERT_EQ(cards::recipes().size(), static_cast<size_t>(cards::kCardCount));
  std::set<std::string> dishes;
  for (int id = 0; id < cards::kCardCount; ++id) {
    const auto& p = cards::players()[static_cast<size_t>(id)];
    EXPECT_TRUE(cards::hasFlag(p.country)) << p.country;
    // The cast turns a negative club into a huge number, so one comparison covers both ends of the
    // range.
    EXPECT_LT(static_cast<size_t>(p.club), cards::clubs().size()) << p.name;
    // insert reports false in second when the dish is already in the set.
    EXPECT_TRUE(dishes.insert(cards::recipes()[static_cast<size_t>(id)].dish).second) << "two players share a dish";
  }
  EXPECT_THROW(cards::drawFlagPicture(-1), std::out_of_range);
}

TEST(CardAssets, CommittedFilesMatchTheGenerator) {
  auto text = [](const fs::path& f) {
    // Binary mode keeps line endings as stored. A missing file reads as an empty string and so
    // fails the comparison.
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const fs::path cardsDir = assets() / "Cards";
  for (int id = 0; id < cards::kCardCount; ++id) {
    // Ids have two digits in file names: 7 becomes "07", 12 stays "12".
    std::string n = (id < 10 ? "0" : "") + std::to_string(id);
    EXPECT_EQ(text(cardsDir / ("DataInfo_" + n + ".json")), cards::infoRecord(id).dump(2) + "\n") << n;
    EXPECT_EQ(text(cardsDir / ("DataFact_" + n + ".json")), cards::factRecord(id).dump(2) + "\n") << n;
    EXPECT_EQ(text(cardsDir / ("DataFood_" + n + ".json")), cards::foodRecord(id).dump(2) + "\n") << n;
    EXPECT_EQ(text(cardsDir / ("CombinedData_" + n + ".json")), cards::combinedRecord(id).dump(2) + "\n") << n;
  }
  EXPECT_EQ(text(cardsDir / "DataCardOpen.json"), cards::cardOpenRecord().dump(2) + "\n");
  // Pictures: one of each kind, decoded (the encoder's bytes may vary between library versions).
  EXPECT_EQ(pngPixels(assets() / (cards::cardPicturePath(12) + ".png")), cards::drawCard(12).pixels()) << "run make_cards again";
  EXPECT_EQ(pngPixels(assets() / (cards::avatarPath(12) + ".png")), cards::drawAvatar(12).pixels());
  EXPECT_EQ(pngPixels(assets() / (cards::foodPath(12) + ".png")), cards::drawFood(12).pixels());
  EXPECT_EQ(pngPixels(assets() / (cards::flagPath(12) + ".png")), cards::drawFlagPicture(12).pixels());
}

}  // namespace
