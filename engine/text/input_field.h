#pragma once
// A one-line text entry. A click on it gives it the keyboard; typed text is
// appended, Backspace removes the last letter (a whole code point, so "é"
// goes at once), Return or a click anywhere else ends the edit.
//
// It shows its text through textLabel (as written, markup not read, with a
// caret "|" after it while editing) and shows placeholder only while the
// text is empty. The object needs a Graphic (a background image) for clicks
// to reach it.
//
// In a scene file:
//   "InputField": {"text": "", "textLabel": "/Canvas/Name/Text",
//                  "placeholder": "/Canvas/Name/Hint", "characterLimit": 12,
//                  "onValueChanged": [...], "onEndEdit": [...]}

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/reflect.h"
#include "engine/text/label.h"
#include "engine/ui/pointer.h"

namespace engine {

class InputField : public Component, public PointerClickHandler {
 public:
  std::string text;
  Ref<Label> placeholder;
  Ref<Label> textLabel;
  int characterLimit = 0;  // code points; 0 = no limit
  bool caret = true;       // show "|" after the text while editing
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  ~InputField() override;

  // The field being edited, if any: the window starts the system's text
  // input while there is one and stops it when there is none.
  static InputField* focused();
  bool isFocused() const { return focused() == this; }

  // Starts editing (ending another field's edit first).
  void focus();
  // Ends editing and raises onEndEdit with the text; nothing when not editing.
  void endEdit();
  // Sets the text without editing (cut to characterLimit); raises
  // onValueChanged when the text changes.
  void setText(const std::string& value);

  void onPointerClick(PointerEvent&) override { focus(); }
  void onEnable() override { refresh(); }
  void onStart() override { refresh(); }
  // Leaving the screen drops the keyboard without an end-of-edit event:
  // listeners may already be gone.
  void onDisable() override;
  void onFrame() override;

  static void describe(Describe<InputField>& d) {
    d.field("text", &InputField::text)
        .field("placeholder", &InputField::placeholder)
        .field("textLabel", &InputField::textLabel)
        .field("characterLimit", &InputField::characterLimit)
        .field("caret", &InputField::caret)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .method("setText", &InputField::setText)
        .method("focus", &InputField::focus)
        .method("endEdit", &InputField::endEdit);
  }

 private:
  // Shows the text (and caret) in the labels.
  void refresh();
  bool pressedElsewhere() const;
  std::string limited(std::string value) const;
};

}  // namespace engine
