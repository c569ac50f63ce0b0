// Writes the jigsaw game's content: the 20 pictures (made from the card
// series' portraits, dishes and players), their list icons, the board
// templates, the 20 levels, the few interface pictures, the music and
// sounds, and the puzzle scene. Usage: make_puzzle ASSETS_DIR  (writes ASSETS_DIR/Puzzle/... and
// ASSETS_DIR/scenes/Puzzle.json).
//
// Every picture is cut into cells of whole pixels at 70 pixels per world
// unit, so the background tip (a picture at 100 pixels per unit) covers a
// board exactly at the scale 100 / 70. Levels grow from 3 x 3 to 8 x 6
// pieces, and their time and hints grow with them.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/support/prng.h"
#include "tools/support/raster.h"
#include "tools/support/scene_json.h"

namespace {

namespace fs = std::filesystem;
using namespace scene;
using tools::Raster;
using tools::Rgba;

constexpr int kLevels = 20;
constexpr int kPixelsPerUnit = 70;
constexpr double kTipScale = 100.0 / kPixelsPerUnit;
// The largest board fits 10 x 7 world units in the middle of the view.
constexpr int kBoardWidthPixels = 700, kBoardHeightPixels = 490;

struct Grid {
  int columns, rows;
};
constexpr Grid kGrids[kLevels] = {{3, 3}, {4, 3}, {4, 3}, {4, 4}, {5, 4}, {5, 4}, {5, 4}, {6, 4}, {6, 4}, {6, 5},
                                  {6, 5}, {7, 5}, {7, 5}, {7, 5}, {8, 5}, {7, 6}, {7, 6}, {8, 6}, {8, 6}, {8, 6}};

int cellPixels(const Grid& g) { return std::min(kBoardWidthPixels / g.columns, kBoardHeightPixels / g.rows); }
int pieces(const Grid& g) { return g.columns * g.rows; }
// About ten seconds a piece and a minute to look, in whole ten seconds.
int secondsFor(const Grid& g) { return (60 + pieces(g) * 10 + 5) / 10 * 10; }
int hintsFor(const Grid& g) { return 3 + pieces(g) / 8; }

std::string two(int i) { return twoDigits(i); }
std::string boardName(int level) { return "JigsawBoard_" + two(level + 1); }

// ---------------------------------------------------------------- pictures

// A picture file read as RGBA, sampled with bilinear filtering.
class Picture {
 public:
  explicit Picture(const fs::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) throw std::runtime_error("cannot read " + file.string() + ": " + IMG_GetError() + "; run make_cards first");
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) throw std::runtime_error("cannot convert " + file.string());
    w_ = rgba->w;
    h_ = rgba->h;
    px_.resize(static_cast<size_t>(w_ * h_ * 4));
    for (int y = 0; y < h_; ++y)
      std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, w_ * 4, px_.begin() + y * w_ * 4);
    SDL_FreeSurface(rgba);
  }
  int width() const { return w_; }
  int height() const { return h_; }
  Rgba at(float x, float y) const {
    x = std::clamp(x - 0.5f, 0.0f, static_cast<float>(w_ - 1));
    y = std::clamp(y - 0.5f, 0.0f, static_cast<float>(h_ - 1));
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, w_ - 1), y1 = std::min(y0 + 1, h_ - 1);
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    Rgba out;
    std::uint8_t* channels[4] = {&out.r, &out.g, &out.b, &out.a};
    for (int c = 0; c < 4; ++c) {
      auto p = [&](int xx, int yy) { return static_cast<float>(px_[static_cast<size_t>((yy * w_ + xx) * 4 + c)]); };
      const float v = (p(x0, y0) * (1 - fx) + p(x1, y0) * fx) * (1 - fy) + (p(x0, y1) * (1 - fx) + p(x1, y1) * fx) * fy;
      *channels[c] = static_cast<std::uint8_t>(std::lround(v));
    }
    return out;
  }

 private:
  int w_ = 0, h_ = 0;
  std::vector<std::uint8_t> px_;
};

