/*
 * Turns the listed card pictures into PNG files for printing. writePrintSheets() first loads the
 * whole list through cardPictures(), so a missing picture stops the run before anything is
 * written. It saves the cards one by one, derives one grid from the largest card, then composes
 * each sheet in a white buffer with place() and fill(). Cards and sheets alike leave through
 * savePng(); failures travel as exceptions, and files already written stay on disk.
 */
#include "collection/print_sheets.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "collection/card_records.h"
#include "collection/png_dpi.h"
#include "engine/files/resources.h"
#include "engine/render/png_file.h"

namespace collection {

namespace {

// Four bytes per pixel, row after row without padding: pixel (col, row) starts at (row * width +
// col) * 4, so rgba must hold width * height * 4 bytes.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// Written once, resolution included, so a full disk is reported as such.
void savePng(const std::filesystem::path& file, const Picture& p) {
  std::string error;
  const std::vector<std::uint8_t> png = engine::encodePng(p.rgba.data(), p.width, p.height, error);
  if (png.empty()) throw std::runtime_error("cannot make the PNG picture for " + file.string() + ": " + error);
  if (auto why = engine::writeWholeFile(file, withPngDpi(png, kPrintDpi, file))) throw std::runtime_error(*why);
}

std::vector<Picture> cardPictures() {
  registerCardRecordTypes();
  engine::registerPictureFiles();
  auto list = engine::Resources::load<DataCardOpen>("Cards/DataCardOpen");
  if (!list) throw std::runtime_error("no card list at Cards/DataCardOpen in " + engine::Resources::root().string());
  std::vector<Picture> out;
  for (size_t i = 0; i < list->cardOpen.size(); ++i) {
    const auto& ref = list->cardOpen[i];
    // A null entry is refused like one without a texture; skipping it would shift the later file
    // numbers, which are list indexes.
    const engine::Texture* t = ref ? ref->texture() : nullptr;
    if (!t) throw std::runtime_error("card " + std::to_string(i) + " of Cards/DataCardOpen has no picture");
    out.push_back({t->width(), t->height(), t->pixels()});
  }
  return out;
}

// Copies `card` onto the sheet at (x, y), over white.
void place(Picture& sheet, const Picture& card, int x, int y) {
  for (int row = 0; row < card.height; ++row)
    for (int col = 0; col < card.width; ++col) {
      int sx = x + col, sy = y + row;
      if (sx < 0 || sy < 0 || sx >= sheet.width || sy >= sheet.height) continue;
      const std::uint8_t* src = &card.rgba[(static_cast<size_t>(row) * card.width + col) * 4];
      std::uint8_t* dst = &sheet.rgba[(static_cast<size_t>(sy) * sheet.width + sx) * 4];
      int a = src[3];
      // Adding 127 rounds to nearest: 200 at alpha 128 over white gives (25600 + 32385 + 127) /
      // 255 = 227.
      for (int k = 0; k < 3; ++k) dst[k] = static_cast<std::uint8_t>((src[k] * a + dst[k] * (255 - a) + 127) / 255);
      dst[3] = 255;
    }
}

void fill(Picture& sheet, int x, int y, int w, int h, std::uint8_t grey) {
  for (int row = std::max(0, y); row < std::min(sheet.height, y + h); ++row)
    for (int col = std::max(0, x); col < std::min(sheet.width, x + w); ++col) {
      std::uint8_t* p = &sheet.rgba[(static_cast<size_t>(row) * sheet.width + col) * 4];
      p[0] = p[1] = p[2] = grey;
      p[3] = 255;
    }
}

}  // namespace

PrintFiles writePrintSheets(const std::filesystem::path& outDir) {
  auto pictures = cardPictures();
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (!std::filesystem::is_directory(outDir)) throw std::runtime_error("cannot create the folder " + outDir.string());

  PrintFiles files;
  for (size_t i = 0; i < pictures.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "card_%02zu.png", i);
    files.cards.push_back(outDir / name);
    savePng(files.cards.back(), pictures[i]);
  }

  // Every cell takes the largest card; at 300 dpi a 768 x 1063 card is 6.5 x 9 cm.
  int cellW = 0, cellH = 0;
  for (auto& p : pictures) cellW = std::max(cellW, p.width), cellH = std::max(cellH, p.height);
  const int margin = 60;  // 5 mm kept clear for the printer and the cut marks
  // (2480 - 120) / 768 gives 3 columns and (3508 - 120) / 1063 gives 3 rows. The inner max avoids
  // dividing by zero when the list is empty; the outer one keeps perSheet at 1 or more, without
  // which the sheet loop would not advance.
  const int cols = std::max(1, (kSheetWidth - 2 * margin) / std::max(1, cellW));
  const int rows = std::max(1, (kSheetHeight - 2 * margin) / std::max(1, cellH));
  const int perSheet = cols * rows;
  const int x0 = (kSheetWidth - cols * cellW) / 2, y0 = (kSheetHeight - rows * cellH) / 2;
  // With x0 = 88 and y0 = 159 this is 88 - 12 - 6 = 70, ending 6 pixels from the paper's side
  // edges. A card larger than the sheet makes it negative, and no marks are drawn.
  const int markGap = 12, markLength = std::min(x0, y0) - markGap - 6, markWidth = 3;
  const std::uint8_t markGrey = 110;

  for (size_t first = 0; first < pictures.size(); first += static_cast<size_t>(perSheet)) {
    Picture sheet{kSheetWidth, kSheetHeight, std::vector<std::uint8_t>(static_cast<size_t>(kSheetWidth) * kSheetHeight * 4, 255)};
    for (int slot = 0; slot < perSheet && first + static_cast<size_t>(slot) < pictures.size(); ++slot) {
      const Picture& card = pictures[first + static_cast<size_t>(slot)];
      // Slots run left to right, then down, and a smaller card is centred in its cell. Slot 4 of a
      // 3 x 3 grid is column 1, row 1: (856, 1222).
      int cx = x0 + (slot % cols) * cellW + (cellW - card.width) / 2;
      int cy = y0 + (slot / cols) * cellH + (cellH - card.height) / 2;
      place(sheet, card, cx, cy);
    }
    // Cut marks in the margins, on the prolongation of every cut line.
    if (markLength > 0) {
      // Three columns have four cut lines, hence the <=. Marks start 12 pixels outside the block,
      // so they do not touch a card.
      for (int c = 0; c <= cols; ++c) {
        int x = x0 + c * cellW - markWidth / 2;
        fill(sheet, x, y0 - markGap - markLength, markWidth, markLength, markGrey);
        fill(sheet, x, y0 + rows * cellH + markGap, markWidth, markLength, markGrey);
      }
      for (int r = 0; r <= rows; ++r) {
        int y = y0 + r * cellH - markWidth / 2;
        fill(sheet, x0 - markGap - markLength, y, markLength, markWidth, markGrey);
        fill(sheet, x0 + cols * cellW + markGap, y, markLength, markWidth, markGrey);
      }
    }
    files.sheets.push_back(outDir / ("card_sheet_" + std::to_string(files.sheets.size() + 1) + ".png"));
    savePng(files.sheets.back(), sheet);
  }
  return files;
}

}  // namespace collection
