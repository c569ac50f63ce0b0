// Writes the football game's content: the 32 level templates, the level
// presets, the banner and life-icon templates, their pictures and their
// sounds. Usage: make_football ASSETS_DIR  (writes ASSETS_DIR/Football/...).
//
// Every level is laid out from its own seed, so the same program writes the
// same bytes. A level is solvable by construction: the user's first figure,
// the ball and a point inside the goal mouth lie on one line, and nothing
// stands within reach of that line, so a full-strength shot straight at the
// ball scores. Difficulty grows with the level number: longer and steeper
// shots, more opponents standing closer to the line, a keeper by the goal.
//
// The pitch lies in the x-y plane, 26 by 14 units, the user's side on the
// left and the opponents' goal on the right (its mouth at x = 13, from
// y = -2 to 2). Figures and the ball are turned a quarter about x, as
// figures seen from above are (their local depth axis runs along the pitch's
// y axis, which keeps them upright when a level is mirrored); each has an
// upright picture as a child.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/files/resources.h"
#include "football/shot_tolerance.h"
#include "tools/support/prng.h"
#include "tools/support/raster.h"

namespace {

namespace fs = std::filesystem;
using J = nlohmann::ordered_json;

// ---------------------------------------------------------------- geometry

struct V2 {
  float x = 0, y = 0;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
float length(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
float distanceToSegment(V2 p, V2 a, V2 b) {
  V2 ab = b - a;
  float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
  return length(p - (a + ab * t));
}
// Rounded to centimetres so the files read well and stay stable.
double cm(double v) {
  double r = std::round(v * 100.0) / 100.0;
  return r == 0 ? 0.0 : r;  // never "-0.0"
}

constexpr float kDepth = -0.5f;
constexpr float kHalfWidth = 13.0f;   // the side walls' inner faces
constexpr float kHalfHeight = 7.0f;   // the long walls' inner faces
constexpr float kMouth = 2.0f;        // the goal mouth runs from -2 to 2
constexpr float kFigureRadius = 0.5f;
// The glow under a figure that may shoot, and the area a press takes the
// figure in: one size, so what is seen is what answers.
constexpr float kGlowRadius = 0.9f;
constexpr int kSpritePixelsPerUnit = 100;
constexpr V2 kWallPictureSize{0.4f, 0.6f};  // the lying board picture: 40 x 60 pixels
constexpr float kBallRadius = 0.3f;
constexpr float kPickupRadius = 0.35f;
constexpr float kBannerHeight = -7.1f;  // the banners' middle, over the bottom wall

// ---------------------------------------------------------------- layouts

struct Layout {
  std::vector<V2> users;  // in child order
  V2 ball;
  std::vector<V2> opponents;
  std::optional<V2> pickup;
};

// What a level asks of the player. Straight: the figure nearest the ball
// stands behind it on a line into the goal. Around: an opponent stands on
// that line, so the ball must be struck off-centre past it (or off a wall).
// OtherFigure: the figure nearest the ball stands beside it, where its shot
// sends the ball away from the goal; the second figure, further back, is
// lined up with the goal.
enum class Kind { Straight, Around, OtherFigure };

// Levels 1 to 8 teach with straight shots; from level 9 on, more and more
// levels of each page of eight need another shot.
Kind kindOf(int number) {
  static const char* plan =
      "SSSSSSSS"   //  1- 8
      "SASOSASS"   //  9-16
      "ASOSASSO"   // 17-24
      "AOASASOA";  // 25-32
  switch (plan[number - 1]) {
    case 'A': return Kind::Around;
    case 'O': return Kind::OtherFigure;
    default: return Kind::Straight;
  }
}

const int kOpponents[32] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5,
                            5, 5, 5, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 8, 8};

bool insidePitch(V2 p, float margin) {
  return p.x > -kHalfWidth + margin && p.x < kHalfWidth - margin && std::abs(p.y) < kHalfHeight - margin;
}

V2 direction(float radians) { return {std::cos(radians), std::sin(radians)}; }

// One candidate layout of a level, from the level's number and the attempt's
// own seed; nothing when the draw does not fit on the pitch. The shot
// search (see chooseLayouts) decides which candidate a level keeps.
std::optional<Layout> candidateLayout(int number, int attempt) {
  const int page = (number - 1) / 8;
  const float pageF = static_cast<float>(page);
  const Kind kind = kindOf(number);
  tools::Prng rng(0xF007BA11u + static_cast<std::uint64_t>(number) * 7919u + static_cast<std::uint64_t>(attempt) * 104729u);
  Layout l;
  // The line of the intended shot: from the shooting figure through the
  // ball to a point inside the goal mouth; longer and steeper page by page.
  const V2 target{kHalfWidth + 0.4f, rng.uniform(-1.0f, 1.0f) * 1.2f};
  const float toGoal = rng.uniform(3.5f + 3.0f * pageF, 6.0f + 4.0f * pageF);
  const float steep = rng.uniform(-1.0f, 1.0f) * (0.25f + 0.12f * pageF);
  const V2 along = direction(steep);
  l.ball = target - along * toGoal;
  const float runUp = rng.uniform(1.4f + 0.9f * pageF, 2.2f + 1.3f * pageF);
  V2 shooter = l.ball - along * runUp;
  if (!insidePitch(l.ball, 0.8f) || !insidePitch(shooter, 0.9f)) return std::nullopt;
  const V2 normal{-along.y, along.x};

  const float ballClearance = kBallRadius + kFigureRadius + 0.55f - 0.1f * pageF;
  auto clearOf = [&](V2 p, float radius, V2 a, V2 b, float clearance) {
    return distanceToSegment(p, a, b) >= clearance + radius;
  };
  auto apart = [&](V2 p, float gap) {
    for (V2 o : l.opponents)
      if (length(o - p) < gap) return false;
    for (V2 u : l.users)
      if (length(u - p) < gap) return false;
    return length(l.ball - p) >= gap;
  };

  if (kind == Kind::OtherFigure) {
    // The shooter stands further back; the figure nearest the ball stands
    // beside it, turned away from the goal.
    shooter = l.ball - along * (runUp + rng.uniform(1.2f, 2.4f));
    if (!insidePitch(shooter, 0.9f)) return std::nullopt;
    const float side = rng.chance(0.5f) ? 1.0f : -1.0f;
    const float turn = (rng.uniform(100.0f, 150.0f) * side) * 3.14159265f / 180;
    const V2 nearSpot = l.ball + direction(steep + 3.14159265f - turn) * rng.uniform(1.3f, runUp);
    if (!insidePitch(nearSpot, 0.9f)) return std::nullopt;
    l.users.push_back(nearSpot);
    l.users.push_back(shooter);
  } else {
    l.users.push_back(shooter);
  }
  if (kind == Kind::Around) {
    // Off the line by less than the ball and an opponent measure together,
    // so it stops the straight shot; the far side of it stays open.
    const float t = rng.uniform(0.55f, 0.8f);
    const float side = rng.chance(0.5f) ? 1.0f : -1.0f;
    const V2 blocker = l.ball + (target - l.ball) * t + normal * (side * rng.uniform(0.3f, 0.6f));
    if (!insidePitch(blocker, 0.9f) || length(blocker - l.ball) < 1.6f) return std::nullopt;
    l.opponents.push_back(blocker);
  }

  // The other opponents: from page two on, one keeps the goal beside the
  // line; the rest stand anywhere clear of the intended shot, closer to it
  // page by page.
  auto clearOfShot = [&](V2 p, float radius) {
    return clearOf(p, radius, shooter, l.ball, kFigureRadius + 0.4f) &&
           clearOf(p, radius, l.ball, target, ballClearance);
  };
  const int count = kOpponents[number - 1];
  if (number >= 9 && static_cast<int>(l.opponents.size()) < count) {
    const float side = rng.chance(0.5f) ? 1.0f : -1.0f;
    const V2 keeper{kHalfWidth - 1.1f, target.y + side * rng.uniform(ballClearance + 0.6f, ballClearance + 1.2f)};
    if (std::abs(keeper.y) > kMouth + 1.0f || !clearOfShot(keeper, kFigureRadius)) return std::nullopt;
    l.opponents.push_back(keeper);
  }
  while (static_cast<int>(l.opponents.size()) < count) {
    bool placed = false;
    for (int tries = 0; tries < 200 && !placed; ++tries) {
      V2 p;
      if (rng.chance(0.25f + 0.15f * pageF)) {
        const V2 onLine = shooter + (target - shooter) * rng.uniform(0.15f, 0.9f);
        const float side = rng.chance(0.5f) ? 1.0f : -1.0f;
        p = onLine + normal * (side * rng.uniform(ballClearance + 0.3f, ballClearance + 2.0f));
      } else {
        p = {rng.uniform(-kHalfWidth + 1.5f, kHalfWidth - 1.5f), rng.uniform(-kHalfHeight + 1, kHalfHeight - 1)};
      }
      if (!insidePitch(p, 0.9f) || !clearOfShot(p, kFigureRadius) || !apart(p, 1.4f)) continue;
      if (p.x > kHalfWidth - 1.6f && std::abs(p.y) < kMouth + 0.6f) continue;  // the keeper's place
      l.opponents.push_back(p);
      placed = true;
    }
    if (!placed) return std::nullopt;
  }
  // Every fourth level from the eighth on, a straight level has a second
  // figure of the user somewhere else on the pitch.
  if (kind != Kind::OtherFigure && number >= 8 && number % 4 == 0) {
    bool found = false;
    for (int tries = 0; tries < 200 && !found; ++tries) {
      V2 p{rng.uniform(-kHalfWidth + 1.5f, 2.0f), rng.uniform(-kHalfHeight + 1.2f, kHalfHeight - 1.2f)};
      if (!clearOfShot(p, kFigureRadius) || !apart(p, 1.6f) || length(p - l.ball) < runUp + 1.0f) continue;
      l.users.push_back(p);
      found = true;
    }
    if (!found) return std::nullopt;
  }
  // Some straight levels hold an extra life beside the ball's path: a figure
  // that hits the ball slightly off-centre swerves into it.
  if (kind == Kind::Straight && number % 5 == 1 && number > 1) {
    const float side = rng.chance(0.5f) ? 1.0f : -1.0f;
    const V2 p = l.ball + along * rng.uniform(1.4f, 2.2f) + normal * (side * (ballClearance + kPickupRadius + 0.1f));
    if (!insidePitch(p, 0.8f) || !clearOfShot(p, kPickupRadius) || !apart(p, 1.2f)) return std::nullopt;
    l.pickup = p;
  }
  return l;
}

// ---------------------------------------------------------------- JSON pieces

// Bounciness: a contact takes the larger restitution of its two colliders.
// The user's figures carry the lively one (0.6), so a kick sends the ball
// off fast; the ball itself is dull (0.3), so it dies in the net (whose
// walls have none) instead of bouncing back out of the goal, and comes off
// the opponents and posts softly.

J vec3(float x, float y, float z) { return J::array({cm(x), cm(y), cm(z)}); }

J node(const std::string& name, const std::string& tag, V2 at, float z = kDepth) {
  J o;
  o["name"] = name;
  if (!tag.empty()) o["tag"] = tag;
  o["position"] = vec3(at.x, at.y, z);
  return o;
}

J sprite(const std::string& picture, int order, bool enabled = true) {
  J c{{"type", "SpriteView"}, {"sprite", "Football/Sprites/" + picture}, {"sortingOrder", order}};
  if (!enabled) c["enabled"] = false;
  return c;
}

J sound(const std::string& name) { return "Football/Sounds/" + name; }

J upright(const std::string& name, J components, V2 offset = {0, 0}) {
  // The picture stands up again under the figure's quarter turn; an offset
  // down the pitch is along the figure's depth axis.
  return J{{"name", name}, {"position", vec3(offset.x, 0, -offset.y)}, {"rotation", vec3(-90, 0, 0)},
           {"components", J::array({std::move(components)})}};
}

J userFigure(const std::string& root, const std::string& name, V2 at) {
  J o = node(name, "Player", at);
  o["rotation"] = vec3(90, 0, 0);
  o["components"] = J::array({
      J{{"type", "Body2D"}, {"mass", 1}, {"drag", 0.7}, {"fixedRotation", true}, {"bullet", true}},
      J{{"type", "CircleCollider2D"}, {"radius", kFigureRadius}, {"restitution", 0.6}, {"friction", 0.2}},
      J{{"type", "AudioSource"}, {"playOnAwake", false}},
      J{{"type", "playerController"}, {"selectionCircle", "/" + root + "/" + name + "/Glow"}, {"pressRadius", cm(kGlowRadius)}},
      J{{"type", "playerColliderManager"},
        {"unitsBallHit", sound("figure_ball")},
        {"unitsGeneralHit", sound("figure_figure")},
        {"unitsBorderHit", sound("figure_border")}},
  });
  o["children"] = J::array({upright("Glow", sprite("glow", 2, false)), upright("Picture", sprite("figure_blue", 4))});
  return o;
}

J opponent(const std::string& root, const std::string& name, V2 at) {
  J o = node(name, "Opponent", at);
  o["rotation"] = vec3(90, 0, 0);
  o["components"] = J::array({
      J{{"type", "Body2D"}, {"mass", 3}, {"drag", 3}, {"fixedRotation", true}},
      J{{"type", "CircleCollider2D"}, {"radius", kFigureRadius}, {"restitution", 0.3}, {"friction", 0.2}},
      J{{"type", "AudioSource"}, {"playOnAwake", false}},
      J{{"type", "OpponentUnitController"},
        {"unitsBallHit", sound("opponent_ball")},
        {"unitsBorderHit", sound("opponent_border")},
        {"source", "/" + root + "/" + name}},
  });
  o["children"] = J::array({upright("Picture", sprite("figure_red", 4))});
  return o;
}

J ballNode(const std::string& root, V2 at) {
  J o = node("Ball", "ball", at);
  o["rotation"] = vec3(90, 0, 0);
  o["components"] = J::array({
      J{{"type", "Body2D"}, {"mass", 0.5}, {"drag", 0.7}, {"fixedRotation", true}, {"bullet", true}},
      J{{"type", "CircleCollider2D"}, {"radius", cm(kBallRadius)}, {"restitution", 0.3}, {"friction", 0.1}},
      J{{"type", "AudioSource"}, {"playOnAwake", false}},
      J{{"type", "BallManager"},
        {"rotationSpeed", 12},
        {"shadow", "/" + root + "/Ball/Shadow"},
        {"ballHitPost", sound("ball_post")}},
  });
  o["children"] = J::array({upright("Shadow", sprite("ball_shadow", 3), {0.08f, -0.08f}),
                            upright("Picture", sprite("ball", 5))});
  return o;
}

J pickupNode(V2 at) {
  J o = node("ExtraLife", "", at);
  o["components"] = J::array({
      J{{"type", "CircleCollider2D"}, {"radius", cm(kPickupRadius)}},
      J{{"type", "OneUpManager"}, {"circleEffect", nullptr}},
      sprite("one_up", 3),
  });
  return o;
}

J wall(const std::string& name, const std::string& tag, V2 centre, V2 size, const char* picture = nullptr,
       double restitution = 0.5) {
  J o = node(name, tag, centre);
  J components = J::array({J{{"type", "BoxCollider2D"}, {"size", J::array({cm(size.x), cm(size.y)})},
                              {"restitution", restitution}, {"friction", 0.1}}});
  if (picture) components.push_back(sprite(picture, 3));
  o["components"] = std::move(components);
  return o;
}

// A wall of the frame, drawn as a board: the board picture (one unit long,
// 0.6 thick; its standing form for a standing wall) stretched to the wall.
J board(const std::string& name, const std::string& tag, V2 centre, V2 size, double restitution = 0.5) {
  J o = wall(name, tag, centre, size, nullptr, restitution);
  const bool standing = size.y > size.x;
  const V2 picture = standing ? V2{kWallPictureSize.y, kWallPictureSize.x} : kWallPictureSize;
  J child{{"name", "Picture"}, {"position", vec3(0, 0, 0)}, {"scale", vec3(size.x / picture.x, size.y / picture.y, 1)}};
  child["components"] = J::array({sprite(standing ? "wall_standing" : "wall", 2)});
  o["children"] = J::array({std::move(child)});
  return o;
}

// The walls around the pitch and the goal box behind the mouth.
void addFrame(J& children) {
  const float t = 0.6f;  // wall thickness
  const float outer = kHalfWidth + t / 2;
  children.push_back(board("BorderTop", "Border", {0, kHalfHeight + t / 2}, {2 * kHalfWidth + 2 * t, t}));
  children.push_back(board("BorderBottom", "Border", {0, -kHalfHeight - t / 2}, {2 * kHalfWidth + 2 * t, t}));
  children.push_back(board("BorderLeft", "Border", {-outer, 0}, {t, 2 * kHalfHeight}));
  const float sideLength = kHalfHeight - kMouth - 0.3f;
  const float sideCentre = kMouth + 0.3f + sideLength / 2;
  children.push_back(board("BorderRightTop", "Border", {outer, sideCentre}, {t, sideLength}));
  children.push_back(board("BorderRightBottom", "Border", {outer, -sideCentre}, {t, sideLength}));
  // The goal box: its back and sides, and the posts at the mouth. The net
  // has no bounce of its own, so the ball's dull one counts against it: a
  // ball that went in stays in, though it rolls on for a good 2 units after
  // the goal before its heavy drag stops it.
  const float depth = 1.6f;
  children.push_back(board("GoalBack", "Border", {kHalfWidth + depth + t / 2, 0}, {t, 2 * kMouth + 2 * t}, 0));
  children.push_back(
      board("GoalSideTop", "Border", {kHalfWidth + depth / 2, kMouth + 0.3f + t / 2}, {depth, t}, 0));
  children.push_back(
      board("GoalSideBottom", "Border", {kHalfWidth + depth / 2, -kMouth - 0.3f - t / 2}, {depth, t}, 0));
  children.push_back(wall("PostTop", "gatePost", {kHalfWidth, kMouth + 0.15f}, {0.3f, 0.3f}, "post"));
  children.push_back(wall("PostBottom", "gatePost", {kHalfWidth, -kMouth - 0.15f}, {0.3f, 0.3f}, "post"));
  J area = node("GoalArea", "opponentGoalTrigger", {kHalfWidth + 0.9f, 0});
  area["components"] = J::array({J{{"type", "BoxCollider2D"}, {"size", J::array({1.2, cm(2 * kMouth)})},
                                   {"isTrigger", true}},
                                 sprite("goal_net", 1)});
  children.push_back(std::move(area));
}

std::string levelName(int number) {
  std::string digits = std::to_string(number);
  return "Level_" + std::string(digits.size() < 2 ? 1 : 0, '0') + digits;
}

J levelTemplate(int number, const Layout& l) {
  const std::string root = levelName(number);
  J children = J::array();
  for (size_t i = 0; i < l.users.size(); ++i)
    children.push_back(userFigure(root, "Figure_" + std::to_string(i + 1), l.users[i]));
  for (size_t i = 0; i < l.opponents.size(); ++i)
    children.push_back(opponent(root, "Opponent_" + std::to_string(i + 1), l.opponents[i]));
  children.push_back(ballNode(root, l.ball));
  if (l.pickup) children.push_back(pickupNode(*l.pickup));
  addFrame(children);
  return J{{"template", J{{"name", root}, {"components", J::array({J{{"type", "FootballLevel"}}})},
                          {"children", std::move(children)}}}};
}

// Written the way the scene files are: one object per line when it is
// short, nested lists and objects indented, numbers lists on one line.
bool flat(const J& j) {
  if (j.is_array()) return std::all_of(j.begin(), j.end(), [](const J& v) { return v.is_primitive(); });
  if (j.is_object()) return std::all_of(j.begin(), j.end(), [](const J& v) { return v.is_primitive() || flat(v); });
  return true;
}

void print(std::string& out, const J& j, int indent) {
  const std::string pad(static_cast<size_t>(indent), ' ');
  const std::string inner(static_cast<size_t>(indent + 2), ' ');
  if (j.is_primitive()) {
    out += j.dump();
    return;
  }
  if (flat(j)) {
    std::string line;
    if (j.is_array()) {
      line = "[";
      for (size_t i = 0; i < j.size(); ++i) line += (i ? ", " : "") + j[i].dump();
      line += "]";
    } else {
      line = "{";
      bool first = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        std::string value;
        print(value, it.value(), 0);
        line += (first ? "" : ", ") + J(it.key()).dump() + ": " + value;
        first = false;
      }
      line += "}";
    }
    if (line.size() + static_cast<size_t>(indent) <= 118 || j.is_array()) {
      out += line;
      return;
    }
  }
  if (j.is_array()) {
    out += "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out += inner;
      print(out, j[i], indent + 2);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad + "]";
    return;
  }
  out += "{\n";
  size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) {
    out += inner + J(it.key()).dump() + ": ";
    print(out, it.value(), indent + 2);
    out += i + 1 < j.size() ? ",\n" : "\n";
  }
  out += pad + "}";
}

