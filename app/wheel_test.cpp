// The mouse wheel over the album's lists, in the real app driven in this
// process (the automation protocol has no wheel): one notch moves about one
// row, and notches that arrive together in one frame all count.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/e2e_support.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"

namespace {

const std::string kEntries = "/Canvas/AlbumPanel/Lists/Players/View/Content/Entries";

class Wheel : public ::testing::Test {
 protected:
  Wheel() {
    tavi::Options options;
    options.headless = true;
    options.dataDir = data_.path;
    app_ = std::make_unique<tavi::App>(options);
    engine::setLogEcho(false);
    app_->store().setString("Plicity", "true");
    app_->store().setString("Tutorial", "true");
    app_->world().loadScene("MainMenu");
    app_->runFrames(2);
    click("/Canvas/Header/AlbumTab");
    app_->runFrames(3);
  }
  ~Wheel() override {
    app_.reset();
    engine::setLogEcho(true);
  }
  engine::RectTransform& rect(const std::string& path) {
    engine::SceneObject* o = app_->world().findPath(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o->getComponent<engine::RectTransform>();
  }
  void click(const std::string& path) {
    engine::UiSystem::layoutNow(app_->world());
    app_->tap(rect(path).screenRect().center());
  }
  float top(const std::string& path) {
    engine::UiSystem::layoutNow(app_->world());
    return rect(path).screenRect().max().y;
  }

  tavi::e2e::DataDir data_;
  std::unique_ptr<tavi::App> app_;
};

TEST_F(Wheel, ANotchMovesAboutOneRowAndABurstInOneFrameMovesByEveryNotch) {
  const float row = top(kEntries + "/Player_00") - top(kEntries + "/Player_03");  // three to a row
  ASSERT_GT(row, 100);
  auto& input = app_->world().input();
  input.moveMouse(rect(kEntries + "/Player_04").screenRect().center());
  app_->runFrames(1);

  float start = top(kEntries + "/Player_00");
  input.scrollWheel(-1);  // towards the user: further down the list
  app_->runFrames(1);
  float one = top(kEntries + "/Player_00") - start;
  EXPECT_GT(one, 0.6f * row) << "one notch: " << one << " pixels, a row " << row;
  EXPECT_LT(one, 1.4f * row) << "one notch: " << one << " pixels, a row " << row;

  // A quick flick: SDL hands several notches, some of them partial, to one frame.
  start = top(kEntries + "/Player_00");
  for (float notch : {-1.0f, -1.0f, -0.5f}) input.scrollWheel(notch);
  app_->runFrames(1);
  EXPECT_NEAR(top(kEntries + "/Player_00") - start, 2.5f * one, 0.5f);
}

}  // namespace
