// Writes the runner game's content: its three scenes ("ZoroReruTavi", the
// runner; "Tutorial" and "Zoro Reru", its tutorials), the object templates
// under Game/Prefab (vehicles, traffic, traps, pickups, gusts, scenery),
// the animation clips, the pictures and the sounds under Runner/.
// Usage: make_runner ASSETS_DIR
//
// The road runs from the upper right to the lower left of a landscape
// screen; the vehicle stands on one of three lanes across it while
// everything else comes down the road towards it. Road objects follow
// their path in their container's coordinates, from S to (-S.x, S.y - 82):
// with S = (70, 41) the path crosses the container through its origin,
// where the vehicle stands, at the road's slope. The containers are scaled
// by kRoadScale so the path runs from beyond one screen edge to beyond the
// other.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tools/support/raster.h"
#include "tools/support/scene_json.h"
#include "tools/support/shapes.h"

namespace {

namespace fs = std::filesystem;
using scene::Json;
using tools::Raster;
using tools::Rgba;
using tools::hex;
using tools::kWhite;

// ---------------------------------------------------------------- the road's geometry

constexpr float kRoadScale = 1.9f;
// The slope of every path (S = (70, 41) to (-70, -41)), in degrees.
const float kRoadAngle = static_cast<float>(std::atan2(41.0, 70.0) * 180.0 / 3.14159265358979);
// Sprites are drawn at 100 pixels per unit; pictures here are made at 10
// pixels per world unit, so their objects are scaled by 10 (divided by the
// container's scale inside a lane).
constexpr float kPictureScale = 10;
constexpr float kInLanePictureScale = kPictureScale / kRoadScale;
// Where the three lane containers stand in the world, which is also where each lane's path crosses
// the vehicle's line. The middle one, (18, 5), is repeated as the start of the vehicle template,
// the Ground object and the Winds container, so moving that lane means moving those as well.
const Json kLanes[3] = {Json::array({-5, 40, 0}), Json::array({18, 5, 0}), Json::array({44.5, -30, 0})};
constexpr const char* kSprites = "Runner/Sprites/";
constexpr const char* kClips = "Runner/Anim/";

// Three decimals keep computed angles and scales short in the JSON files, so 10 / 1.9 is written
// as 5.263.
double rounded(double v) { return std::round(v * 1000.0) / 1000.0; }
Json vec3(double x, double y, double z = 0) { return Json::array({rounded(x), rounded(y), rounded(z)}); }
Json turned(double degrees) { return vec3(0, 0, degrees); }
// Scales x and y but leaves z at 1, since the scenes are flat.
Json uniform(double s) { return vec3(s, s, 1); }
std::string sprite(const std::string& name) { return kSprites + name; }
std::string clip(const std::string& name) { return kClips + name; }

Json spriteView(const std::string& picture, int order = 0, Json extra = Json::object()) {
  return scene::merged({{"type", "SpriteView"}, {"sprite", sprite(picture)}, {"sortingOrder", order}}, extra);
}
// The clips are written with their folder in front ("Runner/Anim/Jump"), but the default clip is
// written as its bare name ("DriveIn"). The field is left out when no default is given.
Json animation(const std::vector<std::string>& clips, bool autoplay = false, const std::string& defaultClip = "") {
  Json list = Json::array();
  for (const auto& c : clips) list.push_back(clip(c));
  Json a = {{"type", "Animation"}, {"clips", list}, {"playAutomatically", autoplay}};
  if (!defaultClip.empty()) a["defaultClip"] = defaultClip;
  return a;
}
// A sound source; `onShow`: it plays each time its object is switched on.
Json sound(const std::string& name, bool onShow = false) {
  return {{"type", "AudioSource"}, {"clip", "Runner/Sounds/" + name}, {"playOnAwake", onShow}};
}
// The size is in the units of the object that holds the box. Inside a lane container a 12 by 6 box
// therefore covers 22.8 by 11.4 world units. Boxes are triggers unless the caller passes false, as
// the vehicle, the props and the passing line do.
Json box(double w, double h, bool trigger = true) {
  return {{"type", "BoxCollider2D"}, {"size", Json::array({w, h})}, {"isTrigger", trigger}};
}
// A node with a transform and components.
Json node(const std::string& name, Json position, Json components = Json::array(), Json children = Json::array()) {
  Json o = {{"name", name}, {"position", std::move(position)}};
  // Written even when empty, so that code such as unseen() can index into the list; children are
  // written only when there are some.
  o["components"] = std::move(components);
  if (!children.empty()) o["children"] = std::move(children);
  return o;
}
// Returns a copy of `o` with `key` set. The new object gets the name, then the key, then the
// remaining fields, and the old value of the key is skipped in the loop, so setting a key twice
// replaces it. The object must have a name, because at() throws without one.
Json with(Json o, const std::string& key, Json value) {
  Json out = {{"name", o.at("name")}};
  out[key] = std::move(value);
  for (auto& [k, v] : o.items())
    if (k != "name" && k != key) out[k] = v;
  return out;
}
// A picture child, turned along the road and drawn at the picture density.
Json picture(const std::string& name, const std::string& file, int order, double scale, double turn = 0, Json position = vec3(0, 0)) {
  // The SpriteView is component 0 here, which unseen() relies on when it sets the colour.
  return with(with(node(name, std::move(position), Json::array({spriteView(file, order)})), "scale", uniform(scale)), "rotation",
              turned(turn));
}

// A picture that shows only when a clip fades it in.
Json unseen(Json o) {
  // Sets the alpha to 0 on the first component, so the object must have its SpriteView there, as
  // picture() makes it. The Winds clip then brings the two gusts up from 0 and back to 0.
  o["components"][0]["color"] = Json::array({1, 1, 1, 0});
  return o;
}

// ---------------------------------------------------------------- pictures

Rgba shade(Rgba c, float t) { return tools::darker(c, t); }

// A car seen from above, pointing right: body, cabin, windows, lights.
Raster carPicture(Rgba paint, bool wrecked, bool sporty) {
  // 260 by 132 pixels at 100 pixels per unit and a scale of 10 make a car 26 by 13.2 world units.
  // The nose points right so that a turn by kRoadAngle faces it up the road. Later shapes cover
  // earlier ones, so the order of the calls below is the order of the layers.
  Raster r(260, 132);
  // A wreck uses the same outline in darker paint, so swapping the picture in a crash does not
  // shift or resize the car.
  const Rgba body = wrecked ? shade(paint, 0.55f) : paint;
  r.fillRoundedRect(8, 16, 244, 100, 30, hex(0x1A1A1A, 90));  // shadow rim
  r.fillRoundedRect(4, 10, 244, 100, 28, body);
  r.fillRoundedRect(16, 20, 220, 80, 22, tools::lighter(body, 0.12f));
  // The sporty cabin runs from x = 92 to 176 instead of 80 to 184. The two windows below have
  // their own offsets for each shape, so a change to the cabin needs both windows moved with it.
  r.fillRoundedRect(sporty ? 92 : 80, 24, sporty ? 84 : 104, 72, 16, shade(body, 0.25f));
  r.fillRoundedRect(sporty ? 160 : 168, 28, 22, 64, 8, hex(0x9FD7FF));  // windscreen
  r.fillRoundedRect(sporty ? 98 : 86, 30, 16, 60, 6, hex(0x7FB5DD));    // rear window
  // The body runs from x = 4 to 248. The headlights end at 248 and the tail lights start at 4,
  // which puts them on its two ends.
  r.fillRoundedRect(236, 18, 12, 22, 5, hex(0xFFF2A8));
  r.fillRoundedRect(236, 80, 12, 22, 5, hex(0xFFF2A8));
  r.fillRoundedRect(4, 20, 10, 18, 4, hex(0xE0403A));
  r.fillRoundedRect(4, 82, 10, 18, 4, hex(0xE0403A));
  if (sporty) r.fillRect(24, 56, 212, 8, hex(0xFFFFFF, 200));
  // The damage goes on last so that the scratches and the dent lie over the paint, the windows and
  // the stripe.
  if (wrecked) {
    r.line(60, 30, 120, 90, 6, hex(0x222222));
    r.line(150, 20, 200, 70, 5, hex(0x222222));
    r.fillCircle(130, 60, 14, hex(0x333333));
  }
  return r;
}

// The trailer ends at x = 214 and the cab starts at 210, so they overlap by 4 pixels and show no
// gap. Only the cab takes the paint, so a wrecked truck keeps its grey trailer and gets one long
// scratch on it. At 300 pixels it is longer than a car, and trafficTemplate() gives number 3 a
// longer box to match.
Raster truckPicture(Rgba paint, bool wrecked) {
  Raster r(300, 132);
  const Rgba body = wrecked ? shade(paint, 0.55f) : paint;
  r.fillRoundedRect(4, 10, 210, 110, 10, hex(0xDADADA));
  r.fillRect(14, 18, 190, 94, hex(0xC4C4C4));
  r.fillRoundedRect(210, 14, 86, 104, 18, body);
  r.fillRoundedRect(262, 24, 20, 84, 6, hex(0x9FD7FF));
  if (wrecked) r.line(40, 30, 180, 100, 7, hex(0x333333));
  return r;
}

// The ellipse is 264 by 132 pixels, slightly longer than the 260 pixel car picture, so its edge
// shows around the car.
Raster shadowPicture() {
  Raster r(280, 150);
  r.fillEllipse(140, 75, 132, 66, hex(0x000000, 80));
  return r;
}

// One drawing serves both the grey smoke and the orange fumes; the lighter spot up and to the left
// is derived from the given colour.
Raster puffPicture(Rgba c) {
  Raster r(64, 64);
  r.fillCircle(32, 32, 28, c);
  r.fillCircle(22, 26, 14, tools::lighter(c, 0.2f));
  return r;
}

Raster oilPicture() {
  Raster r(170, 110);
  r.fillEllipse(85, 55, 80, 46, hex(0x14141C, 235));
  r.fillEllipse(60, 40, 26, 12, hex(0x5E4C8C, 150));
  r.fillEllipse(110, 66, 20, 9, hex(0x3C7C8C, 140));
  return r;
}

Raster conePicture() {
  Raster r(110, 110);
  r.fillRoundedRect(10, 70, 90, 30, 8, hex(0xC04A10));
  r.fillPolygon({{30, 76}, {55, 6}, {80, 76}}, hex(0xFF7A1E));
  r.fillPolygon({{40, 50}, {70, 50}, {64, 34}, {46, 34}}, kWhite);
  return r;
}

Raster barrierPicture() {
  Raster r(90, 230);
  r.fillRoundedRect(10, 6, 70, 218, 12, kWhite);
  // Each slanted stripe is 24 pixels high and they repeat every 44, which leaves 20 pixels of
  // white between them. The last one (k = 4) ends at y = 220, just inside the board's lower edge
  // at 224.
  for (int k = 0; k < 5; ++k)
    r.fillPolygon({{10, 20.0f + 44 * k}, {80, 2.0f + 44 * k}, {80, 26.0f + 44 * k}, {10, 44.0f + 44 * k}}, hex(0xE02828));
  return r;
}

Raster boostPicture() {
  Raster r(120, 120);
  r.fillCircle(60, 60, 56, hex(0x1E66FF));
  r.ring(60, 60, 52, 6, hex(0x9CC8FF));
  r.fillPolygon({{66, 14}, {34, 66}, {56, 66}, {48, 106}, {86, 50}, {62, 50}}, hex(0xFFE45C));
  return r;
}

Raster fruitPicture(int kind) {
  Raster r(100, 100);
  // Kinds 0 to 4 have their own case and 5 falls to the default, as would other values.
  // writePictures() saves kinds 0 to 5 and the fruit template lists the same six, so a new fruit
  // needs a case here and both loops extended.
  switch (kind) {
    case 0:  // apple
      r.fillCircle(50, 56, 38, hex(0xE23B3B));
      r.fillEllipse(64, 18, 14, 7, hex(0x3FA34D));
      r.fillCircle(38, 44, 9, hex(0xFF8E8E));
      break;
    case 1:  // orange
      r.fillCircle(50, 54, 40, hex(0xFF9A1F));
      r.fillCircle(50, 18, 7, hex(0x3FA34D));
      break;
    case 2:  // pear
      r.fillCircle(50, 66, 30, hex(0xB9D94A));
      r.fillCircle(50, 36, 20, hex(0xB9D94A));
      r.line(50, 18, 56, 4, 5, hex(0x6B4A22));
      break;
    case 3:  // cherries
      r.fillCircle(32, 66, 20, hex(0xB0122E));
      r.fillCircle(68, 70, 20, hex(0xC8183A));
      r.line(32, 48, 56, 8, 4, hex(0x3F7A2A));
      r.line(68, 52, 56, 8, 4, hex(0x3F7A2A));
      break;
    case 4:  // lemon
      r.fillEllipse(50, 52, 42, 30, hex(0xFFE14A));
      break;
    default:  // plum
      r.fillCircle(50, 54, 36, hex(0x7A3FB0));
      r.fillCircle(38, 42, 8, hex(0xB48AE0));
      break;
  }
  return r;
}

Raster gustPicture() {
  Raster r(260, 40);
  r.line(10, 20, 250, 20, 6, hex(0xFFFFFF, 150));
  r.line(60, 8, 200, 8, 3, hex(0xFFFFFF, 110));
  r.line(40, 32, 180, 32, 3, hex(0xFFFFFF, 110));
  return r;
}

Raster treePicture(bool pine) {
  Raster r(160, 180);
  // The ground shadow is part of the picture and is drawn first, so the trunk stands over it. Rows
  // count downwards, so the foot of the tree is at the large y values. The house is built the same
  // way.
  r.fillEllipse(80, 160, 60, 16, hex(0x000000, 60));
  r.fillRect(72, 110, 16, 52, hex(0x6B4A22));
  if (pine) {
    r.fillPolygon({{80, 6}, {20, 130}, {140, 130}}, hex(0x1F6B34));
    r.fillPolygon({{80, 30}, {40, 100}, {120, 100}}, hex(0x2E8746));
  } else {
    r.fillCircle(80, 72, 62, hex(0x2F8A3E));
    r.fillCircle(60, 56, 30, hex(0x45A856));
  }
  return r;
}

Raster bushPicture() {
  Raster r(140, 90);
  r.fillCircle(40, 56, 30, hex(0x3C9A48));
  r.fillCircle(80, 46, 36, hex(0x46AA52));
  r.fillCircle(110, 60, 24, hex(0x338A40));
  r.fillCircle(60, 30, 6, hex(0xE8505B));
  return r;
}

Raster housePicture(Rgba wall, Rgba roof) {
  Raster r(260, 240);
  r.fillEllipse(130, 222, 120, 18, hex(0x000000, 60));
  // The wall and roof colours are parameters so that the red-roofed and blue-roofed houses share
  // one drawing; the door and windows keep fixed colours.
  r.fillRect(30, 100, 200, 122, wall);
  r.fillPolygon({{14, 104}, {130, 12}, {246, 104}}, roof);
  r.fillRect(110, 150, 40, 72, hex(0x6B4A22));
  r.fillRect(50, 130, 40, 36, hex(0x9FD7FF));
  r.fillRect(170, 130, 40, 36, hex(0x9FD7FF));
  return r;
}

Raster rockPicture() {
  Raster r(120, 80);
  r.fillPolygon({{10, 70}, {24, 24}, {60, 8}, {100, 20}, {114, 70}}, hex(0x8C8C94));
  r.fillPolygon({{30, 30}, {60, 14}, {80, 24}, {50, 40}}, hex(0xB4B4BC));
  return r;
}

// The road across its width (vertical) and along a short length (horizontal):
// stretched along the road by its object.
Raster roadPicture() {
  // The Ground object scales this by 1000 along the road and 50 across it, so 0.4 by 2.8 units
  // become 400 by 140 world units. Across the road one pixel is therefore half a unit: the asphalt
  // is 252 pixels, or 126 units, wide. Nothing here may vary from left to right, or it would be
  // smeared over the whole length.
  Raster r(40, 280);
  r.fillRect(0, 0, 40, 280, hex(0x7E7A70));       // shoulder
  r.fillRect(0, 14, 40, 252, hex(0x44464C));      // asphalt
  r.fillRect(0, 20, 40, 5, hex(0xF2F2F2));        // edge lines
  r.fillRect(0, 255, 40, 5, hex(0xF2F2F2));
  return r;
}

// Two rows of dashes (between lanes 0-1 and 1-2), one strip of a marking.
Raster dashesPicture(int length, int period) {
  Raster r(length, 240);
  // A dash is half a period long, and one that would not fit whole is not begun. With a length of
  // 1860 and a period of 155 this gives 12 dashes in each row, starting at 0, 155 and so on up to
  // 1705. The period must be above zero, or the loop would not advance.
  for (int x = 0; x + period / 2 <= length; x += period) {
    // The rows are centred on y = 13 and 227, 214 pixels apart. Drawn at scale 10 inside the Lines
    // container that is 2.14 * 10 * 1.9, or about 41 world units, close to the distance between
    // two lanes.
    r.fillRect(static_cast<float>(x), 8, static_cast<float>(period) / 2, 10, hex(0xF4F4F4));
    r.fillRect(static_cast<float>(x), 222, static_cast<float>(period) / 2, 10, hex(0xF4F4F4));
  }
  return r;
}

Raster buttonPicture(int w, int h) {
  Raster r(w, h);
  // Three stacked layers make the button look raised: for a height of 110 the shadow reaches down
  // to 110, the grey lip to 104 and the white face to 98. The face is white so that the colour
  // given in the scene can tint it. textButton() places its caption by the 12 pixels left free
  // below the face.
  r.fillRoundedRect(0, 6, static_cast<float>(w), static_cast<float>(h - 6), static_cast<float>(h) / 3, hex(0x000000, 70));
  r.fillRoundedRect(0, 0, static_cast<float>(w), static_cast<float>(h - 6), static_cast<float>(h) / 3, hex(0xDDDDDD));
  r.fillRoundedRect(0, 0, static_cast<float>(w), static_cast<float>(h - 12), static_cast<float>(h) / 3, kWhite);
  return r;
}

Raster starPicture(bool filled) {
  Raster r(96, 96);
  // Both versions use the same outline, so a star does not move or change size when its picture is
  // swapped between empty and filled.
  const tools::Points outline = tools::star(48, 50, 44, 20);
  if (filled) {
    r.fillPolygon(outline, hex(0xFFC928));
  } else {
    r.fillPolygon(outline, hex(0xFFFFFF, 90));
    tools::stroke(r, outline, 4, hex(0xFFC928));
  }
  return r;
}

Raster panelPicture() {
  Raster r(200, 200);
  // Plain white, because the windows and the end panel tint it with their own colour.
  r.fillRoundedRect(0, 0, 200, 200, 36, hex(0xFFFFFF));
  return r;
}

Raster coinPicture() {
  Raster r(80, 80);
  r.fillCircle(40, 40, 36, hex(0xE8A317));
  r.fillCircle(40, 40, 28, hex(0xFFD34E));
  r.textCentered("€", 40, 16, 40, hex(0xB87A0A), true);
  return r;
}

Raster circlePicture() {
  Raster r(200, 200);
  r.ring(100, 100, 90, 12, hex(0xFFFFFF, 230));
  return r;
}

// Where a finger touches the screen: a dot with two fading rings.
Raster touchPicture() {
  Raster r(160, 160);
  r.ring(80, 80, 72, 6, hex(0xFFFFFF, 90));
  r.ring(80, 80, 52, 8, hex(0xFFFFFF, 160));
  r.fillCircle(80, 80, 30, hex(0xFFE45C));
  return r;
}

// The index is the vehicle's id: vehicle_2 is painted with entry 2, and the templates and the
// menu's car buttons use the same number in the picture name.
const Rgba kVehiclePaint[4] = {hex(0xE84545), hex(0x2F80ED), hex(0xF2C94C), hex(0x9B51E0)};
// Entries 0 to 2 paint cars and entry 3 paints the truck.
const Rgba kTrafficPaint[4] = {hex(0x7BA05B), hex(0xB0B7C3), hex(0xE39B4F), hex(0x5FB0B7)};

void writePictures(const fs::path& dir) {
  fs::create_directories(dir);
  auto save = [&](const Raster& r, const std::string& name) { r.savePng((dir / (name + ".png")).string()); };
  // Vehicles 1 and 3 are the sporty ones. The sound car and its wreck must get the same flag, or
  // the shape would change in a crash. The "_crashed" suffix is part of the contract with the
  // templates, whose "crashed" field names that picture.
  for (int i = 0; i < 4; ++i) {
    save(carPicture(kVehiclePaint[i], false, i % 2 == 1), "vehicle_" + std::to_string(i));
    save(carPicture(kVehiclePaint[i], true, i % 2 == 1), "vehicle_" + std::to_string(i) + "_crashed");
  }
  // Stops at 2 because traffic number 3 is a truck and is written separately below.
  for (int i = 0; i < 3; ++i) {
    save(carPicture(kTrafficPaint[i], false, false), "traffic_" + std::to_string(i));
    save(carPicture(kTrafficPaint[i], true, false), "traffic_" + std::to_string(i) + "_crashed");
  }
  save(truckPicture(kTrafficPaint[3], false), "traffic_3");
  save(truckPicture(kTrafficPaint[3], true), "traffic_3_crashed");
  save(shadowPicture(), "shadow");
  save(puffPicture(hex(0x6E6E6E, 200)), "smoke");
  save(puffPicture(hex(0xFF9A3C, 230)), "fume");
  save(oilPicture(), "trap_oil");
  save(conePicture(), "trap_cone");
  save(barrierPicture(), "trap_barrier");
  save(boostPicture(), "boost");
  for (int i = 0; i < 6; ++i) save(fruitPicture(i), "fruit_" + std::to_string(i));
  save(gustPicture(), "gust");
  save(treePicture(false), "tree");
  save(treePicture(true), "pine");
  save(bushPicture(), "bush");
  save(housePicture(hex(0xF2E6D0), hex(0xC0463A)), "house");
  save(housePicture(hex(0xD8E6F2), hex(0x3A5AC0)), "house_blue");
  save(rockPicture(), "rock");
  save(roadPicture(), "road");
  save(dashesPicture(1860, 155), "dashes");
  save(buttonPicture(360, 110), "button");
  save(buttonPicture(140, 140), "button_round");
  save(starPicture(false), "star");
  save(starPicture(true), "star_fill");
  save(panelPicture(), "panel");
  save(coinPicture(), "coin");
  save(circlePicture(), "circle");
  save(touchPicture(), "touch");
}

// ---------------------------------------------------------------- clips

struct Track {
  // The path names a child of the object that carries the Animation, such as "Vehicle" or
  // "Curtain". An empty path is used where that object itself is animated.
  std::string path, property;
  // A list of keys as made by keys(): the time first, then the value, which takes three numbers
  // for a position or scale and one entry for alpha or active.
  Json keys;
};
struct Event {
  // On the same time scale as the clip's keys. Two events may share a time, as in Jump, which has
  // two at 0.
  double time;
  std::string method;
};

// Tracks and events are written in the order given. The "events" field appears only when there are
// some, so silent clips carry no empty list.
void writeClip(const fs::path& dir, const std::string& name, double length, bool loop, const std::vector<Track>& tracks,
               const std::vector<Event>& events = {}) {
  Json t = Json::array();
  for (const auto& tr : tracks) t.push_back({{"path", tr.path}, {"property", tr.property}, {"keys", tr.keys}});
  Json clipJson = {{"type", "AnimationClip"}, {"name", name}, {"length", length}, {"loop", loop}, {"tracks", t}};
  if (!events.empty()) {
    Json e = Json::array();
    for (const auto& ev : events) e.push_back({{"time", ev.time}, {"method", ev.method}});
    clipJson["events"] = e;
  }
  scene::writeFile((dir / (name + ".json")).string(), clipJson);
}

Json keys(std::initializer_list<Json> k) { return Json(k); }

void writeClips(const fs::path& dir) {
  fs::create_directories(dir);
  // The vehicle: the entry comes up the road from the lower left.
  writeClip(dir, "DriveIn", 1.0, false,
            {{"Vehicle", "position", keys({{0, -120, -70, 0}, {0.8, 4, 2.3, 0}, {1.0, 0, 0, 0}})},
             {"Square-Shadow", "position", keys({{0, -120, -74, 0}, {0.8, 4, -1.7, 0}, {1.0, 0, -4, 0}})}},
            {{1.0, "Finished"}});
  // The car leaves up the road: 94 / 160 is about 41 / 70, the road's slope. The shadow's keys
  // stay 4 units below the car's at both ends, as its place in the template does, so the two
  // travel together. DestroyVehicle is timed at the clip's full length, after the last key is
  // reached; keep the two equal when changing the length.
  writeClip(dir, "DriveOut", 0.8, false,
            {{"Vehicle", "position", keys({{0, 0, 0, 0}, {0.8, 160, 94, 0}})},
             {"Square-Shadow", "position", keys({{0, 0, -4, 0}, {0.8, 160, 90, 0}})}},
            {{0.8, "DestroyVehicle"}});
  // At 0.3 the car is 14 units up and 1.18 times its size, which reads as coming nearer to the
  // viewer. Only the Vehicle child moves; the shadow stays on the road and is handled by
  // ShadowJump. EndJump must stay at the last key, when the car is back at 0. The clips with a
  // "play" event belong to objects that also carry an AudioSource.
  writeClip(dir, "Jump", 0.6, false,
            {{"Vehicle", "position", keys({{0, 0, 0, 0}, {0.3, 0, 14, 0}, {0.6, 0, 0, 0}})},
             {"Vehicle", "scale", keys({{0, 1, 1, 1}, {0.3, 1.18, 1.18, 1}, {0.6, 1, 1, 1}})}},
            {{0, "StartJump"}, {0, "play"}, {0.6, "EndJump"}});
  // The shadow's half of the jump. Its length and its middle key at 0.3 match the Jump clip, so
  // the shadow is smallest when the car is highest. The path is empty because the Animation sits
  // on Square-Shadow itself.
  writeClip(dir, "ShadowJump", 0.6, false, {{"", "scale", keys({{0, 1, 1, 1}, {0.3, 0.7, 0.7, 1}, {0.6, 1, 1, 1}})}});
  // The whole group slides down the road from (6, 3.5), its place in the vehicle template, while
  // its two gusts fade in and out. Gust_2 peaks at 0.2, slightly after Gust_1 at 0.15. Both end at
  // alpha 0, so nothing is left showing when the clip stops.
  writeClip(dir, "Winds", 0.5, false,
            {{"", "position", keys({{0, 6, 3.5, 0}, {0.5, -14, -8.2, 0}})},
             {"Gust_1", "alpha", keys({{0, 0}, {0.15, 1}, {0.5, 0}})},
             {"Gust_2", "alpha", keys({{0, 0}, {0.2, 1}, {0.5, 0}})}},
            {{0, "play"}});
  // The first and last keys are equal, so the loop has no visible seam. It moves the Body node,
  // one level below the Vehicle node that Jump and DriveIn move, so the bobbing adds to those
  // clips and does not fight them over one position.
  writeClip(dir, "Idle", 0.4, true, {{"", "position", keys({{0, 0, 0, 0}, {0.2, 0, 0.6, 0}, {0.4, 0, 0, 0}})}});
  // The fruit swells from 5.263 to 8 and then shrinks to nothing. The first value is
  // kInLanePictureScale written out, the size at which the template draws the picture; if they
  // differ, the fruit jumps as the clip starts.
  writeClip(dir, "TakeFruit", 0.3, false,
            {{"Fruit", "scale", keys({{0, 5.263, 5.263, 1}, {0.12, 8, 8, 1}, {0.3, 0, 0, 1}})}}, {{0, "play"}});
  // The screens: a curtain fades in or out; the transitions end with their operation.
  auto fade = [&](const std::string& name, double from, double to, double length, const char* method, bool hideAfter) {
    // The curtain is inactive in the scene, so a key at time 0 has to switch it on before its
    // alpha can be seen. The active track must stay first in this list, because the next line
    // rewrites it as t[0].
    std::vector<Track> t{{"Curtain", "active", keys({{0, true}})}, {"Curtain", "alpha", keys({{0, from}, {length, to}})}};
    // Adds a second key that switches the curtain off again at the end of the fade.
    if (hideAfter) t[0].keys = keys({{0, true}, {length, false}});
    std::vector<Event> e;
    // The event falls on the fade's last moment, so the named method is called once the curtain
    // has reached its final alpha. A null method, as for ToStart and ToResume, gives a clip with
    // no event.
    if (method) e.push_back({length, method});
    writeClip(dir, name, length, false, t, e);
  };
  fade("ToStart", 1, 0, 0.5, nullptr, true);
  fade("ToResume", 1, 0, 0.4, nullptr, true);
  fade("ToGame", 0.6, 0, 0.3, "ToGame", true);
  // The alpha goes from 0 to 0, so nothing is seen; the clip is a pause of 0.05 before ToEnd is
  // called.
  fade("ToEnd", 0, 0, 0.05, "ToEnd", true);
  // This and the next two end opaque and leave the curtain on, so the screen stays black after the
  // clip. ToStart and ToResume begin at alpha 1, which lets them pick up from such a black screen.
  fade("ToMenu", 0, 1, 0.4, "ToMenu", false);
  fade("ToExit", 0, 1, 0.4, "ToExit", false);
  fade("ToTutorial", 0, 1, 0.4, "ToTutorial", false);
  writeClip(dir, "StartAddCoins", 0.2, false, {{"", "scale", keys({{0, 1, 1, 1}, {0.2, 1.2, 1.2, 1}})}});
  // Begins at 1.2, where StartAddCoins stops, so the counter can be left enlarged between the two
  // without a jump.
  writeClip(dir, "StopAddCoins", 0.2, false, {{"", "scale", keys({{0, 1.2, 1.2, 1}, {0.2, 1, 1, 1}})}});
  // The tutorials.
  writeClip(dir, "CircleGrow", 0.4, false, {{"Circle", "scale", keys({{0, 0, 0, 1}, {0.4, 1, 1, 1}})}});
  writeClip(dir, "CircleShrink", 0.4, false, {{"Circle", "scale", keys({{0, 1, 1, 1}, {0.4, 0, 0, 1}})}});
  // The hand dips and is back by 0.6, then rests until 1.0, which leaves a pause between the
  // repeated taps.
  writeClip(dir, "Jumping", 1.0, true,
            {{"Hand", "position", keys({{0, 0, 0, 0}, {0.3, 0, -30, 0}, {0.6, 0, 0, 0}, {1.0, 0, 0, 0}})}});
  // The hand slides for 0.8 and then holds still until 1.2, so the end of the swipe can be read
  // before the loop puts it back at its start.
  writeClip(dir, "Animation2", 1.2, true,
            {{"Hand", "position", keys({{0, 0, 120, 0}, {0.8, 0, -120, 0}, {1.2, 0, -120, 0}})}});
  writeClip(dir, "Animation3", 1.0, true,
            {{"Hand", "position", keys({{0, 0, 0, 0}, {0.3, 0, -30, 0}, {0.6, 0, 0, 0}, {1.0, 0, 0, 0}})}});
}

// ---------------------------------------------------------------- sounds

// Mono 16-bit sound at 22 050 Hz, each sample a function of its time.
void writeSound(const fs::path& file, double seconds, const std::function<double(double)>& sample) {
  constexpr std::uint32_t kRate = 22050;
  // The fraction is cut off: 0.25 seconds give 5512.5, so 5512 samples are written. The sizes in
  // the header are computed from this count and not from the duration, so they agree with the data
  // that follows.
  const auto count = static_cast<std::uint32_t>(seconds * kRate);
  // Binary mode matters: in text mode some platforms would expand a byte that happens to equal a
  // newline and so shift the rest of the samples.
  std::ofstream out(file, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + file.string() + ": check the folder's permissions");
  // Writes the lowest byte first whatever the byte order of the machine, as the WAV format
  // requires.
  auto le = [&](std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out.put(static_cast<char>((v >> (8 * k)) & 0xff));
  };
  out.write("RIFF", 4);
  // The size of what follows this field: 36 bytes of header plus two per sample. For the 5512
  // samples of the jump that is 36 + 11024 = 11060.
  le(36 + count * 2, 4);
  out.write("WAVEfmt ", 8);
  // The format block: its own size, plain PCM, one channel, the rate, the bytes per second, the
  // bytes per sample and the bits per sample. Going to stereo or another sample width means
  // changing several of these together, as well as the count * 2 in both size fields.
  le(16, 4), le(1, 2), le(1, 2), le(kRate, 4), le(kRate * 2, 4), le(2, 2), le(16, 2);
  out.write("data", 4);
  le(count * 2, 4);
  // Calls the function once per sample in rising time. The noise sounds depend on this, because
  // they carry their filter's state from one call to the next.
  for (std::uint32_t i = 0; i < count; ++i) {
    // The clamp is needed, since the whoosh is multiplied by 1.6 and the crash adds parts of up to
    // 0.9 and 0.5. Without it such a peak could go past the 16-bit range and wrap to the opposite
    // sign.
    const double v = std::clamp(sample(static_cast<double>(i) / kRate), -1.0, 1.0);
    // Full level is 30000, a little under the limit of 32767. The value passes through a signed
    // and then an unsigned 16-bit type, so negatives keep their two's complement bits: -1.0
    // becomes -30000, then 35536, written as the bytes D0 8A.
    le(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 30000))), 2);
  }
}

