/*
 * Connects canvases to a world: hooks lay out the interface and feed the pointer router, and later
 * handle Escape, while draw paints the canvases and hitTest finds the object under a point. All of
 * these work from rootCanvases, sorted from back to front, and lay it out before using any
 * rectangle. The shared State holds the installed world and the router.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/ui/back_button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/rect_mask.h"

namespace engine {

struct UiSystem::State {
  World* world = nullptr;
  PointerRouter router;

  explicit State(PointerRouter::HitTest hit) : router(std::move(hit)) {}
};

UiSystem::UiSystem() {
  // The router and the world's hook reach the state through weak pointers,
  // so a world that outlives this system calls a hook that does nothing.
  state_ = std::make_shared<State>(nullptr);
  std::weak_ptr<State> weak = state_;
  state_->router = PointerRouter([weak](Vec2 p) -> SceneObject* {
    auto s = weak.lock();
    if (!s || !s->world) return nullptr;
    return raycastUi(rootCanvases(*s->world), p);
  });
}

UiSystem::~UiSystem() = default;

World& UiSystem::world() const {
  if (state_->world) return *state_->world;
  return World::current();
}

void UiSystem::install(World& world) {
  if (state_->world == &world) {
    // Adding the hooks again would update the router twice in each pointer phase.
    logWarning("the interface system is already installed on this world; the second install is ignored");
    return;
  }
  if (state_->world) {
    logError("the interface system is already installed on another world; make one UiSystem per world");
    return;
  }
  state_->world = &world;
  std::weak_ptr<State> weak = state_;
  world.addHook(Phase::Pointer, [weak] {
    auto s = weak.lock();
    if (!s || !s->world) return;
    // Layout comes first, so the router tests the pointer against up-to-date rectangles.
    layoutNow(*s->world);
    s->router.update(s->world->input());
  });
  // After every frame step and routine, so a component that handles Escape
  // itself has taken it first.
  world.addHook(Phase::Animate, [weak] {
    auto s = weak.lock();
    if (s && s->world) pressBackButtonOnEscape(*s->world);
  });
}

std::vector<Canvas*> UiSystem::rootCanvases(World& world) {
  std::vector<Canvas*> out;
  for (auto* c : world.findObjectsOfType<Canvas>()) {
    if (!c->isActiveAndEnabled()) continue;
    // The search starts at the parent, so that a canvas does not find itself and count as nested.
    SceneObject* above = c->object().parent();
    if (above && above->getComponentInParent<Canvas>()) continue;  // drawn with the canvas above it
    out.push_back(c);
  }
  // Higher orders come later and are drawn on top; canvases of equal order keep the order in which
  // they were found.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void UiSystem::layoutNow(World& world) {
  for (auto* c : rootCanvases(world)) {
    // Positions first so groups see their rectangles' sizes, then the
    // groups, then positions again for everything a group resized.
    c->layout();
    runLayoutPass(c->object());
    c->layout();
  }
}

namespace {

// Draws an object's own graphics, then its children over them. The object's masks clip both, so
// they are popped only after the children; an inactive object hides its whole subtree.
void drawTree(SceneObject& o, Painter& painter) {
  if (!o.activeInHierarchy()) return;
  // Counts the clips really pushed, so the pops match even if a mask is switched off while
  // drawing.
  int clips = 0;
  for (auto* m : o.getComponents<RectMask>())
    if (m->isActiveAndEnabled()) {
      painter.pushClip(m->clipRect());
      ++clips;
    }
  for (auto& c : o.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || g->isDestroyed() || !g->isActiveAndEnabled()) continue;
    // A graphic that throws a standard exception is logged and skipped; the rest is still drawn
    // and the clips are still popped.
    try {
      g->draw(painter);
    } catch (const std::exception& e) {
      logError("drawing {} failed: {}", static_cast<Component*>(g)->description(), e.what());
    }
  }
  for (auto& ch : o.children()) drawTree(*ch, painter);
  for (int i = 0; i < clips; ++i) painter.popClip();
}

}  // namespace

void UiSystem::draw(Painter& painter) {
  World& w = world();
  // Laid out again, since components may have moved or resized things after the pointer phase.
  layoutNow(w);
  for (auto* c : rootCanvases(w)) drawTree(c->object(), painter);
}

SceneObject* UiSystem::hitTest(Vec2 screenPoint) {
  World& w = world();
  layoutNow(w);
  return raycastUi(rootCanvases(w), screenPoint);
}

float UiSystem::dragThreshold() const { return state_->router.dragThreshold; }
// A negative threshold becomes 0: -5 is stored as 0.
void UiSystem::setDragThreshold(float pixels) { state_->router.dragThreshold = std::max(0.0f, pixels); }
SceneObject* UiSystem::pressedObject() const { return state_->router.pressed(); }
bool UiSystem::isDragging() const { return state_->router.dragging(); }

}  // namespace engine
