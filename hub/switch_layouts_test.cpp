// Switching tab layouts: the slide, the captions' colours, the underline,
// and the switches refused while one plays.

#include "hub/switch_layouts.h"

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "hub/hub_test_support.h"

namespace hub::test {
namespace {

// Three layouts stretched over a 1000-wide panel (layout 0 shown) and a bar
// of three captions 300 apart with the underline under the first.
class SwitchLayoutsTest : public HubTest {
 protected:
  // The scene is put by hand into the state a switch expects to start from: layout 0 active, its
  // caption in the selected colour and the underline hanging from it, matching a component whose
  // shown number begins at 0.
  SwitchLayoutsTest() {
    engine::RectTransform& panel = rect("Tabs");
    panel.sizeDelta = {1000, 600};
    engine::RectTransform& bar = rect("Bar");
    bar.sizeDelta = {900, 80};
    bar.setAnchoredPosition({0, 500});
    tabs = panel.object().addComponent<SwitchLayouts>();
    for (int i = 0; i < 3; ++i) {
      engine::RectTransform& layout = rect("Layout" + std::to_string(i), &panel.object());
      // Anchors at the corners with a zero sizeDelta make each layout take the panel's full 1000
      // by 600, which is where the 1000-unit slide distances in the tests come from.
      layout.anchorMin = {0, 0};
      layout.anchorMax = {1, 1};
      layout.sizeDelta = {0, 0};
      layout.object().setActive(i == 0);
      engine::Label& caption = label("Caption" + std::to_string(i), &bar.object());
      // Gives x of -300, 0 and 300, so going from the first caption to the third is 600 units.
      caption.rectTransform()->setAnchoredPosition({-300.0f + 300.0f * static_cast<float>(i), 0});
      caption.color = i == 0 ? selectedColour.toColor() : unselectedColour.toColor();
      tabs->layouts.push_back({&layout, &caption});
    }
    // As a child of the caption, the underline has an anchored position relative to that caption,
    // so the same offset is right under each of them.
    line = &rect("Line", &tabs->layouts[0].Text->object());
    line->sizeDelta = {120, 6};
    line->setAnchoredPosition(SwitchLayouts::kLineOffset);
    tabs->line = line;
    tabs->selected = selectedColour;
    tabs->unselected = unselectedColour;
    frames();
  }

  engine::RectTransform& layout(int n) const { return *tabs->layouts[static_cast<size_t>(n)].LayoutTransform; }
  engine::Label& caption(int n) const { return *tabs->layouts[static_cast<size_t>(n)].Text; }
  // Measured at the pivot, so it jumps when the pivot changes even if the rectangle stays put;
  // screenRect() shows where the layout really is.
  float localX(int n) const { return layout(n).object().localPosition().x; }
  bool shown(int n) const { return layout(n).object().activeSelf(); }
  // Past the end of a switch.
  void finish() { seconds(0.4); }

  // The tolerance is far below one 8-bit colour step (1/255, about 0.0039), so neighbouring colour
  // values still count as different.
  static void expectColour(const engine::Color& actual, const engine::Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4);
    EXPECT_NEAR(actual.g, expected.g, 1e-4);
    EXPECT_NEAR(actual.b, expected.b, 1e-4);
    EXPECT_NEAR(actual.a, expected.a, 1e-4);
  }