void writeJson(const fs::path& file, const J& j) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  std::string text;
  print(text, j, 0);
  out << text << '\n';
}

// ---------------------------------------------------------------- pictures

// The sizes of the scene's text buttons: pictures are not stretched, so
// each size has its own.
struct ButtonSize {
  int width, height;
};
constexpr ButtonSize kButtonSizes[] = {{250, 90}, {360, 110}, {320, 100}, {220, 90}};

tools::Rgba rgba(std::uint32_t rgb, std::uint8_t a = 255) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
          a};
}

tools::Raster figurePicture(std::uint32_t shirt, std::uint32_t trim) {
  tools::Raster r(110, 110);
  r.fillCircle(55, 55, 54, rgba(0x1b1b22));
  r.fillCircle(55, 55, 49, rgba(shirt));
  r.ring(55, 55, 40, 6, rgba(trim));
  r.fillCircle(55, 55, 22, rgba(0xf0c9a0));   // the head, seen from above
  r.fillEllipse(55, 50, 18, 12, rgba(0x3a2616));  // hair
  return r;
}

tools::Raster ballPicture() {
  tools::Raster r(60, 60);
  r.fillCircle(30, 30, 29, rgba(0x202024));
  r.fillCircle(30, 30, 26, rgba(0xfafafa));
  std::vector<std::pair<float, float>> pentagon;
  for (int i = 0; i < 5; ++i) {
    float a = -1.5708f + static_cast<float>(i) * 1.2566f;
    pentagon.emplace_back(30 + 9 * std::cos(a), 30 + 9 * std::sin(a));
  }
  r.fillPolygon(pentagon, rgba(0x202024));
  for (int i = 0; i < 5; ++i) {
    float a = -1.5708f + static_cast<float>(i) * 1.2566f;
    r.line(30 + 9 * std::cos(a), 30 + 9 * std::sin(a), 30 + 24 * std::cos(a), 30 + 24 * std::sin(a), 2.5f,
           rgba(0x202024));
  }
  return r;
}

