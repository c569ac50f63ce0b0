/*
 * Exercises the camera module's loader with files it cannot load and with the real library beside
 * the test program, then plays a short video through the camera source. The video is written by
 * the tests themselves, and each picture has its own blue level, so the mean blue of a frame tells
 * which picture was delivered. Temporary folders hold the files for the length of one test.
 */
#include "ar/video_module.h"

#include <gtest/gtest.h>

#include <fstream>

#include <opencv2/videoio.hpp>

#include "ar/ar_test_support.h"
#include "ar/camera_source.h"
#include "engine/base/log.h"

namespace ar::test {
namespace {

// Five plain pictures, 10 a second, each a distinct blue.
std::filesystem::path fiveFrameVideo(const std::filesystem::path& dir) {
  auto file = dir / "five.avi";
  cv::VideoWriter out(file.string(), cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10, {64, 48});
  EXPECT_TRUE(out.isOpened());
  // Blue runs 40, 80, 120, 160, 200; steps of 40 stay distinct under the tolerance of 3 that the
  // lossy JPEG pictures need.
  for (int i = 0; i < 5; ++i) out.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar(40 + 40 * i, 128, 128)));
  return file;
}

int blueOf(const cv::Mat& frame) { return int(std::lround(cv::mean(frame)[0])); }

TEST(VideoModule, WithoutTheModuleOpeningSaysToRebuild) {
  TempDir dir;
  std::ofstream(dir.path / "not_a_module.so") << "no code here";
  // One path does not exist and the other is no library, so both fail in dlopen.
  for (auto file : {dir.path / "libtavi_videoio.so", dir.path / "not_a_module.so"}) {
    SCOPED_TRACE(file);
    VideoModule module(file);
    EXPECT_FALSE(module.loaded());
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(module.error().rfind("the camera module libtavi_videoio.so could not be loaded: ", 0), 0u) << module.error();
    EXPECT_NE(module.error().find("; rebuild tavi"), std::string::npos) << module.error();
    std::string error;
    EXPECT_EQ(module.openDevice(0, {640, 480}, error), nullptr);
    EXPECT_EQ(error, module.error());
  }
}

TEST(VideoModule, BesideTheProgramItOpensVideosAndReportsAMissingWebcam) {
  const VideoModule& module = VideoModule::app();
  ASSERT_TRUE(module.loaded()) << module.error();
  std::string error;
  EXPECT_EQ(module.openDevice(63, {640, 480}, error), nullptr);  // no machine has a 64th camera
  EXPECT_FALSE(error.empty());

  TempDir dir;
  double fps = 0;
  auto video = module.openFile(fiveFrameVideo(dir.path), fps, error);
  ASSERT_NE(video, nullptr) << error;
  EXPECT_DOUBLE_EQ(fps, 10);
  cv::Mat frame;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(video->read(frame)) << i;
    EXPECT_NEAR(blueOf(frame), 40 + 40 * i, 3) << i;
  }
  EXPECT_FALSE(video->read(frame)) << "the end";

  std::ofstream(dir.path / "notes.avi") << "no video here";
  EXPECT_EQ(module.openFile(dir.path / "notes.avi", fps, error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(VideoModule, AVideoGivenAsTheCameraPlaysAtItsRateAndLoops) {
  TempDir dir;
  auto source = makeFileSource(fiveFrameVideo(dir.path));
  ASSERT_TRUE(source->open());
  // At 10 pictures a second, 0.12 falls in picture 1 (blue 80) and 0.41 in picture 4 (200). The
  // five last 0.5 s, so 0.52 is 0.02 into the second round, picture 0 again (40), and 0.63 is
  // picture 1 (80).
  struct {
    double t;
    int blue;
  } expected[] = {{0.0, 40}, {0.12, 80}, {0.41, 200}, {0.52, 40}, {0.63, 80}};
  for (auto& e : expected) {
    CameraFrame f;
    ASSERT_TRUE(source->latest(e.t, f)) << e.t;
    EXPECT_NEAR(blueOf(f.bgr), e.blue, 3) << "at " << e.t;
  }
  engine::setLogEcho(false);
  std::ofstream(dir.path / "notes.avi") << "no video here";
  auto notes = makeFileSource(dir.path / "notes.avi");
  EXPECT_FALSE(notes->open());
  EXPECT_EQ(notes->state(), CameraState::Unreadable);
  engine::setLogEcho(true);
}

}  // namespace
}  // namespace ar::test