void writeSounds(const fs::path& dir) {
  fs::create_directories(dir);
  constexpr double kTau = 6.283185307179586;
  // A rising chirp for the jump.
  writeSound(dir / "jump.wav", 0.25, [&](double t) {
    // Because f is itself multiplied by t in the sine, the pitch that is heard climbs twice as
    // fast as f does: it is 300 + 7200 * t, which reaches 2100 Hz at the end although f stops at
    // 1200.
    const double f = 300 + 900 * t / 0.25;
    return 0.5 * std::sin(kTau * f * t) * std::exp(-6 * t);
  });
  // A bright two-note ping for a fruit.
  writeSound(dir / "fruit.wav", 0.3, [&](double t) {
    // The second note is one and a half times the first. The decay runs on across both, so the
    // second starts at about half the first one's level.
    const double f = t < 0.08 ? 880 : 1320;
    return 0.45 * std::sin(kTau * f * t) * std::exp(-9 * t);
  });
  // Filtered noise swelling and fading for the boost's gust.
  std::mt19937 rng(7);
  // The generator has a fixed seed, so repeated runs of one build write the same noise. The whoosh
  // and the crash draw from it in turn, so changing the whoosh's length or the order of the two
  // also changes the samples of the crash.
  std::uniform_real_distribution<double> noise(-1, 1);
  double low = 0;
  writeSound(dir / "whoosh.wav", 0.6, [&](double t) {
    // A simple low-pass filter: each sample moves 8 percent of the way towards the new random
    // value, which removes the hiss and leaves a soft rush. `low` lives outside the function so
    // that it survives from sample to sample.
    low += 0.08 * (noise(rng) - low);
    // Half a sine wave over the 0.6 seconds, so the sound starts and ends at zero without a click.
    // The factor 1.6 makes up for the level that the filter takes away.
    return 1.6 * low * std::sin(3.14159265358979 * t / 0.6);
  });
  // A crunch: loud noise falling fast, over a low thud.
  double rough = 0;
  writeSound(dir / "crash.wav", 0.7, [&](double t) {
    // A larger step than the whoosh's 0.08, so more of the high noise gets through and the sound
    // is rougher.
    rough += 0.35 * (noise(rng) - rough);
    // The 70 Hz thud and the noise share one decay, which has fallen to about 3 percent when the
    // sound stops at 0.7 seconds.
    return (0.9 * rough + 0.5 * std::sin(kTau * 70 * t)) * std::exp(-5 * t);
  });
}

