// tavi: the French companion app for the 35 football sticker cards.

#include <cstdio>
#include <exception>

#include "app/app.h"
#include "engine/base/log.h"
#include "engine/files/load_error.h"

int main(int argc, char** argv) {
  tavi::Options options;
  if (auto code = tavi::parseOptions(argc, argv, options)) return *code;
  try {
    tavi::App app(options);
    if (options.headless) return app.runHeadless(options.frames);
    // The window comes with the presentation layer; until then run headless.
    engine::logInfo("tavi: no window yet, running headless for {} frames", options.frames < 0 ? 60 : options.frames);
    return app.runHeadless(options.frames < 0 ? 60 : options.frames);
  } catch (const engine::StoreError& e) {
    std::fprintf(stderr, "tavi: %s\n", e.what());
    return 3;
  } catch (const engine::LoadError& e) {
    std::fprintf(stderr, "tavi: %s\n", e.what());
    return 4;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavi: unexpected error: %s\n", e.what());
    return 1;
  }
}