tools::Raster glowPicture(std::uint32_t colour, int size, float inner) {
  tools::Raster r(size, size);
  const float c = static_cast<float>(size) / 2;
  for (int i = 0; i < 24; ++i) {
    float f = static_cast<float>(i) / 24;
    float radius = c * (1 - f) + c * inner * f;
    r.fillCircle(c, c, radius, rgba(colour, static_cast<std::uint8_t>(10 + 6 * f * 10)));
  }
  return r;
}

// Points to the left from the centre: turned with the drag, it shows the
// way the figure will go.
tools::Raster arrowPicture() {
  tools::Raster r(200, 60);
  r.fillRect(30, 22, 72, 16, rgba(0xffffff, 235));
  r.fillPolygon({{2, 30}, {40, 4}, {40, 56}}, rgba(0xffffff, 235));
  return r;
}

tools::Raster shootCirclePicture() {
  tools::Raster r(100, 100);
  r.ring(50, 50, 47, 4, rgba(0xffffff, 200));
  r.fillCircle(50, 50, 44, rgba(0xffffff, 40));
  return r;
}

tools::Raster goalLightPicture() {
  tools::Raster r(100, 100);
  r.verticalGradient(0, 0, 100, 50, rgba(0xfff2a0, 0), rgba(0xfff2a0, 170));
  r.verticalGradient(0, 50, 100, 50, rgba(0xfff2a0, 170), rgba(0xfff2a0, 0));
  return r;
}

tools::Raster goalNetPicture() {
  tools::Raster r(120, 400);
  r.fillRect(0, 0, 120, 400, rgba(0xffffff, 40));
  for (int x = 0; x <= 120; x += 15) r.line(static_cast<float>(x), 0, static_cast<float>(x), 400, 1.5f, rgba(0xffffff, 150));
  for (int y = 0; y <= 400; y += 15) r.line(0, static_cast<float>(y), 120, static_cast<float>(y), 1.5f, rgba(0xffffff, 150));
  return r;
}

tools::Raster postPicture() {
  tools::Raster r(30, 30);
  r.fillCircle(15, 15, 14, rgba(0x9aa0a8));
  r.fillCircle(13, 12, 8, rgba(0xe8ecf0));
  return r;
}

tools::Raster conePicture() {
  tools::Raster r(60, 60);
  r.fillCircle(30, 30, 28, rgba(0xe2561c));
  r.ring(30, 30, 18, 6, rgba(0xffffff));
  r.fillCircle(30, 30, 8, rgba(0xf7a35c));
  return r;
}