  // The same colours as #1E2A78 and #8C8C8C in the scene-file test, which compares against these
  // two.
  const engine::Color32 selectedColour{30, 42, 120, 255};
  const engine::Color32 unselectedColour{140, 140, 140, 255};
  SwitchLayouts* tabs = nullptr;
  engine::RectTransform* line = nullptr;
};

// The leaving layout keeps its place on screen as its pivot changes (so its
// local x jumps by a panel width) and slides out to 0; the entering one starts
// a panel width off on the side its first pivot put it and slides in.
TEST_F(SwitchLayoutsTest, SlidesForwardAndBackwardWithTheirOwnPivots) {
  // The rows run in order on one scene, 0 to 2 to 0 to 1, each starting where the previous one
  // ended. With width 1000, a left edge at -500 from the panel's centre and pivot 1.5 give a local
  // x of -500 + 1500 = 1000; at x 0 the edge is at -1500, one panel width further left. Pivot -0.5
  // mirrors this.
  struct Case {
    int to;
    float leavingPivot;
    float leavingStartX, enteringStartX;
    float leavingScreenEnd;  // the left edge of the leaving layout when it has gone
  } cases[] = {
      {2, 1.5f, 1000, 1000, 40 - 1000},  // forward: out to the left, in from the right
      {0, -0.5f, -1000, -1000, 40 + 1000},  // backward: out to the right, in from the left
      {1, 1.5f, 1000, 1000, 40 - 1000},
  };
  const float panelLeft = layout(0).screenRect().x;
  // The leavingScreenEnd values are built on a left edge of 40, so the test stops here if the
  // panel lies elsewhere.
  ASSERT_FLOAT_EQ(panelLeft, 40);
  for (const auto& c : cases) {
    // Read before Show, because the number moves on to the new layout once the switch has ended.
    const int from = tabs->currentNumber();
    SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(c.to));
    tabs->Show(c.to);
    EXPECT_FLOAT_EQ(layout(from).pivot.x, c.leavingPivot);
    EXPECT_FLOAT_EQ(layout(c.to).pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(localX(from), c.leavingStartX);
    EXPECT_FLOAT_EQ(localX(c.to), c.enteringStartX);
    EXPECT_FLOAT_EQ(layout(from).screenRect().x, panelLeft) << "a pivot change alone does not move the layout";
    EXPECT_TRUE(shown(c.to));
    // Halfway through the 0.3 s switch; the open bounds only ask that the layout is on its way,
    // whatever the easing.
    seconds(0.15);
    EXPECT_GT(std::abs(localX(c.to)), 0.0f);
    EXPECT_LT(std::abs(localX(c.to)), 1000.0f);
    finish();
    EXPECT_EQ(tabs->currentNumber(), c.to);
    EXPECT_FALSE(shown(from));
    EXPECT_TRUE(shown(c.to));
    EXPECT_NEAR(localX(c.to), 0, 1e-3);
    EXPECT_NEAR(layout(c.to).screenRect().x, panelLeft, 1e-3);
    EXPECT_NEAR(layout(from).screenRect().x, c.leavingScreenEnd, 1e-3);
  }
}

// Samples at 0.25 s and 0.35 s, just before and just after the default duration of 0.3 s.
TEST_F(SwitchLayoutsTest, TheShownNumberChangesOnlyWhenTheSwitchEnds) {
  tabs->Show(1);
  seconds(0.25);
  EXPECT_EQ(tabs->currentNumber(), 0);
  EXPECT_TRUE(shown(0)) << "the leaving layout stays until the end";
  EXPECT_TRUE(tabs->sequence().isPlaying());
  seconds(0.1);
  EXPECT_EQ(tabs->currentNumber(), 1);
  EXPECT_FALSE(shown(0));
  EXPECT_FALSE(tabs->sequence().isPlaying());
}

TEST_F(SwitchLayoutsTest, ShowingTheShownLayoutDoesNothing) {
  const engine::Vec2 pivot = layout(0).pivot;
  const engine::Vec3 lineAt = line->object().position();
  tabs->Show(0);
  EXPECT_FALSE(tabs->sequence());
  EXPECT_EQ(layout(0).pivot, pivot);
  EXPECT_EQ(line->object().parent(), &caption(0).object());
  // Waits as long as a real switch would take, so a late move of the underline or a late colour
  // change would be caught too.
  finish();
  EXPECT_EQ(line->object().position(), lineAt);
  expectColour(caption(0).color, selectedColour.toColor());
}

TEST_F(SwitchLayoutsTest, ASecondShowWhileASwitchPlaysIsIgnored) {
  tabs->Show(1);
  seconds(0.1);
  tabs->Show(2);
  EXPECT_FALSE(shown(2));
  // Show moves the underline to the new caption at once, so its parent tells which request was
  // accepted.
  EXPECT_EQ(line->object().parent(), &caption(1).object());
  finish();
  EXPECT_EQ(tabs->currentNumber(), 1);
  EXPECT_FALSE(shown(2));
  tabs->Show(2);
  finish();
  EXPECT_EQ(tabs->currentNumber(), 2) << "taken once the first switch has ended";
}

TEST_F(SwitchLayoutsTest, CaptionsTurnTheirColoursAndTheUnderlineMovesUnderTheNewOne) {
  const engine::Vec3 lineAt = line->object().position();
  tabs->Show(2);
  EXPECT_EQ(line->object().parent(), &caption(2).object());
  EXPECT_NEAR(line->object().position().x, lineAt.x, 1e-3) << "re-parented where it was";
  EXPECT_NEAR(line->object().position().y, lineAt.y, 1e-3);
  seconds(0.15);
  // Red falls from 140 to 30 here, so the selected colour is the lower bound and the unselected
  // one the upper.
  const float midRed = caption(2).color.r;
  EXPECT_GT(midRed, selectedColour.toColor().r);
  EXPECT_LT(midRed, unselectedColour.toColor().r);
  finish();
  expectColour(caption(0).color, unselectedColour.toColor());
  expectColour(caption(2).color, selectedColour.toColor());
  expectColour(caption(1).color, unselectedColour.toColor());
  EXPECT_NEAR(line->anchoredPosition().x, -8.4f, 1e-4);
  EXPECT_NEAR(line->anchoredPosition().y, -3.67f, 1e-4);
  EXPECT_NEAR(line->object().position().x, lineAt.x + 600, 1e-3);
}

TEST_F(SwitchLayoutsTest, ALayoutThatDoesNotExistIsReportedAndChangesNothing) {
  // One past the last index and one before the first.
  for (int n : {3, -1}) {
    SCOPED_TRACE(n);
    // Emptied for each number, so the lines found below come from this call alone.
    engine::clearLoggedLines();
    tabs->Show(n);
    EXPECT_TRUE(logged({"SwitchLayouts on /Canvas/Tabs", "there is no layout " + std::to_string(n)}));
    EXPECT_FALSE(tabs->sequence());
    EXPECT_EQ(line->object().parent(), &caption(0).object());
  }
}

TEST_F(SwitchLayoutsTest, ReadsItsLayoutsFromASceneFile) {
  // Object paths resolve in the world, as they would in the file they came from.
  struct Paths : engine::ReadContext {
    engine::World* world;
    explicit Paths(engine::World& w) : world(&w) {}
    engine::SceneObject* object(std::string_view path) override { return world->findPath(path); }
    // The component has no template or asset fields, so these two lookups can answer with nothing.
    std::shared_ptr<engine::SceneObject> templateAt(std::string_view) override { return nullptr; }
    std::shared_ptr<const engine::Asset> assetAt(std::string_view) override { return nullptr; }
  } paths(world);
  auto& o = object("Other");
  auto* read = o.addComponent<SwitchLayouts>();
  // Reads into a second component, leaving the fixture's own one as the reference; the duration of
  // 0.5 differs from the default 0.3, so a field that was skipped would show.
  engine::readFields(*engine::TypeRegistry::global().find("SwitchLayouts"), read, engine::Json::parse(R"({
      "layouts": [{"LayoutTransform": "/Canvas/Tabs/Layout1", "Text": "/Canvas/Bar/Caption1"}],
      "line": "/Canvas/Bar/Caption0/Line", "selected": "#1E2A78", "unselected": "#8C8C8C", "duration": 0.5})"),
                     paths);
  ASSERT_EQ(read->layouts.size(), 1u);
  EXPECT_EQ(read->layouts[0].LayoutTransform.get(), &layout(1));
  EXPECT_EQ(read->layouts[0].Text.get(), &caption(1));
  EXPECT_EQ(read->line.get(), line);
  EXPECT_EQ(read->selected, selectedColour);
  EXPECT_EQ(read->unselected, unselectedColour);
  EXPECT_FLOAT_EQ(read->duration, 0.5f);
}

}  // namespace
}  // namespace hub::test