// ---------------------------------------------------------------- templates

void writeTemplate(const fs::path& dir, const std::string& name, const Json& root) {
  // Done for each template, so callers can name a folder that does not exist yet; for one that
  // does, the call has no effect.
  fs::create_directories(dir);
  scene::writeFile((dir / (name + ".json")).string(), Json{{"template", root}});
}

// A vehicle the player drives: faster than every traffic car (their speeds are 4 to 7).
Json vehicleTemplate(int id) {
  const std::string n = std::to_string(id);
  // Shadow, wind and car are siblings so that a jump can lift the Vehicle child while the shadow
  // stays on the road. The names are the paths used by the clips and must match them. Smokes
  // starts inactive: its crash sound is set to play on being shown, so switching that one object
  // on gives both smoke and noise. The sorting orders run from the shadow at -1 through body,
  // fumes and smoke up to the gusts at 3.
  Json children = Json::array({
      node("Square-Shadow", vec3(0, -4), Json::array({animation({"ShadowJump"})}),
           Json::array({picture("Picture", "shadow", -1, kPictureScale, kRoadAngle)})),
      node("Winds", vec3(6, 3.5), Json::array({sound("whoosh"), animation({"Winds"})}),
           Json::array({unseen(picture("Gust_1", "gust", 3, kPictureScale * 0.8, kRoadAngle, vec3(0, 9))),
                        unseen(picture("Gust_2", "gust", 3, kPictureScale * 0.8, kRoadAngle, vec3(6, -8)))})),
      node("Vehicle", vec3(0, 0),
           Json::array(),
           Json::array({with(with(node("Body", vec3(0, 0), Json::array({spriteView("vehicle_" + n, 0), animation({"Idle"}, true)})), "scale",
                                 uniform(kPictureScale)),
                            "rotation", turned(kRoadAngle)),
                        with(node("Smokes", vec3(-2, 6), Json::array({sound("crash", true), {{"type", "ParticleEmitter"}, {"sprite", sprite("smoke")},
                                                                      {"startSize", 6}, {"endSize", 14}, {"lifetime", 1.2},
                                                                      {"speed", 10}, {"spread", 50}, {"rate", 8},
                                                                      {"gravity", Json::array({-6, 4})}, {"sortingOrder", 2}}})),
                             "active", false),
                        node("Fumes", vec3(-12, -7), Json::array({{{"type", "ParticleEmitter"}, {"sprite", sprite("fume")},
                                                                  {"startSize", 5}, {"endSize", 1}, {"lifetime", 0.4},
                                                                  {"speed", 30}, {"spread", 30}, {"rate", 40},
                                                                  {"playOnAwake", false}, {"radius", 1.5},
                                                                  {"gravity", Json::array({-60, -35})}, {"sortingOrder", 1}}}))})),
  });
  // The root stands on the middle lane and holds the parts that act for the car as a whole. Speed
  // and price grow with the id: vehicle 0 has speed 10 and costs 0, vehicle 3 has speed 13 and
  // costs 3000. Its box is solid, while those of traffic, traps and pickups are triggers. DriveIn
  // is the default clip and plays automatically, so a new vehicle arrives by driving in.
  Json root = node("Vehicle_" + n, vec3(18, 5),
                   Json::array({{{"type", "PlayerController"}, {"speed", 10 + id}, {"cost", 1000 * id},
                                 {"crashed", sprite("vehicle_" + n + "_crashed")}, {"switchSpeed", 20}},
                                sound("jump"), animation({"DriveIn", "Jump", "DriveOut"}, true, "DriveIn"),
                                {{"type", "Body2D"}, {"bodyType", "Kinematic"}},
                                box(20, 10, false)}),
                   children);
  return with(root, "tag", "Player");
}