// Draws the part (sx, sy, sw, sh) of `from` into (dx, dy, dw, dh) of `to`, blending by alpha.
void drawScaled(Raster& to, const Picture& from, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh) {
  for (int y = std::max(0, static_cast<int>(dy)); y < std::min(to.height(), static_cast<int>(std::ceil(dy + dh))); ++y)
    for (int x = std::max(0, static_cast<int>(dx)); x < std::min(to.width(), static_cast<int>(std::ceil(dx + dw))); ++x) {
      const float u = (static_cast<float>(x) + 0.5f - dx) / dw, v = (static_cast<float>(y) + 0.5f - dy) / dh;
      if (u < 0 || v < 0 || u > 1 || v > 1) continue;
      Rgba c = from.at(sx + u * sw, sy + v * sh);
      const float coverage = static_cast<float>(c.a) / 255.0f;
      c.a = 255;
      to.blend(x, y, c, coverage);
    }
}

// The largest part of a region with the target's shape, centred, drawn over the whole target.
void drawCover(Raster& to, const Picture& from, float sx, float sy, float sw, float sh) {
  const float want = static_cast<float>(to.width()) / static_cast<float>(to.height());
  if (sw / sh > want) {
    const float w = sh * want;
    sx += (sw - w) / 2;
    sw = w;
  } else {
    const float h = sw / want;
    sy += (sh - h) * 0.35f;  // keep faces: take more from below than above
    sh = h;
  }
  drawScaled(to, from, sx, sy, sw, sh, 0, 0, static_cast<float>(to.width()), static_cast<float>(to.height()));
}

fs::path cardFile(const fs::path& assets, const char* folder, const char* stem, int card) {
  return assets / "Cards" / folder / (std::string(stem) + "_" + two(card) + ".png");
}

// A card's portrait: the art window of its printed card, with its flag.
Raster portrait(const fs::path& assets, int card, int w, int h) {
  Raster r(w, h, {250, 236, 210, 255});
  const Picture art(cardFile(assets, "Pictures", "card", card));
  // The art window of a printed card, in its own pixels (the card is 768 x 1063).
  const float sx = 46.0f / 768 * static_cast<float>(art.width()), sy = 160.0f / 1063 * static_cast<float>(art.height());
  drawCover(r, art, sx, sy, static_cast<float>(art.width()) * 676.0f / 768, static_cast<float>(art.height()) * 600.0f / 1063);
  const Picture flag(cardFile(assets, "Flags", "flag", card));
  const float fw = static_cast<float>(w) * 0.18f, fh = fw * static_cast<float>(flag.height()) / static_cast<float>(flag.width());
  r.fillRoundedRect(static_cast<float>(w) - fw - 26, 14, fw + 12, fh + 12, 6, {255, 255, 255, 235});
  drawScaled(r, flag, 0, 0, static_cast<float>(flag.width()), static_cast<float>(flag.height()), static_cast<float>(w) - fw - 20, 20, fw, fh);
  return r;
}

// A player's favourite dish on a checked tablecloth, with two smaller ones beside it.
Raster dish(const fs::path& assets, int card, int w, int h, tools::Prng& rng) {
  const Rgba cloth[3][2] = {{{214, 64, 69, 255}, {250, 240, 232, 255}},
                            {{46, 110, 180, 255}, {236, 244, 250, 255}},
                            {{60, 150, 90, 255}, {244, 250, 238, 255}}};
  const auto& colours = cloth[card % 3];
  Raster r(w, h, colours[1]);
  const float square = static_cast<float>(std::max(w, h)) / 9.0f;
  for (int y = 0; y * square < static_cast<float>(h); ++y)
    for (int x = 0; x * square < static_cast<float>(w); ++x) {
      Rgba c = colours[0];
      c.a = ((x + y) % 2) ? 150 : 70;
      r.fillRect(static_cast<float>(x) * square, static_cast<float>(y) * square, square, square, c);
    }
  const Picture main(cardFile(assets, "Food", "food", card));
  const float big = static_cast<float>(std::min(w, h)) * 0.86f;
  drawScaled(r, main, 0, 0, static_cast<float>(main.width()), static_cast<float>(main.height()), (static_cast<float>(w) - big) / 2,
             (static_cast<float>(h) - big) / 2, big, big);
  for (int side = 0; side < 2; ++side) {
    const Picture other(cardFile(assets, "Food", "food", (card + 11 + side * 6) % 35));
    const float small = big * 0.42f;
    const float x = side == 0 ? static_cast<float>(w) * 0.03f : static_cast<float>(w) * 0.97f - small;
    const float y = static_cast<float>(h) * rng.uniform(0.05f, 0.5f);
    drawScaled(r, other, 0, 0, static_cast<float>(other.width()), static_cast<float>(other.height()), x, y, small, small);
  }
  return r;
}

