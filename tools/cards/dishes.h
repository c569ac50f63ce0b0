#pragma once
// Dish paintings, split in two files by dish; each returns false for the
// dishes it does not draw.

#include "tools/cards/card_content.h"
#include "tools/cards/food_kit.h"

namespace cards {

bool paintDishFirstHalf(FoodKit& k, Dish dish);
bool paintDishSecondHalf(FoodKit& k, Dish dish);

}  // namespace cards
