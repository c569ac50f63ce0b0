// Writes the memory game's content: one card face per player of the series
// (the player's portrait and name on the card's colour), two card backs, the
// card shadow, the table, the panel skin, the sounds and scenes/Memory.json.
//
// Faces are drawn mirrored: a card shows its face after turning half a turn
// about its vertical axis, which mirrors the picture back.
// Usage: make_memory ASSETS_DIR

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/support/prng.h"
#include "tools/support/raster.h"
#include "tools/support/scene_json.h"
#include "tools/support/shapes.h"

namespace {

namespace fs = std::filesystem;
using namespace scene;
using tools::Raster;
using tools::Rgba;

// Shared by writePictures and memoryScene, so the scene lists exactly the faces that were drawn.
// Each index from 0 to 34 needs its own DataInfo file and portrait; raising the count means adding
// both for the new players first.
constexpr int kPlayers = 35;
// Card pictures, in pixels: the board is laid out in these units.
constexpr int kCardW = 240, kCardH = 320;
// Shapes set inside the card subtract from this radius so that their corners stay roughly parallel
// to the card's edge: the panel inset by 8 uses 12, the back's panel inset by 10 uses 10.
constexpr float kCorner = 18;

// ---------------------------------------------------------------- pictures

// A picture file as a raster (RGBA); throws naming the file.
Raster loadPicture(const fs::path& file) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) throw std::runtime_error("cannot read the picture " + file.string() + ": " + IMG_GetError());
  // Pictures arrive in varying layouts (palette, no alpha, other channel order). This packed
  // format lies in memory as R, G, B, A bytes on a little-endian machine, which is the order p[0]
  // to p[3] are read in below.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  // Freed before the result is tested, so the first surface is released whether or not the
  // conversion worked.
  SDL_FreeSurface(loaded);
  if (!rgba) throw std::runtime_error("cannot convert the picture " + file.string());
  Raster out(rgba->w, rgba->h);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond width * 4.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      const std::uint8_t* p = row + x * 4;
      out.blend(x, y, Rgba{p[0], p[1], p[2], p[3]});
    }
  }
  SDL_FreeSurface(rgba);
  return out;
}

// `picture` scaled into the square (x, y, size) with bilinear sampling.
void drawScaled(Raster& r, const Raster& picture, int x, int y, int size) {
  const auto& px = picture.pixels();
  // Reads one channel of one source pixel. Clamping repeats the border pixels, so the samples just
  // outside the picture that the loop asks for at its edges stay within the buffer.
  auto at = [&](int sx, int sy, int c) {
    sx = std::clamp(sx, 0, picture.width() - 1);
    sy = std::clamp(sy, 0, picture.height() - 1);
    return static_cast<float>(px[(static_cast<size_t>(sy) * picture.width() + sx) * 4 + c]);
  };
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      // Maps pixel centres to pixel centres. A 344-pixel picture drawn at 172 gives fx = 0.5 * 2 -
      // 0.5 = 0.5 for i = 0, halfway between source pixels 0 and 1. Each axis has its own ratio,
      // so a picture that isn't square is stretched to fill the square.
      const float fx = (i + 0.5f) * picture.width() / size - 0.5f, fy = (j + 0.5f) * picture.height() / size - 0.5f;
      // floor, not a plain cast, because fx can be negative when enlarging: an 86-pixel picture
      // drawn at 172 starts at -0.25, which must give x0 = -1 and ax = 0.75. A cast would give 0
      // and a negative weight.
      const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
      const float ax = fx - x0, ay = fy - y0;
      std::uint8_t ch[4];
      for (int c = 0; c < 4; ++c) {
        const float v = (at(x0, y0, c) * (1 - ax) + at(x0 + 1, y0, c) * ax) * (1 - ay) +
                        (at(x0, y0 + 1, c) * (1 - ax) + at(x0 + 1, y0 + 1, c) * ax) * ay;
        // lround returns a long, so the bounds are longs too: std::clamp wants one type for all
        // three.
        ch[c] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      }
      // The sampled alpha goes in as coverage with an opaque colour, so transparent parts of the
      // portrait let the card's colour show through.
      r.blend(x + i, y + j, Rgba{ch[0], ch[1], ch[2], 255}, ch[3] / 255.0f);
    }
}

