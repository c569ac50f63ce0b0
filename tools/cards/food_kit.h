#pragma once
// Ingredients and tableware for the dish pictures, in a 1000-unit square seen
// from above. Each dish is a few of these pieces placed by a seeded generator.

#include "tools/support/prng.h"
#include "tools/support/shapes.h"

namespace cards {

struct FoodKit {
  tools::Pen& pen;
  tools::Prng prng;

  // Tableware; each returns the radius of the area left for the food.
  float plate(tools::Rgba rim = {250, 250, 250, 255});
  float bowl(tools::Rgba glaze);
  float pan();
  // An oven dish or a board: the food area is (260, 230) to (740, 770) after the call.
  void ovenDish(tools::Rgba glaze);
  void board();

  // A random point within `radius` of (cx, cy).
  tools::Pt within(float cx, float cy, float radius);

  // Pieces.
  void grains(float cx, float cy, float radius, tools::Rgba base, tools::Rgba grain, int count, float size = 9);
  void rice(float cx, float cy, float radius, tools::Rgba tint = {252, 250, 242, 255});
  void sauce(float cx, float cy, float radius, tools::Rgba c);  // a blobby pool
  void chunk(float x, float y, float size, tools::Rgba c);     // meat, chicken, vegetables
  void slice(float x, float y, float r, tools::Rgba peel, tools::Rgba flesh, int segments);  // citrus
  void ring(float x, float y, float r, tools::Rgba c);          // onion rings
  void leaf(float x, float y, float size, float deg, tools::Rgba c = {58, 157, 58, 255});
  void pea(float x, float y, float r = 14, tools::Rgba c = {123, 192, 67, 255});
  void friedEgg(float x, float y, float r);
  void halfEgg(float x, float y, float r, float deg);
  void prawn(float x, float y, float size, float deg);
  void mussel(float x, float y, float size, float deg);
  void fish(float x, float y, float length, float deg);
  void dust(float cx, float cy, float radius, int count, tools::Rgba c = {255, 255, 255, 230});
  void crimpedHalfMoon(float x, float y, float r, float deg, tools::Rgba c);
};

}  // namespace cards
