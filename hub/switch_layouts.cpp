/*
 * Switches between tab pages by sliding the shown one out and the chosen one in, while the
 * captions change colour and a line moves to the new caption. Show checks both layouts and the
 * line, places the pages through their pivots, then hands them to one sequence whose last steps
 * switch the old page off and record the new number. Until that sequence ends, further calls are
 * ignored.
 */
#include "hub/switch_layouts.h"

#include <string>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "hub/rect_moves.h"

void SwitchLayouts::Layout::describe(engine::Describe<Layout>& d) {
  d.field("LayoutTransform", &Layout::LayoutTransform).field("Text", &Layout::Text);
}

void SwitchLayouts::Layout::SetActive(bool active) const { LayoutTransform->object().setActive(active); }

void SwitchLayouts::Layout::SetLocalPositionX(float x) const { hub::setLocalPositionX(*LayoutTransform, x); }

void SwitchLayouts::Layout::SetPivotX(float x) const { hub::setPivotX(*LayoutTransform, x); }

void SwitchLayouts::describe(engine::Describe<SwitchLayouts>& d) {
  d.field("layouts", &SwitchLayouts::layouts)
      .field("line", &SwitchLayouts::line)
      .field("selected", &SwitchLayouts::selected)
      .field("unselected", &SwitchLayouts::unselected)
      .field("duration", &SwitchLayouts::duration)
      .method("Show", &SwitchLayouts::Show);
}

std::string SwitchLayouts::problemWith(int n) const {
  if (n < 0 || n >= static_cast<int>(layouts.size()))
    return "there is no layout " + std::to_string(n) + " (\"layouts\" has " + std::to_string(layouts.size()) + ")";
  const Layout& l = layouts[static_cast<size_t>(n)];
  if (!l.LayoutTransform) return "layout " + std::to_string(n) + " has no live \"LayoutTransform\"";
  if (!l.Text) return "layout " + std::to_string(n) + " has no live \"Text\"";
  return {};
}

void SwitchLayouts::Show(int numOfLayuot) {
  if (numOfLayuot == _currentNumber || (_sequence && _sequence.isPlaying())) return;
  // Everything is checked first, so a faulty tab changes nothing.
  std::string problem = problemWith(_currentNumber);
  if (problem.empty()) problem = problemWith(numOfLayuot);
  if (problem.empty() && !line) problem = "the field \"line\" is not set or was destroyed";
  if (!problem.empty()) {
    engine::logError("{}: cannot show layout {}: {}", description(), numOfLayuot, problem);
    return;
  }

  const int cur = _currentNumber;
  const int next = numOfLayuot;
  const bool forward = cur < next;
  const Layout& leaving = layouts[static_cast<size_t>(cur)];
  const Layout& entering = layouts[static_cast<size_t>(next)];

  // The sequence belongs to this component: its steps end with it.
  _sequence = engine::tween::sequence();
  _sequence.linkTo(*this);

  // A stretched page stays in place here, but its local x shifts. Going forward, pivot 1.5 puts
  // local x 0 one page width to the left, so the tween to 0 slides it out that way.
  leaving.SetPivotX(forward ? 1.5f : -0.5f);
  entering.SetPivotX(forward ? -0.5f : 1.5f);
  // With pivot -0.5, local x 0 is one width to the right. Going back to 0.5 keeps the page there
  // while local x 0 comes to mean centred, so the order of these calls matters.
  entering.SetLocalPositionX(0);
  entering.SetPivotX(0.5f);
  entering.SetActive(true);

  // Inserting at 0 runs both moves together. The old page must be switched off before
  // _currentNumber changes, since its callback finds it by that number.
  _sequence.append(engine::tween::localMoveX(leaving.LayoutTransform->object(), 0, duration))
      .insert(0, engine::tween::localMoveX(entering.LayoutTransform->object(), 0, duration))
      .appendCallback([this] {
        // The layout still shown until this step: the one that left.
        if (problemWith(_currentNumber).empty()) layouts[static_cast<size_t>(_currentNumber)].SetActive(false);
      })
      .appendCallback([this, next] { _currentNumber = next; });

  engine::tween::color(*leaving.Text, unselected.toColor(), duration);
  engine::tween::color(*entering.Text, selected.toColor(), duration);

  // An anchored position is relative to the parent, so the line joins the new caption before it
  // moves.
  line->object().setParent(&entering.Text->object(), true);
  engine::tween::anchoredPosition(*line, kLineOffset, duration);
}
