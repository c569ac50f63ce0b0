#pragma once
// Simplified national flags, drawn from stripes, discs, crosses and stars:
// recognisable at sticker size, without coats of arms.

#include <string>

#include "tools/support/raster.h"

namespace cards {

bool hasFlag(const std::string& country);
// Fills the rectangle (x, y, w, h) with the flag of `country` (its French
// name); throws std::invalid_argument for a country without a drawing.
void drawFlag(tools::Raster& r, const std::string& country, float x, float y, float w, float h);

}  // namespace cards
