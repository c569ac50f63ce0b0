// Named analytics events: the sender, and the components that send from
// buttons, scene events and tab bars.

#include "shell/analytics_events.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/client.h"
#include "engine/base/test_files.h"
#include "engine/base/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/files/object_reader.h"
#include "engine/text/label.h"
#include "engine/text/text_types.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_types.h"
#include "shell/shell_types.h"

namespace {

namespace fs = std::filesystem;
using Brindle::Analytics::AnalyticButtonTrigger;
using Brindle::Analytics::AnalyticEventTriggers;
using Brindle::Analytics::AnalyticsEventManager;
using Brindle::Analytics::ToggleMenu;
using engine::SceneObject;
using Names = std::vector<std::string>;

using engine::test::TempDir;

// Gives each test its own outbox directory, analytics client and world. sent() asks the client
// what it has logged in this run, while outbox() reads back what reached the disk, so a test can
// check both ends.
class AnalyticsEventsTest : public ::testing::Test {
 protected:
  AnalyticsEventsTest() {
    registerShellTypes();
    engine::registerUiTypes();
    engine::registerImageType();
    engine::registerTextTypes();
    // Members are built before the constructor body runs, so the client already exists when it is
    // made current.
    analytics::Client::setCurrent(&client);
    // The log is shared by the whole process; clearing it drops lines left by earlier tests or by
    // the registrations above.
    engine::clearLoggedLines();
  }
  // The destructor body runs before the members go away, so the current client is unset while the
  // object still exists.
  ~AnalyticsEventsTest() override { analytics::Client::setCurrent(nullptr); }

  Names sent() const { return client.loggedThisRun(); }
  Names outbox() {
    // The events are read from files, so the client has to write out what it holds first.
    client.flush();
    Names names;
    for (auto& e : analytics::readOutbox(dir.path())) names.push_back(e.name);
    return names;
  }
  // Objects as a scene file describes them, brought to life in the world.
  SceneObject& fromFile(const engine::Json& objects) {
    // The list must describe at least one object, because the first root is dereferenced on
    // return. Further roots are attached too but not returned.
    auto roots = engine::readObjects(objects, "test scene");
    SceneObject* first = nullptr;
    for (auto& r : roots) {
      SceneObject& o = world.attach(r);
      if (!first) first = &o;
    }
    return *first;
  }

  // Declaration order matters: the client is built from the directory's path, so the directory
  // comes first. Destruction runs in reverse, with the world first, then the client, then the
  // directory.
  TempDir dir;
  analytics::Client client{dir.path()};
  engine::World world;
};

TEST_F(AnalyticsEventsTest, SendingLogsOneLineAndOneEventOfThatName) {
  AnalyticsEventManager::SendAnalyticsEvent("User_Open_10_Card");
  EXPECT_EQ(engine::loggedLines(), (Names{"Analytic trigger: User_Open_10_Card"}));
  EXPECT_EQ(sent(), (Names{"User_Open_10_Card"}));
  EXPECT_EQ(outbox(), (Names{"User_Open_10_Card"}));
}

TEST_F(AnalyticsEventsTest, SendingWithAParameterOnlyLogsTheLine) {
  AnalyticsEventManager::SendAnalyticsEventWitchParametrs("User_Open_20_Card", "cards", 20);
  // Neither the parameter's name nor its value appears in the line.
  EXPECT_EQ(engine::loggedLines(), (Names{"Analytic trigger: User_Open_20_Card"}));
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(outbox().empty());
}

TEST_F(AnalyticsEventsTest, SendingWithoutAClientOnlyLogsTheLine) {
  analytics::Client::setCurrent(nullptr);
  AnalyticsEventManager::SendAnalyticsEvent("User_Open_30_Card");
  EXPECT_EQ(engine::loggedLines(), (Names{"Analytic trigger: User_Open_30_Card"}));
  // sent() reads the fixture's own client, which still exists although it is no longer the current
  // one.
  EXPECT_TRUE(sent().empty());
}

// ------------------------------------------------------------------ buttons

struct ButtonCase {
  const char* name;
  const char* fields;  // the trigger's fields in the scene file
  // The names this case alone should add, not everything the client has logged so far.
  Names afterTwoClicks;
};

// A missing key and a null both count as not set and give no events. An empty string is a set
// name, so two clicks send two empty names.
const ButtonCase kButtonCases[] = {
    {"a name", R"({"analyticEvent": "Menu_Album"})", {"Menu_Album", "Menu_Album"}},
    {"no name", R"({})", {}},
    {"a null name", R"({"analyticEvent": null})", {}},
    {"an empty name", R"({"analyticEvent": ""})", {"", ""}},
};

TEST_F(AnalyticsEventsTest, AButtonTriggerSendsItsNameOncePerClickWhenTheNameIsSet) {
  for (const auto& c : kButtonCases) {
    SCOPED_TRACE(c.name);
    // One client serves all the cases, so the earlier events are counted and only the tail is
    // compared. In the last case two "Menu_Album" entries are already there, and the tail is the
    // two empty names.
    auto before = sent();
    engine::Json trigger = engine::Json::parse(c.fields);
    trigger["type"] = "AnalyticButtonTrigger";
    // The trigger comes first: the button beside it is found whatever the order.
    SceneObject& o = fromFile(engine::Json::array(
        {{{"name", "AlbumButton"}, {"components", engine::Json::array({trigger, {{"type", "Button"}}})}}}));
    auto* button = o.getComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    button->onClick.invoke();
    button->onClick.invoke();
    Names now = sent();
    EXPECT_EQ(Names(now.begin() + static_cast<long>(before.size()), now.end()), c.afterTwoClicks);
  }
}

TEST_F(AnalyticsEventsTest, AButtonTriggerStopsSendingWhenItIsDestroyed) {
  SceneObject& o = fromFile(engine::Json::parse(R"([{"name": "PlayButton", "components": [
      {"type": "Button"}, {"type": "AnalyticButtonTrigger", "analyticEvent": "Menu_Play"}]}])"));
  auto* button = o.getComponent<engine::Button>();
  int ownClicks = 0;
  // A second listener on the same button shows that the trigger removes its own registration and
  // leaves others alone.
  button->onClick.addListener([&] { ++ownClicks; });
  button->onClick.invoke();
  world.destroy(*o.getComponent<AnalyticButtonTrigger>());
  // A frame is run after the destroy call so that the removal has taken effect before the
  // component is looked up again.
  world.frame(1.0 / 60);
  ASSERT_EQ(o.getComponent<AnalyticButtonTrigger>(), nullptr);
  button->onClick.invoke();
  button->onClick.invoke();
  // One click came before the destruction and two after it: the trigger sent once, while the
  // test's own listener counted all three.
  EXPECT_EQ(sent(), (Names{"Menu_Play"}));
  EXPECT_EQ(ownClicks, 3) << "the button's other listeners stay";
}

