#pragma once
// `tavi scan IMAGE...`: the cards in each picture are recognised and
// collected exactly as the scanning scene collects them. The scene is built
// without a window and each recognised card's target is told it was found,
// so its bound SaveCard.save records it ("CardOpen" and the card's key;
// the milestone notice stays for the main menu, as after a scan in the app).
//
// Prints, for each picture, the cards found (number and player's name) and
// at the end the new "CardOpen". A picture that cannot be read gets an
// error line on `err`; the others are still processed.

#include <ostream>

#include "app/options.h"

namespace tavi {

// 0 when every picture could be read, 1 otherwise. Throws
// engine::StoreError / engine::LoadError with a message for the user.
int runScan(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace tavi
