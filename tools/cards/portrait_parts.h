#pragma once
// The layers of a portrait, in drawing order, shared by portrait.cpp,
// face.cpp and hair.cpp. All take design units (a 1000-unit square).

#include "tools/cards/portrait.h"
#include "tools/support/shapes.h"

namespace cards {

inline constexpr float kHeadX = 500, kHeadY = 392;
// Where the jersey meets the neck.
inline constexpr float kCollarY = 690;

// Long hair, afro, buns and tails seen behind the head and shoulders.
void hairBehind(tools::Pen& pen, const Look& l);
// Braids falling over the shoulders in front of the jersey.
void hairOverShoulders(tools::Pen& pen, const Look& l);
// Ears and the head shape with its outline.
void head(tools::Pen& pen, const Look& l);
// Cheeks, eyes, brows, nose, beard and mouth.
void face(tools::Pen& pen, const Look& l);
// The hair on top of the head, then a headband.
void hairFront(tools::Pen& pen, const Look& l);

// Brow height, used by the hair so fringes stay above the brows.
inline float eyeLine(const Look& l) { return kHeadY + l.headRy * 0.06f; }

}  // namespace cards