tools::Raster oneUpPicture() {
  tools::Raster r(70, 70);
  r.fillCircle(35, 35, 34, rgba(0x2e9e56));
  r.ring(35, 35, 30, 4, rgba(0xffffff));
  // A heart: two circles and a point.
  r.fillCircle(27, 30, 9, rgba(0xffffff));
  r.fillCircle(43, 30, 9, rgba(0xffffff));
  r.fillPolygon({{18.5f, 33}, {51.5f, 33}, {35, 52}}, rgba(0xffffff));
  return r;
}

tools::Raster lifePicture(bool full) {
  tools::Raster r(96, 96);
  tools::Rgba fill = full ? rgba(0xe03a3e) : rgba(0x6b6f76, 160);
  r.fillCircle(33, 38, 20, fill);
  r.fillCircle(63, 38, 20, fill);
  r.fillPolygon({{14, 45}, {82, 45}, {48, 84}}, fill);
  if (full) r.fillCircle(29, 32, 6, rgba(0xffffff, 120));
  return r;
}

// A strip, so the banner can lie along the pitch's bottom edge.
tools::Raster bannerPicture(const std::string& text, std::uint32_t colour) {
  tools::Raster r(900, 160);
  r.fillRoundedRect(10, 10, 880, 140, 44, rgba(0x13212b, 220));
  r.fillRoundedRect(22, 22, 856, 116, 34, rgba(colour, 235));
  r.textCentered(text, 450, 28, 96, rgba(0xffffff), true);
  return r;
}

// A board of the pitch's frame seen from above, one unit long and as thick
// as the walls: the same along its length, so a wall stretches it to its
// own size (its long sides shaded, its face painted with a stripe). A
// standing board is the same picture a quarter turned, drawn as its own
// picture so the wall is only stretched, never turned.
tools::Raster wallPicture(bool standing) {
  const int w = standing ? 60 : 40, h = standing ? 40 : 60;
  tools::Raster r(w, h);
  r.fillRect(0, 0, static_cast<float>(w), static_cast<float>(h), rgba(0x1f2b38));
  for (int i = 6; i < 54; ++i) {
    // The face: lit on one long side, shaded towards the other.
    const float f = static_cast<float>(i - 6) / 47;
    const auto mix = [&](int a, int b) { return static_cast<std::uint32_t>(a + (b - a) * f); };
    const std::uint32_t rgb = (mix(0xf4, 0xb9) << 16) | (mix(0xf6, 0xc2) << 8) | mix(0xf8, 0xcc);
    if (standing)
      r.fillRect(static_cast<float>(i), 0, 1, static_cast<float>(h), rgba(rgb));
    else
      r.fillRect(0, static_cast<float>(i), static_cast<float>(w), 1, rgba(rgb));
  }
  if (standing)
    r.fillRect(26, 0, 8, static_cast<float>(h), rgba(0xd23c3c));
  else
    r.fillRect(0, 26, static_cast<float>(w), 8, rgba(0xd23c3c));
  return r;
}

tools::Raster pitchPicture() {
  // 28 by 16 units at 50 pixels a unit (its sprite is drawn at 2 x scale).
  tools::Raster r(1400, 800);
  for (int s = 0; s < 14; ++s)
    r.fillRect(static_cast<float>(s * 100), 0, 100, 800, rgba(s % 2 ? 0x2f8f4e : 0x349856));
  const tools::Rgba chalk = rgba(0xf2fff4, 210);
  const float left = 50, top = 50, w = 1300, h = 700;
  r.ring(700, 400, 110, 5, chalk);
  r.fillRect(697.5f, top, 5, h, chalk);
  r.line(left, top, left + w, top, 5, chalk);
  r.line(left, top + h, left + w, top + h, 5, chalk);
  r.line(left, top, left, top + h, 5, chalk);
  r.line(left + w, top, left + w, top + h, 5, chalk);
  return r;
}

// A level button: a rounded tile, with a padlock when closed and a tick
// when passed (so passed and open differ by more than their colour).
tools::Raster levelPicture(std::uint32_t colour, bool padlock, bool tick) {
  tools::Raster r(200, 200);
  r.fillRoundedRect(5, 10, 190, 185, 38, rgba(0x000000, 80));
  r.fillRoundedRect(5, 5, 190, 185, 38, rgba(colour));
  r.fillRoundedRect(17, 17, 166, 161, 28, tools::Rgba{255, 255, 255, 30});
  if (padlock) {
    r.ring(100, 82, 27, 11, rgba(0xe8eaed));
    r.fillRoundedRect(62, 88, 76, 60, 10, rgba(0xe8eaed));
    r.fillCircle(100, 112, 9, rgba(colour));
  }
  if (tick) {
    r.fillCircle(162, 36, 21, rgba(0xffffff));
    r.line(152, 37, 159, 45, 5.5f, rgba(0x2e9e56));
    r.line(159, 45, 173, 28, 5.5f, rgba(0x2e9e56));
  }
  return r;
}

// The text buttons' body, white so that the Image's colour tints it: a
// soft shadow, a darker lip and the raised face.
tools::Raster buttonPicture(int width, int height) {
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  const float radius = h * 0.28f;
  tools::Raster r(width, height);
  r.fillRoundedRect(2, 4, w - 4, h - 4, radius, rgba(0x000000, 70));
  r.fillRoundedRect(2, 2, w - 4, h - 6, radius, rgba(0xa9a9a9));
  r.fillRoundedRect(2, 2, w - 4, h - 12, radius, rgba(0xffffff));
  r.fillRoundedRect(10, 8, w - 20, (h - 12) * 0.42f, radius * 0.7f, rgba(0xffffff, 40));
  return r;
}

// The chosen preset button: the green face framed in yellow, with a tick
// before the caption.
tools::Raster presetChosenPicture() {
  const float w = 320, h = 100, radius = 28;
  tools::Raster r(320, 100);
  r.fillRoundedRect(0, 0, w, h, radius, rgba(0xffe45c));
  r.fillRoundedRect(7, 7, w - 14, h - 14, radius - 6, rgba(0x1f7a40));
  r.fillRoundedRect(7, 7, w - 14, h - 22, radius - 6, rgba(0x3cb86a));
  r.fillCircle(36, 46, 17, rgba(0xffe45c));
  r.line(28, 46, 34, 53, 4.5f, rgba(0x1f7a40));
  r.line(34, 53, 45, 39, 4.5f, rgba(0x1f7a40));
  return r;
}

// The list's arrows: a blue button with a white chevron, pointing left or right.
tools::Raster pageArrowPicture(bool next) {
  tools::Raster r(120, 150);
  r.fillRoundedRect(2, 6, 116, 142, 30, rgba(0x000000, 70));
  r.fillRoundedRect(2, 2, 116, 140, 30, rgba(0x1c4a99));
  r.fillRoundedRect(2, 2, 116, 132, 30, rgba(0x2563c9));
  const float tip = next ? 80 : 40, back = next ? 46 : 74;
  r.line(back, 38, tip, 68, 14, rgba(0xffffff));
  r.line(tip, 68, back, 98, 14, rgba(0xffffff));
  r.fillCircle(tip, 68, 7, rgba(0xffffff));
  return r;
}

tools::Raster starPicture() {
  tools::Raster r(56, 56);
  std::vector<std::pair<float, float>> points;
  for (int i = 0; i < 10; ++i) {
    const float a = -1.5708f + static_cast<float>(i) * 0.6283f;
    const float radius = i % 2 ? 11.5f : 27;
    points.emplace_back(28 + radius * std::cos(a), 30 + radius * std::sin(a));
  }
  r.fillPolygon(points, rgba(0xffd21f));
  return r;
}

