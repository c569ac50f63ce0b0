/*
 * Cuts a picture into pieces and runs the play on them: scattering, picking, dragging, snapping,
 * hints and saved progress. Prepare has to succeed first; it fills vectors that share one piece
 * index, counted row by row from the top left. A picked piece's group number goes to BringToFront
 * and MoveGroup, and Drop then snaps that group home or onto a neighbour. A group is just a number
 * shared in groups_, and placed pieces are left out of picking and group lists whatever their
 * number. Piece positions are local to the board.
 */
#include "jigsaw/puzzle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/render/sprite_view.h"

namespace {

constexpr float kRimShare = 1.0f / 45.0f;  // rim width per cell width

// The loose pieces' rim: a dark line that parts neighbours until they are home.
std::shared_ptr<engine::Texture> rimTexture(const jigsaw::Mask& rim) {
  std::vector<std::uint8_t> rgba(rim.coverage.size() * 4);
  for (size_t i = 0; i < rim.coverage.size(); ++i) {
    rgba[i * 4 + 0] = 28;
    rgba[i * 4 + 1] = 24;
    rgba[i * 4 + 2] = 20;
    // Three quarters of the coverage keeps the line translucent: full coverage gives 255 * 3 / 4 =
    // 191.
    rgba[i * 4 + 3] = static_cast<std::uint8_t>(rim.coverage[i] * 3 / 4);
  }
  return std::make_shared<engine::Texture>(rim.width, rim.height, std::move(rgba));
}

// A mask grown by one pixel: at home, pieces overlap their neighbours by
// that pixel of the same picture, so no soft edge shows between them.
jigsaw::Mask grown(const jigsaw::Mask& m) {
  // Reads come from `m` and writes go to the copy; growing in place would feed grown pixels back
  // in and smear them along the scan.
  jigsaw::Mask out = m;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      std::uint8_t v = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          // The largest value in the 3x3 block wins, so a clear pixel beside a fully covered one
          // becomes 255. Positions beyond the mask are skipped.
          if (xx >= 0 && yy >= 0 && xx < m.width && yy < m.height) v = std::max(v, m.at(xx, yy));
        }
      out.coverage[static_cast<size_t>(y) * static_cast<size_t>(m.width) + static_cast<size_t>(x)] = v;
    }
  return out;
}

}  // namespace

void PuzzleController::describe(engine::Describe<PuzzleController>& d) {
  // The names are the keys used in template files, so renaming one breaks the templates that set
  // it. Prepare divides by columns, rows and cellSize, whose ranges start above zero.
  d.field("picture", &PuzzleController::picture)
      .field("columns", &PuzzleController::columns)
      .range(1, 16)
      .field("rows", &PuzzleController::rows)
      .range(1, 16)
      .field("cellSize", &PuzzleController::cellSize)
      .range(0.05, 100)
      .field("snapTolerance", &PuzzleController::snapTolerance)
      .range(0, 100)
      .field("scatterArea", &PuzzleController::scatterArea)
      .range(0, 1000)
      .field("seed", &PuzzleController::seed)
      .field("looseLook", &PuzzleController::looseLook)
      .field("assembledLook", &PuzzleController::assembledLook)
      .method("Prepare", &PuzzleController::Prepare);
}

void PuzzleController::onCreate() { Prepare(); }