// Column x takes source column width - 1 - x: on a 240-pixel card, column 0 reads column 239. Rows
// keep their place, so the picture flips left to right only.
Raster mirrored(const Raster& r) {
  Raster out(r.width(), r.height());
  const auto& px = r.pixels();
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) {
      const std::uint8_t* p = &px[(static_cast<size_t>(y) * r.width() + (r.width() - 1 - x)) * 4];
      out.blend(x, y, Rgba{p[0], p[1], p[2], p[3]});
    }
  return out;
}

// Accepts exactly seven characters, so "#FFF" or a colour with alpha digits throws. With at most
// six hex digits the parsed value can't exceed 0xFFFFFF and fits the 32-bit cast.
Rgba colourOf(const std::string& hex) {
  if (hex.size() != 7 || hex[0] != '#') throw std::runtime_error("\"" + hex + "\" is not a #RRGGBB colour");
  return tools::hex(static_cast<std::uint32_t>(std::stoul(hex.substr(1), nullptr, 16)));
}

// Paints from back to front: the dark card whose outer 8 pixels remain as a border, the cream
// panel, the coloured band over its upper part, then the portrait's frame and the portrait. The
// 188-pixel frame around the 172-pixel portrait leaves 8 pixels on each side; moving one means
// moving the other.
Raster face(const Raster& portrait, const std::string& name, Rgba colour) {
  Raster r(kCardW, kCardH);
  r.fillRoundedRect(0, 0, kCardW, kCardH, kCorner, tools::darker(colour, 0.35f));
  r.fillRoundedRect(8, 8, kCardW - 16, kCardH - 16, kCorner - 6, tools::hex(0xFFFDF6));
  r.fillRoundedRect(8, 8, kCardW - 16, 196, kCorner - 6, colour);
  r.fillRoundedRect(kCardW / 2.0f - 94, 16, 188, 188, 10, tools::darker(colour, 0.35f));
  drawScaled(r, portrait, kCardW / 2 - 86, 24, 172);
  // The name on two lines when it is long: first name, then surname.
  const size_t space = name.find(' ');
  // Splits at the first space only, so a name of three words "A B C" becomes "A" above "B C". A
  // name without a space stays whole on the first line and the second is skipped.
  const std::string first = space == std::string::npos ? name : name.substr(0, space);
  const std::string last = space == std::string::npos ? "" : name.substr(space + 1);
  const Rgba ink = tools::hex(0x2B2B2B);
  r.textCentered(first, kCardW / 2.0f, 222, 26, ink, true);
  if (!last.empty()) r.textCentered(last, kCardW / 2.0f, 258, 26, ink, true);
  // Mirroring comes last, so everything above, text included, is laid out the normal way round.
  return mirrored(r);
}

Raster back(Rgba base, Rgba pattern) {
  Raster r(kCardW, kCardH);
  r.fillRoundedRect(0, 0, kCardW, kCardH, kCorner, tools::hex(0xFFFFFF));
  r.fillRoundedRect(10, 10, kCardW - 20, kCardH - 20, kCorner - 8, base);
  // A lattice of small diamonds, and a ball in the middle.
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 8; ++x) {
      // Odd rows shift by 13, half the 26-pixel spacing, so their diamonds sit between those of
      // the rows above and below.
      const float cx = 30 + x * 26.0f + (y % 2) * 13.0f, cy = 30 + y * 26.0f;
      // Drops diamonds too near the right edge. The limit is 216: the last one in an even row, at
      // 30 + 7 * 26 = 212, stays, while the last in an odd row, at 225, goes.
      if (cx > kCardW - 24 || cy > kCardH - 24) continue;
      r.fillPolygon(tools::regular(cx, cy, 7, 4, 0), pattern);
    }
  // The white disc covers the diamonds in the middle, so it has to come after the lattice and
  // before the ball's markings.
  r.fillCircle(kCardW / 2.0f, kCardH / 2.0f, 62, tools::hex(0xFFFFFF));
  r.ring(kCardW / 2.0f, kCardH / 2.0f, 62, 6, tools::darker(base, 0.3f));
  r.fillPolygon(tools::regular(kCardW / 2.0f, kCardH / 2.0f, 24, 5), tools::darker(base, 0.3f));
  for (int k = 0; k < 5; ++k) {
    // Five seams 72 degrees apart, starting at -90, which points up because y grows downwards.
    // Each runs from radius 24, the size given to the pentagon, to 56, just inside the ball's
    // radius of 62.
    const float a = (-90 + 72 * k) * tools::kPi / 180;
    r.line(kCardW / 2.0f + 24 * std::cos(a), kCardH / 2.0f + 24 * std::sin(a), kCardW / 2.0f + 56 * std::cos(a),
           kCardH / 2.0f + 56 * std::sin(a), 5, tools::darker(base, 0.3f));
  }
  return r;
}