// A row of players on a striped pitch.
Raster team(const fs::path& assets, int first, int w, int h) {
  Raster r(w, h, {58, 140, 74, 255});
  const int stripes = 8;
  for (int s = 0; s < stripes; s += 2)
    r.fillRect(static_cast<float>(s * w) / stripes, 0, static_cast<float>(w) / stripes, static_cast<float>(h), {70, 158, 86, 255});
  r.line(0, static_cast<float>(h) * 0.78f, static_cast<float>(w), static_cast<float>(h) * 0.78f, 4, {240, 248, 240, 200});
  r.ring(static_cast<float>(w) / 2, static_cast<float>(h) * 0.78f, static_cast<float>(h) * 0.22f, 4, {240, 248, 240, 200});
  const int players = w > h * 3 / 2 ? 4 : 3;
  const float size = std::min(static_cast<float>(w) / static_cast<float>(players) * 1.05f, static_cast<float>(h) * 0.62f);
  for (int back = 0; back < 2; ++back) {
    const int count = back == 0 ? players - 1 : players;
    for (int i = 0; i < count; ++i) {
      const Picture avatar(cardFile(assets, "Avatars", "avatar", (first + back * 7 + i * 3) % 35));
      const float s = back == 0 ? size * 0.78f : size;
      const float x = (static_cast<float>(w) - s * static_cast<float>(count) * 0.92f) / 2 + static_cast<float>(i) * s * 0.92f;
      const float y = back == 0 ? static_cast<float>(h) * 0.06f : static_cast<float>(h) - s * 1.02f;
      drawScaled(r, avatar, 0, 0, static_cast<float>(avatar.width()), static_cast<float>(avatar.height()), x, y, s, s);
    }
  }
  return r;
}

Raster levelPicture(const fs::path& assets, int level, const Grid& g) {
  const int w = g.columns * cellPixels(g), h = g.rows * cellPixels(g);
  tools::Prng rng(0x9A11E0ull + static_cast<std::uint64_t>(level));
  switch (level % 3) {
    case 0: return portrait(assets, (level * 7 + 3) % 35, w, h);
    case 1: return dish(assets, (level * 5 + 2) % 35, w, h, rng);
    default: return team(assets, level * 3 % 35, w, h);
  }
}

// A small copy for the level buttons: 200 x 150, the middle of the picture.
Raster icon(const fs::path& file) {
  const Picture p(file);
  Raster r(200, 150);
  drawCover(r, p, 0, 0, static_cast<float>(p.width()), static_cast<float>(p.height()));
  return r;
}

void interfacePictures(const fs::path& dir) {
  fs::create_directories(dir);
  {
    Raster r(64, 64);
    r.fillRoundedRect(0, 0, 64, 64, 10, {255, 255, 255, 255});
    r.savePng((dir / "frame.png").string());
  }
  // The tip button: an eye, open while the tip shows, crossed out while it is hidden.
  for (int crossed = 0; crossed < 2; ++crossed) {
    Raster r(96, 96);
    r.fillCircle(48, 48, 47, {60, 120, 220, 255});
    r.fillEllipse(48, 48, 36, 22, {255, 255, 255, 255});
    r.fillCircle(48, 48, 14, {30, 92, 52, 255});
    r.fillCircle(48, 48, 6, {255, 255, 255, 255});
    if (crossed) r.line(16, 80, 80, 16, 8, {214, 64, 69, 255});
    r.savePng((dir / (crossed ? "tip_off.png" : "tip_on.png")).string());
  }
}

// ---------------------------------------------------------------- sounds

