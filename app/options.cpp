#include "app/options.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace tavi {

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
  CLI::App cli{"tavi — l'album de cartes de football et ses mini-jeux"};
  cli.set_version_flag("--version", std::string("tavi 0.1.0"));
  std::string dataDir, assetsDir;
  cli.add_flag("--headless", out.headless, "Run without a window on a virtual clock");
  cli.add_option("--data-dir", dataDir, "Folder of the progress store (default: $XDG_DATA_HOME/tavi)");
  cli.add_option("--assets", assetsDir, "Folder of scenes and assets (default: the installed assets)");
  cli.add_option("--frames", out.frames, "Headless: number of frames to run, then quit")->check(CLI::NonNegativeNumber);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    cli.exit(e);
    std::cerr << cli.help();
    return 2;
  }
  if (!dataDir.empty()) out.dataDir = dataDir;
  if (!assetsDir.empty()) out.assetsDir = assetsDir;
  return std::nullopt;
}

}  // namespace tavi
