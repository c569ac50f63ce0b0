#include "app/options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <charconv>
#include <filesystem>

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

std::optional<CameraChoice> parseCameraChoice(const std::string& text, std::string& error) {
  CameraChoice choice;
  const bool digits = !text.empty() && text.size() <= 3 && text.find_first_not_of("0123456789") == std::string::npos;
  if (digits) {
    std::from_chars(text.data(), text.data() + text.size(), choice.index);
    if (choice.index <= 63) return choice;
    error = "--camera " + text + ": webcam indices go from 0 to 63 (/dev/video0 to /dev/video63)";
    return std::nullopt;
  }
  std::error_code ec;
  auto status = std::filesystem::status(text, ec);
  if (text.empty() || ec || (!std::filesystem::is_regular_file(status) && !std::filesystem::is_directory(status))) {
    error = "--camera expects a webcam index (0, 1, ...) or an existing video file or folder of pictures; \"" + text +
            "\" is neither";
    return std::nullopt;
  }
  choice.path = std::filesystem::absolute(text, ec);
  if (ec) choice.path = text;
  return choice;
}

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
  CLI::App cli{"tavi: l'album des 35 cartes de football, le scan des cartes et quatre mini-jeux"};
  cli.set_version_flag("--version", std::string("tavi 0.1.0"));
  std::string dataDir, assetsDir, script, screen, camera;
  cli.add_flag("--headless", out.headless, "Run without a window, on a virtual clock, driven by JSON requests");
  cli.add_option("--data-dir", dataDir, "Folder of the progress store (default: $XDG_DATA_HOME/tavi, or $TAVI_DATA_DIR)");
  cli.add_option("--assets", assetsDir, "Folder of scenes and assets (default: $TAVI_ASSETS or the built-in assets)");
  cli.add_option("--script", script, "Headless: read requests from FILE instead of standard input")->check(CLI::ExistingFile);
  cli.add_option("--screen", screen,
                 "Screen size WxH: headless, the screen's (default 1080x1920); in a window, the window's (default: as "
                 "large as the screen allows)");
  cli.add_option("--camera", camera,
                 "Camera of the scanning scene: a webcam index N (/dev/videoN, default 0), or a video file or a folder "
                 "of pictures played in a loop")
      ->type_name("N|PATH");
  auto* events = cli.add_subcommand("events", "Print the analytics outbox, oldest first");
  events->fallthrough();  // "tavi events --data-dir DIR" reads the main options too
  auto* cards = cli.add_subcommand("cards", "Write the 35 cards at 300 dpi and A4 sheets of them at their real size");
  std::string cardsOut;
  cards->add_option("--out", cardsOut, "Folder for the pictures (created if needed)")->required();
  cards->fallthrough();
  auto* scan = cli.add_subcommand("scan",
                                  "Recognise the cards in each picture and collect them as the scanning scene does; "
                                  "exit 1 if a picture could not be read");
  std::vector<std::string> scanPictures;
  scan->add_option("IMAGE", scanPictures, "Pictures (PNG, JPEG...) to look for cards in")->required();
  scan->fallthrough();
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
  if (*scan) {
    out.command = Options::Command::Scan;
    out.scanPictures.assign(scanPictures.begin(), scanPictures.end());
  }
  if (!camera.empty() || cli.count("--camera") > 0) {
    std::string error;
    out.camera = parseCameraChoice(camera, error);
    if (!out.camera) {
      std::cerr << error << "\n" << cli.help();
      return 2;
    }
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
