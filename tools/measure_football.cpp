// Prints how forgiving each football level is, played as a player would
// (a press on the figure on screen, moves, the release, the level's grow-in
// and the match's own shot window; see football/shot_tolerance.h): for every
// level and orientation the aiming tolerance (the widest run of winning
// leaving directions of one figure, at some strength), whether the
// full-strength shot straight through the ball from the figure nearest it
// scores, and which figures can win; then each page's median tolerance.
//
// Usage: measure_football [ASSETS_DIR] [--step DEGREES] [--levels FIRST-LAST]
// (ASSETS_DIR defaults to $TAVI_ASSETS, then ./assets; the step to 0.25).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/files/resources.h"
#include "football/shot_tolerance.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr, "measure_football: %s\nusage: measure_football [ASSETS_DIR] [--step DEGREES] [--levels FIRST-LAST]\n",
               why);
  return 2;
}

std::string levelPath(int n) {
  char name[64];
  std::snprintf(name, sizeof name, "Football/Levels/Level_%02d", n);
  return name;
}

float median(std::vector<float> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

}  // namespace

int main(int argc, char** argv) try {
  std::string assets = std::getenv("TAVI_ASSETS") ? std::getenv("TAVI_ASSETS") : "assets";
  football::AimOptions options;
  int first = 1, last = 32;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--step" && i + 1 < argc) {
      options.step = std::strtof(argv[++i], nullptr);
      if (!(options.step > 0.01f && options.step <= 10)) return usage("--step takes degrees between 0.01 and 10");
    } else if (a == "--levels" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d-%d", &first, &last) != 2 || first < 1 || last > 32 || first > last)
        return usage("--levels takes FIRST-LAST within 1-32, e.g. --levels 9-16");
    } else if (!a.empty() && a[0] != '-') {
      assets = a;
    } else {
      return usage(("unknown argument " + a).c_str());
    }
  }
  engine::setLogEcho(false);
  football::registerTypesForShotSearch();
  engine::Resources::setRoot(assets);

  std::printf("level | tolerance (min of 4 orientations) | per orientation | straight shot wins | winning figures\n");
  std::vector<float> pageTolerances;
  int plays = 0;
  for (int n = first; n <= last; ++n) {
    auto level = engine::Resources::loadTemplate(levelPath(n));
    if (!level) {
      std::fprintf(stderr, "measure_football: %s is missing under %s; give the assets folder as the first argument\n",
                   levelPath(n).c_str(), assets.c_str());
      return 1;
    }
    float worst = 1e9f;
    std::string each, straight, winners;
    int straightCount = 0;
    std::vector<bool> wins;
    for (const football::Mirroring& m : football::allMirrorings()) {
      const football::AimMeasure a = football::measureAim(*level, m, options);
      plays += a.plays;
      worst = std::min(worst, a.widest.degrees());
      char cell[32];
      std::snprintf(cell, sizeof cell, "%s%5.2f", each.empty() ? "" : " ", a.widest.degrees());
      each += cell;
      straightCount += a.straightWins;
      wins.resize(a.perFigure.size());
      for (size_t f = 0; f < a.perFigure.size(); ++f)
        if (a.perFigure[f] >= 0) wins[f] = true;
      if (a.widest.figure < 0) worst = 0;
    }
    for (size_t f = 0; f < wins.size(); ++f)
      if (wins[f]) winners += (winners.empty() ? "" : ", ") + std::to_string(f + 1);
    straight = straightCount == 4 ? "yes" : straightCount == 0 ? "no" : std::to_string(straightCount) + "/4";
    std::printf("%5d | %6.2f° | %s | %s | %s\n", n, worst, each.c_str(), straight.c_str(),
                winners.empty() ? "none" : winners.c_str());
    std::fflush(stdout);
    pageTolerances.push_back(worst);
    if (n % 8 == 0 || n == last) {
      std::printf("  page %d median tolerance %.2f°\n", (n - 1) / 8 + 1, median(pageTolerances));
      pageTolerances.clear();
    }
  }
  std::printf("%d shots played, sweep step %.2f°\n", plays, options.step);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "measure_football: %s\n", e.what());
  return 1;
}