bool PuzzleController::Prepare() {
  if (prepared_) return true;
  const engine::Sprite* sprite = picture.get();
  if (!sprite || !sprite->texture()) {
    engine::logError("PuzzleController on {}: no picture is set; give the board a picture in its template", object().path());
    return false;
  }
  const engine::Texture& texture = *sprite->texture();
  const engine::Rect r = sprite->rect();
  // Whole pixels per cell; a remainder at the right and bottom belongs to no cell. A picture 1000
  // pixels wide in 3 columns gives 333 per cell and leaves 1 over.
  const int cellW = static_cast<int>(r.width) / columns, cellH = static_cast<int>(r.height) / rows;
  if (cellW < 8 || cellH < 8) {
    engine::logError("PuzzleController on {}: the picture {} ({}x{} pixels) is too small for {}x{} pieces; use a larger picture or fewer pieces",
                     object().path(), picture.path, r.width, r.height, columns, rows);
    return false;
  }
  // Set after the checks, so a failed call can be repeated once a fitting picture is there.
  prepared_ = true;
  const int pad = jigsaw::padding(cellW, cellH);
  const int maskW = cellW + 2 * pad, maskH = cellH + 2 * pad;
  // The cell's width fixes the scale and its height follows from the pixels: 160x120 pixel cells
  // with cellSize 1.6 give 100 pixels per unit and a cell of 1.6 x 1.2 units.
  pixelsPerUnit_ = static_cast<float>(cellW) / cellSize;
  cellWorld_ = {cellSize, static_cast<float>(cellH) / pixelsPerUnit_};
  const std::vector<jigsaw::PieceSides> sides = jigsaw::cutGrid(columns, rows, static_cast<std::uint32_t>(seed));
  const std::vector<std::uint8_t>& src = texture.pixels();
  // The sprite's rect counts y from the bottom while pixel rows run from the top. In a texture 512
  // high, a rect with y 100 and height 300 starts at row 512 - 400 = 112.
  const int left = static_cast<int>(r.x), top = texture.height() - static_cast<int>(r.y + r.height);
  // A cell 100 pixels wide gets 100 / 45 = 2.2, rounded to 2; small cells still get 1.
  const int rimWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(cellW) * kRimShare)));
  const int count = columns * rows;
  pieces_.reserve(static_cast<size_t>(count));
  masks_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int c = i % columns, row = i / columns;
    jigsaw::Mask mask = jigsaw::rasterize(jigsaw::outline(sides[static_cast<size_t>(i)], cellW, cellH), maskW, maskH);
    // The picture of the cell and its tabs through a mask.
    auto cut = [&](const jigsaw::Mask& through) {
      std::vector<std::uint8_t> rgba(static_cast<size_t>(maskW) * static_cast<size_t>(maskH) * 4, 0);
      for (int y = 0; y < maskH; ++y) {
        const int py = top + row * cellH - pad + y;
        // Padding around border pieces can reach past the texture; those pixels keep their zero
        // fill and stay transparent.
        if (py < 0 || py >= texture.height()) continue;
        for (int x = 0; x < maskW; ++x) {
          // Colour even where the mask is clear: a filtered edge then blends
          // towards the picture, not towards black.
          const std::uint8_t cover = through.at(x, y);
          const int px = left + c * cellW - pad + x;
          if (px < 0 || px >= texture.width()) continue;
          const size_t from = (static_cast<size_t>(py) * static_cast<size_t>(texture.width()) + static_cast<size_t>(px)) * 4;
          const size_t to = (static_cast<size_t>(y) * static_cast<size_t>(maskW) + static_cast<size_t>(x)) * 4;
          rgba[to] = src[from];
          rgba[to + 1] = src[from + 1];
          rgba[to + 2] = src[from + 2];
          // The picture's own alpha is scaled by the mask, so transparent parts of the picture
          // stay transparent inside a piece.
          rgba[to + 3] = static_cast<std::uint8_t>(src[from + 3] * cover / 255);
        }
      }
      return std::make_shared<engine::Texture>(maskW, maskH, std::move(rgba));
    };
    const engine::Rect whole{0, 0, static_cast<float>(maskW), static_cast<float>(maskH)};
    auto looseSprite = std::make_shared<engine::Sprite>(cut(mask), whole, engine::Vec2{0.5f, 0.5f}, pixelsPerUnit_);
    auto homeSprite = std::make_shared<engine::Sprite>(cut(grown(mask)), whole, engine::Vec2{0.5f, 0.5f}, pixelsPerUnit_);
    engine::SceneObject& o = engine::SceneObject::create("Piece_" + std::to_string(i + 1), &object());
    // The grid is centred on the board: with 4 columns and 3 rows, piece 0 sits 1.5 cells left and
    // 1 cell up. This must come before the PuzzlePiece is made, which takes the object's current
    // local position as its home.
    o.setLocalPosition({(static_cast<float>(c) + 0.5f - static_cast<float>(columns) / 2) * cellWorld_.x,
                        (static_cast<float>(rows) / 2 - static_cast<float>(row) - 0.5f) * cellWorld_.y, 0});
    auto* view = o.addComponent<engine::SpriteView>();
    view->setSprite(looseSprite);
    view->color = looseLook;
    // The rim has to be the piece's first child: setOrder, looseLookOf and PuzzlePiece::Assemble
    // all reach it as child 0.
    engine::SceneObject& rimObject = engine::SceneObject::create("Rim", &o);
    auto* rimView = rimObject.addComponent<engine::SpriteView>();
    rimView->setSprite(std::make_shared<engine::Sprite>(rimTexture(jigsaw::rim(mask, rimWidth)), whole, engine::Vec2{0.5f, 0.5f},
                                                        pixelsPerUnit_));
    // Held by pointer, so a piece keeps its address while a Move routine works on it.
    pieces_.push_back(std::make_unique<PuzzlePiece>(o, jigsaw::PieceMaterial{assembledLook, homeSprite}));
    looseSprites_.push_back(std::move(looseSprite));
    masks_.push_back(std::move(mask));
  }
  placed_.assign(static_cast<size_t>(count), false);
  groups_.resize(static_cast<size_t>(count));
  order_.assign(static_cast<size_t>(count), 0);
  // Each piece starts as a group of its own. Orders begin at 1, which leaves 0 for placed pieces,
  // below the loose ones.
  for (int i = 0; i < count; ++i) {
    groups_[static_cast<size_t>(i)] = i;
    setOrder(i, ++topOrder_);
  }
  return true;
}