TEST_F(AnalyticsEventsTest, AButtonTriggerWithoutAButtonDoesNothing) {
  fromFile(engine::Json::parse(R"([{"name": "Plain", "components": [
      {"type": "AnalyticButtonTrigger", "analyticEvent": "Menu_Play"}]}])"));
  world.frame(1.0 / 60);
  EXPECT_TRUE(sent().empty());
  // The log is checked as well as the client, since a send would leave a line even if no event
  // were recorded.
  EXPECT_TRUE(engine::loggedLines().empty());
}

// ------------------------------------------------------------------ scene events

TEST_F(AnalyticsEventsTest, AnEventTriggerSendsItsNameOnlyWhenSet) {
  const std::pair<const char*, Names> cases[] = {
      {R"({"analyticEvent": "Scan_Open"})", {"Scan_Open"}},
      {R"({})", {}},
      {R"({"analyticEvent": ""})", {""}},
  };
  for (const auto& [fields, expected] : cases) {
    SCOPED_TRACE(fields);
    auto before = sent();
    engine::Json trigger = engine::Json::parse(fields);
    trigger["type"] = "AnalyticEventTriggers";
    SceneObject& o =
        fromFile(engine::Json::array({{{"name", "Scan"}, {"components", engine::Json::array({trigger})}}}));
    // The call goes through the name registered in describe(), so this also fails if that
    // registration is lost or renamed.
    engine::callMethod(*o.getComponent<AnalyticEventTriggers>(), "SendAnalyticEvent");
    Names now = sent();
    EXPECT_EQ(Names(now.begin() + static_cast<long>(before.size()), now.end()), expected);
  }
}

// ------------------------------------------------------------------ tab bars