// A traffic car: a trigger the vehicle runs into, with its wreck and smoke.
Json trafficTemplate(int id) {
  const std::string n = std::to_string(id);
  // Indexed by id, so the id must be 0 to 3. The highest, 7, stays below the slowest vehicle's 10;
  // keep it so when adding traffic.
  const float speeds[4] = {5, 6, 4, 7};
  // Like the player's car, this has a Body that bobs and an inactive Smokes holding the crash
  // sound. It is drawn with the in-lane scale because the template is placed inside a lane
  // container, so 260 pixels again come out as 26 world units.
  Json vehicle = node("Vehicle", vec3(0, 0), Json::array(),
                      Json::array({with(with(node("Body", vec3(0, 0), Json::array({spriteView("traffic_" + n, 0), animation({"Idle"}, true)})),
                                                  "scale", uniform(kInLanePictureScale)),
                                             "rotation", turned(kRoadAngle)),
                                   with(node("Smokes", vec3(0, 4), Json::array({sound("crash", true), {{"type", "ParticleEmitter"}, {"sprite", sprite("smoke")},
                                                                                 {"startSize", 3}, {"endSize", 7}, {"lifetime", 1},
                                                                                 {"speed", 6}, {"spread", 50}, {"rate", 8},
                                                                                 {"sortingOrder", 2}}})),
                                        "active", false)}));
  Json shadow = with(node("Shadow", vec3(0, -2), Json::array({spriteView("shadow", -1)})), "scale", uniform(kInLanePictureScale));
  // Starts at S, the top of the lane's path. The truck's box is 14 long instead of 12, to suit its
  // longer picture.
  return node("Traffic_" + n, vec3(70, 41),
              Json::array({{{"type", "Traffic"}, {"speed", speeds[id]}, {"crashed", sprite("traffic_" + n + "_crashed")}},
                           box(id == 3 ? 14 : 12, 6)}),
              Json::array({shadow, vehicle}));
}