int PuzzleController::placedCount() const {
  return static_cast<int>(std::count(placed_.begin(), placed_.end(), true));
}

// Placed pieces keep their old group number, so they have to be filtered out here; otherwise
// moving a group would drag them from home.
std::vector<int> PuzzleController::groupMembers(int group) const {
  std::vector<int> out;
  for (int i = 0; i < pieceCount(); ++i)
    if (!placed_[static_cast<size_t>(i)] && groups_[static_cast<size_t>(i)] == group) out.push_back(i);
  return out;
}

engine::Vec2 PuzzleController::localOf(int i) const {
  const engine::Vec3 p = pieces_.at(static_cast<size_t>(i))->transform->localPosition();
  return {p.x, p.y};
}

void PuzzleController::setLocal(int i, engine::Vec2 p) {
  engine::SceneObject& o = *pieces_.at(static_cast<size_t>(i))->transform;
  // Keeps the object's own z; dragging and snapping work in the plane.
  o.setLocalPosition({p.x, p.y, o.localPosition().z});
}

void PuzzleController::setOrder(int i, int order) {
  order_[static_cast<size_t>(i)] = order;
  engine::SceneObject& o = *pieces_[static_cast<size_t>(i)]->transform;
  // Picture and rim share one order, so a piece raised over another takes its rim along.
  if (auto* view = o.getComponent<engine::SpriteView>()) view->sortingOrder = order;
  if (o.childCount() > 0)
    if (auto* rimView = o.child(0).getComponent<engine::SpriteView>()) rimView->sortingOrder = order;
}

// Undoes what PuzzlePiece::Assemble does: the rim shows again, and the tint and the ungrown
// picture return.
void PuzzleController::looseLookOf(int i) {
  engine::SceneObject& o = *pieces_[static_cast<size_t>(i)]->transform;
  if (o.childCount() > 0) o.child(0).setActive(true);
  if (auto* view = o.getComponent<engine::SpriteView>()) {
    view->color = looseLook;
    view->setSprite(looseSprites_[static_cast<size_t>(i)]);
  }
}