// Three tabs; the menu logic sits on the first, its toggle bound to change().
class TabBarTest : public AnalyticsEventsTest {
 protected:
  // Builds the bar detached and sets every field before attaching it, so ToggleMenu's onCreate
  // sees a finished scene and overwrites the colours given here. A null event leaves the name
  // unset; an empty string sets an empty name.
  void build(const char* event) {
    auto bar = SceneObject::createDetached("TabBar");
    auto tab = [&](const std::string& name) {
      auto o = SceneObject::createDetached(name);
      o->setParent(bar.get(), false);
      auto* back = o->addComponent<engine::Image>();
      back->setEnabled(false);
      auto title = SceneObject::createDetached("Title");
      title->setParent(o.get(), false);
      auto* label = title->addComponent<engine::Label>();
      // Black differs from both the on and the off colour, so any recolouring shows.
      label->color = {0, 0, 0, 1};
      images.push_back(engine::Ref<engine::Image>(back));
      labels.push_back(engine::Ref<engine::Label>(label));
      return o;
    };
    auto games = tab("Games");
    // The returned objects are not needed: these tabs are reached through labels and images, at
    // index 1 and 2 in the order of creation.
    tab("Album");
    tab("Avatar");
    // The opposite of what change(true) leaves behind: first background shown, the others hidden.
    // The swap is therefore visible for all three.
    images[0]->setEnabled(true);
    toggle = games->addComponent<engine::Toggle>();
    auto* m = games->addComponent<ToggleMenu>();
    m->maintext = labels[0];
    m->athertext = {labels[1], labels[2]};
    m->back = images[0];
    m->atherback = {images[1], images[2]};
    m->colorOn = {255, 0, 0, 255};  // the scene's colours do not count
    m->colorOff = {0, 255, 0, 255};
    if (event) m->analyticEvent = event;
    // The binding finds the component and its method by name, and the toggle's new value arrives
    // as the argument of change().
    toggle->onValueChanged.bound().push_back({engine::Ref<SceneObject>(games.get()), "ToggleMenu", "change", nullptr});
    menu = engine::Ref<ToggleMenu>(m);
    world.attach(bar);
  }
  // Converts the label's float colour back to 8-bit channels, so it can be compared exactly with
  // the constants below. Index 0 is the tab that carries the menu.
  engine::Color32 colour(int i) const { return engine::toColor32(labels[static_cast<size_t>(i)]->color); }
  bool background(int i) const { return images[static_cast<size_t>(i)]->enabled(); }

  std::vector<engine::Ref<engine::Label>> labels;
  std::vector<engine::Ref<engine::Image>> images;
  engine::Toggle* toggle = nullptr;
  engine::Ref<ToggleMenu> menu;
};

// These repeat the values ToggleMenu::onCreate writes and have to change together with them.
const engine::Color32 kOn{77, 97, 161, 255};
const engine::Color32 kOff{154, 154, 154, 255};
const engine::Color32 kBlack{0, 0, 0, 255};

TEST_F(TabBarTest, CreationReplacesTheScenesColours) {
  build("Tab_Games");
  EXPECT_EQ(menu->colorOn, kOn);
  EXPECT_EQ(menu->colorOff, kOff);
}

TEST_F(TabBarTest, SwitchingTheTabOffChangesNothingAndSendsNothing) {
  build("Tab_Games");
  // The toggle is switched on first so that switching it off is a real change. The log, title and
  // background are then put back to a state that change(true) would alter, so any reaction to the
  // off event would be noticed.
  toggle->setIsOn(true);
  engine::clearLoggedLines();
  labels[0]->color = kBlack.toColor();
  images[0]->setEnabled(true);
  auto sentBefore = sent();
  toggle->setIsOn(false);
  EXPECT_EQ(colour(0), kBlack);
  EXPECT_TRUE(background(0));
  EXPECT_EQ(sent(), sentBefore);
  EXPECT_TRUE(engine::loggedLines().empty());
}

TEST_F(TabBarTest, SwitchingTheTabOnColoursTheTitlesSwapsTheBackgroundsAndSendsTheName) {
  for (const char* event : {"Tab_Games", ""}) {
    SCOPED_TRACE(event);
    // build() appends to both lists, so they are emptied first; otherwise index 0 to 2 would still
    // mean the previous round's bar.
    labels.clear();
    images.clear();
    auto before = sent();
    build(event);
    toggle->setIsOn(true);
    EXPECT_EQ(colour(0), kOn);
    EXPECT_EQ(colour(1), kOff);
    EXPECT_EQ(colour(2), kOff);
    EXPECT_FALSE(background(0));
    EXPECT_TRUE(background(1));
    EXPECT_TRUE(background(2));
    Names now = sent();
    // An empty name is expected as one event with an empty name, not as no event.
    EXPECT_EQ(Names(now.begin() + static_cast<long>(before.size()), now.end()), (Names{event}));
  }
}

TEST_F(TabBarTest, SwitchingOnWithoutANameRecoloursButSendsNothing) {
  build(nullptr);
  toggle->setIsOn(true);
  EXPECT_EQ(colour(0), kOn);
  EXPECT_EQ(colour(1), kOff);
  EXPECT_TRUE(sent().empty());
}

TEST_F(TabBarTest, AnaliticSendsWithoutTestingTheName) {
  build("Tab_Album");
  // Called directly, without the toggle, so the colours and backgrounds stay as build() left them.
  engine::callMethod(*menu, "Analitic");
  EXPECT_EQ(sent(), (Names{"Tab_Album"}));
  EXPECT_EQ(colour(0), kBlack) << "sending alone changes no colour";

  labels.clear();
  images.clear();
  build(nullptr);
  engine::clearLoggedLines();
  engine::callMethod(*menu, "Analitic");
  // An absent name becomes an empty string, so the line ends right after the colon and space.
  EXPECT_EQ(engine::loggedLines(), (Names{"Analytic trigger: "}));
  // The client is shared by both bars, so the first bar's event is still at the front.
  EXPECT_EQ(sent(), (Names{"Tab_Album", ""}));
}

}  // namespace
