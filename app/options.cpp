#include "app/options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <charconv>

namespace tavi {

namespace {

// "WxH" with both sizes whole numbers in a sane range.
bool parseScreenSize(const std::string& text, int& width, int& height) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= 16 && out <= 16384;
  };
  std::string_view all(text);
  return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

}  // namespace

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
  auto* cards = cli.add_subcommand("cards", "Write the 35 cards at 300 dpi and A4 sheets of them at their real size");
  std::string cardsOut;
  cards->add_option("--out", cardsOut, "Folder for the pictures (created if needed)")->required();
  cards->fallthrough();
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
    if (!parseScreenSize(screen, out.screenWidth, out.screenHeight)) {
      std::cerr << "--screen expects WxH with sizes from 16 to 16384, for example 1080x1920 (got \"" << screen << "\")\n"
                << cli.help();
      return 2;
    }
    out.screenGiven = true;
  }
  if (*events) out.command = Options::Command::Events;
  if (*cards) {
    out.command = Options::Command::Cards;
    out.cardsOut = cardsOut;
  }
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
