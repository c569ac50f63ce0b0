// The facts page pictures: one badge per position, in the app's green.

#include <cmath>

#include "tools/cards/card_art.h"
#include "tools/support/shapes.h"

namespace cards {

namespace {

using tools::hex;
using tools::Pen;
using tools::Rgba;

using tools::kWhite;
const Rgba kGold = hex(0xF2C94C), kGreen = hex(0x125C34);

// drawBall works on the raster itself and not through the pen, so the centre and radius are
// converted from pen units first: at a scale of 0.5, a radius of 140 becomes 70 pixels.
void ball(Pen& pen, float cx, float cy, float r) {
  auto c = pen.map({cx, cy});
  drawBall(pen.raster(), c.first, c.second, r * pen.scale());
}

void glove(Pen& pen) {
  Rgba palm = hex(0xF77F00), cuff = kWhite;
  // The two middle fingers start 30 units higher. All four end below 380, where the palm begins,
  // and merge with it because the colour is the same.
  for (int i = 0; i < 4; ++i) pen.roundedRect(330 + i * 92.0f, 230 - (i == 1 || i == 2 ? 30 : 0), 80, 260, 40, palm);
  pen.roundedRect(320, 380, 370, 300, 90, palm);
  // The thumb turns about a point inside the palm, so it stays attached whatever the angle.
  pen.poly(tools::rotated(tools::roundedRect(200, 420, 220, 90, 45), 330, 470, -35), palm);
  pen.roundedRect(340, 660, 330, 120, 30, cuff);
  pen.rect(340, 700, 330, 22, hex(0x1E6FD9));
  pen.roundedRect(420, 470, 170, 120, 40, hex(0xFFB347));
}

void shield(Pen& pen) {
  tools::Points s = tools::cubic({500, 190}, {600, 250}, {720, 250}, {760, 240});
  tools::append(s, tools::cubic({760, 240}, {770, 560}, {650, 720}, {500, 810}));
  tools::append(s, tools::cubic({500, 810}, {350, 720}, {230, 560}, {240, 240}));
  tools::append(s, tools::cubic({240, 240}, {280, 250}, {400, 250}, {500, 190}));
  pen.poly(s, kGold);
  tools::Points inner;
  // Shrinks the outline towards (500, 500) to leave a gold rim: the top moves from 190 to about
  // 246 and the bottom from 810 to about 754.
  for (auto [x, y] : s) inner.emplace_back(500 + (x - 500) * 0.82f, 500 + (y - 500) * 0.82f);
  pen.poly(inner, kWhite);
  ball(pen, 500, 480, 140);
}

void passes(Pen& pen) {
  ball(pen, 500, 500, 150);
  pen.stroke(tools::ellipseArc(500, 500, 270, 270, 200, 330, 30), 40, kGold);
  pen.stroke(tools::ellipseArc(500, 500, 270, 270, 20, 150, 30), 40, kGold);
  for (float deg : {330.0f, 150.0f}) {
    float a = deg * 3.14159265f / 180;
    float x = 500 + std::cos(a) * 270, y = 500 + std::sin(a) * 270;
    // The head points down before it is turned. Turning it by its own angle on the circle lines it
    // up with the end of its arc, so the two arrows chase each other round the ball.
    tools::Points head = {{x - 70, y}, {x + 70, y}, {x, y + 85}};
    pen.poly(tools::rotated(head, x, y, deg), kGold);
  }
}

void goal(Pen& pen) {
  Rgba net{255, 255, 255, 150};
  // Eight steps of 67.5 span the 540 units from 230 to 770, and six of 66.7 the 400 from 300 to
  // 700. The frame and the ball follow, so that they lie in front of the net.
  for (int i = 0; i <= 8; ++i) pen.line(230 + i * 67.5f, 300, 230 + i * 67.5f, 700, 8, net);
  for (int i = 0; i <= 6; ++i) pen.line(230, 300 + i * 66.7f, 770, 300 + i * 66.7f, 8, net);
  pen.stroke({{210, 720}, {210, 280}, {790, 280}, {790, 720}}, 34, kWhite);
  ball(pen, 590, 590, 110);
}

}  // namespace

// The pen's scale maps the 1000-unit square onto the icon, so the drawings do not depend on
// kIconSize. The darker disc is 20 units larger and remains as a rim.
tools::Raster drawFactIcon(Position position) {
  tools::Raster r(kIconSize, kIconSize);
  Pen pen(r, kIconSize / 1000.0f);
  pen.circle(500, 500, 480, hex(0x0B3D22));
  pen.circle(500, 500, 460, kGreen);
  switch (position) {
    case Position::Goalkeeper: glove(pen); break;
    case Position::Defender: shield(pen); break;
    case Position::Midfielder: passes(pen); break;
    case Position::Forward: goal(pen); break;
  }
  return r;
}

}  // namespace cards
