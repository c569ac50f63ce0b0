/*
 * Drives text entry from each frame's input, with gFocused deciding which field takes the keys.
 * The focused field appends typed text, then handles Backspace, then checks whether the edit ends.
 * The labels are refreshed before listeners are told, so a listener finds them up to date.
 */
#include "engine/text/input_field.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/text/utf8.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

InputField* gFocused = nullptr;

// Typed text without control characters (a pasted line break, a tab).
std::string printable(std::string_view typed) {
  std::string out;
  for (char c : typed) {
    auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, which keeps multi-byte UTF-8 letters whole: "é" is C3 A9 and both
    // bytes stay.
    if (u >= 0x20 && u != 0x7F) out += c;
  }
  return out;
}

}  // namespace

InputField::~InputField() {
  if (gFocused == this) gFocused = nullptr;
}

InputField* InputField::focused() { return gFocused; }

void InputField::focus() {
  if (gFocused == this || !isActiveAndEnabled()) return;
  if (gFocused) gFocused->endEdit();
  gFocused = this;
  refresh();
}

void InputField::endEdit() {
  if (gFocused != this) return;
  // Cleared before refresh() so the caret goes, and before the event so a listener calling
  // endEdit() again returns at once.
  gFocused = nullptr;
  refresh();
  onEndEdit.invoke(text);
}

void InputField::onDisable() {
  if (gFocused != this) return;
  gFocused = nullptr;
  // Only the caret goes: other components may be shutting down too.
  if (Label* l = textLabel.get()) l->setText(text);
}

std::string InputField::limited(std::string value) const {
  if (characterLimit > 0) value = std::string(utf8::firstCodePoints(value, static_cast<size_t>(characterLimit)));
  return value;
}

void InputField::setText(const std::string& value) {
  std::string v = limited(value);
  // Compared after the cut, so a value that differs only beyond the limit raises no event.
  if (v == text) return;
  text = std::move(v);
  refresh();
  onValueChanged.invoke(text);
}

void InputField::refresh() {
  if (Label* l = textLabel.get()) {
    l->richText = false;  // typed "<b>" is text, not markup
    l->setText(isFocused() && caret ? text + "|" : text);
  }
  if (Label* p = placeholder.get()) p->setEnabled(text.empty());
}

bool InputField::pressedElsewhere() const {
  auto* rt = object().getComponent<RectTransform>();
  if (!rt) return false;
  const Input& in = World::current().input();
  if (in.mouseButtonDown(0) && !rt->containsScreenPoint(in.mousePosition())) return true;
  for (auto& t : in.touches())
    if (t.phase == TouchPhase::Began && !rt->containsScreenPoint(t.position)) return true;
  return false;
}

void InputField::onFrame() {
  if (!isFocused()) {
    // Code may have changed the text field directly.
    if (Label* l = textLabel.get(); l && l->text != text) refresh();
    return;
  }
  const Input& in = World::current().input();
  std::string typed = printable(in.typedText());
  if (!typed.empty()) {
    // The limit applies to the joined text: with a limit of 3, "Él" plus "oïse" becomes "Élo".
    // Once full, next equals text and nothing is raised.
    std::string next = limited(text + typed);
    if (next != text) {
      text = std::move(next);
      refresh();
      onValueChanged.invoke(text);
    }
  }
  if (in.keyDown("Backspace") && utf8::popLastCodePoint(text)) {
    refresh();
    onValueChanged.invoke(text);
  }
  if (!isFocused()) return;  // a listener ended the edit
  if (in.keyDown("Return") || in.keyDown("Keypad Enter") || pressedElsewhere()) {
    endEdit();
    return;
  }
  // Picks up a text or caret flag that code changed directly during the edit.
  if (Label* l = textLabel.get(); l && l->text != (caret ? text + "|" : text)) refresh();
}

}  // namespace engine
