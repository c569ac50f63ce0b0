#pragma once
// The illustrated head-and-shoulders portrait of each invented player. Every
// feature comes from the card id through a seeded generator, so the same id
// always gives the same face.

#include <cstdint>

#include "tools/support/raster.h"

namespace cards {

enum class HeadShape { Oval, Round, Square, Heart, Wide };
enum class HairStyle {
  Short, Buzz, Fringe, Swoop, Spiky, Curly, Afro, Mohawk, Bald, Cornrows, Long,  // any player
  Ponytail, Bun, Puffs, Bob, Braids,                                             // chosen for women only
};
enum class EyeStyle { Round, Almond, Dot, Smiling };
enum class NoseStyle { Shadow, Button, Line };
enum class MouthStyle { BigSmile, Grin, Open, Smirk };
enum class Beard { None, Full, Goatee, Moustache, Stubble };
enum class Backdrop { Stripes, Dots, Rays, Rings, Checks, Zigzag, Stars, Halftone };
enum class JerseyPattern { Plain, Stripes, Hoops, Sash, Halves, Chevron, Sleeves, Pinstripes };
enum class Collar { Vee, Round, Polo };

struct Look {
  tools::Rgba skin, hair, eyes, background, jersey, trim;
  HeadShape head = HeadShape::Oval;
  float headRx = 180, headRy = 220;  // design units of a 1000-unit square
  HairStyle hairStyle = HairStyle::Short;
  bool headband = false;
  EyeStyle eyeStyle = EyeStyle::Round;
  float eyeSpacing = 75, eyeSize = 1;
  float browAngle = 0, browThickness = 14, browLift = 0;
  bool browArched = false;
  NoseStyle nose = NoseStyle::Shadow;
  MouthStyle mouth = MouthStyle::BigSmile;
  float mouthWidth = 50;
  Beard beard = Beard::None;
  bool freckles = false, blush = true, lashes = false;
  Backdrop backdrop = Backdrop::Stripes;
  JerseyPattern jerseyPattern = JerseyPattern::Plain;
  Collar collar = Collar::Vee;
  std::uint64_t detailSeed = 0;  // small jitters (stars of the backdrop, curls)
};

Look lookFor(int cardId);
// A square picture of `size` pixels: backdrop, shoulders in the club's
// jersey, neck and face.
tools::Raster drawPortrait(const Look& look, int size);

}  // namespace cards
