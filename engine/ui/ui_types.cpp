/*
 * Fills the global type registry with the interface components, each under the name that a scene
 * file gives in its "type" entry. Call it before reading a scene that uses them, as the test
 * fixture does in its constructor.
 */
#include "engine/ui/ui_types.h"

#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/paged_scroll_view.h"
#include "engine/ui/pager_controls.h"
#include "engine/ui/perspective_view.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/toggle.h"

namespace engine {

// The strings belong to the scene file format, so changing one breaks the files that still use the
// old name.
void registerUiTypes() {
  auto& r = TypeRegistry::global();
  r.addComponent<RectTransform>("RectTransform");
  r.addComponent<Canvas>("Canvas");
  r.addComponent<RectMask>("RectMask");
  r.addComponent<Button>("Button");
  r.addComponent<Toggle>("Toggle");
  r.addComponent<ToggleGroup>("ToggleGroup");
  r.addComponent<VerticalLayout>("VerticalLayout");
  r.addComponent<HorizontalLayout>("HorizontalLayout");
  r.addComponent<GridLayout>("GridLayout");
  r.addComponent<LayoutElement>("LayoutElement");
  r.addComponent<ContentSizeFitter>("ContentSizeFitter");
  r.addComponent<ScrollView>("ScrollView");
  r.addComponent<PagedScrollView>("PagedScrollView");
  r.addComponent<PagerControls>("PagerControls");
  r.addComponent<PerspectiveView>("PerspectiveView");
}

}  // namespace engine