void PuzzleController::Scatter(std::uint32_t draw) {
  std::mt19937 rng(static_cast<std::uint32_t>(seed) * 2654435761u + draw);
  // Dropping 8 of the 32 bits leaves 24, which a float holds exactly, so the result stays in 0 up
  // to but not including 1.
  auto unit = [&rng] { return static_cast<float>(rng() >> 8) / 16777216.0f; };
  // Twice the snap tolerance keeps a scattered piece from snapping home where it lands. With
  // tolerance 0.35 and a cell 1.6 wide, the larger value is half the cell, 0.8.
  const float keepAway = std::max(snapTolerance * 2, cellWorld_.x * 0.5f);
  for (int i = 0; i < pieceCount(); ++i) {
    placed_[static_cast<size_t>(i)] = false;
    groups_[static_cast<size_t>(i)] = i;
    looseLookOf(i);
    const engine::Vec2 home{homeOf(i).x, homeOf(i).y};
    // Starting at home makes the distance zero, so the loop below draws at least once.
    engine::Vec2 p = home;
    for (int attempt = 0; attempt < 16 && glm::distance(p, home) < keepAway; ++attempt)
      p = {(unit() * 2 - 1) * scatterArea.x, (unit() * 2 - 1) * scatterArea.y};
    // After 16 draws too close to home, as happens with a tiny scatter area, the piece is put just
    // to the right of home instead.
    if (glm::distance(p, home) < keepAway) p = home + engine::Vec2{keepAway, 0};
    setLocal(i, p);
  }
  std::vector<int> shuffled(static_cast<size_t>(pieceCount()));
  for (int i = 0; i < pieceCount(); ++i) shuffled[static_cast<size_t>(i)] = i;
  // Without the shuffle the stacking would give away the numbering, with later pieces always on
  // top.
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  for (int i : shuffled) setOrder(i, ++topOrder_);
}

std::optional<int> PuzzleController::PieceAt(engine::Vec2 world) const {
  std::optional<int> best;
  for (int i = 0; i < pieceCount(); ++i) {
    if (placed_[static_cast<size_t>(i)]) continue;
    // Comparing orders first spares the matrix and mask work for pieces lying under the best hit
    // so far.
    if (best && order_[static_cast<size_t>(i)] < order_[static_cast<size_t>(*best)]) continue;
    const engine::SceneObject& o = *pieces_[static_cast<size_t>(i)]->transform;
    const engine::Vec3 local = engine::Vec3(o.worldToLocal() * engine::Vec4(world, o.position().z, 1));
    const jigsaw::Mask& m = masks_[static_cast<size_t>(i)];
    // The object's origin is the mask's centre. For a mask 164 wide at 100 pixels per unit, local
    // x 0.5 gives 50 + 82 = 132. Flooring matters left of the mask: -0.5 must become -1, where
    // truncation would give column 0.
    const int x = static_cast<int>(std::floor(local.x * pixelsPerUnit_ + static_cast<float>(m.width) / 2));
    const int y = static_cast<int>(std::floor(static_cast<float>(m.height) / 2 - local.y * pixelsPerUnit_));
    // Under half coverage counts as a miss, so a point in a blank or in the padding falls through
    // to the piece below.
    if (x < 0 || y < 0 || x >= m.width || y >= m.height || m.at(x, y) < 128) continue;
    best = i;
  }
  return best;
}

void PuzzleController::MoveGroup(int group, engine::Vec2 worldDelta) {
  const engine::Vec3 scale = object().lossyScale();
  // Positions are stored in the board's space, so a world offset is divided by the board's scale:
  // at scale 2, a drag of 1 unit moves pieces by 0.5. A zero scale counts as 1 to avoid dividing
  // by zero.
  const engine::Vec2 local{worldDelta.x / (scale.x == 0 ? 1 : scale.x), worldDelta.y / (scale.y == 0 ? 1 : scale.y)};
  for (int m : groupMembers(group)) setLocal(m, localOf(m) + local);
}

void PuzzleController::BringToFront(int group) {
  // Each member gets a fresh order above all earlier ones. MoveGroup changes positions and leaves
  // the order alone.
  for (int m : groupMembers(group)) setOrder(m, ++topOrder_);
}

void PuzzleController::merge(int into, int from) {
  for (int& g : groups_)
    if (g == from) g = into;
}

// The group number is left as it is; the placed flag alone takes the piece out of play.
void PuzzleController::Place(int i) {
  const engine::Vec3 home = homeOf(i);
  setLocal(i, {home.x, home.y});
  placed_[static_cast<size_t>(i)] = true;
  setOrder(i, 0);
  pieces_[static_cast<size_t>(i)]->Assemble();
}

