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
#include "engine/render/recording_painter.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/perspective_view.h"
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

  // The scene's camera picture and card layer: a canvas with the picture
  // filling it and the layer the targets go in (under a perspective view
  // when asked), and a lockstep session on a camera that is not there.
  struct CameraView {
    engine::SceneObject* picture = nullptr;
    engine::SceneObject* cards = nullptr;
    ar::ArSession* session = nullptr;
    CameraBackdrop* backdrop = nullptr;
  };
  CameraView makeCameraView(bool perspective = false) {
    CameraView v;
    auto& canvas = engine::SceneObject::create("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    v.picture = &engine::SceneObject::create("CameraPicture", &canvas);
    auto* pictureRect = v.picture->addComponent<engine::RectTransform>();
    pictureRect->anchorMin = {0, 0};
    pictureRect->anchorMax = {1, 1};
    pictureRect->sizeDelta = {0, 0};
    v.picture->addComponent<engine::Image>();
    v.cards = &engine::SceneObject::create("Cards", &canvas);
    if (perspective) v.cards->addComponent<engine::PerspectiveView>();

    auto& arCamera = engine::SceneObject::create("ARCamera");
    arCamera.setActive(false);
    arCamera.addComponent<ar::ImageTracker>();
    v.session = arCamera.addComponent<ar::ArSession>();
    v.session->setEnabled(false);
    v.session->cameraIndex = 63;
    v.session->lockstep = true;
    arCamera.setActive(true);

    v.backdrop = v.picture->addComponent<CameraBackdrop>();
    v.backdrop->session = v.session;
    v.backdrop->content = v.cards;
    return v;
  }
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
  auto* cards = world.findPath("/Canvas/Cards");
  ASSERT_NE(cards, nullptr);
  EXPECT_NE(cards->getComponent<engine::PerspectiveView>(), nullptr) << "card content is drawn in perspective";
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
  // Said once, with what a grown-up can do about it, and no call to show a card.
  auto* advice = message->findChild("Advice");
  ASSERT_NE(advice, nullptr);
  EXPECT_TRUE(advice->activeSelf());
  EXPECT_NE(advice->getComponent<engine::Label>()->text.find("--camera"), std::string::npos);
  EXPECT_NE(advice->getComponent<engine::Label>()->text.find("webcam"), std::string::npos);
  EXPECT_FALSE(world.findPath("/Canvas/Hint")->activeSelf()) << "no \"show a card\" without a camera";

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
  CameraView camera = makeCameraView();
  engine::SceneObject& picture = *camera.picture;
  auto* pictureRect = picture.getComponent<engine::RectTransform>();
  engine::SceneObject& cards = *camera.cards;
  ar::ArSession* session = camera.session;
  CameraBackdrop& backdrop = *camera.backdrop;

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

// One card target under a perspective view as the scene file has them, its
// content a picture covering the card and a name across it, fed camera
// pictures of that card held at a chosen tilt.
class TiltedCardTest : public ScanningSceneTest {
 protected:
  TiltedCardTest() {
    CameraView camera = makeCameraView(true);
    engine::SceneObject& cards = *camera.cards;
    view = cards.getComponent<engine::PerspectiveView>();
    session = camera.session;

    popup = makePopup();
    auto info = engine::Resources::load<CreateDataPlayerInfo>("Cards/DataInfo_03");
    const std::string player = info ? info->playerName : std::string("Carte 03");
    target = &makeCard("card_03", popup, player, 3);
    target->object().setParent(&cards, false);
    engine::SceneObject& content = target->object().child(0);
    content.setLocalScale({0.001f, 0.001f, 1});
    content.addComponent<engine::RectTransform>()->sizeDelta = {1000, 1384};
    cover = content.addComponent<engine::Image>();
    auto& nameObject = engine::SceneObject::create("Name", &content);
    auto* nameRect = nameObject.addComponent<engine::RectTransform>();
    nameRect->sizeDelta = {900, 200};
    nameRect->setAnchoredPosition({0, 450});
    name = nameObject.addComponent<engine::Label>();
    name->text = player;
    name->fontSize = 120;
    name->bold = true;
    name->alignment = engine::HorizontalAlignment::Center;
    name->verticalAlignment = engine::VerticalAlignment::Middle;
    driver.runFrames(1);  // start steps: the target joins the tracker
  }
  ~TiltedCardTest() override { ar::injectedCamera()->clear(); }

  // Draws `g` alone and returns its triangles.
  static std::vector<engine::Vertex> drawn(engine::Graphic& g) {
    engine::RecordingPainter painter;
    g.draw(painter);
    return painter.allTriangles();
  }

  engine::PerspectiveView* view = nullptr;
  ar::ArSession* session = nullptr;
  Popup popup;
  ExtensionImageTarget* target = nullptr;
  engine::Image* cover = nullptr;
  engine::Label* name = nullptr;
};

// The content's drawn corners against the printed card's corners in the
// picture as the canvas shows it, the card tilted back more and more: drawn
// flat (an orthographic image of the card) the far and near edges stray
// from the card's; in perspective they lie on it.
TEST_F(TiltedCardTest, TheContentsCornersLieOnTheCardsCornersAtEveryTilt) {
  session->setEnabled(true);
  ASSERT_TRUE(session->waitUntilReady(120));
  cv::Mat card = cv::imread((engine::Resources::root() / "Cards/Pictures/card_03.png").string(), cv::IMREAD_COLOR);
  ASSERT_FALSE(card.empty());
  auto k = ar::CameraIntrinsics::fromFieldOfView({640, 480}, 60);
  // The picture fills the 1080 x 1920 screen: 4 screen pixels per camera pixel.
  auto onScreen = [](cv::Point2f p) { return engine::Vec2(540 + (p.x - 319.5f) * 4, 960 - (p.y - 239.5f) * 4); };

  constexpr float kThreeCameraPixels = 12;
  for (float tilt : {0.0f, 30.0f, 50.0f}) {
    SCOPED_TRACE(tilt);
    glm::mat4 held = glm::rotate(glm::mat4(1.0f), glm::radians(tilt), glm::vec3(1, 0, 0));
    held[3] = glm::vec4(0.1f, -0.05f, -2.4f, 1);
    auto h = ar::homographyFromPose(held, card.size(), k);
    // Lost first, so each tilt is found afresh rather than smoothed from the last.
    ar::injectedCamera()->clear();
    ASSERT_TRUE(driver.runUntil([&] { return !target->isTracked(); }, 600));
    ar::injectedCamera()->set({cameraView(card, held)}, 30);
    ASSERT_TRUE(driver.runUntil([&] { return target->isTracked(); }, 120));
    driver.runFrames(30);  // the smoothing settles on the still picture
    ASSERT_TRUE(target->object().child(0).activeInHierarchy());
    EXPECT_NEAR(view->focalLength, 10 * k.fy / 480, 1e-4) << "the camera's, in view units (10 to the picture's height)";
    EXPECT_EQ(view->center, engine::Vec2(0, 0)) << "over the principal point";
    engine::UiSystem::layoutNow(world);
    // Bottom left, top left, top right, bottom right, as uv places of the cover.
    const engine::Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const cv::Point2f pictureCorner[4] = {{-0.5f, card.rows - 0.5f}, {-0.5f, -0.5f}, {card.cols - 0.5f, -0.5f},
                                          {card.cols - 0.5f, card.rows - 0.5f}};
    auto cornerOf = [&](const std::vector<engine::Vertex>& tris, engine::Vec2 at) {
      for (auto& v : tris)
        if (glm::length(v.uv - at) < 1e-4f) return v.position;
      ADD_FAILURE() << "no vertex at the corner";
      return engine::Vec2(0, 0);
    };
    float worst = 0, worstFlat = 0;
    auto seen = drawn(*cover);
    view->setEnabled(false);
    auto flat = drawn(*cover);
    view->setEnabled(true);
    for (int i = 0; i < 4; ++i) {
      engine::Vec2 truth = onScreen(ar::applyHomography(h, pictureCorner[i]));
      worst = std::max(worst, glm::length(cornerOf(seen, uv[i]) - truth));
      worstFlat = std::max(worstFlat, glm::length(cornerOf(flat, uv[i]) - truth));
    }
    // The card is about 900 screen pixels wide; 4 screen pixels are one
    // camera pixel, and the tracker's pose is good to a camera pixel or two.
    EXPECT_LT(worst, kThreeCameraPixels) << "flat, the corners were up to " << worstFlat << " pixels off";
    if (tilt > 0) {
      EXPECT_GT(worstFlat, 3 * worst) << "the tilt is steep enough to tell flat from seen";
    }

    // The name's picture lies where the camera sees those points of the card:
    // its flat corners, taken back to the card, then through the true pose.
    view->setEnabled(false);
    auto nameFlat = drawn(*name);
    view->setEnabled(true);
    auto nameSeen = drawn(*name);
    ASSERT_FALSE(nameFlat.empty());
    glm::mat4 m = target->object().child(0).localToWorld();
    const glm::mat2 flatMap{glm::vec2(m[0]), glm::vec2(m[1])};
    glm::vec2 flatOrigin(m[3]);
    const cv::Matx33d toPicture = ar::modelToPicture(card.size());
    float worstName = 0;
    for (engine::Vec2 at : uv) {
      engine::Vec2 local = glm::inverse(flatMap) * (cornerOf(nameFlat, at) - flatOrigin);
      engine::Vec2 model = local * 0.001f;  // content units are thousandths of the card's width
      cv::Point2f inPicture = ar::applyHomography(toPicture, {model.x, model.y});
      engine::Vec2 truth = onScreen(ar::applyHomography(h, inPicture));
      worstName = std::max(worstName, glm::length(cornerOf(nameSeen, at) - truth));
    }
    EXPECT_LT(worstName, kThreeCameraPixels);
  }
}

}  // namespace
}  // namespace collection::scan_test
