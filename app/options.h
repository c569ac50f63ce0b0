#pragma once
// The tavi command line.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavi {

// Where the scanning scene's camera pictures come from.
struct CameraChoice {
  int index = 0;                // a webcam, /dev/videoN
  std::filesystem::path path;   // or a video file or a folder of pictures (absolute); empty: the webcam
};

// "N" (a webcam index, 0 to 63) or the path of an existing video file or
// folder with pictures in it, relative to the working folder. Null, with
// `error` saying what the value is instead (a folder with no pictures, a
// device, a named pipe, nothing) and what to pass, for anything else.
std::optional<CameraChoice> parseCameraChoice(const std::string& text, std::string& error);

struct Options {
  enum class Command { Run, Events, Cards, Scan, RateCard };
  Command command = Command::Run;
  bool headless = false;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> assetsDir;
  std::optional<std::filesystem::path> script;  // headless: requests from this file instead of standard input
  int screenWidth = 1080, screenHeight = 1920;  // headless screen; windowed, the window's size when given
  bool screenGiven = false;
  std::filesystem::path cardsOut;  // cards: where the printable pictures go
  std::vector<std::filesystem::path> scanPictures;  // scan: the pictures to look for cards in
  std::vector<std::filesystem::path> ratePictures;  // rate-card: the pictures to rate
  std::optional<CameraChoice> camera;  // unset: the scene's own choice (webcam 0)
  double frameTime = 1.0 / 60.0;
};

// Parses argv. Returns the exit code to leave with when the program should
// stop at once (help, version: 0; wrong arguments: 2, after printing usage).
std::optional<int> parseOptions(int argc, char** argv, Options& out);

}  // namespace tavi