// Has the card's own size, so it lines up with a face or back before the scene's shadow offset is
// applied. Layer i is inset by i on every side: the outermost pixels get one faint coat, those 7
// or more inside get all eight.
Raster cardShadow() {
  Raster r(kCardW, kCardH);
  // Soft edge: layers of faint rounded rectangles growing inwards.
  for (int i = 0; i < 8; ++i) r.fillRoundedRect(i, i, kCardW - 2.0f * i, kCardH - 2.0f * i, kCorner, Rgba{0, 0, 0, 14});
  return r;
}

Raster table() {
  Raster r(120, 100);
  r.fillRect(0, 0, 120, 100, tools::hex(0x5A3B22));
  r.fillRoundedRect(3, 3, 114, 94, 4, tools::hex(0x1F6B3A));
  tools::Prng rng(7);
  // Speckles the felt at half strength. The ranges keep the dots inside the felt and off the
  // wooden border, and the fixed seed repeats the same pattern on each run.
  for (int i = 0; i < 400; ++i) r.blend(rng.range(5, 114), rng.range(5, 94), tools::hex(0x2A7D47), 0.5f);
  return r;
}

Raster check() {
  Raster r(64, 64);
  r.fillRoundedRect(0, 0, 64, 64, 12, tools::hex(0xFFFFFF));
  // The two strokes share the point (27, 47), so they join into one tick.
  r.line(14, 34, 27, 47, 8, tools::hex(0x2E9E56));
  r.line(27, 47, 50, 18, 8, tools::hex(0x2E9E56));
  return r;
}

void writePictures(const fs::path& assets) {
  const fs::path dir = assets / "Memory" / "Cards";
  // Also creates Memory itself, which the table and check pictures below, and later the panel
  // skin, are written into.
  fs::create_directories(dir);
  for (int i = 0; i < kPlayers; ++i) {
    // The same id names the player's data file, the face picture and the entry in the scene's face
    // list, so all three follow one order.
    const std::string id = twoDigits(i);
    const Json info = readJson((assets / "Cards" / ("DataInfo_" + id + ".json")).string());
    // The avatar is a path relative to the assets folder, without its extension. A missing key
    // makes at() throw, which ends the run; faces saved before that stay on disk.
    const std::string avatar = info.at("avatar").get<std::string>();
    const Raster portrait = loadPicture(assets / (avatar + ".png"));
    face(portrait, info.at("playerName").get<std::string>(), colourOf(info.at("panelColor").get<std::string>()))
        .savePng((dir / ("face_" + id + ".png")).string());
  }
  // The scene refers to the backs as back_0 and back_1; renaming one here means changing
  // memoryScene too.
  back(tools::hex(0x2563C9), tools::hex(0x4D86E0)).savePng((dir / "back_0.png").string());
  back(tools::hex(0xC8402E), tools::hex(0xDE6A55)).savePng((dir / "back_1.png").string());
  cardShadow().savePng((dir / "shadow.png").string());
  table().savePng((assets / "Memory" / "table.png").string());
  check().savePng((assets / "Memory" / "check.png").string());
}

