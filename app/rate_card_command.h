#pragma once
// `tavi rate-card IMAGE...`: for each picture, a score from 0 to 100 for how
// well it would be recognised as a card of this series, and one French line
// saying what lowers it. Nothing is stored. A picture that cannot be read
// gets an error line on `err`; the others are still rated.

#include <ostream>

#include "app/options.h"

namespace tavi {

// 0 when every picture could be rated, 1 otherwise. Throws
// engine::LoadError when the series' own pictures cannot be read.
int runRateCard(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace tavi
