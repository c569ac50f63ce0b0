#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <glm/gtc/matrix_transform.hpp>
#include <opencv2/imgcodecs.hpp>

#include "ar/ar_session.h"
#include "ar/camera_source.h"
#include "ar/image_tracker.h"
#include "ar/pose.h"
#include "ar/synthetic_view.h"
#include "collection/camera_backdrop.h"
#include "collection/card_records.h"
#include "collection/scanning_test_support.h"
#include "collection/sequential_load.h"
#include "engine/files/resources.h"
#include "engine/files/scene_files.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace collection::scan_test {
namespace {

std::string twoDigits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

TEST(AspectFill, CoversTheAreaKeepingThePicturesShape) {
  struct Case {
    engine::Vec2 picture, area, expected;
  } cases[] = {
      {{640, 480}, {1080, 1920}, {2560, 1920}},  // a webcam on a tall screen: cropped at the sides
      {{640, 480}, {1920, 1080}, {1920, 1440}},  // on a wide screen: cropped at the top and bottom
      {{480, 640}, {1080, 1920}, {1440, 1920}},
      {{640, 480}, {640, 480}, {640, 480}},
      {{0, 0}, {1080, 1920}, {1080, 1920}},      // no picture: the area itself
  };
  for (auto& c : cases) EXPECT_EQ(aspectFill(c.picture, c.area), c.expected);
}

class ScanningSceneTest : public ScanningTest {
 protected:
  ScanningSceneTest() {
    engine::Screen::setSize(1080, 1920);
    engine::registerPictureFiles();
    ui.install(world);
  }
  engine::UiSystem ui;
};

// The scene file as the app loads it: what each card is bound to, and how
// the scene starts.
TEST_F(ScanningSceneTest, TheSceneFileHasATargetPerCardBoundToThatCardsRecord) {
  world.setSceneSource(std::make_shared<engine::SceneFiles>(engine::Resources::root() / "scenes"));
  ASSERT_GE(world.sceneIndex("Scanning"), 0) << "the scene list names it";
  world.loadScene("Scanning");
  world.applyPendingLoad();
  ASSERT_EQ(world.activeScene().name(), "Scanning") << ::testing::PrintToString(engine::loggedLines());

  auto targets = world.findObjectsOfType<ExtensionImageTarget>(true);
  ASSERT_EQ(targets.size(), 35u);
  for (int i = 0; i < 35; ++i) {
    SCOPED_TRACE(i);
    auto* t = targets[static_cast<size_t>(i)];
    EXPECT_EQ(t->targetName, "card_" + twoDigits(i));
    auto info = engine::Resources::load<CreateDataPlayerInfo>("Cards/DataInfo_" + twoDigits(i));
    ASSERT_NE(info, nullptr);
    auto* save = t->object().getComponent<Brindle::Analytics::SaveCard>();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->name, info->playerName) << "the album reads the same key";
    EXPECT_EQ(save->id, i);
    ASSERT_NE(save->dataCardOpen.get(), nullptr);
    EXPECT_EQ(save->dataCardOpen->cardOpen.at(static_cast<size_t>(i)).path, "Cards/Pictures/card_" + twoDigits(i));
    EXPECT_TRUE(save->analyticEvent.has_value());
    EXPECT_TRUE(save->popup.alive() && save->player.alive() && save->card.alive() && save->playerName.alive());
    ASSERT_EQ(t->OnFoundTarget.bound().size(), 1u);
    const auto& binding = t->OnFoundTarget.bound()[0];
    EXPECT_EQ(binding.target.get(), &t->object());
    EXPECT_EQ(binding.component, "SaveCard");
    EXPECT_EQ(binding.method, "save");
    EXPECT_EQ(t->object().activeSelf(), i == 0) << "the start-up switched the others off";
    ASSERT_EQ(t->object().childCount(), 1u);
    EXPECT_FALSE(t->object().child(0).activeSelf()) << "content hidden until the card is found";
  }