// ---------------------------------------------------------------- sounds

constexpr int kRate = 22050;

// Writes a 16-bit mono PCM file: a 44-byte header, then the samples. Both sizes in the header are
// worked out beforehand from the sample count, so nothing has to be patched afterwards.
void writeWav(const fs::path& file, const std::vector<float>& samples) {
  std::ofstream out(file, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  // Writes the lowest byte first whatever the machine's own order, as WAV requires: 22050, or
  // 0x5622, in four bytes becomes 22 56 00 00.
  auto le = [&](std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out.put(static_cast<char>((v >> (8 * k)) & 0xff));
  };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36. With 1000 samples it is 2036.
  le(36 + bytes, 4);
  out.write("WAVEfmt ", 8);
  // Value and byte width of each format field, in the fixed order: chunk size, PCM, one channel,
  // sample rate, bytes per second, bytes per sample frame, bits per sample. A new sample width or
  // channel count changes several of them, as well as the size computed above.
  for (auto [v, n] : {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {static_cast<unsigned>(kRate), 4}, {kRate * 2u, 4}, {2u, 2}, {16u, 2}})
    le(v, n);
  out.write("data", 4);
  le(bytes, 4);
  // Clamping before scaling keeps the value within 16 bits. The unsigned cast keeps the two's
  // complement pattern: -1.0 becomes -30000, then 0x8AD0, written as D0 8A.
  for (float s : samples) le(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 30000))), 2);
}

// Notes one after another: (frequency in Hz, seconds), each plucked and fading.
std::vector<float> notes(const std::vector<std::pair<double, double>>& melody, float volume) {
  std::vector<float> out;
  for (auto [hz, seconds] : melody) {
    const auto n = static_cast<size_t>(seconds * kRate);
    for (size_t i = 0; i < n; ++i) {
      // Time restarts with each note, so both sine waves and the envelope begin at zero and notes
      // join without a jump at their start.
      const double t = static_cast<double>(i) / kRate;
      // Rises over 4 milliseconds, then decays in proportion to the note's length: every note ends
      // at exp(-6), about 0.25% of full level, whether it lasts 0.06 or 0.3 seconds.
      const double env = std::min(1.0, t / 0.004) * std::exp(-t * 6 / seconds);
      out.push_back(static_cast<float>(volume * env * (std::sin(6.283185307 * hz * t) + 0.3 * std::sin(12.56637 * hz * t))));
    }
  }
  return out;
}

// A short brush of filtered noise (a card sliding or flipping).
std::vector<float> swish(double seconds, float smoothing, std::uint64_t seed) {
  tools::Prng rng(seed);
  std::vector<float> out(static_cast<size_t>(seconds * kRate));
  float state = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Low-pass filter: the state moves a fraction of the way to each new random value. Smaller
    // smoothing sounds duller, so the deal at 0.35 is softer than the flip at 0.6.
    state += (rng.uniform(-1, 1) - state) * smoothing;
    // Half a sine wave over the whole length fades the noise in from zero and back out, so neither
    // end clicks.
    out[i] = static_cast<float>(state * std::sin(3.14159265 * t / seconds) * 0.8);
  }
  return out;
}

// The file names, without .wav, are what memoryScene gives to the game and menu components; keep
// the two in step.
void writeSounds(const fs::path& dir) {
  fs::create_directories(dir);
  writeWav(dir / "deal.wav", swish(0.12, 0.35f, 1));
  writeWav(dir / "flip.wav", swish(0.08, 0.6f, 2));
  writeWav(dir / "click.wav", notes({{880, 0.06}}, 0.5f));
  writeWav(dir / "pair.wav", notes({{659.3, 0.12}, {987.8, 0.25}}, 0.45f));
  writeWav(dir / "no_pair.wav", notes({{392.0, 0.12}, {311.1, 0.25}}, 0.4f));
  std::vector<std::pair<double, double>> tune;
  // Sixteen notes of 0.3 seconds make a tune of about 4.8 seconds.
  for (double hz : {523.3, 659.3, 784.0, 659.3, 587.3, 698.5, 880.0, 698.5, 523.3, 659.3, 784.0, 1046.5, 784.0, 659.3, 587.3, 523.3})
    tune.push_back({hz, 0.3});
  writeWav(dir / "music.wav", notes(tune, 0.18f));
}

