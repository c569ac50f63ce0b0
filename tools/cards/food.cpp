/*
 * Paints the dish of one recipe on a square raster, trying two groups of painters in turn; at()
 * throws std::out_of_range for an id outside the recipes.
 */
#include <stdexcept>

#include "tools/cards/card_art.h"
#include "tools/cards/dishes.h"

namespace cards {

tools::Raster drawFood(int id) {
  const Recipe& recipe = recipes().at(static_cast<size_t>(id));
  tools::Raster r(kFoodSize, kFoodSize);
  tools::Pen pen(r, kFoodSize / 1000.0f);
  // Adding 1 keeps the seed for id 0 from being zero.
  FoodKit kit{pen, tools::Prng(0x666F6F64ull * static_cast<std::uint64_t>(id + 1))};
  if (!paintDishFirstHalf(kit, recipe.look) && !paintDishSecondHalf(kit, recipe.look))
    throw std::logic_error(std::string("no painting for the dish of ") + recipe.dish);
  return r;
}

}  // namespace cards