  auto* back = world.findPath("/Canvas/BackButton");
  ASSERT_NE(back, nullptr);
  auto* button = back->getComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->onClick.bound().size(), 1u);
  EXPECT_EQ(button->onClick.bound()[0].method, "Change");
  EXPECT_EQ(button->onClick.bound()[0].argument, "MainMenu");
  EXPECT_NE(world.find("Loader"), nullptr);
  auto* session = world.findObjectOfType<ar::ArSession>(true);
  ASSERT_NE(session, nullptr);
  EXPECT_FALSE(session->enabled());
  EXPECT_EQ(session->poseSpace, "view");
}

TEST_F(ScanningSceneTest, WithoutACameraTheSceneSaysSoAndTheBackButtonStillWorks) {
  world.setSceneSource(std::make_shared<engine::SceneFiles>(engine::Resources::root() / "scenes"));
  world.loadScene("Scanning");
  world.applyPendingLoad();
  auto* session = world.findObjectOfType<ar::ArSession>(true);
  ASSERT_NE(session, nullptr);
  session->cameraIndex = 63;  // no machine has a 64th webcam
  auto* message = world.findPath("/Canvas/CameraMessage");
  ASSERT_NE(message, nullptr);

  driver.runSeconds(1.8);
  ASSERT_TRUE(session->running());
  EXPECT_EQ(world.find("Loader"), nullptr);
  // Bounded wait for the tracker's thread to try the camera.
  for (int i = 0; i < 500 && session->status() != "Aucune caméra trouvée"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    driver.runFrames(1);
  }
  driver.runFrames(1);
  EXPECT_TRUE(message->activeSelf());
  EXPECT_EQ(message->findChild("Text")->getComponent<engine::Label>()->text, "Aucune caméra trouvée");

  auto* back = world.findPath("/Canvas/BackButton");
  engine::UiSystem::layoutNow(world);
  EXPECT_EQ(ui.hitTest(back->getComponent<engine::RectTransform>()->screenRect().center()), back)
      << "nothing covers the back button";
}

// A card picture seen by the camera at a chosen pose, on a plain background.
cv::Mat cameraView(const cv::Mat& card, const glm::mat4& pose) {
  cv::Mat frame(480, 640, CV_8UC3, cv::Scalar(96, 112, 104));
  auto k = ar::CameraIntrinsics::fromFieldOfView({640, 480}, 60);
  ar::drawPicture(frame, card, ar::homographyFromPose(pose, card.size(), k));
  return frame;
}