Json trapTemplate(const std::string& name, const std::string& file, double w, double h, double turn) {
  // The turn goes to the Picture child alone; the box belongs to the root and stays upright. The
  // picture is at order -1, so a trap lies under the car bodies, which are at 0.
  return node(name, vec3(70, 41), Json::array({{{"type", "Trap"}}, box(w, h)}),
              Json::array({picture("Picture", file, -1, kInLanePictureScale, turn)}));
}

void writeTemplates(const fs::path& prefab) {
  // The number in the file name, in the object's name and in its picture names is the same id.
  for (int i = 0; i < 4; ++i) writeTemplate(prefab / "Player", "Vehicle_" + std::to_string(i), vehicleTemplate(i));
  for (int i = 0; i < 4; ++i) writeTemplate(prefab / "Traffic", "Traffic_" + std::to_string(i), trafficTemplate(i));
  // The boxes are in lane units and a little smaller than the drawings, so a near miss does not
  // count as a hit. The barrier's 90 by 230 pixels become about 4.7 by 12.1 units, against a box
  // of 4 by 10.
  writeTemplate(prefab / "Traps", "Barrier", trapTemplate("Barrier", "trap_barrier", 4, 10, kRoadAngle));
  writeTemplate(prefab / "Traps", "Cone", trapTemplate("Cone", "trap_cone", 5, 5, 0));
  writeTemplate(prefab / "Traps", "Oil", trapTemplate("Oil", "trap_oil", 8, 5, 0));
  // File-name order gives the boost slot 0 and the fruit slot 1.
  writeTemplate(prefab / "Pickups", "1_Boost",
                node("Boost", vec3(70, 41), Json::array({{{"type", "Boost"}}, box(6, 6)}),
                     Json::array({picture("Picture", "boost", -1, kInLanePictureScale)})));
  Json fruits = Json::array();
  // The same six pictures that writePictures() saves, so the two counts must change together.
  for (int i = 0; i < 6; ++i) fruits.push_back(sprite("fruit_" + std::to_string(i)));
  // The picture child is called "Fruit" and not "Picture" as elsewhere, because the TakeFruit clip
  // animates a child of that name. The clip does not start by itself. fruit_0 is the picture the
  // object holds at first, and the list gives the component the full set.
  writeTemplate(prefab / "Pickups", "2_Fruit",
                node("Fruit", vec3(70, 41),
                     Json::array({{{"type", "Coin"}, {"frut", fruits}}, sound("fruit"), animation({"TakeFruit"}, false, "TakeFruit"), box(6, 6)}),
                     Json::array({picture("Fruit", "fruit_0", -1, kInLanePictureScale)})));
  // The larger the gust, the nearer it starts: x is 75, 71 and 67 for scales 1, 1.3 and 1.6. Gusts
  // have no box, so nothing collides with them.
  for (int i = 0; i < 3; ++i)
    writeTemplate(prefab / "Winds", "Gust_" + std::to_string(i),
                  node("Gust_" + std::to_string(i), vec3(75.0 - 4 * i, 0), Json::array({{{"type", "Wind"}}}),
                       Json::array({picture("Picture", "gust", 3, kInLanePictureScale * (1 + 0.3 * i), kRoadAngle)})));
  // `large` moves the starting point up from y = 41 to 53 and is also passed to the component, so
  // both come from one value. `scale` multiplies the normal in-lane picture size.
  struct Prop {
    const char* name;
    const char* file;
    bool large;
    double scale;
  };
  const Prop props[] = {{"Bush", "bush", false, 1}, {"House", "house", true, 1.3}, {"HouseBlue", "house_blue", true, 1.2},
                        {"Pine", "pine", false, 1.2}, {"Rock", "rock", false, 0.9}, {"Tree", "tree", false, 1.3}};
  // Props are drawn unturned, so trees and houses stand upright beside the slanted road, and the
  // picture is raised 6 units above the point that travels along the path. Their box is there for
  // the layer's gate, whose own box is the trigger.
  for (const Prop& p : props)
    writeTemplate(prefab / "Environment", p.name,
                  node(p.name, vec3(70, p.large ? 53 : 41),
                       Json::array({{{"type", "Environment"}, {"large", p.large}}, box(6, 6, false)}),
                       Json::array({picture("Picture", p.file, 0, kInLanePictureScale * p.scale, 0, vec3(0, 6))})));
}

