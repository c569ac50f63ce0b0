/*
 * Checks the print files by reading them back from disk, and the stored PNG resolution on its own.
 * The sheet tests run writePrintSheets() on the real card list, on an assets folder without one,
 * and in a child process whose file size is capped. The resolution tests use a tiny picture made
 * with SDL and a text file posing as a PNG.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "collection/collection_test_support.h"
#include "collection/png_dpi.h"
#include "collection/print_sheets.h"
#include "engine/files/resources.h"
#include "engine/render/texture.h"

namespace {

using collection::test::TempDir;
namespace fs = std::filesystem;

engine::Color32 at(const engine::Texture& t, int x, int y) { return t.pixel(x, y); }

TEST(PrintSheets, WritesEveryCardAndA4SheetsOfNineAtRealSize) {
  TempDir dir;
  auto files = collection::writePrintSheets(dir.path / "print");
  ASSERT_EQ(files.cards.size(), 35u);
  ASSERT_EQ(files.sheets.size(), 4u);  // 9 + 9 + 9 + 8
  EXPECT_EQ(files.cards[7].filename(), "card_07.png");
  EXPECT_EQ(files.sheets[0].filename(), "card_sheet_1.png");
  for (auto& f : files.cards) EXPECT_EQ(collection::pngDpi(f), 300) << f;
  for (auto& f : files.sheets) EXPECT_EQ(collection::pngDpi(f), 300) << f;

  auto card0 = engine::Texture::loadFile(files.cards[0].string());
  auto card9 = engine::Texture::loadFile(files.cards[9].string());
  auto sheet1 = engine::Texture::loadFile(files.sheets[0].string());
  auto sheet2 = engine::Texture::loadFile(files.sheets[1].string());
  auto sheet4 = engine::Texture::loadFile(files.sheets[3].string());
  ASSERT_EQ(card0->width(), 768);
  ASSERT_EQ(sheet1->width(), collection::kSheetWidth);
  ASSERT_EQ(sheet1->height(), collection::kSheetHeight);

  // Three columns and three rows of 768 x 1063, centred: the block starts at (88, 159).
  const int x0 = (2480 - 3 * 768) / 2, y0 = (3508 - 3 * 1063) / 2;
  // The middle of the card and a point near each of two opposite corners, so a shifted or scaled
  // copy shows up. Card 9 is compared because nine cards fill sheet 1, which makes it the first on
  // sheet 2.
  for (auto [x, y] : {std::pair{384, 530}, std::pair{20, 20}, std::pair{700, 1000}}) {
    EXPECT_EQ(at(*sheet1, x0 + x, y0 + y), at(*card0, x, y)) << x << "," << y;
    EXPECT_EQ(at(*sheet2, x0 + x, y0 + y), at(*card9, x, y)) << x << "," << y;
  }
  // The last sheet's ninth place stays blank.
  EXPECT_EQ(at(*sheet4, x0 + 2 * 768 + 384, y0 + 2 * 1063 + 530), (engine::Color32{255, 255, 255, 255}));
  // A cut mark above the first vertical cut line, none between two lines.
  EXPECT_LT(at(*sheet1, x0, y0 - 40).r, 200);
  // Row 119 lies within the marks' rows 77 to 146, so this white pixel shows a gap between marks
  // rather than a place above or below them.
  EXPECT_EQ(at(*sheet1, x0 + 384, y0 - 40), (engine::Color32{255, 255, 255, 255}));
}

TEST(PrintSheets, RefusesAnAssetsFolderWithoutTheCardList) {
  TempDir empty, out;
  // The root is shared by the whole process, so it is put back for the tests that follow.
  auto previous = engine::Resources::root();
  engine::Resources::setRoot(empty.path);
  EXPECT_THROW(collection::writePrintSheets(out.path), std::runtime_error);
  engine::Resources::setRoot(previous);
}

// The disk filling up while the sheets are written is reported as that,
// not as a damaged picture found afterwards.
TEST(PrintSheets, AFullDiskIsReportedAsSuch) {
  TempDir dir;
  // The size limit and the ignored signal would outlast the test in this process, so a child takes
  // them. It leaves through _exit, which skips the destructors and exit handlers it inherited.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the cap then fails instead of killing
    const rlimit cap{100 * 1024, 100 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) ::_exit(10);
    // Exit codes tell the outcomes apart: 0 for the expected message, 10 when the limit could not
    // be set, 11 for another message, 12 when nothing was thrown.
    try {
      collection::writePrintSheets(dir.path / "print");
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "%s\n", e.what());
      const std::string message = e.what();
      ::_exit(message.find("cannot write " + (dir.path / "print").string()) != std::string::npos &&
                      message.find("free some disk space") != std::string::npos
                  ? 0
                  : 11);
    }
    ::_exit(12);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // False when a signal killed the child; the exit code means something only after a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PngDpi, StoresOneResolutionAndReadsItBack) {
  TempDir dir;
  auto file = dir.path / "one.png";
  std::vector<std::uint8_t> pixels(4 * 3 * 4, 200);
  // The surface borrows the vector's memory, so pixels must outlive it. A row is 4 pixels of 4
  // bytes, hence the pitch of 16.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 4, 3, 32, 16, SDL_PIXELFORMAT_RGBA32);
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  auto before = fs::file_size(file);
  EXPECT_EQ(collection::pngDpi(file), std::nullopt);

  collection::setPngDpi(file, 72);
  EXPECT_EQ(collection::pngDpi(file), 72);
  collection::setPngDpi(file, 300);
  EXPECT_EQ(collection::pngDpi(file), 300);
  // A pHYs chunk takes 21 bytes: 4 for the length, 4 for the type, 9 of data and 4 for the
  // checksum. A second chunk would make it 42.
  EXPECT_EQ(fs::file_size(file), before + 21) << "one pHYs chunk, replaced rather than added twice";
  auto back = engine::Texture::loadFile(file.string());
  EXPECT_EQ(back->width(), 4);
  EXPECT_EQ(back->pixel(3, 2), (engine::Color32{200, 200, 200, 200}));
}

TEST(PngDpi, RefusesFilesThatAreNotPng) {
  TempDir dir;
  auto file = dir.path / "note.png";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // file is read.
  std::ofstream(file) << "not a picture";
  EXPECT_THROW(collection::setPngDpi(file, 300), std::runtime_error);
  EXPECT_THROW(collection::pngDpi(file), std::runtime_error);
  EXPECT_THROW(collection::pngDpi(dir.path / "missing.png"), std::runtime_error);
}

}  // namespace
