#pragma once
// Printable cards: each card picture at 300 dpi, and A4 sheets holding as
// many cards as fit at their real size (6.5 x 9 cm), with cut marks.

#include <filesystem>
#include <vector>

namespace collection {

inline constexpr int kPrintDpi = 300;
// A4 at 300 dpi.
inline constexpr int kSheetWidth = 2480, kSheetHeight = 3508;

struct PrintFiles {
  std::vector<std::filesystem::path> cards;   // card_00.png ...
  std::vector<std::filesystem::path> sheets;  // card_sheet_1.png ...
};

// Reads the card pictures listed by Cards/DataCardOpen through the resource
// loader and writes them into `outDir` (created if needed). Throws
// std::runtime_error when the list or a picture is missing, or a file cannot
// be written.
PrintFiles writePrintSheets(const std::filesystem::path& outDir);

}  // namespace collection
