#pragma once
// Tabs: Show(n) slides the shown layout out and layout n in, turns the tab
// captions' colours and moves the underline under the chosen caption. A
// switch blocks further switches until it has played; the shown number
// changes only when it ends.
//
// In a scene file:
//   "SwitchLayouts": {"layouts": [{"LayoutTransform": "/Canvas/Tabs/Players", "Text": "/Canvas/Tabs/Bar/Players"},
//                                 {"LayoutTransform": "/Canvas/Tabs/Recipes", "Text": "/Canvas/Tabs/Bar/Recipes"}],
//                     "line": "/Canvas/Tabs/Bar/Players/Line",
//                     "selected": "#1E2A78", "unselected": "#8C8C8C", "duration": 0.3}
// with each tab button's onClick bound to "Show" and its layout number.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/tween/tween.h"

namespace engine {
class Label;
class RectTransform;
}  // namespace engine

class SwitchLayouts : public engine::Component {
 public:
  // One tab: its layout's rectangle and its caption.
  struct Layout {
    engine::Ref<engine::RectTransform> LayoutTransform;
    engine::Ref<engine::Label> Text;

    void SetActive(bool active) const;
    void SetLocalPositionX(float x) const;
    void SetPivotX(float x) const;

    static void describe(engine::Describe<Layout>& d);
  };

  // Where the underline settles under its caption.
  static constexpr engine::Vec2 kLineOffset{-8.4f, -3.67f};

  std::vector<Layout> layouts;
  engine::Ref<engine::RectTransform> line;
  engine::Color32 selected;
  engine::Color32 unselected;
  float duration = 0.3f;

  void Show(int numOfLayuot);

  // The layout shown (the one a running switch leaves until it ends).
  int currentNumber() const { return _currentNumber; }
  // The last switch (an empty handle before the first).
  const engine::Sequence& sequence() const { return _sequence; }

  static void describe(engine::Describe<SwitchLayouts>& d);

 private:
  // Why layout `n` cannot take part in a switch, or empty when it can.
  std::string problemWith(int n) const;

  int _currentNumber = 0;
  engine::Sequence _sequence;
};