void writePictures(const fs::path& dir) {
  fs::create_directories(dir);
  auto save = [&](const tools::Raster& r, const char* name) { r.savePng((dir / (std::string(name) + ".png")).string()); };
  save(figurePicture(0x2563c9, 0xffffff), "figure_blue");
  save(figurePicture(0xd23c3c, 0xffd34d), "figure_red");
  save(ballPicture(), "ball");
  {
    tools::Raster shadow(60, 60);
    shadow.fillEllipse(30, 30, 28, 20, rgba(0x000000, 70));
    save(shadow, "ball_shadow");
  }
  save(glowPicture(0xfff27a, static_cast<int>(2 * kGlowRadius * kSpritePixelsPerUnit), 0.55f), "glow");
  save(wallPicture(false), "wall");
  save(wallPicture(true), "wall_standing");
  save(arrowPicture(), "arrow");
  save(shootCirclePicture(), "shoot_circle");
  save(goalLightPicture(), "goal_light");
  save(goalNetPicture(), "goal_net");
  save(postPicture(), "post");
  save(conePicture(), "cone");
  save(oneUpPicture(), "one_up");
  save(lifePicture(true), "life_full");
  save(lifePicture(false), "life_empty");
  save(bannerPicture("BUT !", 0x2e9e56), "banner_goal");
  save(bannerPicture("Encore !", 0xe2561c), "banner_try_again");
  save(pitchPicture(), "pitch");
  save(levelPicture(0x6b6f76, true, false), "level_closed");
  save(levelPicture(0x2e9e56, false, false), "level_open");
  save(levelPicture(0xe0a31c, false, true), "level_passed");
  for (ButtonSize b : kButtonSizes)
    save(buttonPicture(b.width, b.height),
         ("button_" + std::to_string(b.width) + "x" + std::to_string(b.height)).c_str());
  save(presetChosenPicture(), "preset_chosen");
  save(pageArrowPicture(false), "arrow_previous");
  save(pageArrowPicture(true), "arrow_next");
  save(starPicture(), "star");
  {
    tools::Raster dot(28, 28);
    dot.fillCircle(14, 14, 13, rgba(0xffffff));
    save(dot, "dot");
  }
}

// ---------------------------------------------------------------- sounds

