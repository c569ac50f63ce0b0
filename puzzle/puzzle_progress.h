#pragma once
// How far the jigsaw levels are open: the stored progress and the card
// tiers. Each screen draws the tier borders its own way (the list, the
// next-level panel and the stars disagree above 29 cards), so each asks
// for its own column. Every call reads the store anew.

namespace puzzle {

inline constexpr const char* kProgressKey = "LevelPuzzleComplete";
inline constexpr const char* kCardKey = "CardOpen";
inline constexpr int kLevelCount = 20;

enum class TierColumn { List, NextPanel, Stars };

int storedCards();
int storedProgress();
// 1 to 4 (5, 10, 15 or 20 levels); 0 where the column has no tier (stars above 35 cards).
int tier(TierColumn column, int cards);
// The last level number a tier offers: 4, 9, 14 or 19.
inline int lastLevelOfTier(int tier) { return tier * 5 - 1; }

}  // namespace puzzle
