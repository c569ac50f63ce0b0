/*
 * Turns an Escape press into a click on the back button the user could reach now. A walk down the
 * active tree of each root canvas gathers interactable buttons with a matching name. The list is
 * then tried from its end, and a candidate wins only if a raycast at its centre leads back to it.
 */
#include "engine/ui/back_button.h"

#include <array>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

bool isBackButtonName(std::string_view name) {
  constexpr std::array<std::string_view, 5> names = {"BackButton", "Close", "CloseButton", "OkButton", "LevelsButton"};
  for (auto n : names)
    if (name == n) return true;
  return false;
}

namespace {

// The nearest button at or above the object a pointer would hit.
Button* buttonAt(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->parent())
    if (auto* b = o->getComponent<Button>()) return b;
  return nullptr;
}

// Parents are added before children and earlier siblings before later ones; the backward search
// relies on this order. An inactive object ends the walk for its whole subtree.
void collect(SceneObject& o, std::vector<Button*>& out) {
  if (!o.activeInHierarchy()) return;
  if (isBackButtonName(o.name()))
    if (auto* b = o.getComponent<Button>(); b && b->isInteractable()) out.push_back(b);
  for (auto& ch : o.children()) collect(*ch, out);
}

}  // namespace

Button* topmostBackButton(World& world) {
  UiSystem::layoutNow(world);
  auto canvases = UiSystem::rootCanvases(world);
  std::vector<Button*> candidates;
  for (auto* c : canvases) collect(c->object(), candidates);
  const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  // Drawing order: the last one a pointer reaches is on top.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    auto* rt = (*it)->object().getComponent<RectTransform>();
    if (!rt) continue;
    Vec2 centre = rt->screenRect().center();
    // The hit may be a caption inside the button, so buttonAt climbs to the nearest Button before
    // comparing.
    if (screen.contains(centre) && buttonAt(raycastUi(canvases, centre)) == *it) return *it;
  }
  return nullptr;
}

bool pressBackButtonOnEscape(World& world) {
  if (!world.input().keyDown("Escape")) return false;
  Button* b = topmostBackButton(world);
  // The key is used up only once there is a button to press.
  if (!b || !world.input().useKeyDown("Escape")) return false;
  b->onClick.invoke();
  return true;
}

}  // namespace engine