// Mono 16-bit sound built from soft plucked notes, written as a WAV file.
class Tune {
 public:
  static constexpr int kRate = 22050;
  explicit Tune(double seconds) : samples_(static_cast<size_t>(seconds * kRate), 0.0f) {}
  // A note with a quick attack, a gentle decay and its octave mixed in.
  void note(double start, double length, double hz, float volume) {
    const auto first = static_cast<size_t>(start * kRate);
    for (size_t i = first; i < samples_.size() && i < first + static_cast<size_t>(length * kRate); ++i) {
      const double t = static_cast<double>(i - first) / kRate;
      const double shape = std::min(1.0, t / 0.01) * std::exp(-3.0 * t / length);
      const double phase = 6.283185307179586 * hz * t;
      samples_[i] += static_cast<float>(volume * shape * (std::sin(phase) + 0.25 * std::sin(2 * phase)));
    }
  }
  void save(const fs::path& file) const {
    struct Header {
      char riff[4];
      std::uint32_t size;
      char wave[8];
      std::uint32_t formatSize;
      std::uint16_t format, channels;
      std::uint32_t rate, byteRate;
      std::uint16_t align, bits;
      char data[4];
      std::uint32_t dataSize;
    } h{};
    static_assert(sizeof(Header) == 44, "a WAV header is 44 bytes");
    const auto bytes = static_cast<std::uint32_t>(samples_.size() * 2);
    std::memcpy(h.riff, "RIFF", 4);
    std::memcpy(h.wave, "WAVEfmt ", 8);
    std::memcpy(h.data, "data", 4);
    h.size = 36 + bytes;
    h.formatSize = 16;
    h.format = 1;
    h.channels = 1;
    h.rate = kRate;
    h.byteRate = kRate * 2;
    h.align = 2;
    h.bits = 16;
    h.dataSize = bytes;
    std::vector<std::int16_t> pcm(samples_.size());
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples_[i], -1.0f, 1.0f) * 30000.0f));
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);  // little-endian, as WAV files are
    out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }

 private:
  std::vector<float> samples_;
};

void writeSounds(const fs::path& dir) {
  fs::create_directories(dir);
  // A calm loop: a pentatonic tune over two bars of bass, 8 bars at 100 beats a minute.
  {
    constexpr double beat = 0.6;
    Tune music(beat * 32);
    const double scale[] = {261.63, 293.66, 329.63, 392.0, 440.0, 523.25};
    const int melody[32] = {0, 2, 4, 3, 2, 4, 5, 4, 3, 2, 1, 2, 0, 1, 2, 0, 4, 3, 2, 3, 4, 5, 4, 2, 3, 2, 1, 0, 1, 2, 1, 0};
    for (int i = 0; i < 32; ++i) music.note(i * beat, beat * 1.4, scale[melody[i]], 0.16f);
    const double bass[4] = {130.81, 110.0, 87.31, 98.0};
    for (int bar = 0; bar < 8; ++bar) music.note(bar * 4 * beat, beat * 3.8, bass[bar % 4], 0.14f);
    music.save(dir / "music.wav");
  }
  {
    Tune click(0.12);
    click.note(0, 0.08, 1318.5, 0.4f);
    click.note(0.035, 0.08, 1760.0, 0.35f);
    click.save(dir / "assemble.wav");
  }
  {
    Tune drop(0.12);
    drop.note(0, 0.1, 196.0, 0.45f);
    drop.save(dir / "drop.wav");
  }
  {
    Tune win(1.6);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int k = 0; k < 4; ++k) win.note(0.14 * k, 0.9, notes[k], 0.3f);
    win.note(0.56, 1.0, 783.99, 0.2f);
    win.save(dir / "win.wav");
  }
  {
    Tune lose(1.2);
    const double notes[] = {392.0, 349.23, 311.13, 261.63};
    for (int k = 0; k < 4; ++k) lose.note(0.2 * k, 0.5, notes[k], 0.3f);
    lose.save(dir / "lose.wav");
  }
}

// ---------------------------------------------------------------- boards and levels