class Wave {
 public:
  static constexpr int kRate = 22050;
  explicit Wave(double seconds) : samples_(static_cast<size_t>(seconds * kRate), 0.0f) {}
  size_t size() const { return samples_.size(); }
  static double time(size_t i) { return static_cast<double>(i) / kRate; }
  void add(size_t i, float v) { samples_[i] += v; }
  void save(const fs::path& file) const {
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    auto u32 = [&](std::uint32_t v) {
      for (int k = 0; k < 4; ++k) out.put(static_cast<char>((v >> (8 * k)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
      out.put(static_cast<char>(v & 0xff));
      out.put(static_cast<char>(v >> 8));
    };
    const auto bytes = static_cast<std::uint32_t>(samples_.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float s : samples_) {
      const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32000.0f);
      u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
  }

 private:
  std::vector<float> samples_;
};

constexpr double kTau = 6.283185307179586;

// A tone with a quick attack and an exponential fade.
void tone(Wave& w, double start, double seconds, double hz, float volume, double decay) {
  for (size_t i = 0; i < w.size(); ++i) {
    const double t = Wave::time(i) - start;
    if (t < 0 || t > seconds) continue;
    const double envelope = std::min(1.0, t / 0.005) * std::exp(-t * decay);
    w.add(i, static_cast<float>(volume * envelope * std::sin(kTau * hz * t)));
  }
}

// Noise through a one-pole low-pass filter, shaped by `envelope(t)`.
template <class Envelope>
void noise(Wave& w, tools::Prng& rng, float smoothing, Envelope envelope) {
  float state = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    state += smoothing * (rng.uniform(-1, 1) - state);
    w.add(i, state * static_cast<float>(envelope(Wave::time(i))));
  }
}

void thud(const fs::path& file, double hz, std::uint64_t seed) {
  Wave w(0.16);
  tone(w, 0, 0.16, hz, 0.7f, 28);
  tools::Prng rng(seed);
  noise(w, rng, 0.35f, [](double t) { return 0.5 * std::exp(-t * 60); });
  w.save(file);
}

void writeSounds(const fs::path& dir) {
  fs::create_directories(dir);
  auto at = [&](const char* name) { return dir / (std::string(name) + ".wav"); };
  {
    Wave w(0.09);
    tone(w, 0, 0.09, 1400, 0.5f, 70);
    tone(w, 0, 0.09, 700, 0.4f, 50);
    w.save(at("tap"));
  }
  {
    Wave w(0.75);
    for (size_t i = 0; i < w.size(); ++i) {
      const double t = Wave::time(i);
      const double env = std::min(1.0, t / 0.02) * std::min(1.0, (0.75 - t) / 0.05);
      const double hz = 2700 + 140 * std::sin(kTau * 28 * t);
      w.add(i, static_cast<float>(0.45 * env * std::sin(kTau * hz * t)));
    }
    w.save(at("whistle"));
  }
  {
    Wave w(0.5);
    const double notes[] = {523.25, 659.25, 783.99};
    for (int k = 0; k < 3; ++k) tone(w, 0.12 * k, 0.3, notes[k], 0.45f, 7);
    w.save(at("life_up"));
  }
  {
    Wave w(0.55);
    tone(w, 0, 0.25, 392.0, 0.5f, 6);
    tone(w, 0.22, 0.33, 293.66, 0.5f, 5);
    w.save(at("life_down"));
  }
  for (int k = 0; k < 2; ++k) {
    Wave w(1.3);
    const double chord[2][3] = {{261.63, 329.63, 392.0}, {293.66, 369.99, 440.0}};
    for (double hz : chord[k]) {
      tone(w, 0, 1.3, hz, 0.22f, 1.4);
      tone(w, 0, 1.3, 2 * hz, 0.08f, 2.0);
    }
    w.save(at(k == 0 ? "goal_1" : "goal_2"));
  }
  {
    Wave w(2.2);
    tools::Prng rng(41);
    noise(w, rng, 0.18f, [](double t) { return 0.9 * std::min(1.0, t / 0.35) * std::exp(-std::max(0.0, t - 0.6) * 1.6); });
    w.save(at("cheer"));
  }
  for (int k = 0; k < 2; ++k) {
    Wave w(4.0);
    tools::Prng rng(100 + static_cast<std::uint64_t>(k));
    const double beat = k == 0 ? 0.5 : 0.4;
    noise(w, rng, 0.12f, [&](double t) {
      const double phase = std::fmod(t, beat) / beat;
      const double clap = phase < 0.15 ? 1.0 - phase / 0.15 : 0.0;
      return (0.18 + 0.5 * clap) * std::min(1.0, t / 0.4) * std::min(1.0, (4.0 - t) / 0.5);
    });
    w.save(at(k == 0 ? "chant_1" : "chant_2"));
  }
  {
    Wave w(0.6);
    for (double hz : {1180.0, 2650.0, 4120.0}) tone(w, 0, 0.6, hz, 0.22f, 7);
    w.save(at("ball_post"));
  }
  thud(at("figure_ball"), 210, 7);
  thud(at("figure_figure"), 150, 8);
  thud(at("figure_border"), 110, 9);
  thud(at("opponent_ball"), 190, 10);
  thud(at("opponent_border"), 100, 11);
}

// ---------------------------------------------------------------- other templates

void writeTemplates(const fs::path& football) {
  // The copy grows from the pitch's centre; its picture lies along the bottom
  // edge, below the figures and the ball of the level rebuilt meanwhile
  // (none stands further than 5.2 units from the middle line).
  auto banner = [&](const char* name, const char* picture) {
    writeJson(football / "Banners" / (std::string(name) + ".json"),
              J{{"template", J{{"name", name},
                               {"children", J::array({J{{"name", "Picture"},
                                                        {"position", J::array({0, kBannerHeight, 0})},
                                                        {"components", J::array({sprite(picture, 60)})}}})}}}});
  };
  banner("GoalBanner", "banner_goal");
  banner("TryAgainBanner", "banner_try_again");
  writeJson(football / "UI" / "LifeIcon.json",
            J{{"template",
               J{{"name", "LifeIcon"},
                 {"components",
                  J::array({J{{"type", "RectTransform"}, {"sizeDelta", J::array({96, 96})}},
                            J{{"type", "Image"}, {"sprite", "Football/Sprites/life_full"}, {"preserveAspect", true}},
                            J{{"type", "Life"},
                              {"image", "/LifeIcon"},
                              {"fullyLife", "Football/Sprites/life_full"},
                              {"emptyLife", "Football/Sprites/life_empty"}}})}}}});
}

void writePresets(const fs::path& football, int levels) {
  J list = J::array();
  for (int n = 1; n <= levels; ++n) list.push_back("Football/Levels/" + levelName(n));
  const struct {
    const char* name;
    int lives;
  } presets[] = {{"Easy", 5}, {"Standard", 3}, {"Hard", 1}};
  for (auto p : presets)
    writeJson(football / "Presets" / (std::string(p.name) + ".json"),
              J{{"type", "FootballLevelPreset"}, {"maxHealth", p.lives}, {"LevelPrefabs", list}});
}

// ---------------------------------------------------------------- the scene

J rect(J anchorMin, J anchorMax, J size, J position, J pivot = J::array({0.5, 0.5})) {
  return J{{"type", "RectTransform"}, {"anchorMin", std::move(anchorMin)}, {"anchorMax", std::move(anchorMax)},
           {"pivot", std::move(pivot)}, {"sizeDelta", std::move(size)}, {"anchoredPosition", std::move(position)}};
}

J label(const std::string& text, int size, const char* colour, bool bold = true) {
  return J{{"type", "Label"}, {"text", text}, {"fontSize", size}, {"bold", bold}, {"alignment", "center"},
           {"verticalAlignment", "middle"}, {"color", colour}};
}

J listener(const std::string& target, const std::string& component, const std::string& method, J arg = nullptr) {
  J l{{"target", target}, {"component", component}, {"method", method}};
  if (!arg.is_null()) l["arg"] = std::move(arg);
  return l;
}

std::string buttonSprite(int width, int height) {
  for (ButtonSize b : kButtonSizes)
    if (b.width == width && b.height == height)
      return "Football/Sprites/button_" + std::to_string(width) + "x" + std::to_string(height);
  throw std::runtime_error("no button picture of " + std::to_string(width) + " by " + std::to_string(height) +
                           "; add the size to kButtonSizes");
}

// A button with a caption; `clicks` are its bound listeners.
J textButton(const std::string& name, J rectTransform, const std::string& caption, const char* colour, J clicks) {
  const J& size = rectTransform["sizeDelta"];
  const std::string picture = buttonSprite(size[0].get<int>(), size[1].get<int>());
  // The caption sits on the raised body, above the lip.
  return J{{"name", name},
           {"components", J::array({std::move(rectTransform), J{{"type", "Image"}, {"sprite", picture}, {"color", colour}},
                                    J{{"type", "Button"}, {"onClick", std::move(clicks)}}, J{{"type", "ObjectSwitch"}}})},
           {"children", J::array({J{{"name", "Caption"},
                                    {"components", J::array({rect({0, 0}, {1, 1}, {0, -8}, {0, 4}),
                                                             label(caption, 44, "#FFFFFF")})}}})}};
}

J worldSprite(const std::string& name, const std::string& tag, const std::string& picture, int order, bool enabled,
              J extra = J::array()) {
  J o{{"name", name}};
  if (!tag.empty()) o["tag"] = tag;
  o["position"] = vec3(0, 0, kDepth);
  J components = J::array({sprite(picture, order, enabled)});
  for (auto& c : extra) components.push_back(c);
  o["components"] = std::move(components);
  return o;
}

// The level list: one page per star tier.
constexpr int kLevelsPerPage = 8;
constexpr int kPageWidth = 1100;

J footballScene(int levels) {
  J objects = J::array();
  objects.push_back(J{{"name", "Orientation"}, {"components", J::array({J{{"type", "ChangeOrintation"}, {"portrait", false}}})}});
  // The view is set a little above the pitch's centre, so the band of the
  // interface at the top of the screen stays clear of the pitch's lines.
  objects.push_back(J{{"name", "Camera"},
                      {"position", vec3(0, 0.7f, -10)},
                      {"components", J::array({J{{"type", "Camera"}, {"orthographicSize", 8.8}, {"backgroundColor", "#1A4D2C"}},
                                               J{{"type", "CameraShake"}}})}});
  J pitch{{"name", "Pitch"}, {"position", vec3(0, 0, 0)}, {"scale", vec3(2, 2, 1)},
          {"components", J::array({sprite("pitch", -10)})}};
  objects.push_back(std::move(pitch));

  // The pointer's helpers: the drag point follows the pointer; the arrow and
  // the strength circle appear under the figure while aiming.
  objects.push_back(J{{"name", "DragPoint"}, {"tag", "mouseHelperBegin"}, {"position", vec3(0, 0, kDepth)},
                      {"components", J::array({J{{"type", "mouseFollow"}}})}});
  objects.push_back(J{{"name", "MirrorPoint"}, {"tag", "mouseHelperEnd"}, {"position", vec3(0, 0, kDepth)}});
  // Both lie under the figures and the ball (pictures 4 and 5), as markings
  // on the pitch would.
  objects.push_back(worldSprite("Arrow", "helperArrow", "arrow", 2, false));
  objects.push_back(worldSprite("ShootCircle", "shootCircle", "shoot_circle", 1, false));

  // The level builder, its row of cones and the goal light.
  J cones = J::array();
  for (int i = 0; i < 6; ++i)
    cones.push_back(J{{"name", "Cone_" + std::to_string(i + 1)},
                      {"position", vec3(0, -5.0f + 2.0f * static_cast<float>(i), 0)},
                      {"components", J::array({sprite("cone", 2)})}});
  objects.push_back(J{
      {"name", "Builder"},
      {"components", J::array({J{{"type", "MasterLevelManager"},
                                 {"coneHolder", "/Builder/Cones"},
                                 {"goalLightHelper", "/Builder/GoalLight"},
                                 {"standartPreset", "Football/Presets/Standard"}}})},
      {"children",
       J::array({J{{"name", "Cones"}, {"active", false}, {"position", vec3(-12.84f, -0.31f, -0.5f)}, {"children", cones}},
                 J{{"name", "GoalLight"},
                   {"position", vec3(14, 0, -0.82f)},
                   {"scale", J::array({4.5, 7, 0.001})},
                   {"components", J::array({J{{"type", "SpriteView"},
                                              {"sprite", "Football/Sprites/goal_light"},
                                              {"sortingOrder", 0},
                                              {"color", J::array({1, 1, 1, 0})}},
                                            J{{"type", "GoalLightFx"}}})}}})}});

  // The match manager: its sounds, banners, lives row and level label.
  objects.push_back(J{
      {"name", "Match"},
      {"components",
       J::array({J{{"type", "AudioSource"}, {"playOnAwake", false}},
                 J{{"type", "GlobalGameManager"},
                   {"shootCheckWait", 5},
                   {"goalPlane", "Football/Banners/GoalBanner"},
                   {"tryAgainPlane", "Football/Banners/TryAgainBanner"},
                   {"uiGameLevel", "/Canvas/Hud/LevelNumber"},
                   {"lifeSystem", "/Canvas/Hud/Lives"},
                   {"_source", "/Match"},
                   {"generalTap", sound("tap")},
                   {"startWistle", sound("whistle")},
                   {"healthPlus", sound("life_up")},
                   {"healthMinus", sound("life_down")},
                   {"goalSfx", J::array({sound("goal_1"), sound("goal_2")})},
                   {"goalHappenedSfx", J::array({sound("cheer")})},
                   {"crowdChants", J::array({sound("chant_1"), sound("chant_2")})},
                   {"OnWin", J::array({listener("/Canvas/WinPanel", "ObjectSwitch", "Show")})},
                   {"OnLose", J::array({listener("/Canvas/LosePanel", "ObjectSwitch", "Show")})}}})}});

  // ---- the interface
  J hud{{"name", "Hud"},
        {"components", J::array({rect({0, 1}, {1, 1}, {0, 130}, {0, 0}, {0.5, 1})})},
        {"children",
         J::array({J{{"name", "Lives"},
                     {"components", J::array({rect({0, 0.5}, {0, 0.5}, {420, 100}, {40, 0}, {0, 0.5}),
                                              J{{"type", "HorizontalLayout"}, {"spacing", 12}},
                                              J{{"type", "LifeSystem"}, {"prefab", "Football/UI/LifeIcon"}}})}},
                   J{{"name", "LevelTitle"},
                     {"components", J::array({rect({0.5, 0.5}, {0.5, 0.5}, {260, 90}, {-90, 0}),
                                              label("Niveau", 56, "#FFFFFF")})}},
                   J{{"name", "LevelNumber"},
                     {"components", J::array({rect({0.5, 0.5}, {0.5, 0.5}, {140, 90}, {110, 0}),
                                              label("1", 64, "#FFE45C")})}},
                   textButton("RestartButton", rect({1, 0.5}, {1, 0.5}, {250, 90}, {-330, 0}, {1, 0.5}), "Rejouer",
                              "#2E9E56", J::array({listener("/Match", "GlobalGameManager", "RestartGame")})),
                   textButton("LevelsButton", rect({1, 0.5}, {1, 0.5}, {250, 90}, {-50, 0}, {1, 0.5}), "Niveaux",
                              "#2563C9",
                              J::array({listener("/Match", "GlobalGameManager", "StopGame"),
                                        listener("/Canvas/LevelPanel", "ObjectSwitch", "Show")}))})}};

  // ---- the level list: one page per star tier, paged by the arrows
  const std::string panelPath = "/Canvas/LevelPanel";
  const std::string pagerPath = panelPath + "/Pager";
  const std::string contentPath = pagerPath + "/Viewport/Content";
  J pages = J::array();
  for (int tier = 0; tier * kLevelsPerPage < levels; ++tier) {
    const int first = tier * kLevelsPerPage + 1;
    const int last = std::min(levels, first + kLevelsPerPage - 1);
    const std::string pageName = "Page_" + std::to_string(tier + 1);
    const std::string pagePath = contentPath + "/" + pageName;
    J grid = J::array();
    for (int n = first; n <= last; ++n) {
      const std::string name = "Level_" + std::to_string(n);
      const std::string path = pagePath + "/Grid/" + name;
      grid.push_back(J{{"name", name},
                       {"components",
                        J::array({J{{"type", "RectTransform"}},
                                  J{{"type", "Image"}, {"sprite", "Football/Sprites/level_closed"}},
                                  J{{"type", "Button"},
                                    {"onClick", J::array({listener(panelPath, "ObjectSwitch", "Hide")})}},
                                  J{{"type", "LevelButton"},
                                    {"starNeeded", (n - 1) / 8},
                                    {"icon", path},
                                    {"closedSprite", "Football/Sprites/level_closed"},
                                    {"openedSprite", "Football/Sprites/level_open"},
                                    {"passedSprite", "Football/Sprites/level_passed"},
                                    {"button", path},
                                    {"textNumber", path + "/Number"}}})},
                       {"children", J::array({J{{"name", "Number"},
                                                {"components", J::array({rect({0, 0}, {1, 1}, {0, -12}, {0, 6}),
                                                                         label(std::to_string(n), 76, "#FFFFFF")})}}})}});
    }
    // What the tier asks for: its stars and the card count that gives them.
    const int stars = (first - 1) / 8;
    J need = J::array();
    const float needWidth = stars == 0 ? 0 : static_cast<float>(stars) * 60 + 240;
    for (int k = 0; k < stars; ++k)
      need.push_back(J{{"name", "Star_" + std::to_string(k + 1)},
                       {"components", J::array({rect({0.5, 0.5}, {0.5, 0.5}, {56, 56},
                                                     {cm(-needWidth / 2 + 28 + 60.0f * static_cast<float>(k)), 0}),
                                                J{{"type", "Image"}, {"sprite", "Football/Sprites/star"},
                                                  {"raycastTarget", false}}})}});
    const std::string needText = stars == 0 ? "Sans carte" : std::to_string(10 * stars) + " cartes";
    need.push_back(J{{"name", "Cards"},
                     {"components", J::array({rect({0.5, 0.5}, {0.5, 0.5}, {stars == 0 ? 400 : 230, 60},
                                                   {stars == 0 ? 0.0 : cm(needWidth / 2 - 115), 0}),
                                              label(needText, 42, "#FFE45C")})}});
    pages.push_back(J{
        {"name", pageName},
        {"components", J::array({rect({0, 0}, {0, 1}, {kPageWidth, 0}, {kPageWidth * tier, 0}, {0, 0.5})})},
        {"children",
         J::array({J{{"name", "Title"},
                     {"components", J::array({rect({0, 1}, {1, 1}, {0, 80}, {0, 0}, {0.5, 1}),
                                              label("Niveaux " + std::to_string(first) + " à " + std::to_string(last),
                                                    60, "#FFFFFF")})}},
                   J{{"name", "Need"},
                     {"components", J::array({rect({0.5, 1}, {0.5, 1}, {600, 60}, {0, -88}, {0.5, 1})})},
                     {"children", std::move(need)}},
                   J{{"name", "Grid"},
                     {"components", J::array({rect({0.5, 0}, {0.5, 0}, {4 * 200 + 3 * 56, 2 * 200 + 36}, {0, 0}, {0.5, 0}),
                                              J{{"type", "GridLayout"},
                                                {"cellSize", J::array({200, 200})},
                                                {"spacing", J::array({56, 36})},
                                                {"constraint", "FixedColumnCount"},
                                                {"constraintCount", 4}}})},
                     {"children", std::move(grid)}}})}});
  }
  const int pageCount = static_cast<int>(pages.size());
  J pager{{"name", "Pager"},
          {"components",
           J::array({rect({0.5, 0.5}, {0.5, 0.5}, {kPageWidth, 600}, {0, 40}),
                     J{{"type", "PagedScrollView"},
                       {"content", contentPath},
                       {"viewport", pagerPath + "/Viewport"},
                       {"horizontal", true},
                       {"vertical", false},
                       {"dragEnabled", false}},
                     J{{"type", "LevelScroller"},
                       {"previousButton", panelPath + "/Previous"},
                       {"nextButton", panelPath + "/Next"},
                       {"scroll", pagerPath},
                       {"step", 1}},
                     J{{"type", "LevelPages"},
                       {"scroll", pagerPath},
                       {"scroller", pagerPath},
                       {"match", "/Match"},
                       {"dots", panelPath + "/Dots"},
                       {"dotColor", "#FFFFFF50"},
                       {"currentDotColor", "#FFE45C"},
                       {"levelsPerPage", kLevelsPerPage}}})},
          {"children",
           J::array({J{{"name", "Viewport"},
                       {"components", J::array({rect({0, 0}, {1, 1}, {0, 0}, {0, 0}), J{{"type", "RectMask"}}})},
                       {"children",
                        J::array({J{{"name", "Content"},
                                    {"components", J::array({rect({0, 0}, {0, 1}, {kPageWidth * pageCount, 0}, {0, 0},
                                                                  {0, 0.5})})},
                                    {"children", std::move(pages)}}})}}})}};
  auto arrow = [&](const char* name, const char* picture, const char* method, float x) {
    return J{{"name", name},
             {"components", J::array({rect({0.5, 0.5}, {0.5, 0.5}, {120, 150}, {x, 40}),
                                      J{{"type", "Image"}, {"sprite", std::string("Football/Sprites/") + picture}},
                                      J{{"type", "Button"},
                                        {"onClick", J::array({listener(pagerPath, "LevelScroller", method)})}}})}};
  };
  J dots = J::array();
  for (int i = 0; i < pageCount; ++i)
    dots.push_back(J{{"name", "Dot_" + std::to_string(i + 1)},
                     {"components",
                      J::array({rect({0.5, 0.5}, {0.5, 0.5}, {28, 28}, {cm(44.0f * (static_cast<float>(i) - (pageCount - 1) / 2.0f)), 0}),
                                J{{"type", "Image"}, {"sprite", "Football/Sprites/dot"}, {"raycastTarget", false}}})}});
  // The preset buttons: each makes its preset current, and its mark shows
  // while that preset is the current one.
  auto presetButton = [&](const char* name, const char* caption, const char* preset, float x) {
    const std::string self = panelPath + "/" + name;
    const std::string presetPath = std::string("Football/Presets/") + preset;
    J b = textButton(name, rect({0.5, 0}, {0.5, 0}, {320, 100}, {x, 56}, {0.5, 0}), caption, "#2E9E56",
                     J::array({listener(self, "FootballPresetSetter", "SetPreset", presetPath)}));
    b["components"].push_back(J{{"type", "FootballPresetSetter"}});
    b["components"].push_back(J{{"type", "PresetMark"}, {"preset", presetPath}, {"mark", self + "/Chosen"}});
    // Under the caption, so the caption reads on it.
    b["children"].insert(b["children"].begin(),
                         J{{"name", "Chosen"},
                           {"active", false},
                           {"components", J::array({rect({0, 0}, {1, 1}, {0, 0}, {0, 0}),
                                                    J{{"type", "Image"}, {"sprite", "Football/Sprites/preset_chosen"},
                                                      {"raycastTarget", false}}})}});
    return b;
  };
  // The list is opaque: the match's interface stays where it is beneath it
  // and must not show through.
  J levelPanel{
      {"name", "LevelPanel"},
      {"components", J::array({rect({0, 0}, {1, 1}, {0, 0}, {0, 0}), J{{"type", "Image"}, {"color", "#103A22"}},
                               J{{"type", "ObjectSwitch"}}})},
      {"children",
       J::array({J{{"name", "Title"},
                   {"components", J::array({rect({0, 1}, {1, 1}, {0, 120}, {0, -30}, {0.5, 1}),
                                            label("Choisis ton niveau", 64, "#FFFFFF")})}},
                 std::move(pager), arrow("Previous", "arrow_previous", "Previous", -kPageWidth / 2 - 90.0f),
                 arrow("Next", "arrow_next", "Next", kPageWidth / 2 + 90.0f),
                 J{{"name", "Dots"},
                   {"components", J::array({rect({0.5, 0.5}, {0.5, 0.5}, {400, 40}, {0, -295})})},
                   {"children", std::move(dots)}},
                 presetButton("EasyButton", "Facile", "Easy", -360), presetButton("StandardButton", "Normal", "Standard", 0),
                 presetButton("HardButton", "Difficile", "Hard", 360),
                 textButton("BackButton", rect({0, 1}, {0, 1}, {220, 90}, {40, -40}, {0, 1}), "Retour", "#2563C9",
                            J::array({listener(panelPath + "/BackButton", "SceneChange", "backFromGame",
                                               "MainMenu")}))})}};
  levelPanel["children"].back()["components"].push_back(J{{"type", "SceneChange"}});

  auto endPanel = [&](const char* name, const char* title, const char* colour) {
    const std::string self = std::string("/Canvas/") + name;
    return J{{"name", name},
             {"active", false},
             {"components", J::array({rect({0, 0}, {1, 1}, {0, 0}, {0, 0}), J{{"type", "Image"}, {"color", "#000000A0"}},
                                      J{{"type", "ObjectSwitch"}}})},
             {"children",
              J::array({J{{"name", "Title"},
                          {"components", J::array({rect({0.5, 0.5}, {0.5, 0.5}, {1000, 200}, {0, 160}),
                                                   label(title, 110, colour)})}},
                        textButton("RestartButton", rect({0.5, 0.5}, {0.5, 0.5}, {360, 110}, {-220, -80}), "Rejouer",
                                   "#2E9E56",
                                   J::array({listener(self, "ObjectSwitch", "Hide"),
                                             listener("/Match", "GlobalGameManager", "RestartGame")})),
                        textButton("LevelsButton", rect({0.5, 0.5}, {0.5, 0.5}, {360, 110}, {220, -80}), "Niveaux",
                                   "#2563C9",
                                   J::array({listener(self, "ObjectSwitch", "Hide"),
                                             listener("/Match", "GlobalGameManager", "StopGame"),
                                             listener("/Canvas/LevelPanel", "ObjectSwitch", "Show")}))})}};
  };

  objects.push_back(J{{"name", "Canvas"},
                      {"components", J::array({J{{"type", "RectTransform"}},
                                               J{{"type", "Canvas"}, {"referenceResolution", J::array({1920, 1080})}}})},
                      {"children", J::array({std::move(hud), std::move(levelPanel), endPanel("WinPanel", "Bravo !", "#FFE45C"),
                                             endPanel("LosePanel", "Perdu !", "#FF8A7A")})}});
  return J{{"objects", std::move(objects)}};
}

// ---------------------------------------------------------------- choosing the layouts

// The candidate each level keeps, as `make_football --choose` picked it.
const int kChosen[32] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 7, 0, 0, 18, 1, 0, 1, 17, 1, 0, 1, 1, 0, 77, 1, 218, 7, 1, 5};

// How forgiving each page's levels are, in degrees of aim (the widest run of
// winning directions, swept a degree apart): wide while the
// game teaches, narrower page by page. A level that needs another shot than
// the straight one is never narrower than the fairness floor.
struct Band {
  float lo, hi;
};
constexpr Band kStraightBands[4] = {{14, 360}, {8, 16}, {5, 10}, {2.5f, 7}};
constexpr Band kOtherBands[4] = {{14, 360}, {4, 16}, {3, 10}, {2.5f, 7}};

std::string levelResource(int number) { return "Football/Levels/" + levelName(number); }

struct Verdict {
  bool kept = false;
  float tolerance = 0;
  int straightWins = 0;
  std::string why;
};

// Plays a candidate written as the level's file: kept when its straight
// shot wins in every orientation (a straight level) or in none (the others)
// and its tolerance lies in the page's band.
Verdict judge(int number) {
  engine::Resources::clearCache();
  auto level = engine::Resources::loadTemplate(levelResource(number));
  if (!level) throw std::runtime_error("cannot load " + levelResource(number) + " just written");
  const int page = (number - 1) / 8;
  const bool straight = kindOf(number) == Kind::Straight;
  const Band band = straight ? kStraightBands[page] : kOtherBands[page];
  football::AimOptions coarse;
  coarse.step = 1;
  coarse.lengths = {3.05f, 2.2f};
  Verdict v;
  v.tolerance = 1e9f;
  for (const football::Mirroring& m : football::allMirrorings()) {
    const football::Shot s = football::straightShot(*level, m, [&] {
      const football::PitchPieces p = football::pitchPieces(*level, m);
      int nearest = 0;
      for (size_t f = 1; f < p.players.size(); ++f)
        if (glm::length(p.players[f] - p.ball) < glm::length(p.players[static_cast<size_t>(nearest)] - p.ball))
          nearest = static_cast<int>(f);
      return nearest;
    }());
    v.straightWins += football::playShot(*level, m, s).goal;
  }
  if (straight ? v.straightWins != 4 : v.straightWins != 0) {
    v.why = "straight shot wins in " + std::to_string(v.straightWins) + "/4";
    return v;
  }
  // The orientations play alike but for the odd bounce: the level as
  // authored stands for them here (the measuring tool plays all four).
  v.tolerance = football::measureAim(*level, {1, 1}, coarse).widest.degrees();
  v.kept = v.tolerance >= band.lo && v.tolerance <= band.hi;
  if (!v.kept) v.why = "tolerance " + std::to_string(v.tolerance);
  return v;
}

// Tries the candidates of every level in turn and keeps the first the shot
// search accepts; prints the table of kept candidates for kChosen.
void chooseLayouts(const fs::path& assets, int first) {
  football::registerTypesForShotSearch();
  engine::setLogEcho(false);
  engine::Resources::setRoot(assets);
  writePictures(assets / "Football" / "Sprites");  // the levels name them
  std::string table;
  for (int n = 1; n <= 32; ++n) {
    int kept = -1;
    if (n < first) {
      // Kept as chosen before.
      kept = kChosen[n - 1];
      writeJson(assets / (levelResource(n) + ".json"), levelTemplate(n, candidateLayout(n, kept).value()));
    }
    for (int attempt = 0; attempt < 400 && kept < 0; ++attempt) {
      const std::optional<Layout> l = candidateLayout(n, attempt);
      if (!l) continue;
      writeJson(assets / (levelResource(n) + ".json"), levelTemplate(n, *l));
      const Verdict v = judge(n);
      std::fprintf(stderr, "level %d candidate %d: %s\n", n, attempt, v.kept ? "kept" : v.why.c_str());
      if (v.kept) {
        kept = attempt;
        std::printf("level %2d: candidate %d, tolerance %.1f°\n", n, attempt, v.tolerance);
        std::fflush(stdout);
      }
    }
    if (kept < 0) throw std::runtime_error("no candidate of level " + std::to_string(n) + " meets its rule");
    table += (n > 1 ? ", " : "") + std::to_string(kept);
  }
  std::printf("kChosen: {%s}\n", table.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const bool choose = (argc == 3 || argc == 4) && std::string(argv[1]) == "--choose";
  if (argc != 2 && !choose) {
    std::fprintf(stderr,
                 "usage: make_football ASSETS_DIR          writes the football content\n"
                 "       make_football --choose ASSETS_DIR [FIRST]\n"
                 "           plays candidate layouts to pick each level's (from level FIRST on; the levels\n"
                 "           before it keep their chosen candidates) and prints the table for kChosen\n");
    return 2;
  }
  try {
    const fs::path assets = argv[choose ? 2 : 1];
    const fs::path football = assets / "Football";
    constexpr int kLevels = 32;
    if (choose) {
      chooseLayouts(assets, argc == 4 ? std::atoi(argv[3]) : 1);
      return 0;
    }
    for (int n = 1; n <= kLevels; ++n) {
      const std::optional<Layout> l = candidateLayout(n, kChosen[n - 1]);
      if (!l)
        throw std::runtime_error("level " + std::to_string(n) + "'s chosen candidate does not fit the pitch; run make_football --choose");
      writeJson(football / "Levels" / (levelName(n) + ".json"), levelTemplate(n, *l));
    }
    writePresets(football, kLevels);
    writeTemplates(football);
    writePictures(football / "Sprites");
    writeSounds(football / "Sounds");
    writeJson(assets / "scenes" / "Football.json", footballScene(kLevels));
    std::printf("wrote %d football levels, 3 presets, templates, pictures, sounds and the scene under %s\n", kLevels,
                argv[1]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_football: %s\n", e.what());
    return 1;
  }
}
