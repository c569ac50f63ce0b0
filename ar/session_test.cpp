/*
 * Runs whole sessions headlessly and checks what reaches the targets, the log and the status text.
 * The fixture writes two cards to disk; a test wires the scene, calls start(), swaps the pictures
 * of the injected camera and steps the driver until a target changes state. Camera and log are
 * reached through global functions, so what one test leaves there can be seen by the next. The
 * remaining tests drive the worker, the frame guard and the camera sources directly, without a
 * world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fmt/format.h>
#include <opencv2/imgcodecs.hpp>

#include "ar/ar_session.h"
#include "ar/ar_test_support.h"
#include "ar/ar_types.h"
#include "ar/camera_source.h"
#include "ar/frame_guard.h"
#include "ar/image_target_behaviour.h"
#include "ar/image_tracker.h"
#include "ar/tracking_worker.h"
#include "engine/base/log.h"
#include "engine/core/headless_driver.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace ar::test {
namespace {

// Writes down every callback and the thread it came on.
class RecordingTarget : public ImageTargetBehaviour {
 public:
  // Both lists grow together in note(): threads[i] is the thread on which calls[i] came.
  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;
  void onTrackingFound() override {
    // Noted before the base class acts, here and in the two callbacks below, so the order of calls
    // is kept whatever the base does next.
    note("found");
    ImageTargetBehaviour::onTrackingFound();
  }
  void onTrackingLost() override {
    note("lost");
    ImageTargetBehaviour::onTrackingLost();
  }
  void onTrackingUpdate(const glm::mat4& pose) override {
    note("update");
    ImageTargetBehaviour::onTrackingUpdate(pose);
  }

 private:
  void note(std::string s) {
    calls.push_back(std::move(s));
    threads.push_back(std::this_thread::get_id());
  }
};

// Members are built in the order they are declared: the folders first, since the constructor body
// writes into them, then the world, which the driver is given.
class Session : public ::testing::Test {
 protected:
  Session() : driver(world, 1.0 / 30) {
    ::setenv("XDG_CACHE_HOME", cache.path.c_str(), 1);
    registerArTypes();
    engine::TypeRegistry::global().addComponent<RecordingTarget>("RecordingTarget");
    // The injected camera outlives a single test, so it is emptied here and again in the
    // destructor; otherwise pictures of the previous test could be tracked in this one.
    injectedCamera()->clear();
    for (int i = 0; i < 2; ++i) cv::imwrite((pictures.path / ("card_0" + std::to_string(i) + ".png")).string(), makeStandInCard(i));
  }
  ~Session() override { injectedCamera()->clear(); }

  // The scanning scene's shape: a tracker, targets whose children are their
  // content, and a session that starts disabled.
  void build(const std::string& cameraPath = "") {
    auto& camera = engine::SceneObject::create("ARCamera");
    trackerComponent = camera.addComponent<ImageTracker>();
    session = camera.addComponent<ArSession>();
    // Disabled before its fields are set, so that it does not start with the defaults; start()
    // enables it.
    session->setEnabled(false);
    session->lockstep = true;
    session->poseSpace = "camera";
    session->cameraPath = cameraPath;
    addTargets();
  }

  void addTargets() {
    for (int i = 0; i < 2; ++i) {
      auto& o = engine::SceneObject::create("Target" + std::to_string(i));
      auto* t = o.addComponent<RecordingTarget>();
      // The target's name is also the stem of the picture written by the constructor: target 1 is
      // "card_01" and reads card_01.png.
      t->targetName = "card_0" + std::to_string(i);
      t->picture = (pictures.path / (t->targetName + ".png")).string();
      // The tests look at this child, child(0), to see whether a target's content is shown or
      // hidden.
      engine::SceneObject::create("Content", &o);
      targets.push_back(t);
    }
  }

  // Call it after the targets are added. It returns void because ASSERT_TRUE leaves the function
  // with a plain return.
  void start() {
    driver.runFrames(1);  // start steps: targets register with the tracker
    session->setEnabled(true);
    ASSERT_TRUE(session->waitUntilReady(60));
  }

  cv::Mat view(int card) {
    // The same clutter(5) is shown later without a card, so that between the two views only the
    // card goes away.
    cv::Mat frame = clutter(5);
    const auto& pic = standInPictures()[size_t(card)];
    drawPicture(frame, pic.bgr, placementHomography({2.5, 15, 5, {0, 0}}, pic.bgr.size()));
    return frame;
  }

  TempDir cache, pictures;
  engine::World world;
  engine::HeadlessDriver driver;
  ImageTracker* trackerComponent = nullptr;
  ArSession* session = nullptr;
  // Plain pointers to components made through addComponent; nothing here deletes them.
  std::vector<RecordingTarget*> targets;
};

TEST_F(Session, InjectedFramesBringFoundUpdateAndLostOnTheMainThread) {
  build();
  start();
  EXPECT_FALSE(targets[1]->object().child(0).activeSelf()) << "the start step hides the content";

  injectedCamera()->set({view(1)}, 30);
  ASSERT_TRUE(driver.runUntil([&] { return targets[1]->isTracked(); }, 30));
  // Tracking may have only just begun, so two more frames leave room for updates after "found".
  driver.runFrames(2);
  // A reference, not a copy: the checks after the card has gone read the calls added since.
  auto& calls = targets[1]->calls;
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "found");
  EXPECT_EQ(calls[1], "update");
  EXPECT_TRUE(targets[0]->calls.empty()) << "the other card was never shown";
  // Recognition may run elsewhere, but the callbacks have to arrive on the thread that steps the
  // driver, which is this one.
  for (auto id : targets[1]->threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_TRUE(targets[1]->object().activeSelf());
  EXPECT_TRUE(targets[1]->object().child(0).activeSelf());
  // Camera-space pose: in front of the camera, about 2.5 card widths away.
  EXPECT_NEAR(targets[1]->object().localPosition().z, -2.5f, 0.1f);
  ASSERT_NE(session->frameTexture(), nullptr);
  EXPECT_EQ(session->frameTexture()->width(), 640);
  EXPECT_EQ(session->status(), "");

  injectedCamera()->set({clutter(5)}, 30);
  ASSERT_TRUE(driver.runUntil([&] { return !targets[1]->isTracked(); }, 30));
  // "lost" must be the last call, with no update after it, and a single "found" shows that
  // tracking did not flicker in between.
  EXPECT_EQ(calls.back(), "lost");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "found"), 1);
  EXPECT_FALSE(targets[1]->object().child(0).activeSelf());
}

TEST_F(Session, DisablingTheSessionStopsItAndLosesTrackedCards) {
  build();
  start();
  injectedCamera()->set({view(0)}, 30);
  ASSERT_TRUE(driver.runUntil([&] { return targets[0]->isTracked(); }, 30));
  session->setEnabled(false);
  // No frame is run between disabling and these checks, so the session must stop and report "lost"
  // within setEnabled() itself.
  EXPECT_FALSE(session->running());
  EXPECT_FALSE(targets[0]->isTracked());
  EXPECT_EQ(targets[0]->calls.back(), "lost");
  driver.runFrames(3);  // the frame hook of a stopped session does nothing
}

TEST_F(Session, NoFrameEndsTheTrackerAndEachKindOfUnfitFrameIsLoggedOnce) {
  engine::setLogEcho(false);
  build();
  start();
  // Cleared after start(), so that the counts below see only what the unfit frames cause.
  engine::clearLoggedLines();
  // A side of one pixel, a sliver, and a frame OpenCV refuses (two
  // channels), each shown over several frames.
  cv::Mat twoChannels(480, 640, CV_8UC2, cv::Scalar(90, 20));
  injectedCamera()->set({cv::Mat(1, 1, CV_8UC3, cv::Scalar(1, 2, 3)), cv::Mat(500, 1, CV_8UC3, cv::Scalar(4, 5, 6)),
                         cv::Mat(1000, 40, CV_8UC3, cv::Scalar(7, 8, 9)), twoChannels},
                        30);
  driver.runFrames(20);
  auto count = [](const char* part) {
    int n = 0;
    // Adds one for each line that holds the text, however often it occurs in that line.
    for (auto& line : engine::loggedLines()) n += line.find(part) != std::string::npos;
    return n;
  };
  // Two of the frames are too small, 1x1 and 1x500 (cv::Mat takes rows first), yet one line is
  // expected: the limit is per kind of problem, not per size.
  EXPECT_EQ(count("too small"), 1);
  EXPECT_EQ(count("too narrow"), 1);
  EXPECT_EQ(count("was skipped"), 1);

  injectedCamera()->set({view(1)}, 30);
  EXPECT_TRUE(driver.runUntil([&] { return targets[1]->isTracked(); }, 30)) << "the tracker goes on";
  engine::setLogEcho(true);
}

TEST_F(Session, CreatedDisabledItLoadsTheFeaturesWhileTheTargetsComeIn) {
  engine::setLogEcho(false);
  engine::clearLoggedLines();
  // The scanning scene's order: the targets, then a disabled session.
  addTargets();
  auto& camera = engine::SceneObject::create("ARCamera");
  // Inactive while the components are added, so that the session is already disabled, with
  // lockstep set, when the object becomes active.
  camera.setActive(false);
  trackerComponent = camera.addComponent<ImageTracker>();
  session = camera.addComponent<ArSession>();
  session->setEnabled(false);
  session->lockstep = true;
  camera.setActive(true);
  start();
  // A copy, so the iterator found below stays good even if more lines are logged.
  const auto lines = engine::loggedLines();
  auto line = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.find("targets ready") != std::string::npos; });
  ASSERT_NE(line, lines.end());
  // The words in brackets are the point of the test: they tell that extraction ran while the
  // targets came in, before start() enabled the session.
  EXPECT_NE(line->find("2 of 2 targets ready (features extracted, while the targets came in)"), std::string::npos) << *line;

  injectedCamera()->set({view(0)}, 30);
  EXPECT_TRUE(driver.runUntil([&] { return targets[0]->isTracked(); }, 30));
  engine::setLogEcho(true);
}

TEST_F(Session, ABadCameraIsAStatusNotACrash) {
  engine::setLogEcho(false);
  struct Case {
    std::string path;
    std::string status;
  } cases[] = {{(pictures.path / "no-such-video.mp4").string(), "Vidéo illisible"},
               {cache.path.string(), "Vidéo illisible"}};  // a folder without pictures
  for (auto& c : cases) {
    auto& o = engine::SceneObject::create("Session");
    o.setActive(false);  // so the session starts with its fields set
    auto* s = o.addComponent<ArSession>();
    s->cameraPath = c.path;
    o.setActive(true);
    // Bounded wait for the worker to try the camera.
    for (int i = 0; i < 200 && s->status() != c.status; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above gives up silently after 200 steps of 10 ms, about 2 s; a wrong or late status
    // fails here.
    EXPECT_EQ(s->status(), c.status) << c.path;
    // Frames are run with the failed camera still in place, then the object is destroyed, so each
    // case begins with a session of its own.
    driver.runFrames(2);
    engine::destroy(o);
    driver.runFrames(1);
  }
  engine::setLogEcho(true);
}

// A dozen stand-in cards written to `folder`: without a cache their
// features take seconds to extract.
std::vector<ImageTarget> dozenCards(const std::filesystem::path& folder) {
  std::vector<ImageTarget> cards;
  for (int i = 0; i < 12; ++i) {
    auto file = folder / fmt::format("card_{:02}.png", i);
    cv::imwrite(file.string(), makeStandInCard(i));
    // The file's stem serves as the target's name, as in the session fixture.
    cards.push_back({file.stem().string(), file, 1.0f});
  }
  return cards;
}

TEST(WorkerShutdown, LeavingDuringTheFirstFeatureExtractionAbandonsIt) {
  // No cache yet and a dozen cards: the extraction takes seconds, and the
  // worker is destroyed (the scene left) while it runs.
  engine::setLogEcho(false);
  TempDir pictures, cache;
  auto cards = dozenCards(pictures.path);
  WorkerSettings settings;
  settings.cameraPath = pictures.path / "no-such-video.mp4";
  settings.cacheFolder = cache.path;
  auto worker = std::make_unique<TrackingWorker>(settings, cards);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Without this check the test could pass for nothing: after 300 ms the extraction must still be
  // under way for there to be something to abandon.
  ASSERT_FALSE(worker->databaseReady());
  worker.reset();  // joins: returns once the extraction has given up
  bool cached = false;
  // A .bin file in the cache is taken as the mark of an extraction that ran to its end; the folder
  // starts empty.
  for (auto& entry : std::filesystem::directory_iterator(cache.path)) cached = cached || entry.path().extension() == ".bin";
  EXPECT_FALSE(cached) << "the extraction ran to its end instead of stopping";
  bool abandoned = false;
  for (auto& line : engine::loggedLines()) abandoned = abandoned || line.find("abandoned") != std::string::npos;
  EXPECT_TRUE(abandoned);
  engine::setLogEcho(true);
}

TEST(WorkerStart, TheCameraPictureComesBeforeTheCardFeatures) {
  // No cache yet and a dozen cards: the features take seconds, the camera
  // (a folder of pictures here) gives its first picture at once.
  engine::setLogEcho(false);
  TempDir pictures, cache;
  auto cards = dozenCards(pictures.path);
  WorkerSettings settings;
  settings.cameraPath = pictures.path;
  settings.cacheFolder = cache.path;
  TrackingWorker worker(settings, cards);
  std::vector<std::uint8_t> rgba;
  cv::Size size;
  bool shown = false;
  // Polls for at most 300 steps of 10 ms and stops at the first picture, so that databaseReady()
  // is asked right after it came.
  for (int i = 0; i < 300 && !shown; ++i) {
    shown = worker.takeFrame(rgba, size);
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(shown) << "no camera picture within 3 s";
  EXPECT_FALSE(worker.databaseReady()) << "the picture waited for the features";
  EXPECT_EQ(worker.status(), "Préparation des cartes…");
  engine::setLogEcho(true);
}

// The cases sit near the limits and fix their order: 32 pixels a side pass and 31 do not, and
// 1x500 counts as too small although it is narrow as well. The last case has 10^10 pixels, more
// than a 32-bit int can hold.
TEST(FrameGuard, SizesTheRecogniserCannotTake) {
  struct Case {
    cv::Size size;
    FrameProblem problem;
  } cases[] = {{{640, 480}, FrameProblem::None},     {{32, 32}, FrameProblem::None},
               {{1, 1}, FrameProblem::TooSmall},     {{1, 500}, FrameProblem::TooSmall},
               {{500, 31}, FrameProblem::TooSmall},  {{40, 1000}, FrameProblem::TooNarrow},
               {{4000, 3000}, FrameProblem::None},   {{8001, 8001}, FrameProblem::TooLarge},
               {{100000, 100000}, FrameProblem::TooLarge}};
  for (auto& c : cases) {
    EXPECT_EQ(frameProblem(c.size), c.problem) << c.size;
    // The description must be empty for a usable frame and for no other.
    EXPECT_EQ(describe(c.problem, c.size).empty(), c.problem == FrameProblem::None) << c.size;
  }
}

TEST(CameraStatus, NoWebcamSaysSo) {
  engine::setLogEcho(false);
  auto cam = makeWebcamSource(63);  // no machine has a 64th camera
  EXPECT_FALSE(cam->open());
  EXPECT_EQ(cam->state(), CameraState::NoCamera);
  EXPECT_EQ(cam->status(), "Aucune caméra trouvée");
  // Asking a source that failed to open for a frame must be answered with false.
  CameraFrame f;
  EXPECT_FALSE(cam->latest(0, f));
  engine::setLogEcho(true);
}

TEST(CameraStatus, FolderPlaysInNameOrderAtItsRateAndLoops) {
  TempDir dir;
  // Written out of order on purpose, so that playing by name differs from playing by time of
  // writing. Picture i has blue i * 50, which PNG keeps exactly.
  for (int i : {2, 0, 1}) cv::imwrite((dir.path / ("f" + std::to_string(i) + ".png")).string(), cv::Mat(8, 8, CV_8UC3, cv::Scalar(i * 50, 0, 0)));
  auto src = makeFileSource(dir.path, 10);
  ASSERT_TRUE(src->open());
  struct {
    double t;
    int blue;
  } expected[] = {{0.0, 0}, {0.05, 0}, {0.1, 50}, {0.25, 100}, {0.31, 0}};
  // At 10 pictures a second each lasts 0.1 s and a round 0.3 s: 0.25 falls on the third picture
  // (blue 100), 0.31 on the first again.
  for (auto& e : expected) {
    CameraFrame f;
    ASSERT_TRUE(src->latest(e.t, f));
    EXPECT_EQ(f.bgr.at<cv::Vec3b>(0, 0)[0], e.blue) << "at " << e.t;
  }
}

}  // namespace
}  // namespace ar::test