// ---------------------------------------------------------------- scenes

Json listener(const std::string& target, const std::string& component, const std::string& method, Json arg = nullptr) {
  // Describes one call made by a button: the object's path, its component and the method. A null
  // argument is left out, but 0 is not null, so choosing the first car still writes "arg": 0.
  Json l = {{"target", target}, {"component", component}, {"method", method}};
  if (!arg.is_null()) l["arg"] = std::move(arg);
  return l;
}
// Both anchors are the same point, so the box has a fixed size and keeps its distance from that
// point when the screen's shape changes. The default is the centre. With the anchor (0.5, 1), the
// middle of the top edge, a y of -110 lies 110 units below that edge.
Json at(double x, double y, double w, double h, Json anchor = Json::array({0.5, 0.5})) {
  return scene::rect({{"anchorMin", anchor}, {"anchorMax", anchor}, {"sizeDelta", {w, h}}, {"anchoredPosition", {x, y}}});
}
// The clicks are a list of listener() entries, and several callers pass two or three of them in
// the order they want them listed.
Json textButton(const std::string& name, Json rect, const std::string& caption, const std::string& colour, Json clicks,
                const std::string& picture = "button", double fontSize = 44) {
  // The caption fills the button less 12 units of height and is moved up by 6, which centres it on
  // the white face of the button picture and not on the lip and shadow below it.
  return scene::object(name, {std::move(rect), scene::image({{"sprite", sprite(picture)}, {"color", colour}}),
                              {{"type", "Button"}, {"onClick", std::move(clicks)}}},
                       Json::array({scene::object("Caption", {scene::stretch({{"sizeDelta", {0, -12}}, {"anchoredPosition", {0, 6}}}),
                                                              scene::label(caption, fontSize, "#FFFFFF", {{"bold", true}})})}));
}
Json text(const std::string& name, Json rect, const std::string& value, double size, const std::string& colour) {
  return scene::object(name, {std::move(rect), scene::label(value, size, colour, {{"bold", true}})});
}
Json inactive(Json o) { return scene::withState(o, false); }
// These clips are in the common Anim folder, so clip(), which puts the runner's own folder in
// front, cannot be used for them.
Json menuClips(const std::string& a, const std::string& b) {
  return {{"type", "Animation"}, {"clips", Json::array({"Anim/" + a, "Anim/" + b})}, {"playAutomatically", false}};
}

constexpr const char* kCanvas = "/Canvas";
// Listeners and component fields find their targets by such paths, so renaming the Canvas or
// Screens objects means changing these constants with them.
constexpr const char* kScreens = "/Canvas/Screens";

// The runner is played in landscape; its camera follows the road.
Json cameraObject() {
  // Centred close to the middle lane at (18, 5), with z at -10 while the scene's objects are at 0.
  return node("Camera", vec3(20, 5, -10), Json::array({{{"type", "Camera"}, {"orthographicSize", 62}, {"backgroundColor", "#5DAA4E"}}}));
}

Json orientation() { return scene::object("Orientation", Json::array({{{"type", "ChangeOrintation"}, {"portrait", false}}})); }

Json worldObjects() {
  Json objects = Json::array({orientation()});
  objects.push_back(cameraObject());
  // The road under everything: its picture stretched along the road's slope.
  objects.push_back(with(with(node("Ground", vec3(18, 5), Json::array({spriteView("road", -20)})), "scale", vec3(1000, 50, 1)),
                         "rotation", turned(kRoadAngle)));
  // The two road markings: the second starts when the first is halfway.
  auto line = [&](const std::string& name, bool active) {
    // The start lies on the road's slope through the container's origin: 107 * 41 / 70 is about
    // 62.7. The dashes are at order -15, above the Ground at -20 and below the shadows and traps
    // at -1.
    Json l = node(name, vec3(107, 62.68), Json::array({{{"type", "Line"}}}),
                  Json::array({picture("Dashes", "dashes", -15, kPictureScale, kRoadAngle)}));
    return active ? l : inactive(l);
  };
  // This origin lies on the middle lane's axis: going 17.79 to the right along the slope adds
  // about 10.42 to y = -5.4, which arrives at (18, 5). That keeps the two rows of dashes evenly on
  // both sides of the middle lane, so a shifted lane needs this point shifted as well.
  objects.push_back(with(node("Lines", vec3(0.21, -5.4), Json::array(), Json::array({line("Line_1", true), line("Line_2", false)})),
                         "scale", uniform(kRoadScale)));
  // Scenery beside the road, behind lane 0 and in front of lane 2. A prop
  // leaving its layer's gate asks for the next one.
  auto layer = [&](int i, Json position) {
    const std::string n = std::to_string(i);
    // The gate stands at (70, 41), where the small props start, so a new prop is at its gate when
    // it appears and leaves it as it moves down the road.
    return with(node("Scenery" + n, std::move(position), Json::array(),
                     Json::array({node("EnvironmentGate_" + n, vec3(70, 41), Json::array({box(14, 14)}))})),
                "scale", uniform(kRoadScale));
  };
  objects.push_back(node("Scenery", vec3(0, 0),
                         Json::array({{{"type", "SpawnEnvironment"}, {"layers", Json::array({"/Scenery/Scenery0", "/Scenery/Scenery1"})}}}),
                         Json::array({layer(0, vec3(-26, 72)), layer(1, vec3(62, -62))})));
  // The lanes under "Traffic": the vehicle takes sibling index lane + 1, so
  // it is drawn over its own lane's traffic and under the nearer lanes'.
  Json lanes = Json::array();
  // The names must match the paths listed in roadLanes below, and the order decides what is drawn
  // over what.
  for (int i = 0; i < 3; ++i) lanes.push_back(with(node("Road_Lane_" + std::to_string(i), kLanes[i]), "scale", uniform(kRoadScale)));
  // For a vehicle on lane 1 the sibling index is 2, which puts it after Road_Lane_1 and before
  // Road_Lane_2. This works because the lanes are children 0, 1 and 2; another child placed among
  // them would shift the count.
  objects.push_back(node("Traffic", vec3(0, 0),
                         Json::array({{{"type", "SpawnTraffic"},
                                       {"roadLanes", Json::array({"/Traffic/Road_Lane_0", "/Traffic/Road_Lane_1", "/Traffic/Road_Lane_2"})}}}),
                         lanes));
  // Behind the vehicle, across the three lanes: a car that reaches it has been passed.
  objects.push_back(with(node("Road", vec3(-49.3, -35.4), Json::array({box(150, 4, false)})), "rotation", turned(-54.7)));
  // Placed on the middle lane and scaled like the lanes, which is why the gust templates use the
  // in-lane picture scale and give their start in these units.
  objects.push_back(with(node("Winds", vec3(18, 5), Json::array({{{"type", "SpawnWind"}}})), "scale", uniform(kRoadScale)));
  return objects;
}

Json starRow() {
  Json stars = Json::array();
  // The five stars are 120 apart and centred: x runs from -240 to 240. Each button calls the
  // RateStars component on itself, so the path must follow the nesting RateMenu, Window, Stars.
  for (int i = 0; i < 5; ++i) {
    const std::string self = std::string(kCanvas) + "/RateMenu/Window/Stars/Star_" + std::to_string(i);
    stars.push_back(scene::object("Star_" + std::to_string(i),
                                  {at(-240 + 120 * i, 0, 100, 100), scene::image({{"sprite", sprite("star_fill")}}),
                                   {{"type", "Button"}, {"onClick", Json::array({listener(self, "RateStars", "Pressed")})}},
                                   {{"type", "RateStars"}, {"star", sprite("star")}, {"starFill", sprite("star_fill")}}}));
  }
  return scene::object("Stars", {at(0, 20, 640, 110)}, stars);
}

// A window that grows open: the dark backdrop, the panel, and its contents.
Json window(const std::string& name, Json extraComponents, Json contents, double height = 560) {
  Json components = Json::array({scene::stretch(), scene::image({{"color", "#00000099"}}), {{"type", "MenuState"}},
                                  menuClips("MenuGrow", "MenuShrink")});
  // Extra components go after the common ones, on the window's outer object and not on the panel
  // inside it.
  for (auto& c : extraComponents) components.push_back(c);
  // The result is switched off. Its contents sit under a child named "Window", so paths to them
  // read like RateMenu/Window/Badge, and promptWindows() reaches them through children[0].
  return inactive(scene::object(name, components,
                                Json::array({scene::object("Window", {at(0, 0, 900, height), scene::image({{"sprite", sprite("panel")}, {"color", "#27476E"}})},
                                                           contents)})));
}

