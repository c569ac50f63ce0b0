#include "app/options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <charconv>
#include <filesystem>

#include "ar/picture_file.h"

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
  const std::string whatToPass = "pass a video file, a folder of PNG or JPEG pictures, or a webcam index N (/dev/videoN)";
  if (text.empty()) {
    error = "--camera needs a value: " + whatToPass;
    return std::nullopt;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  auto status = fs::status(text, ec);
  if (fs::is_directory(status)) {
    bool pictures = false;
    for (auto it = fs::directory_iterator(text, ec); !ec && !pictures && it != fs::directory_iterator(); it.increment(ec))
      pictures = ar::hasPictureExtension(it->path()) && it->is_regular_file(ec);
    if (!pictures) {
      error = "--camera " + text + " is a folder with no pictures in it (PNG, JPEG or BMP files); " + whatToPass;
      return std::nullopt;
    }
  } else if (!fs::is_regular_file(status)) {
    // "is a named pipe, not a picture file; ..." → "is a named pipe, not a video file"
    std::string kind = ar::notAFile(text);
    kind = kind.rfind("is a ", 0) == 0 ? kind.substr(0, kind.find(',')) + ", not a video file" : kind.substr(0, kind.find(';'));
    error = "--camera " + text + " " + kind + "; " + whatToPass;
    return std::nullopt;
  }
  choice.path = std::filesystem::absolute(text, ec);
  if (ec) choice.path = text;
  return choice;
}

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
  // The help speaks French, as the app does, CLI11's own words included.
  CLI::App cli{"tavi : l'album des 35 cartes de football, le scan des cartes et quatre mini-jeux"};
  auto labels = cli.get_formatter();
  for (auto [key, french] : {std::pair{"Usage", "Utilisation"}, {"OPTIONS", "OPTIONS"}, {"SUBCOMMAND", "COMMANDE"},
                             {"SUBCOMMANDS", "COMMANDES"}, {"REQUIRED", "(obligatoire)"}, {"Positionals", "Arguments"},
                             {"TEXT", "TEXTE"}, {"Env", "Variable"}, {"Needs", "Demande"}, {"Excludes", "Exclut"}})
    labels->label(key, french);
  cli.set_help_flag("-h,--help", "Affiche cette aide et s'arrête");
  cli.set_version_flag("--version", std::string("tavi 0.1.0"), "Affiche la version et s'arrête");
  std::string dataDir, assetsDir, script, screen, camera;
  cli.add_flag("--headless", out.headless,
               "Sans fenêtre, sur une horloge virtuelle, piloté par des requêtes JSON (une par ligne)");
  cli.add_option("--data-dir", dataDir,
                 "Dossier de la progression (par défaut : $TAVI_DATA_DIR, sinon $XDG_DATA_HOME/tavi ou ~/.local/share/tavi)")
      ->type_name("DOSSIER");
  cli.add_option("--assets", assetsDir, "Dossier des scènes et des images (par défaut : $TAVI_ASSETS, sinon celui du programme)")
      ->type_name("DOSSIER");
  cli.add_option("--script", script, "Avec --headless : lit les requêtes dans FICHIER au lieu de l'entrée standard")
      ->check(CLI::ExistingFile.description(""))
      ->type_name("FICHIER");
  cli.add_option("--screen", screen, "Taille LxH : sans fenêtre, celle de l'écran (par défaut 1080x1920) ; "
                 "dans une fenêtre, celle de la fenêtre (par défaut : aussi grande que l'écran le permet)")->type_name("LxH");
  cli.add_option("--camera", camera,
                 "Caméra de la scène de scan : une webcam N (/dev/videoN, par défaut 0), ou une vidéo ou un dossier "
                 "d'images lus en boucle")
      ->type_name("N|CHEMIN");
  auto* events = cli.add_subcommand("events", "Affiche les événements d'analyse enregistrés, du plus ancien au plus récent");
  events->group("Commandes");
  events->fallthrough();  // "tavi events --data-dir DIR" reads the main options too
  auto* cards = cli.add_subcommand("cards", "Écrit les 35 cartes à 300 dpi et des planches A4 à leur taille réelle, à imprimer");
  cards->group("Commandes");
  std::string cardsOut;
  cards->add_option("--out", cardsOut, "Dossier des images (créé s'il n'existe pas)")->required()->type_name("DOSSIER");
  cards->fallthrough();
  auto* scan = cli.add_subcommand("scan",
                                  "Reconnaît les cartes sur chaque image et les ajoute à la collection comme la scène de "
                                  "scan ; se termine par 1 si une image n'a pas pu être lue");
  scan->group("Commandes");
  std::vector<std::string> scanPictures;
  scan->add_option("IMAGE", scanPictures, "Images (PNG, JPEG…) où chercher des cartes")->required()->type_name("FICHIER");
  scan->fallthrough();
  auto* rate = cli.add_subcommand("rate-card",
                                  "Note de 0 à 100 chaque image : à quel point elle serait reconnue comme carte de la "
                                  "série, et ce qui fait baisser la note ; se termine par 1 si une image n'a pas pu être lue");
  rate->group("Commandes");
  std::vector<std::string> ratePictures;
  rate->add_option("IMAGE", ratePictures, "Images de cartes (PNG, JPEG…) telles qu'elles seraient imprimées")
      ->required()
      ->type_name("FICHIER");
  rate->fallthrough();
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
  if (*rate) {
    out.command = Options::Command::RateCard;
    out.ratePictures.assign(ratePictures.begin(), ratePictures.end());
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