// The whole chain on one card: a camera picture comes in, the tracker finds
// the card, the card is collected and its content lies on the card on screen.
TEST_F(ScanningSceneTest, AnInjectedCameraPictureOfACardIsFoundCollectedAndCovered) {
  auto& canvas = engine::SceneObject::create("Canvas");
  canvas.addComponent<engine::RectTransform>();
  canvas.addComponent<engine::Canvas>();
  auto& picture = engine::SceneObject::create("CameraPicture", &canvas);
  auto* pictureRect = picture.addComponent<engine::RectTransform>();
  pictureRect->anchorMin = {0, 0};
  pictureRect->anchorMax = {1, 1};
  pictureRect->sizeDelta = {0, 0};
  picture.addComponent<engine::Image>();
  auto& cards = engine::SceneObject::create("Cards", &canvas);

  auto& arCamera = engine::SceneObject::create("ARCamera");
  arCamera.setActive(false);
  arCamera.addComponent<ar::ImageTracker>();
  auto* session = arCamera.addComponent<ar::ArSession>();
  session->setEnabled(false);
  session->cameraIndex = 63;
  session->lockstep = true;
  arCamera.setActive(true);

  auto& backdrop = *picture.addComponent<CameraBackdrop>();
  backdrop.session = session;
  backdrop.content = &cards;

  Popup popup = makePopup();
  std::vector<ExtensionImageTarget*> targets;
  for (int id : {1, 3, 5}) {
    auto info = engine::Resources::load<CreateDataPlayerInfo>("Cards/DataInfo_" + twoDigits(id));
    ASSERT_NE(info, nullptr);
    auto& t = makeCard("card_" + twoDigits(id), popup, info->playerName, id);
    t.object().setParent(&cards, false);
    auto* content = t.object().child(0).addComponent<engine::RectTransform>();
    content->sizeDelta = {1000, 1384};
    t.object().child(0).setLocalScale({0.001f, 0.001f, 1});
    targets.push_back(&t);
  }
  driver.runFrames(1);  // start steps: the targets join the tracker
  session->setEnabled(true);
  ASSERT_TRUE(session->waitUntilReady(120));

  cv::Mat card = cv::imread((engine::Resources::root() / "Cards/Pictures/card_03.png").string(), cv::IMREAD_COLOR);
  ASSERT_FALSE(card.empty());
  glm::mat4 held(1.0f);
  held = glm::rotate(held, glm::radians(12.0f), glm::vec3(1, 0, 0));
  held[3] = glm::vec4(0.15f, -0.1f, -2.3f, 1);
  cv::Mat view = cameraView(card, held);
  ar::injectedCamera()->set({view}, 30);
  struct Clear {
    ~Clear() { ar::injectedCamera()->clear(); }
  } clearAfter;

  auto* found = targets[1];
  ASSERT_TRUE(driver.runUntil([&] { return found->isTracked(); }, 120));
  EXPECT_FALSE(targets[0]->isTracked());
  EXPECT_FALSE(targets[2]->isTracked());
  const std::string name = found->object().getComponent<Brindle::Analytics::SaveCard>()->name;
  EXPECT_EQ(store->getString(name), "true");
  EXPECT_EQ(store->getInt("CardOpen"), 1);
  driver.runFrames(5);  // a few pose updates
  ASSERT_TRUE(found->object().child(0).activeInHierarchy());

  // The picture fills the 1080 x 1920 screen: 4 screen pixels per camera pixel.
  EXPECT_FLOAT_EQ(pictureRect->sizeDelta.x, 2560);
  EXPECT_FLOAT_EQ(pictureRect->sizeDelta.y, 1920);
  EXPECT_FLOAT_EQ(backdrop.contentScale(), 192);
  auto k = ar::CameraIntrinsics::fromFieldOfView({640, 480}, 60);
  auto h = ar::homographyFromPose(held, card.size(), k);
  auto onScreen = [&](float x, float y) {
    cv::Point2f p = ar::applyHomography(h, {x, y});
    return engine::Vec2(540 + (p.x - 319.5f) * 4, 960 - (p.y - 239.5f) * 4);
  };
  const float midY = card.rows / 2.0f - 0.5f;
  engine::Vec2 centre = onScreen(card.cols / 2.0f - 0.5f, midY);
  // Across the card's middle, where the content's scale is taken.
  float width = glm::length(onScreen(card.cols - 0.5f, midY) - onScreen(-0.5f, midY));

  engine::UiSystem::layoutNow(world);
  engine::Vec2 c[4];
  found->object().child(0).getComponent<engine::RectTransform>()->worldCorners(c);
  engine::Vec2 contentCentre = (c[0] + c[2]) * 0.5f;
  EXPECT_NEAR(contentCentre.x, centre.x, 0.03f * width);
  EXPECT_NEAR(contentCentre.y, centre.y, 0.03f * width);
  EXPECT_NEAR(glm::length((c[2] + c[3]) * 0.5f - (c[0] + c[1]) * 0.5f), width, 0.03f * width)
      << "the content spans the card's width";

  driver.runSeconds(4.05);
  EXPECT_TRUE(popup.panel->activeSelf());
  EXPECT_EQ(popup.name->text, name);
  EXPECT_EQ(vibrations(), 1);

  // The pictures taken back, and no camera: the card is lost and its last
  // picture does not stay behind the message as if it were live.
  ar::injectedCamera()->clear();
  ASSERT_TRUE(driver.runUntil([&] { return session->status() == "Aucune caméra trouvée"; }, 600));
  driver.runFrames(1);
  EXPECT_FALSE(found->isTracked());
  auto* image = picture.getComponent<engine::Image>();
  EXPECT_EQ(image->sprite.get(), nullptr);
  EXPECT_EQ(image->color, backdrop.idleColor);
}

}  // namespace
}  // namespace collection::scan_test