Json menuScreen() {
  const std::string menu = std::string(kScreens) + "/Menu";
  Json cars = Json::array();
  // The number of cards for each car. It is used twice below, for the CarOpen component and for
  // the text on the lock, so the rule and what the player reads agree.
  const int needed[4] = {0, 10, 20, 30};
  // Four buttons 230 apart, from x = -345 to 345. The objects are named Car1 to Car4, but
  // ChangeCar gets the id from 0 to 3. Each starts as a locked car: the button does not react, the
  // picture is faint and the Lock covers it. CarOpen is given the paths of the picture and the
  // lock.
  for (int i = 0; i < 4; ++i) {
    const std::string path = menu + "/Cars/Car" + std::to_string(i + 1);
    cars.push_back(scene::object(
        "Car" + std::to_string(i + 1),
        {at(-345 + 230 * i, 0, 210, 150), scene::image({{"sprite", sprite("button")}, {"color", "#FFFFFF"}}),
         {{"type", "Button"}, {"interactable", false}, {"onClick", Json::array({listener("/Runner", "MainMenu", "ChangeCar", i)})}},
         {{"type", "CarOpen"}, {"car", path + "/Picture"}, {"look", path + "/Lock"}, {"card", needed[i]}}},
        Json::array({scene::object("Picture", {at(0, 8, 170, 86), scene::image({{"sprite", sprite("vehicle_" + std::to_string(i))},
                                                                               {"color", "#FFFFFF59"}, {"preserveAspect", true},
                                                                               {"raycastTarget", false}})}),
                     scene::object("Lock", {scene::stretch()},
                                   Json::array({scene::object("Padlock", {at(0, 10, 60, 60), scene::image({{"sprite", "Album/lock"}, {"color", "#444A44"},
                                                                                                           {"raycastTarget", false}})}),
                                                text("Need", scene::rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}},
                                                                          {"sizeDelta", {0, 36}}, {"anchoredPosition", {0, 8}}}),
                                                     std::to_string(needed[i]) + " cartes", 26, "#444A44")}))})));
  }
  // The title, record and wallet hang from the top edge, and the cars and main buttons stand on
  // the bottom edge, so on a screen of another shape the space between them changes and not their
  // place at the edges.
  return inactive(scene::object(
      "Menu", {scene::stretch()},
      Json::array({
          text("Title", at(0, -110, 1000, 140, Json::array({0.5, 1})), "Zoro Reru", 110, "#FFFFFF"),
          scene::object("Record", {at(-300, -230, 520, 70, Json::array({0.5, 1})), scene::label("0", 52, "#FFE45C", {{"bold", true}}),
                                   {{"type", "Highscore"}}}),
          text("RecordCaption", at(-300, -180, 520, 50, Json::array({0.5, 1})), "Record", 36, "#FFFFFF"),
          scene::object("Wallet", {at(300, -230, 520, 70, Json::array({0.5, 1})), scene::label("0", 52, "#FFE45C", {{"bold", true}}),
                                   {{"type", "Wallet"}}, animation({"StartAddCoins", "StopAddCoins"})}),
          text("WalletCaption", at(300, -180, 520, 50, Json::array({0.5, 1})), "Pièces", 36, "#FFFFFF"),
          scene::object("Cars", {at(0, 150, 1000, 160, Json::array({0.5, 0}))}, cars),
          textButton("PlayButton", at(0, 320, 360, 110, Json::array({0.5, 0})), "Jouer", "#2E9E56",
                     Json::array({listener(kScreens, "ScreenChanger", "ToGameAnim")})),
          textButton("TutorialButton", at(-420, 320, 360, 110, Json::array({0.5, 0})), "Tutoriel", "#2563C9",
                     Json::array({listener(kScreens, "ScreenChanger", "ToTutorialAnim")})),
          textButton("LeaveButton", at(420, 320, 360, 110, Json::array({0.5, 0})), "Quitter", "#B8453A",
                     Json::array({listener("/Runner", "ExitMenu", "OpenMenu")})),
          textButton("BackButton", at(130, -70, 220, 90, Json::array({0, 1})), "Retour", "#2563C9",
                     Json::array({listener("/Runner", "SceneChange", "backFromGame", "MainMenu")}), "button", 36),
      })));
}

Json gameScreen() {
  // The Score component refers by path to the notice beside it and to the score inside the pause
  // window, so those names must be kept. Pausing lists PauseGame before opening the window;
  // resuming lists closing the window before ResumeGame.
  const std::string game = std::string(kScreens) + "/Game";
  return inactive(scene::object(
      "Game", {scene::stretch(), {{"type", "Game"}, {"endScreen", std::string(kScreens) + "/End"}}},
      Json::array({
          scene::object("Score", {at(0, -80, 400, 120, Json::array({0.5, 1})), scene::label("0", 96, "#FFFFFF", {{"bold", true}}),
                                  {{"type", "Score"}, {"record", game + "/RecordNotice"}, {"scoreObject", game + "/Pause/Window/Score"}}}),
          text("RecordNotice", at(0, -170, 700, 60, Json::array({0.5, 1})), "", 44, "#FFE45C"),
          textButton("PauseButton", at(-100, -90, 140, 140, Json::array({1, 1})), "II", "#2563C9",
                     Json::array({listener("/Runner", "Pause", "PauseGame"), listener(game + "/Pause", "MenuState", "OpenMenu")}),
                     "button_round", 56),
          window("Pause", Json::array(),
                 Json::array({text("Title", at(0, 170, 800, 100), "Pause", 80, "#FFFFFF"),
                              text("Score", at(0, 50, 800, 100), "0", 72, "#FFE45C"),
                              textButton("ResumeButton", at(0, -150, 360, 110), "Reprendre", "#2E9E56",
                                         Json::array({listener(game + "/Pause", "MenuState", "CloseMenu"),
                                                      listener("/Runner", "Pause", "ResumeGame")}))})),
      })));
}

Json endScreen() {
  // Built by hand and not with window(), because this screen carries End and DeadMenu in place of
  // MenuState and its contents sit in "Panel". Both buttons first tell MainMenu which way the run
  // ended, with `rest` or `unrest`, and then name the call that restarts the game or leads to the
  // menu.
  const std::string end = std::string(kScreens) + "/End";
  return inactive(scene::object(
      "End", {scene::stretch(), scene::image({{"color", "#0000008C"}}),
              {{"type", "End"}, {"scoreUI", end + "/Panel/Score"}, {"highscoreUI", end + "/Panel/Best"}}, {{"type", "DeadMenu"}},
              menuClips("MenuGrow", "MenuShrink")},
      Json::array({scene::object(
          "Panel", {at(0, 0, 900, 640), scene::image({{"sprite", sprite("panel")}, {"color", "#27476E"}})},
          Json::array({text("Title", at(0, 220, 800, 100), "Accident !", 80, "#FF8A7A"),
                       text("Score", at(0, 90, 800, 130), "0", 110, "#FFFFFF"),
                       text("Best", at(0, -20, 800, 70), "Best: 0", 52, "#FFE45C"),
                       textButton("RestartButton", at(-200, -200, 360, 110), "Rejouer", "#2E9E56",
                                  Json::array({listener("/Runner", "MainMenu", "rest"), listener(std::string(kScreens) + "/Game", "Game", "Restart")})),
                       textButton("MenuButton", at(200, -200, 360, 110), "Menu", "#2563C9",
                                  Json::array({listener("/Runner", "MainMenu", "unrest"), listener(end, "DeadMenu", "NotRestarted"),
                                               listener(kScreens, "ScreenChanger", "ToMenuAnim")}))}))})));
}