Json boardTemplate(int level, const Grid& g) {
  const double cell = static_cast<double>(cellPixels(g)) / kPixelsPerUnit;
  const double width = cell * g.columns, height = cell * g.rows;
  Json frame = {{"name", "Frame"},
                {"position", {0.0, 0.0, 0.05}},
                {"scale", {(width + 0.3) / 0.64, (height + 0.3) / 0.64, 1.0}},
                {"components", Json::array({{{"type", "SpriteView"}, {"sprite", "Puzzle/Sprites/frame"}, {"color", "#1B3350"}, {"sortingOrder", -8}}})}};
  Json board = {{"type", "PuzzleController"},
                {"picture", "Puzzle/Pictures/picture_" + two(level + 1)},
                {"columns", g.columns},
                {"rows", g.rows},
                {"cellSize", std::round(cell * 1e6) / 1e6},
                {"snapTolerance", 0.35},
                {"scatterArea", {9.3, 4.2}},
                {"seed", 101 + level * 37}};
  return {{"template", {{"name", boardName(level)}, {"components", Json::array({board})}, {"children", Json::array({frame})}}}};
}

Json levelAsset(int level, const Grid& g) {
  return {{"type", "PuzzleLevel"},
          {"puzzle", "Puzzle/Boards/Board_" + two(level + 1)},
          {"backgroundSprite", "Puzzle/Pictures/picture_" + two(level + 1)},
          {"timeForLevel", secondsFor(g)},
          {"hintLimit", hintsFor(g)}};
}

// ---------------------------------------------------------------- the scene

const std::string kGreen = "#1E5C34", kInk = "#2B2B2B", kButton = "#2E9E56", kGame = "/Game";