// ---------------------------------------------------------------- scene

std::string memoryPath(const std::string& name) { return "Memory/" + name; }

// Places a rectangle by its distance from the parent's top right corner. Anchor and pivot both sit
// in that corner and y grows upwards, so the distances are negated: right 40, top 300 becomes
// (-40, -300).
Json topRight(double right, double top, double width, double height) {
  return rect({{"anchorMin", {1, 1}}, {"anchorMax", {1, 1}}, {"pivot", {1, 1}}, {"sizeDelta", {width, height}},
               {"anchoredPosition", {-right, -top}}});
}

Json call(const std::string& target, const std::string& component, const std::string& method, Json arg = nullptr) {
  Json c = {{"target", target}, {"component", component}, {"method", method}};
  // The key is left out altogether when no argument is given, as for the audio switches; the back
  // button passes a scene name.
  if (!arg.is_null()) c["arg"] = std::move(arg);
  return c;
}

// A switch with its caption: the tick shows while it is on.
Json audioSwitch(const std::string& name, double top, const std::string& caption, const std::string& method) {
  // The absolute path holds only while the switch is a direct child of Canvas, where memoryScene
  // puts it.
  const std::string path = "/Canvas/" + name;
  return object(name,
                {topRight(40, top, 300, 90), image({{"sprite", "Scanning/button"}, {"color", "#2563C9"}}),
                 {{"type", "Toggle"},
                  {"isOn", true},
                  {"graphic", path + "/Tick"},
                  {"onValueChanged", Json::array({call("/Game", "menu.MainMenu", method)})}}},
                Json::array({object("Box", {rect({{"anchorMin", {0, 0.5}}, {"anchorMax", {0, 0.5}}, {"pivot", {0, 0.5}},
                                                  {"sizeDelta", {60, 60}}, {"anchoredPosition", {18, 0}}}),
                                            image({{"color", "#FFFFFF"}, {"raycastTarget", false}})}),
                             object("Tick", {rect({{"anchorMin", {0, 0.5}}, {"anchorMax", {0, 0.5}}, {"pivot", {0, 0.5}},
                                                   {"sizeDelta", {60, 60}}, {"anchoredPosition", {18, 0}}}),
                                             image({{"sprite", memoryPath("check"), }, {"raycastTarget", false}})}),
                             object("Caption", {rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-96, 0}},
                                                      {"anchoredPosition", {40, 0}}}),
                                                label(caption, 36, "#FFFFFF", {{"bold", true}})})}));
}