bool PuzzleController::Drop(int i) {
  int group = groupOf(i);
  bool snapped = false;
  // Repeats after every join, since the shifted and enlarged group may now lie near home or touch
  // further neighbours. Each join leaves one group fewer, so the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    const std::vector<int> members = groupMembers(group);
    for (int m : members) {
      const engine::Vec3 home = homeOf(m);
      if (glm::distance(localOf(m), engine::Vec2{home.x, home.y}) < snapTolerance) {
        // Near home, the whole group goes home: its pieces already sit as in the picture.
        for (int each : members) Place(each);
        return true;
      }
    }
    for (int m : members) {
      const int c = column(m), r = row(m);
      const int neighbours[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
      for (const auto& n : neighbours) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= columns || n[1] >= rows) continue;
        const int other = n[1] * columns + n[0];
        if (placed_[static_cast<size_t>(other)] || groupOf(other) == group) continue;
        const engine::Vec3 step = homeOf(other) - homeOf(m);
        // Where the neighbour would lie if it were joined to m. With m at x 2.0 and cells 1.6
        // wide, the right neighbour is expected at 3.6; lying at 3.7 it is 0.1 off, within a
        // tolerance of 0.35.
        const engine::Vec2 expected = localOf(m) + engine::Vec2{step.x, step.y};
        if (glm::distance(localOf(other), expected) >= snapTolerance) continue;
        const engine::Vec2 shift = localOf(other) - expected;
        // The dropped group moves onto the neighbour, whose own group stays put.
        for (int each : members) setLocal(each, localOf(each) + shift);
        // The neighbour's number survives, so `group` has to follow it. `members` is now out of
        // date, hence the breaks back to the outer loop.
        merge(groupOf(other), group);
        group = groupOf(other);
        snapped = changed = true;
        break;
      }
      if (changed) break;
    }
  }
  return snapped;
}

// Takes the lowest-numbered loose piece. Its new group number, pieceCount() + i, lies above those
// Scatter hands out.
int PuzzleController::ReturnOnePiece() {
  for (int i = 0; i < pieceCount(); ++i) {
    if (placed_[static_cast<size_t>(i)]) continue;
    // Out of its group: the others stay where they lie.
    groups_[static_cast<size_t>(i)] = pieceCount() + i;
    // Marked before the glide starts, so the piece can't be picked or dragged on its way, and
    // placedCount counts it at once.
    placed_[static_cast<size_t>(i)] = true;
    setOrder(i, ++topOrder_);
    PuzzlePiece& p = *pieces_[static_cast<size_t>(i)];
    // Home is a local position, hence the local-space flag. Move ends by calling Assemble because
    // its target is home.
    startRoutine(p.Move(p.startPosition, true, 0.12f));
    return i;
  }
  return -1;
}

// Hints and timer are not the controller's to know and keep their defaults.
jigsaw::BoardProgress PuzzleController::Progress() const {
  jigsaw::BoardProgress p;
  p.placed = placed_;
  p.groups = groups_;
  for (int i = 0; i < pieceCount(); ++i) p.positions.push_back(localOf(i));
  return p;
}

bool PuzzleController::Restore(const jigsaw::BoardProgress& progress) {
  const size_t n = static_cast<size_t>(pieceCount());
  if (n == 0 || progress.placed.size() != n || progress.positions.size() != n || progress.groups.size() != n) return false;
  // Everything is checked before the first change. Group numbers have no upper limit here, because
  // ReturnOnePiece gives out numbers from pieceCount() upwards.
  for (size_t i = 0; i < n; ++i)
    if (progress.groups[i] < 0 || !std::isfinite(progress.positions[i].x) || !std::isfinite(progress.positions[i].y)) return false;
  // Resets flags, looks and drawing order; the random positions are overwritten below. It has to
  // run before Place, whose flags it would clear.
  Scatter(0);
  for (int i = 0; i < pieceCount(); ++i) {
    groups_[static_cast<size_t>(i)] = progress.groups[static_cast<size_t>(i)];
    if (progress.placed[static_cast<size_t>(i)]) {
      Place(i);
    } else {
      // A piece saved far away would be out of reach: it comes back to the edge of the scatter area.
      const engine::Vec2 reach = scatterArea + cellWorld_;
      setLocal(i, glm::clamp(progress.positions[static_cast<size_t>(i)], -reach, reach));
    }
  }
  return true;
}
