#include "app/options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <regex>

namespace tavi {

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
  CLI::App cli{"tavi: l'album des 35 cartes de football, le scan des cartes et quatre mini-jeux"};
  cli.set_version_flag("--version", std::string("tavi 0.1.0"));
  std::string dataDir, assetsDir, script, screen;
  cli.add_flag("--headless", out.headless, "Run without a window, on a virtual clock, driven by JSON requests");
  cli.add_option("--data-dir", dataDir, "Folder of the progress store (default: $XDG_DATA_HOME/tavi, or $TAVI_DATA_DIR)");
  cli.add_option("--assets", assetsDir, "Folder of scenes and assets (default: $TAVI_ASSETS or the built-in assets)");
  cli.add_option("--script", script, "Headless: read requests from FILE instead of standard input")->check(CLI::ExistingFile);
  cli.add_option("--screen", screen, "Headless screen size WxH (default 1080x1920)");
  auto* events = cli.add_subcommand("events", "Print the analytics outbox, oldest first");
  events->fallthrough();  // "tavi events --data-dir DIR" reads the main options too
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
  if (!screen.empty()) {
    std::smatch m;
    if (!std::regex_match(screen, m, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
      std::cerr << "--screen expects WxH, for example 1080x1920 (got \"" << screen << "\")\n" << cli.help();
      return 2;
    }
    out.screenWidth = std::stoi(m[1]);
    out.screenHeight = std::stoi(m[2]);
    out.screenGiven = true;
  }
  if (*events) out.command = Options::Command::Events;
  if (!dataDir.empty()) out.dataDir = dataDir;
  if (!assetsDir.empty()) out.assetsDir = assetsDir;
  if (!script.empty()) out.script = script;
  if (out.script && !out.headless) {
    std::cerr << "--script needs --headless\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace tavi
