#include "engine/ui/layout_group.h"

#include "engine/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

// A 400 x 600 box in the screen's top-left corner (screen rect 0 1320 400 600)
// holding three children of different sizes and one inactive between them.
class LayoutTest : public UiTest {
 protected:
  template <class G>
  G& box(Vec2 size = {400, 600}) {
    holder = &rect("Holder", nullptr, {size, {0, 0}, {0, 1}, {0, 1}, {0, 1}});
    auto* g = holder->object().addComponent<G>();
    const Vec2 sizes[] = {{100, 50}, {60, 60}, {120, 60}, {80, 40}};
    for (int i = 0; i < 4; ++i) children.push_back(&rect("Child" + std::to_string(i), &holder->object(), {sizes[i]}));
    children[1]->object().setActive(false);
    // Pivots and anchors of the children do not matter to the result.
    children[2]->pivot = {1, 0};
    children[3]->anchorMin = {0, 0};
    children[3]->anchorMax = {0.2f, 0.0666667f};
    children[3]->sizeDelta = {0, 0};
    return *g;
  }
  std::vector<std::string> placed() {
    layout();
    std::vector<std::string> out;
    for (auto* c : children)
      if (c->object().activeSelf()) out.push_back(str(c->screenRect()));
    return out;
  }
  RectTransform* holder = nullptr;
  std::vector<RectTransform*> children;
};

using Rects = std::vector<std::string>;

TEST_F(LayoutTest, ColumnStacksActiveChildrenWithPaddingAndSpacing) {
  auto& v = box<VerticalLayout>();
  v.padding = {10, 20, 30, 40};
  v.spacing = 5;
  // Top at 1920 - 30; each next one 5 below the last.
  EXPECT_EQ(placed(), (Rects{"10 1840 100 50", "10 1775 120 60", "10 1730 80 40"}));
  v.childAlignment = TextAnchor::UpperRight;
  EXPECT_EQ(placed(), (Rects{"280 1840 100 50", "260 1775 120 60", "300 1730 80 40"}));
  // The inactive child comes back into its place in the order.
  children[1]->object().setActive(true);
  v.childAlignment = TextAnchor::UpperLeft;
  EXPECT_EQ(placed(), (Rects{"10 1840 100 50", "10 1775 60 60", "10 1710 120 60", "10 1665 80 40"}));
}

TEST_F(LayoutTest, ColumnCanControlAndExpandSizes) {
  auto& v = box<VerticalLayout>();
  v.padding = {10, 10, 0, 0};
  v.childControlWidth = v.childForceExpandWidth = true;
  EXPECT_EQ(placed(), (Rects{"10 1870 380 50", "10 1810 380 60", "10 1770 380 40"}));
  // Heights shared out: 600 - 150 = 450 more, 150 for each.
  v.childControlHeight = v.childForceExpandHeight = true;
  children[0]->object().addComponent<LayoutElement>()->preferredHeight = 50;
  children[2]->object().addComponent<LayoutElement>()->preferredHeight = 60;
  children[3]->object().addComponent<LayoutElement>()->preferredHeight = 40;
  EXPECT_EQ(placed(), (Rects{"10 1720 380 200", "10 1510 380 210", "10 1320 380 190"}));
}

TEST_F(LayoutTest, RowAlignsItsBlock) {
  auto& h = box<HorizontalLayout>();
  h.spacing = 10;
  h.childAlignment = TextAnchor::MiddleCenter;
  // 100 + 120 + 80 + 20 = 320 wide, 40 free on each side; each centred in height.
  EXPECT_EQ(placed(), (Rects{"40 1595 100 50", "150 1590 120 60", "280 1600 80 40"}));
}

TEST_F(LayoutTest, IgnoredChildKeepsItsOwnPlace) {
  box<HorizontalLayout>();
  children[2]->object().addComponent<LayoutElement>()->ignoreLayout = true;
  children[2]->pivot = {0.5f, 0.5f};
  children[2]->setAnchoredPosition({0, 0});
  EXPECT_EQ(placed(), (Rects{"0 1870 100 50", "140 1590 120 60", "100 1880 80 40"}));
}

TEST_F(LayoutTest, GridWithFixedColumnsFillsRowsFromTheTopLeft) {
  auto& g = box<GridLayout>();
  g.cellSize = {100, 50};
  g.spacing = {10, 5};
  g.constraint = GridConstraint::FixedColumnCount;
  g.constraintCount = 2;
  g.padding = {5, 0, 5, 0};
  // Children 0, 2, 3: (row 0, col 0), (row 0, col 1), (row 1, col 0).
  EXPECT_EQ(placed(), (Rects{"5 1865 100 50", "115 1865 100 50", "5 1810 100 50"}));
  EXPECT_EQ(g.preferredSize(), Vec2(5 + 210, 5 + 105));
  g.startCorner = GridCorner::UpperRight;
  EXPECT_EQ(placed(), (Rects{"115 1865 100 50", "5 1865 100 50", "115 1810 100 50"}));
}

TEST_F(LayoutTest, FlexibleGridFitsAsManyColumnsAsTheWidthHolds) {
  auto& g = box<GridLayout>({250, 600});
  g.cellSize = {100, 100};
  g.spacing = {20, 0};
  EXPECT_EQ(g.columnsAndRows(3), (std::array<int, 2>{2, 2}));
  EXPECT_EQ(placed(), (Rects{"0 1820 100 100", "120 1820 100 100", "0 1720 100 100"}));
}

TEST_F(LayoutTest, FitterGrowsAListDownwardsWithItsEntries) {
  auto& v = box<VerticalLayout>();
  v.padding = {0, 0, 10, 10};
  v.spacing = 4;
  // A child stretched over the list would shrink with it: keep it fixed.
  children[3]->anchorMin = children[3]->anchorMax = {0.5f, 0.5f};
  children[3]->sizeDelta = {80, 40};
  auto* fitter = holder->object().addComponent<ContentSizeFitter>();
  fitter->verticalFit = FitMode::PreferredSize;
  layout();
  EXPECT_EQ(str(holder->screenRect()), "0 1742 400 178");  // 10 + 50 + 4 + 60 + 4 + 40 + 10
  rect("Late", &holder->object(), {{100, 100}});
  // In the same frame, for code that reads the positions at once.
  rebuildLayout(*holder);
  EXPECT_EQ(str(holder->screenRect()), "0 1638 400 282");
  EXPECT_EQ(str(holder->object().child(4).getComponent<RectTransform>()->screenRect()), "0 1648 100 100");
}

TEST_F(LayoutTest, NamesOfAlignmentsAreReadFromFiles) {
  NoReferences none;
  TextAnchor a{};
  Codec<TextAnchor>::read(Json("LowerRight"), a, none);
  EXPECT_EQ(a, TextAnchor::LowerRight);
  EXPECT_EQ(alignmentFraction(a), Vec2(1, 1));
  try {
    Codec<TextAnchor>::read(Json("Middle"), a, none);
    FAIL() << "an unknown name must be refused";
  } catch (const FieldError& e) {
    EXPECT_NE(std::string(e.what()).find("unknown value \"Middle\" (use one of: UpperLeft,"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace engine::ui_test
