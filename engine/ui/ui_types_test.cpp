/*
 * Reads interfaces from JSON text and checks that the result is laid out, wired together and
 * usable. The fixture has already registered the types and installed the interface system, so
 * readObjects can build the components, attach puts them in the world and a frame lays them out.
 * The other tests cover the message for a bad enum name and the registered names themselves.
 */
#include "engine/ui/ui_types.h"

#include "engine/files/object_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/paged_scroll_view.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

using SceneFileTest = UiTest;

// An interface as a scene file writes it.
const char* kScene = R"([
  {"name": "Root", "components": [{"type": "Canvas", "sortingOrder": 2}, {"type": "RectTransform"}],
   "children": [
    {"name": "List", "components": [
       {"type": "RectTransform", "sizeDelta": [400, 400], "anchoredPosition": [0, 600]},
       {"type": "RectMask"},
       {"type": "ScrollView", "content": "/Root/List/Content", "horizontal": false, "movementType": "Clamped"}],
     "children": [
       {"name": "Content", "components": [
          {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
          {"type": "VerticalLayout", "padding": {"top": 10, "bottom": 10}, "spacing": 4, "childAlignment": "UpperCenter",
           "childControlWidth": true, "childForceExpandWidth": true},
          {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
        "children": [
          {"name": "Entry1", "components": [{"type": "RectTransform", "sizeDelta": [0, 100]}]},
          {"name": "Entry2", "components": [{"type": "RectTransform", "sizeDelta": [0, 100]},
                                            {"type": "LayoutElement", "ignoreLayout": false}]}]}]},
    {"name": "Pages", "components": [
       {"type": "RectTransform", "sizeDelta": [400, 400]},
       {"type": "PagedScrollView", "content": "/Root/Pages/Row", "dragEnabled": false, "transitionDuration": 0}],
     "children": [
       {"name": "Row", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [1200, 0]},
          {"type": "GridLayout", "cellSize": [400, 400], "constraint": "FixedRowCount", "constraintCount": 1,
           "startCorner": "UpperLeft", "startAxis": "Horizontal"}],
        "children": [{"name": "P0", "components": [{"type": "RectTransform"}]},
                     {"name": "P1", "components": [{"type": "RectTransform"}]},
                     {"name": "P2", "components": [{"type": "RectTransform"}]}]}]},
    {"name": "Tabs", "components": [{"type": "RectTransform"}, {"type": "ToggleGroup", "allowSwitchOff": false}]},
    {"name": "Tab", "components": [{"type": "RectTransform"},
                                   {"type": "Toggle", "group": "/Root/Tabs", "isOn": true, "graphic": null}]},
    {"name": "Next", "components": [
       {"type": "RectTransform", "sizeDelta": [200, 100], "anchoredPosition": [0, -600]},
       {"type": "Button", "normalColor": "#FFFFFF", "pressedColor": [0.5, 0.5, 0.5, 1],
        "onClick": [{"target": "/Root/Pages", "component": "PagedScrollView", "method": "nextPage"}]}]}
  ]}
])";

// Goes through the whole path in one test: parse, attach, lay out, click, and write back to JSON.
TEST_F(SceneFileTest, AnInterfaceLoadsFromItsSceneFileAndWorks) {
  auto roots = readObjects(Json::parse(kScene), "scenes/Menu.json");
  // The test's graphics are not scene types: give the button something to hit.
  roots[0]->findChild("Next")->addComponent<TestRect>();
  SceneObject& root = world.attach(roots[0]);
  // One frame is needed before the sizes below hold, since they come from the layout pass.
  frames();

  auto* list = root.findChild("List")->getComponent<ScrollView>();
  EXPECT_EQ(list->movementType, MovementType::Clamped);
  EXPECT_FALSE(list->horizontal);
  auto* content = root.findChild("List/Content")->getComponent<RectTransform>();
  // The file gives the path of an object; the field ends up holding the RectTransform on that
  // object.
  EXPECT_EQ(list->content.get(), content);
  // The width is the list's 400, stretched by the anchors. The fitter sets the height: 10 padding
  // + 100 + 4 spacing + 100 + 10 padding = 224.
  EXPECT_EQ(content->size(), Vec2(400, 224));
  // The file gives this entry a width of 0; the vertical layout controls the width and expands it
  // to 400, leaving the height at 100.
  EXPECT_EQ(root.findChild("List/Content/Entry2")->getComponent<RectTransform>()->size(), Vec2(400, 100));

  auto* pages = root.findChild("Pages")->getComponent<PagedScrollView>();
  EXPECT_FALSE(pages->dragEnabled);
  EXPECT_EQ(pages->pageCount(), 3);
  auto* tab = root.findChild("Tab")->getComponent<Toggle>();
  EXPECT_TRUE(tab->isOn);
  // The toggle has joined the group that its path names, although the two sit on sibling objects.
  EXPECT_EQ(tab->group->toggles().size(), 1u);

  // The button's centre is 600 below the screen's centre. Its onClick entry calls nextPage on the
  // Pages object, which goes from page 0 to page 1.
  click(kCentre + Vec2(0, -600));
  EXPECT_EQ(pages->currentPage(), 1);
  frames();
  // The 400 wide view is centred at x 540, so its left edge is at 340. P1 starts 400 into the row
  // and lands on that edge once the row has moved left by one page.
  EXPECT_FLOAT_EQ(root.findChild("Pages/Row/P1")->getComponent<RectTransform>()->screenRect().x, 340);

  // Index 2 is the ScrollView, after RectTransform and RectMask. The enum must be written as its
  // name, so that the file can be read again.
  Json written = writeObject(*root.findChild("List"));
  EXPECT_EQ(written["components"][2]["movementType"], "Clamped");
}

TEST_F(SceneFileTest, AWrongEnumNameIsRefusedWithFileObjectFieldAndChoices) {
  Json scene = Json::parse(R"([{"name": "Root", "components": [{"type": "RectTransform"},
      {"type": "ScrollView", "movementType": "Bouncy"}]}])");
  // The exception is caught by hand because its text is checked, and FAIL catches the case where
  // nothing is thrown.
  try {
    readObjects(scene, "scenes/Menu.json");
    FAIL() << "the file must be refused";
  } catch (const LoadError& e) {
    std::string m = e.what();
    // The message must lead the reader to the mistake: file, object path, component, field, the
    // refused value and the allowed ones.
    for (auto part : {"scenes/Menu.json", "object /Root", "ScrollView", "movementType", "\"Bouncy\"",
                      "Unrestricted, Elastic, Clamped"})
      EXPECT_NE(m.find(part), std::string::npos) << "missing " << part << " in: " << m;
  }
}

TEST_F(SceneFileTest, EveryInterfaceTypeIsRegistered) {
  for (auto name : {"RectTransform", "Canvas", "RectMask", "Button", "Toggle", "ToggleGroup", "VerticalLayout",
                    "HorizontalLayout", "GridLayout", "LayoutElement", "ContentSizeFitter", "ScrollView",
                    "PagedScrollView"}) {
    const TypeInfo* t = TypeRegistry::global().find(name);
    // An ASSERT, because the next line dereferences the pointer; a missing name therefore ends the
    // test at once.
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(t->kind, TypeInfo::Kind::Component) << name;
  }
}

}  // namespace
}  // namespace engine::ui_test
