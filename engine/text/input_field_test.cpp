/*
 * Exercises the text field through simulated typing, keys and clicks, running frames after each so
 * that onFrame() sees the input. The fixture builds a field with its labels and records both of
 * its events in changes and ends, which the tests compare with the text and the focus. Focus is
 * static and shared by the fields, so several tests check it as well.
 */
#include "engine/text/input_field.h"

#include <gtest/gtest.h>

#include "engine/text/text_types.h"
#include "engine/ui/ui_test_support.h"

namespace engine {
namespace {

using ui_test::Box;
using ui_test::TestRect;

// A 400 x 80 field at the screen's centre, with its text and placeholder
// labels as children and a background that takes clicks.
class InputFieldTest : public ui_test::UiTest {
 protected:
  InputFieldTest() {
    registerTextTypes();
    setLogEcho(false);
  }
  ~InputFieldTest() override { setLogEcho(true); }

  // Fields made in one test write to the same changes and ends, so the order of events across
  // fields can be checked, but not which field raised them.
  InputField& field(const std::string& name = "Name", Vec2 position = {0, 0}) {
    TestRect& bg = panel(name, nullptr, Box{{400, 80}, position});
    auto* f = bg.object().addComponent<InputField>();
    f->textLabel = rect("Text", &bg.object(), Box{{380, 60}}).object().addComponent<Label>();
    f->placeholder = rect("Hint", &bg.object(), Box{{380, 60}}).object().addComponent<Label>();
    f->placeholder->text = "Ton prénom";
    f->onValueChanged.addListener([this](std::string v) { changes.push_back(std::move(v)); });
    f->onEndEdit.addListener([this](std::string v) { ends.push_back(std::move(v)); });
    return *f;
  }

  void type(std::string_view utf8) {
    input().typeText(utf8);
    frames();
  }
  // Frames run before the release so the field sees the press, and after it so the next call with
  // the same name counts as a new press.
  void key(std::string_view name) {
    input().pressKey(name);
    frames();
    input().releaseKey(name);
    frames();
  }

  std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingAppendsAndShowsTheText) {
  InputField& f = field();
  frames();
  EXPECT_TRUE(f.placeholder->enabled());
  f.focus();
  EXPECT_EQ(InputField::focused(), &f);
  type("L");
  type("é");
  type("a\n\t");  // control characters are not text
  EXPECT_EQ(f.text, "Léa");
  // One event per type() call: the last one brings three characters but adds only "a".
  EXPECT_EQ(changes, (std::vector<std::string>{"L", "Lé", "Léa"}));
  EXPECT_EQ(f.textLabel->text, "Léa|");
  EXPECT_FALSE(f.textLabel->richText);
  EXPECT_FALSE(f.placeholder->enabled());
  EXPECT_TRUE(ends.empty());
}

TEST_F(InputFieldTest, BackspaceRemovesAWholeCodePoint) {
  InputField& f = field();
  f.focus();
  type("Noël");
  // "ë" takes two bytes in UTF-8, so removing a single byte would leave a broken letter behind.
  key("Backspace");
  EXPECT_EQ(f.text, "Noë");
  key("Backspace");
  EXPECT_EQ(f.text, "No");
  // These two presses remove "o" and then "N", leaving the text empty.
  key("Backspace");
  key("Backspace");
  EXPECT_EQ(f.text, "");
  EXPECT_TRUE(f.placeholder->enabled());
  size_t before = changes.size();
  key("Backspace");  // nothing left: no change, no event
  EXPECT_EQ(changes.size(), before);
}

TEST_F(InputFieldTest, ReturnEndsTheEditOnce) {
  InputField& f = field();
  f.focus();
  type("Zoé");
  key("Return");
  EXPECT_EQ(ends, std::vector<std::string>{"Zoé"});
  EXPECT_EQ(InputField::focused(), nullptr);
  EXPECT_EQ(f.textLabel->text, "Zoé");
  // The edit is already over, so neither this key nor the typing below may reach the field.
  key("Return");
  type("x");  // not editing any more
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_EQ(f.text, "Zoé");
}

TEST_F(InputFieldTest, CharacterLimitCountsCodePoints) {
  InputField& f = field();
  f.characterLimit = 3;
  f.focus();
  // All six letters arrive together and are cut to three. "Élo" is four bytes long, so a limit
  // counted in bytes would give a different result.
  type("Éloïse");
  EXPECT_EQ(f.text, "Élo");
  size_t before = changes.size();
  type("!");
  EXPECT_EQ(f.text, "Élo");
  EXPECT_EQ(changes.size(), before);
  // setText() cuts its value the same way as typing does.
  f.setText("Noémie");
  EXPECT_EQ(f.text, "Noé");
}

TEST_F(InputFieldTest, SetTextRaisesOnChangeWithoutFocus) {
  InputField& f = field();
  f.setText("Léo");
  // The same value again changes nothing, so changes keeps a single entry.
  f.setText("Léo");
  EXPECT_EQ(changes, std::vector<std::string>{"Léo"});
  EXPECT_EQ(InputField::focused(), nullptr);
  EXPECT_EQ(f.textLabel->text, "Léo");
  EXPECT_FALSE(f.placeholder->enabled());
  // Called by the name given in describe(), as a scene would; the empty text brings the
  // placeholder back.
  callMethod(f, "setText", "");
  EXPECT_TRUE(f.placeholder->enabled());
  EXPECT_TRUE(ends.empty());
}

TEST_F(InputFieldTest, ClickFocusesAndAClickElsewhereEndsTheEdit) {
  InputField& f = field();
  frames();
  click(kCentre);
  ASSERT_EQ(InputField::focused(), &f);
  type("Inès");
  // The field is 400 wide, so 150 from its centre is within the half-width of 200, while 600 up or
  // down is far beyond the half-height of 40.
  click(kCentre + Vec2(150, 0));  // still on the field
  EXPECT_EQ(InputField::focused(), &f);
  click(kCentre + Vec2(0, 600));
  EXPECT_EQ(InputField::focused(), nullptr);
  EXPECT_EQ(ends, std::vector<std::string>{"Inès"});
}

TEST_F(InputFieldTest, FocusMovesBetweenFields) {
  InputField& first = field("First", {0, 200});
  InputField& second = field("Second", {0, -200});
  frames();
  click(kCentre + Vec2(0, 200));
  type("a");
  // Both the press outside the first field and the second one's focus() can end the first edit.
  // Whichever comes second finds it no longer focused, so ends gets one entry.
  click(kCentre + Vec2(0, -200));
  EXPECT_EQ(InputField::focused(), &second);
  EXPECT_EQ(ends, std::vector<std::string>{"a"});
  type("b");
  EXPECT_EQ(first.text, "a");
  EXPECT_EQ(second.text, "b");
}

TEST_F(InputFieldTest, DisabledOrDestroyedFieldDropsTheKeyboardQuietly) {
  InputField& f = field();
  f.focus();
  f.object().setActive(false);
  EXPECT_EQ(InputField::focused(), nullptr);
  f.focus();  // inactive: cannot take the keyboard
  EXPECT_EQ(InputField::focused(), nullptr);
  f.object().setActive(true);
  f.focus();
  // Destroyed while focused: the shared pointer must not be left on a dead field, and no end event
  // may be raised.
  world.destroyImmediate(f.object());
  EXPECT_EQ(InputField::focused(), nullptr);
  EXPECT_TRUE(ends.empty());
}

}  // namespace
}  // namespace engine