Json promptWindows() {
  Json rate = window("RateMenu", Json::array(),
                     Json::array({text("Title", at(0, 190, 820, 90), "Tu aimes Tavi ?", 64, "#FFFFFF"),
                                  text("Ask", at(0, 110, 820, 60), "Donne-nous une note !", 40, "#FFFFFF"), starRow(),
                                  textButton("RateButton", at(0, -190, 360, 110), "Noter", "#2E9E56",
                                             Json::array({listener("/Runner", "ExitMenu", "RateGame")})),
                                  scene::object("Badge", {at(330, 230, 150, 80), {{"type", "Mark"}}, menuClips("MarkGrow", "MarkShrink")},
                                                Json::array({scene::object("Coin", {at(0, 0, 150, 80), scene::image({{"sprite", sprite("button")}, {"color", "#E8A317"}})},
                                                                           Json::array({text("Amount", scene::stretch(), "", 40, "#FFFFFF")}))}))}));
  // Leaves the badge switched on but at scale 0, so it is unseen until something enlarges it. It
  // is found as the last entry of the window's contents: a new item must go before the badge, or
  // that item would be shrunk to nothing instead.
  rate["children"][0]["children"].back() = scene::withState(rate["children"][0]["children"].back(), true, uniform(0));
  Json exit = window("ExitMenu", Json::array(),
                     Json::array({text("Title", at(0, 140, 820, 100), "Quitter Tavi ?", 64, "#FFFFFF"),
                                  textButton("YesButton", at(-200, -140, 360, 110), "Oui", "#B8453A",
                                             Json::array({listener(kScreens, "ScreenChanger", "ToExitAnim")})),
                                  textButton("NoButton", at(200, -140, 360, 110), "Non", "#2E9E56",
                                             Json::array({listener(std::string(kCanvas) + "/ExitMenu", "MenuState", "CloseMenu")}))}),
                     480);
  // The contents have one more level here, a full-size Background inside the Window, so paths into
  // this window are longer than in the other two.
  Json reward = window("RewardMenu", Json::array({{{"type", "Rewards"}}}),
                       Json::array({scene::object("Background", {scene::stretch()},
                                                  Json::array({text("Title", at(0, 150, 820, 90), "Merci !", 72, "#FFFFFF"),
                                                               text("Reward", at(0, 30, 820, 90), "", 56, "#FFE45C"),
                                                               textButton("CollectButton", at(0, -150, 360, 110), "Récupérer", "#2E9E56",
                                                                          Json::array({listener(std::string(kCanvas) + "/RewardMenu", "Rewards", "GetReward"),
                                                                                       listener(std::string(kCanvas) + "/RewardMenu", "MenuState",
                                                                                                "CloseMenu")}))}))}),
                       480);
  // The reward window rests open but shrunk to nothing, so its Rewards
  // component starts with the scene and any prompt can show a reward.
  reward.erase("active");
  // window() returned this switched off, so the flag is removed above before the active state and
  // the zero scale are set.
  reward = scene::withState(reward, true, uniform(0));
  return Json::array({rate, exit, reward});
}

Json runnerScene() {
  // The world comes first, then the Runner object with the game's components, then the Canvas.
  // Listeners in the screens address that object as "/Runner".
  Json objects = worldObjects();
  // The run's own components: menu, restart mark, pause, leave prompt, hub return.
  objects.push_back(scene::object("Runner", Json::array({{{"type", "MainMenu"},
                                                          {"traffic", "/Traffic"},
                                                          {"gameMod", "/Traffic"},
                                                          {"menu", std::string(kScreens) + "/Menu"},
                                                          {"screenChange", kScreens}},
                                                         {{"type", "StartMenu"}},
                                                         {{"type", "Pause"}},
                                                         {{"type", "ExitMenu"},
                                                          {"rateMenu", std::string(kCanvas) + "/RateMenu"},
                                                          {"exitMenu", std::string(kCanvas) + "/ExitMenu"},
                                                          {"mark", std::string(kCanvas) + "/RateMenu/Window/Badge"}},
                                                         {{"type", "SceneChange"}}})));
  // The Animation is here because its clips move the child "Curtain". The curtain is the last
  // child, so it covers the three screens. All four children start inactive. The clip list names
  // the same seven fades that writeClips() makes.
  Json screens = scene::object("Screens",
                               {scene::stretch(),
                                {{"type", "ScreenChanger"}, {"menu", std::string(kScreens) + "/Menu"}, {"game", std::string(kScreens) + "/Game"},
                                 {"end", std::string(kScreens) + "/End"}},
                                animation({"ToStart", "ToGame", "ToMenu", "ToResume", "ToEnd", "ToExit", "ToTutorial"})},
                               Json::array({menuScreen(), gameScreen(), endScreen(),
                                            inactive(scene::object("Curtain", {scene::stretch(), scene::image({{"color", "#000000"}, {"raycastTarget", false}})}))}));
  Json canvasChildren = Json::array({screens});
  // The prompts are added after Screens, outside it, so they lie over the screens and the
  // curtain's clips do not touch them.
  for (auto& w : promptWindows()) canvasChildren.push_back(w);
  // The positions and sizes in the screens are chosen for this 1920 by 1080 layout.
  objects.push_back(scene::object("Canvas", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"referenceResolution", {1920, 1080}}}},
                                  canvasChildren));
  return {{"objects", objects}};
}

// The first tutorial: a circle shows where to tap, then the hand jumps.
Json tutorialScene() {
  Json objects = Json::array({orientation(), cameraObject()});
  // The Circle and the Hand must stay direct children of the Stage, since the clips reach them by
  // those names. The button calls two methods of the Tutorial component, Next and then Change.
  // Neither picture takes touches, so they cannot block the button.
  Json stage = scene::object(
      "Stage", {scene::stretch(), scene::image({{"color", "#27476E"}}), {{"type", "Tutorial"}, {"anim", "/Canvas/Stage"}},
                animation({"CircleShrink", "Jumping", "CircleGrow"})},
      Json::array({text("Title", at(0, -120, 1400, 120, Json::array({0.5, 1})), "Comment jouer", 90, "#FFFFFF"),
                   text("Hint", at(0, -240, 1400, 90, Json::array({0.5, 1})), "<b>Taper</b> pour sauter, <b>glisser</b> pour changer de file", 48, "#FFE45C"),
                   scene::object("Circle", {at(0, 0, 260, 260), scene::image({{"sprite", sprite("circle")}, {"raycastTarget", false}})}),
                   scene::object("Hand", {at(0, 0, 160, 160), scene::image({{"sprite", sprite("touch")}, {"raycastTarget", false}})}),
                   textButton("NextButton", at(0, 160, 360, 110, Json::array({0.5, 0})), "Suivant", "#2E9E56",
                              Json::array({listener("/Canvas/Stage", "Tutorial", "Next"), listener("/Canvas/Stage", "Tutorial", "Change")}))}));
  objects.push_back(scene::object("Canvas", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"referenceResolution", {1920, 1080}}}},
                                  Json::array({stage})));
  return {{"objects", objects}};
}

// The second tutorial: hint steps, each button leading to the next.
Json hintsScene() {
  Json objects = Json::array({orientation(), cameraObject()});
  const std::string stage = "/Canvas/Stage";
  // Makes a button that sends the given state to the Tutorials component and then hides itself.
  // The path of the second listener is built from the button's own name, so the result must be
  // placed directly under the Stage.
  auto step = [&](const std::string& name, const std::string& state) {
    Json b = textButton(name, at(0, 160, 360, 110, Json::array({0.5, 0})), "Suivant", "#2E9E56",
                        Json::array({listener(stage, "Tutorials", "changeState", state), listener(stage + "/" + name, "ObjectSwitch", "Hide")}));
    // The Hide call in the button's own click list needs this component on the same object.
    b["components"].push_back({{"type", "ObjectSwitch"}});
    return b;
  };
  // The three step buttons share one place and are listed in reverse, so Step1Button lies on top
  // and gets the first tap. Hiding it uncovers Step2Button, and then Step3Button; the states sent
  // are state2, state3 and end. Reversing the list would make the last step come first.
  Json s = scene::object(
      "Stage", {scene::stretch(), scene::image({{"color", "#27476E"}}), {{"type", "Tutorials"}, {"tutor", stage}, {"podskaz", stage + "/Hint"}},
                animation({"Animation2", "Animation3"})},
      Json::array({text("Title", at(0, -120, 1400, 120, Json::array({0.5, 1})), "Astuces", 90, "#FFFFFF"),
                   text("Hint", at(0, -240, 1400, 90, Json::array({0.5, 1})), "<b>Glisser le doigt vers le haut</b> pour changer de file", 48, "#FFE45C"),
                   scene::object("Hand", {at(0, 0, 160, 160), scene::image({{"sprite", sprite("touch")}, {"raycastTarget", false}})}),
                   step("Step3Button", "end"), step("Step2Button", "state3"), step("Step1Button", "state2")}));
  objects.push_back(scene::object("Canvas", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"referenceResolution", {1920, 1080}}}},
                                  Json::array({s})));
  return {{"objects", objects}};
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is accepted. A wrong call returns 2 and a failed write returns 1, so a
  // build script can tell them apart.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_runner ASSETS_DIR   writes the runner's scenes, templates, clips and pictures\n");
    return 2;
  }
  try {
    // Files are written one after another, so an exception part of the way leaves the earlier ones
    // in place. Running the tool again writes them anew.
    const fs::path assets = argv[1];
    writePictures(assets / "Runner" / "Sprites");
    writeClips(assets / "Runner" / "Anim");
    writeSounds(assets / "Runner" / "Sounds");
    writeTemplates(assets / "Game" / "Prefab");
    scene::writeFile((assets / "scenes" / "ZoroReruTavi.json").string(), runnerScene());
    scene::writeFile((assets / "scenes" / "Tutorial.json").string(), tutorialScene());
    // Despite its name, "Zoro Reru" holds the second tutorial with the hints; the game itself is
    // in ZoroReruTavi.json.
    scene::writeFile((assets / "scenes" / "Zoro Reru.json").string(), hintsScene());
    std::printf("wrote the runner's scenes, templates, clips, pictures and sounds under %s\n", argv[1]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_runner: %s\n", e.what());
    return 1;
  }
}
