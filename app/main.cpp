// tavi: the French companion app for the 35 football sticker cards.

#include <cstdio>
#include <exception>
#include <iostream>

#include <opencv2/core.hpp>

#include "analytics/client.h"
#include "app/app.h"
#include "app/rate_card_command.h"
#include "app/scan_command.h"
#include "collection/print_sheets.h"
#include "engine/files/resources.h"
#include "engine/files/load_error.h"
#include "engine/base/terminal_text.h"

int main(int argc, char** argv) {
  tavi::Options options;
  if (auto code = tavi::parseOptions(argc, argv, options)) return *code;
  try {
    if (options.command == tavi::Options::Command::Events) {
      auto dataDir = options.dataDir ? *options.dataDir : engine::defaultDataDir();
      analytics::printOutbox(dataDir, std::cout);
      return 0;
    }
    if (options.command == tavi::Options::Command::Cards) {
      tavi::registerTypes();
      if (options.assetsDir) engine::Resources::setRoot(*options.assetsDir);
      auto files = collection::writePrintSheets(options.cardsOut);
      std::printf("%zu cards and %zu A4 sheets written to %s\n", files.cards.size(), files.sheets.size(),
                  options.cardsOut.string().c_str());
      return 0;
    }
    if (options.command == tavi::Options::Command::Scan || options.command == tavi::Options::Command::RateCard) {
      // These look at one picture after another on this thread, as the
      // scanning scene's worker does: OpenCV's own pool of a thread per
      // core would be started for a few resizes, then left waiting until
      // exit (and stopped while the leak checker of a test build stops
      // every thread: that raced, once, into a crash at exit).
      cv::setNumThreads(1);
      if (options.command == tavi::Options::Command::Scan) return tavi::runScan(options, std::cout, std::cerr);
      return tavi::runRateCard(options, std::cout, std::cerr);
    }
    tavi::App app(options);
    return options.headless ? app.runAutomation() : app.runWindow();
  } catch (const engine::StoreError& e) {
    std::fprintf(stderr, "tavi: %s\n", engine::terminalSafe(e.what()).c_str());
    return 3;
  } catch (const engine::LoadError& e) {
    std::fprintf(stderr, "tavi: %s\n", engine::terminalSafe(e.what()).c_str());
    return 4;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavi: %s\n", engine::terminalSafe(e.what()).c_str());
    return 1;
  }
}