// Objects find each other by path and assets by name without extension, all as plain strings that
// nothing here checks. Renaming Game, Canvas, SceneFlow or a switch means updating each path that
// mentions it.
Json memoryScene() {
  Json faces = Json::array();
  for (int i = 0; i < kPlayers; ++i) faces.push_back(memoryPath("Cards/face_" + twoDigits(i)));
  Json game = object("Game", Json::array({
                                 {{"type", "AudioSource"}, {"playOnAwake", false}},
                                 {{"type", "memo.GameController"},
                                  {"spriteCardsBack", {memoryPath("Cards/back_0"), memoryPath("Cards/back_1")}},
                                  {"spriteCardsFront", faces},
                                  {"spriteCardShadow", memoryPath("Cards/shadow")},
                                  {"uncoverTime", 4},
                                  {"dealTime", 4},
                                  {"checkPairTime", 0.5},
                                  {"cardsPadding", 12},
                                  {"shadow", true},
                                  {"shadowOffsetX", 8},
                                  {"shadowOffsetY", -8},
                                  {"skin", memoryPath("PanelSkin")},
                                  {"soundDealCard", memoryPath("Sounds/deal")},
                                  {"soundButtonClick", memoryPath("Sounds/click")},
                                  {"soundUncoverCard", memoryPath("Sounds/flip")},
                                  {"soundFoundPair", memoryPath("Sounds/pair")},
                                  {"soundNoPair", memoryPath("Sounds/no_pair")}},
                                 {{"type", "menu.MainMenu"},
                                  {"soundPlayer", "/Game"},
                                  {"musicMain", memoryPath("Sounds/music")},
                                  {"soundClick", memoryPath("Sounds/click")},
                                  {"musicToggleUI", "/Canvas/MusicToggle"},
                                  {"soundToggleUI", "/Canvas/SoundToggle"}},
                             }));
  Json back = object("BackButton",
                     {topRight(40, 40, 300, 110), image({{"sprite", "Scanning/button"}, {"color", "#2E9E56"}}),
                      {{"type", "Button"}, {"onClick", Json::array({call("/SceneFlow", "SceneChange", "backFromGame", "MainMenu")})}}},
                     Json::array({object("Caption", {stretch(), label("‹ Retour", 46, "#FFFFFF", {{"bold", true}})})}));
  Json title = object("Title", {topRight(40, 190, 300, 80), label("Mémoire", 56, "#FFFFFF", {{"bold", true}})});
  Json canvas = object("Canvas", {rect(), {{"type", "Canvas"}, {"referenceResolution", {1920, 1080}}}},
                       Json::array({back, title, audioSwitch("MusicToggle", 300, "Musique", "SetMusicActive"),
                                    audioSwitch("SoundToggle", 410, "Sons", "SetSoundActive")}));
  Json camera = object("Camera", Json::array({{{"type", "Camera"}, {"orthographicSize", 5}, {"backgroundColor", "#3B2A20"}}}));
  camera["position"] = {0.0, 0.0, -10.0};
  Json tableObject = object("Table", Json::array({{{"type", "SpriteView"}, {"sprite", memoryPath("table")}, {"sortingOrder", -10}}}));
  tableObject["position"] = {0.0, 0.0, 1.0};
  // The unequal scale stretches the 120 by 100 picture to the proportions 768 by 940, taller than
  // wide, and its border with it.
  tableObject["scale"] = {6.4, 9.4, 1.0};
  Json flow = object("SceneFlow", Json::array({{{"type", "SceneChange"}}, {{"type", "ChangeOrintation"}, {"portrait", false}}}));
  return {{"objects", Json::array({flow, camera, tableObject, game, canvas})}};
}

// Saved as Memory/PanelSkin.json, the asset that the game controller's "skin" entry names.
Json panelSkin() {
  return {{"type", "memo.PanelSkin"},      {"box", "#1B1410D0"},        {"button", "#2E9E56"}, {"buttonHovered", "#38B464"},
          {"buttonActive", "#23803F"},     {"slider", "#5A3B22"},       {"sliderGrab", "#F3E3C3"}, {"text", "#FFFFFF"},
          {"rounding", 8}};
}

}  // namespace

// Returns 2 for wrong usage, 1 when a step throws and 0 on success. A failure stops the remaining
// steps but leaves the files already written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_memory ASSETS_DIR   writes the memory game's pictures, sounds, skin and scene\n");
    return 2;
  }
  try {
    const fs::path assets = argv[1];
    // IMG_Init returns the formats it could start, so zero means no PNG support. It runs first
    // because writePictures loads a PNG portrait for each face.
    if (IMG_Init(IMG_INIT_PNG) == 0) throw std::runtime_error(std::string("cannot start the picture reader: ") + IMG_GetError());
    writePictures(assets);
    writeSounds(assets / "Memory" / "Sounds");
    writeFile((assets / "Memory" / "PanelSkin.json").string(), panelSkin());
    writeFile((assets / "scenes" / "Memory.json").string(), memoryScene());
    IMG_Quit();
    std::printf("wrote %d card faces, backs, shadow, table, sounds, the panel skin and the scene under %s\n", kPlayers, argv[1]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_memory: %s\n", e.what());
    return 1;
  }
}