Json call(const std::string& target, const std::string& component, const std::string& method, Json arg = nullptr) {
  Json c = {{"target", target}, {"component", component}, {"method", method}};
  if (!arg.is_null()) c["arg"] = std::move(arg);
  return c;
}
Json at(double x, double y, double w, double h, Json anchor = {0.5, 0.5}) {
  return rect({{"anchorMin", anchor}, {"anchorMax", anchor}, {"sizeDelta", {w, h}}, {"anchoredPosition", {x, y}}});
}
Json textButton(const std::string& name, Json rt, const std::string& caption, Json onClick, const std::string& colour = kButton,
                double size = 44) {
  return object(name, {std::move(rt), image({{"sprite", "Scanning/button"}, {"color", colour}}), {{"type", "Button"}, {"onClick", std::move(onClick)}}},
                Json::array({object("Caption", {stretch(), label(caption, size, "#FFFFFF", {{"bold", true}})})}));
}
Json menuButton(double x, double y) {
  return textButton("MenuButton", at(x, y, 400, 110), "Menu", Json::array({call("/SceneFlow", "SceneChange", "backFromGamePuzzle", "MainMenu")}), "#3C78DC");
}
Json restartButton(double x, double y, const std::string& caption) {
  return textButton("RestartButton", at(x, y, 400, 110), caption, Json::array({call(kGame, "PuzzlePause", "Restart")}), "#EB9628");
}
// A dimmed screen with a window in the middle.
Json panel(const std::string& name, double height, Json children) {
  Json window = object("Window", {at(0, 0, 900, height), image({{"sprite", "Scanning/panel"}})}, std::move(children));
  return withState(object(name, {stretch(), image({{"color", "#000000A0"}})}, Json::array({window})), false);
}
Json title(const std::string& text, double top) {
  return object("Title", {rect({{"anchorMin", {0.5, 1}}, {"anchorMax", {0.5, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {800, 110}}, {"anchoredPosition", {0, -top}}}),
                          label(text, 72, kGreen, {{"bold", true}})});
}

Json switchRow(const std::string& name, double y, const std::string& caption, const std::string& method) {
  const std::string self = "/Canvas/PausePanel/Window/" + name;
  return object(name, {at(0, y, 600, 90), {{"type", "Toggle"}, {"isOn", true}, {"graphic", self + "/Box/Check"},
                                          {"onValueChanged", Json::array({call(kGame, "PuzzlePause", method)})}}},
                Json::array({object("Box", {at(-240, 0, 80, 80), image({{"sprite", "Puzzle/Sprites/frame"}, {"color", "#E3E8E1"}})},
                                    Json::array({object("Check", {at(0, 0, 56, 56), image({{"sprite", "Puzzle/Sprites/frame"}, {"color", kButton}, {"raycastTarget", false}})})})),
                             object("Caption", {at(60, 0, 400, 80), label(caption, 44, kInk, {{"alignment", "left"}})})}));
}

Json pausePanel() {
  return panel("PausePanel", 900,
               Json::array({title("Pause", 50),
                            textButton("ContinueButton", at(0, 200, 400, 110), "Continuer", Json::array({call(kGame, "PuzzlePause", "Pause")})),
                            restartButton(0, 60, "Recommencer"), menuButton(0, -80), switchRow("MusicSwitch", -210, "Musique", "SetMusicActive"),
                            switchRow("SoundSwitch", -320, "Sons", "SetSoundActive")}));
}

Json winPanel() {
  const std::string self = "/Canvas/WinPanel";
  Json levels = Json::array(), icons = Json::array();
  for (int i = 0; i < kLevels; ++i) {
    levels.push_back("Puzzle/Levels/Level_" + two(i + 1));
    icons.push_back("Puzzle/Icons/icon_" + two(i + 1));
  }
  Json children = Json::array({title("Bravo !", 40),
                               object("Text", {at(0, 230, 800, 70), label("Puzzle terminé. Et maintenant ?", 44, kInk)})});
  Json setters = Json::array(), images = Json::array(), buttons = Json::array(), locks = Json::array();
  for (int k = 0; k < 2; ++k) {
    const std::string name = "Next" + std::to_string(k + 1), path = self + "/Window/" + name;
    children.push_back(object(name,
                              {at(k == 0 ? -200 : 200, 20, 300, 225), image({{"color", "#FFFFFF"}, {"preserveAspect", true}}),
                               {{"type", "Button"},
                                {"onClick", Json::array({call(path, "PuzzleLevelSetter", "SetCurrentLevel"), call("/SceneFlow", "SceneChange", "Change", "Puzzle")})}},
                               {{"type", "PuzzleLevelSetter"}}},
                              Json::array({withState(object("Lock", {stretch(), image({{"color", "#00000099"}, {"raycastTarget", false}})},
                                                            Json::array({object("Padlock", {at(0, 0, 90, 90), image({{"sprite", "Album/lock"}, {"color", "#FFFFFF"}, {"raycastTarget", false}})})})),
                                                     false)})));
    setters.push_back(path);
    images.push_back(path);
    buttons.push_back(path);
    locks.push_back(path + "/Lock");
  }
  children.push_back(restartButton(-215, -290, "Rejouer"));
  children.push_back(menuButton(215, -290));
  Json p = panel("WinPanel", 820, children);
  p["components"].push_back({{"type", "NextPuzzle"}, {"level", levels}, {"icon", icons}, {"setLevel", setters},
                             {"nextLevel", images}, {"activButt", buttons}, {"look", locks}});
  return p;
}

Json losePanel() {
  return panel("LosePanel", 620,
               Json::array({title("Temps écoulé !", 50),
                            object("Text", {at(0, 60, 800, 90), label("Les pièces t'attendent : essaie encore !", 44, kInk)}),
                            restartButton(-215, -170, "Réessayer"), menuButton(215, -170)}));
}

Json hud() {
  const Json topLeft = {0, 1}, topRight = {1, 1}, top = {0.5, 1};
  Json timer = object("Timer", {at(0, -60, 300, 90, top), image({{"sprite", "Scanning/button"}, {"color", "#FFFFFFD8"}})},
                      Json::array({object("Text", {stretch(), label("0:00", 56, kGreen, {{"bold", true}})})}));
  Json hint = textButton("HintButton", at(170, -60, 280, 100, topLeft), "Indice", Json::array({call(kGame, "PuzzlePause", "ShowHint")}), "#EB9628");
  hint["children"].push_back(object("Count", {at(150, 40, 70, 70), image({{"sprite", "Album/disc"}, {"color", "#D64045"}, {"raycastTarget", false}})},
                                    Json::array({object("Text", {stretch(), label("0", 38, "#FFFFFF", {{"bold", true}})})})));
  // The button's picture is the eye that says whether the tip shows.
  Json tip = object("TipButton", {at(420, -60, 100, 100, topLeft), image({{"sprite", "Puzzle/Sprites/tip_on"}}),
                                  {{"type", "Button"}, {"onClick", Json::array({call("/Canvas/Hud/TipButton", "HintPuzzle", "show")})}},
                                  {{"type", "HintPuzzle"}, {"hintOn", "Puzzle/Sprites/tip_on"}, {"hintOff", "Puzzle/Sprites/tip_off"}}});
  Json pause = textButton("PauseButton", at(-150, -60, 240, 100, topRight), "Pause", Json::array({call(kGame, "PuzzlePause", "Pause")}), "#3C78DC");
  return object("Hud", {stretch()}, Json::array({timer, hint, tip, pause}));
}

Json puzzleScene() {
  Json objects = Json::array();
  objects.push_back(object("Orientation", {{{"type", "ChangeOrintation"}, {"portrait", false}}}));
  objects.push_back({{"name", "Camera"},
                     {"position", {0.0, 0.0, -10.0}},
                     {"components", Json::array({{{"type", "Camera"}, {"orthographicSize", 6.2}, {"backgroundColor", "#2C4A6B"}},
                                                 {{"type", "CameraController"}, {"panLimits", {5.0, 3.5}}}})}});
  objects.push_back({{"name", "BackgroundTip"},
                     {"position", {0.0, 0.0, 0.02}},
                     {"scale", {kTipScale, kTipScale, 1.0}},
                     {"components", Json::array({{{"type", "SpriteView"}, {"color", "#FFFFFF66"}, {"sortingOrder", -5}}})}});
  Json game = {{"type", "PuzzlePause"},
               {"timerLabel", "/Canvas/Hud/Timer/Text"},
               {"hintCounter", "/Canvas/Hud/HintButton/Count/Text"},
               {"winPanel", "/Canvas/WinPanel"},
               {"losePanel", "/Canvas/LosePanel"},
               {"pausePanel", "/Canvas/PausePanel"},
               {"musicPlayer", "/Game/Music"},
               {"soundPlayer", "/Game/Sound"},
               {"musicToggle", "/Canvas/PausePanel/Window/MusicSwitch"},
               {"soundToggle", "/Canvas/PausePanel/Window/SoundSwitch"},
               {"winMusic", "Puzzle/Sounds/win"},
               {"loseMusic", "Puzzle/Sounds/lose"},
               {"assembleSound", "Puzzle/Sounds/assemble"},
               {"dropSound", "Puzzle/Sounds/drop"}};
  objects.push_back(object("Game",
                           {{{"type", "PuzzleLoader"}, {"standartPuzzle", "Puzzle/Levels/Level_01"}, {"backgroundTip", "/BackgroundTip"}}, game},
                           Json::array({object("Music", {{{"type", "AudioSource"}, {"clip", "Puzzle/Sounds/music"}, {"loop", true}, {"volume", 0.5}}}),
                                        object("Sound", {{{"type", "AudioSource"}, {"playOnAwake", false}}})})));
  objects.push_back(object("Canvas", {rect(), {{"type", "Canvas"}, {"referenceResolution", {1920, 1080}}}},
                           Json::array({hud(), pausePanel(), winPanel(), losePanel()})));
  objects.push_back(object("SceneFlow", {{{"type", "SceneChange"}}}));
  return {{"objects", objects}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_puzzle ASSETS_DIR\n");
    return 2;
  }
  try {
    const fs::path assets = argv[1], root = assets / "Puzzle";
    for (const char* dir : {"Pictures", "Icons", "Boards", "Levels"}) fs::create_directories(root / dir);
    interfacePictures(root / "Sprites");
    writeSounds(root / "Sounds");
    for (int level = 0; level < kLevels; ++level) {
      const Grid& g = kGrids[level];
      const std::string n = two(level + 1);
      const fs::path picture = root / "Pictures" / ("picture_" + n + ".png");
      levelPicture(assets, level, g).savePng(picture.string());
      icon(picture).savePng((root / "Icons" / ("icon_" + n + ".png")).string());
      writeFile((root / "Boards" / ("Board_" + n + ".json")).string(), boardTemplate(level, g));
      writeFile((root / "Levels" / ("Level_" + n + ".json")).string(), levelAsset(level, g));
    }
    writeFile((assets / "scenes" / "Puzzle.json").string(), puzzleScene());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_puzzle: %s\n", e.what());
    return 1;
  }
}
