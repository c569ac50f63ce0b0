/*
 * Turns a board's progress into store entries and back. Loading checks the saved text against the
 * piece count and yields either a complete progress or a problem, and neither when the board's own
 * key is absent. Saving and clearing work on the same four keys, each inside one write group that
 * must be committed at the end.
 */
#include "jigsaw/board_save.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/store/progress_store.h"

namespace jigsaw {

std::string positionsKey(const std::string& board) { return board + "_Positions"; }
std::string hintsKey(const std::string& board) { return board + "_hints"; }
std::string timerKey(const std::string& board) { return board + "_timer"; }

LoadedProgress loadProgress(const engine::ProgressStore& store, const std::string& board, int pieces) {
  LoadedProgress out;
  if (!store.hasKey(board)) return out;
  const std::string placed = store.getString(board), positions = store.getString(positionsKey(board));
  if (static_cast<int>(placed.size()) != pieces || placed.find_first_not_of("01") != std::string::npos) {
    out.problem = "its placed pieces \"" + placed + "\" do not fit a board of " + std::to_string(pieces) + " pieces";
    return out;
  }
  BoardProgress p;
  std::istringstream in(positions);
  std::string item;
  while (std::getline(in, item, ';')) {
    float x = 0, y = 0;
    int group = 0;
    char tail = 0;
    // The trailing %c catches leftovers: "1,2,3x" converts four items and "1,2" only two, so
    // exactly three means a clean match. The finite checks are needed because %f also accepts
    // "nan" and "inf".
    if (std::sscanf(item.c_str(), "%f,%f,%d%c", &x, &y, &group, &tail) != 3 || !std::isfinite(x) || !std::isfinite(y) ||
        group < 0) {
      out.problem = "its piece position \"" + item + "\" is not \"x,y,group\"";
      return out;
    }
    p.positions.push_back({x, y});
    p.groups.push_back(group);
  }
  if (static_cast<int>(p.positions.size()) != pieces) {
    out.problem = "it has " + std::to_string(p.positions.size()) + " piece positions for " + std::to_string(pieces) + " pieces";
    return out;
  }
  for (char c : placed) p.placed.push_back(c == '1');
  p.hints = store.getInt(hintsKey(board));
  p.timer = store.getFloat(timerKey(board));
  out.progress = std::move(p);
  return out;
}

void saveProgress(engine::ProgressStore& store, const std::string& board, const BoardProgress& progress) {
  std::string placed, positions;
  char item[64];
  // Positions and groups are indexed by the placed list, so both must be at least as long as it.
  for (size_t i = 0; i < progress.placed.size(); ++i) {
    placed += progress.placed[i] ? '1' : '0';
    // A second piece at (3.25, -2.5) in group 1 becomes ";3.250,-2.500,1"; the separator goes
    // before each item but the first, so none trails.
    std::snprintf(item, sizeof item, "%s%.3f,%.3f,%d", i ? ";" : "", static_cast<double>(progress.positions[i].x),
                  static_cast<double>(progress.positions[i].y), progress.groups[i]);
    positions += item;
  }
  engine::ProgressStore::WriteGroup group(store);
  store.setString(board, placed);
  store.setString(positionsKey(board), positions);
  store.setInt(hintsKey(board), progress.hints);
  store.setFloat(timerKey(board), progress.timer);
  group.commit();
}

void clearProgress(engine::ProgressStore& store, const std::string& board) {
  engine::ProgressStore::WriteGroup group(store);
  for (const std::string& key : {board, positionsKey(board), hintsKey(board), timerKey(board)}) store.deleteKey(key);
  group.commit();
}

}  // namespace jigsaw
