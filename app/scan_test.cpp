// Card scanning end to end through the real program: camera pictures fed
// by the automation protocol to the scanning scene, the camera chosen on
// the command line, and `tavi scan`.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "app/e2e_support.h"
#include "ar/synthetic_view.h"

namespace {

namespace fs = std::filesystem;
using tavi::e2e::Json;
using namespace tavi::e2e::req;


std::string twoDigits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// Picture files are numbered by id from 0, so id 7 is card_07.png, while `tavi scan` prints that
// card as 08.
fs::path cardPicture(int id) {
  return fs::path(TAVI_SOURCE_ASSETS) / "Cards" / "Pictures" / ("card_" + twoDigits(id) + ".png");
}

// Where a card lies in a 640×480 camera frame: its corners (top left, top
// right, bottom right, bottom left of the printed card), about a third of
// the frame high and slightly tilted.
using Quad = std::array<cv::Point2f, 4>;
// The corner order matters: cameraFrame pairs these points one by one with the picture's own
// corners, and onScreen takes points 0 and 2, then 1 and 3, as the diagonals.
const Quad kHeld = {cv::Point2f(236, 112), cv::Point2f(410, 100), cv::Point2f(424, 344), cv::Point2f(228, 352)};
const Quad kMoved = {cv::Point2f(300, 150), cv::Point2f(470, 160), cv::Point2f(462, 400), cv::Point2f(290, 392)};

// A camera frame: a plain or cluttered background, with card `id` at
// `where` when id ≥ 0. Written as a PNG in `dir`.
fs::path cameraFrame(const fs::path& dir, const std::string& name, int id, const Quad& where, bool cluttered) {
  // The seed depends on the id alone, so the same card always gets the same clutter and a failure
  // can be repeated. The smallest id used, -1, gives 6, so the cast never sees a negative number.
  cv::RNG rng(static_cast<std::uint64_t>(7 + id));
  cv::Mat frame = cluttered ? ar::makeClutter({640, 480}, rng) : cv::Mat(480, 640, CV_8UC3, cv::Scalar(96, 112, 104));
  if (id >= 0) {
    cv::Mat card = cv::imread(cardPicture(id).string(), cv::IMREAD_COLOR);
    if (card.empty()) throw std::runtime_error("cannot read " + cardPicture(id).string());
    float w = static_cast<float>(card.cols), h = static_cast<float>(card.rows);
    // Whole coordinates are pixel centres, so the picture's outer edges lie half a pixel beyond
    // the first and last ones: a width of 100 runs from -0.5 to 99.5. The corners go round in the
    // same order as `where`.
    Quad from = {cv::Point2f(-0.5f, -0.5f), cv::Point2f(w - 0.5f, -0.5f), cv::Point2f(w - 0.5f, h - 0.5f),
                 cv::Point2f(-0.5f, h - 0.5f)};
    // Four pairs of corners fix the perspective mapping completely, which is what lets the card
    // look tilted rather than merely shifted and scaled.
    cv::Matx33d toFrame = cv::getPerspectiveTransform(from.data(), where.data());
    ar::drawPicture(frame, card, toFrame);
  }
  fs::path file = dir / (name + ".png");
  // imwrite can report failure by returning false. Throwing here makes a bad set-up fail as such,
  // not later as a card that was not found.
  if (!cv::imwrite(file.string(), frame)) throw std::runtime_error("cannot write " + file.string());
  return file;
}

// Where the card's centre (its diagonals' crossing) and width show on the
// 1080×1920 screen: the 640×480 picture fills it, 4 screen pixels per
// camera pixel, centred (y grows upwards on the screen).
struct OnScreen {
  double x, y, width;
};
// For kHeld the diagonals cross at about (323.4, 219.9) in the camera picture, which lands at
// about (555.7, 1038.5) on the screen. The top and bottom edges measure about 174.4 and 196.2, so
// the width is their mean, 185.3, times 4, or about 741.
OnScreen onScreen(const Quad& q) {
  cv::Point2f a = q[0], b = q[2], c = q[1], d = q[3];
  cv::Point2f r = b - a, s = d - c;
  // Solves a + t·r = c + u·s for t; the cross product with s removes u. The crossing is used
  // because perspective keeps it at the card's centre, which the mean of the corners would miss.
  // The divisor is zero only for parallel diagonals, which a convex card outline cannot have.
  float t = ((c - a).x * s.y - (c - a).y * s.x) / (r.x * s.y - r.y * s.x);
  cv::Point2f centre = a + t * r;
  double width = 0.5 * (cv::norm(q[1] - q[0]) + cv::norm(q[2] - q[3]));
  // 319.5 and 239.5 are the middle of a 640×480 picture with pixel centres at whole numbers. The
  // vertical term is subtracted because camera rows grow downwards.
  return {540 + (centre.x - 319.5) * 4, 960 - (centre.y - 239.5) * 4, width * 4};
}

// The way a user comes in: splash and privacy already accepted once, the
// main menu, the scan button, the scanning scene's start-up (the targets
// one by one, then the camera).
std::vector<Json> intoTheScanningScene() {
  // The scene request must stay last: callers take steps.size() - 1 as the index of the reply that
  // proves the scanning scene was reached.
  return {Json{{"op", "store.set"}, {"key", "Plicity"}, {"type", "string"}, {"value", "true"}},
          Json{{"op", "store.set"}, {"key", "Tutorial"}, {"type", "string"}, {"value", "true"}},
          run(4.2),  // the splash
          run(1.0),  // the privacy scene lets a returning user through
          Json{{"op", "click"}, {"path", "/Canvas/Player/ScanButton"}},
          run(2.0),
          op("scene")};
}

// Appends requests and gives the index of the first one appended.
size_t append(std::vector<Json>& steps, std::vector<Json> more) {
  // Replies are looked up by the index of their request, so the size before the insertion is the
  // index of the first new reply. After the seven entry steps the first batch starts at 7, and its
  // third request is answered at 9.
  size_t at = steps.size();
  steps.insert(steps.end(), more.begin(), more.end());
  return at;
}

// A failed ASSERT returns from this helper only; the calling test still runs the lines after the
// call.
void expectInScanningScene(const tavi::e2e::Run& r, size_t sceneReply) {
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  ASSERT_EQ(r.at(sceneReply)["name"], "Scanning") << r.stderrText;
}

// Each test gets fresh folders. Pictures are kept apart from the progress data so that the picture
// folder can itself be passed as the camera.
class ScanningEndToEnd : public ::testing::Test {
 protected:
  tavi::e2e::DataDir data;
  tavi::e2e::DataDir pictures;
};

TEST_F(ScanningEndToEnd, AFedCardIsShownOnItCollectedOnceAndItsPopupOpensFourSecondsLater) {
  const int id = 5;
  const std::string card = "/Canvas/Cards/Card_" + twoDigits(id), content = card + "/Content";
  auto held = cameraFrame(pictures.path, "held", id, kHeld, true).string();
  // With id -1 no card is drawn, so the corners passed here have no effect.
  auto empty = cameraFrame(pictures.path, "empty", -1, kHeld, true).string();
  auto moved = cameraFrame(pictures.path, "moved", id, kMoved, false).string();
  // The player's name is asked of the scene instead of being written into the test, which then
  // compares badge, popup and stored key with whatever the scene holds.
  auto name = Json{{"op", "get"}, {"path", card}, {"component", "SaveCard"}, {"field", "name"}};

  auto steps = intoTheScanningScene();
  const size_t inScene = steps.size() - 1;
  const size_t nothing = append(steps, {camera({empty}), run(0.2), object(content), storeGet("CardOpen", "int"),
                                        object("/Canvas/Hint")});
  const size_t first = append(steps, {camera({held}), run(0.1), object(content), text(content + "/Badge/Name"), name,
                                      storeGet("CardOpen", "int"), object("/Canvas/Popup"), object("/Canvas/Hint")});
  // The popup: 4 s after the finding, not before.
  const size_t popup = append(steps, {run(3.85), object("/Canvas/Popup"), run(0.2), object("/Canvas/Popup"),
                                      text("/Canvas/Popup/Card/Name"), op("analytics"), op("vibrations")});
  // Away and back again: found a second time, counted once, a second popup.
  const size_t again = append(steps, {camera({empty}), run(0.5), object(content), camera({moved}), run(0.1),
                                      object(content), storeGet("CardOpen", "int"), run(4.1), op("analytics"),
                                      op("vibrations"), op("store.keys")});
  auto r = tavi::e2e::runTavi(data.path, steps);
  expectInScanningScene(r, inScene);

  EXPECT_EQ(r.at(nothing)["frames"], 1) << r.at(nothing).dump();
  EXPECT_EQ(r.at(nothing + 2)["activeInHierarchy"], false) << "a picture without a card finds nothing";
  EXPECT_TRUE(r.at(nothing + 3)["value"].is_null());
  EXPECT_EQ(r.at(nothing + 4)["activeInHierarchy"], true) << "with no card in view the screen asks for one";
  EXPECT_EQ(r.at(first + 7)["activeInHierarchy"], false) << "no asking for a card while one is on screen";

  // This one is an ASSERT because the rectangle checked next means nothing if the content is not
  // shown.
  ASSERT_EQ(r.at(first + 2)["activeInHierarchy"], true) << "the card is found within 0.1 s\n" << r.stderrText;
  auto rect = r.at(first + 2)["screenRect"];
  OnScreen expected = onScreen(kHeld);
  // The rectangle holds a corner followed by width and height, so half the size is added to reach
  // the centre. With an expected width of about 741, the centre may be off by about 37 pixels and
  // the width by about 89.
  double cx = rect[0].get<double>() + rect[2].get<double>() / 2, cy = rect[1].get<double>() + rect[3].get<double>() / 2;
  EXPECT_NEAR(cx, expected.x, 0.05 * expected.width) << rect.dump();
  EXPECT_NEAR(cy, expected.y, 0.05 * expected.width) << rect.dump();
  EXPECT_NEAR(rect[2].get<double>(), expected.width, 0.12 * expected.width) << "the content spans the card";
  const std::string player = r.at(first + 4)["value"];
  EXPECT_EQ(r.at(first + 3)["value"], player) << "the badge names the player";
  EXPECT_EQ(r.at(first + 5)["value"], 1);
  EXPECT_EQ(r.at(first + 6)["activeInHierarchy"], false);

  // The card is found somewhere within the first 0.1 s run. After 3.85 s more, at most 3.95 s have
  // passed since then; another 0.2 s makes it at least 4.05 s, so the two looks enclose the 4 s
  // mark wherever in that run the finding fell.
  EXPECT_EQ(r.at(popup + 1)["activeInHierarchy"], false) << "not before 4 s";
  EXPECT_EQ(r.at(popup + 3)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(popup + 4)["value"], player);
  EXPECT_EQ(r.at(popup + 5)["events"], Json::array({"Button_Scan", "Scan_Card_" + twoDigits(id)}));
  EXPECT_EQ(r.at(popup + 6)["count"], 1);

  EXPECT_EQ(r.at(again + 2)["activeInHierarchy"], false) << "the card is lost when it leaves the picture";
  EXPECT_EQ(r.at(again + 5)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(again + 6)["value"], 1) << "a card counts once";
  // The second finding repeats the event and the vibration, while CardOpen stays at 1: only the
  // count is guarded against repeats.
  EXPECT_EQ(r.at(again + 8)["events"], Json::array({"Button_Scan", "Scan_Card_" + twoDigits(id), "Scan_Card_" + twoDigits(id)}));
  EXPECT_EQ(r.at(again + 9)["count"], 2);
  Json keys = r.at(again + 10)["keys"];
  // The player's name is itself the store key, and the mark of a collected card is the string
  // "true", not a boolean.
  auto stored = std::find_if(keys.begin(), keys.end(), [&](const Json& k) { return k["key"] == player; });
  ASSERT_NE(stored, keys.end()) << keys.dump();
  EXPECT_EQ((*stored)["value"], "true");
}

TEST_F(ScanningEndToEnd, CameraRequestsReadPicturesFromTheWorkingFolderAndNameAFileTheyCannotRead) {
  auto good = cameraFrame(pictures.path, "good", 3, kHeld, false);
  auto notPicture = pictures.path / "notes.png";
  std::ofstream(notPicture) << "not a picture";
  // The relative path works because the program runs from the test's own working folder. The
  // expected reply is built with fs::absolute, which keeps any ".." parts, so it is compared
  // without tidying the path.
  auto relative = fs::relative(good, fs::current_path()).string();
  auto missing = (pictures.path / "missing.png").string();
  auto fifo = pictures.path / "pipe.png";
  // Opening a named pipe that has no writer blocks, so the program has to refuse it by its type
  // before reading; otherwise the run would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  auto r = tavi::e2e::runTavi(data.path, {
      camera({relative, good.string()}),
      camera({good.string(), missing}),
      camera({notPicture.string()}),
      Json{{"op", "camera"}},
      Json{{"op", "camera"}, {"files", Json::array()}},
      Json{{"op", "camera"}, {"clear", true}},
      camera({fifo.string()}),
  });
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.at(0)["ok"], true) << r.at(0).dump();
  EXPECT_EQ(r.at(0)["frames"], 2);
  EXPECT_EQ(r.at(0)["files"], Json::array({fs::absolute(relative).string(), good.string()}));
  EXPECT_EQ(r.at(0)["sizes"], Json::array({{640, 480}, {640, 480}}));
  // Requests 3 and 4 name no picture, one lacking the list and the other giving an empty one, so
  // their errors must point at the "files" field instead.
  struct Case {
    size_t reply;
    std::string named;
  } errors[] = {{1, missing}, {2, notPicture.string()}, {3, "files"}, {4, "files"},
                {6, fifo.string() + " is a named pipe, not a picture file"}};
  for (auto& c : errors) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(r.at(c.reply)["ok"], false);
    EXPECT_NE(r.at(c.reply)["error"].get<std::string>().find(c.named), std::string::npos) << r.at(c.reply).dump();
  }
  EXPECT_EQ(r.at(5)["cleared"], true);
}

TEST_F(ScanningEndToEnd, WithoutACameraTheSceneSaysSoAndTheBackButtonLeads) {
  auto steps = intoTheScanningScene();
  const size_t inScene = steps.size() - 1;
  const size_t said = append(steps, {run(0.5), object("/Canvas/CameraMessage"), text("/Canvas/CameraMessage/Text"),
                                     Json{{"op", "click"}, {"path", "/Canvas/BackButton"}}, run(0.1), op("scene")});
  // 63 is the highest number the option accepts, so the value passes the command line check and
  // the failure comes from the camera, inside the scene.
  auto r = tavi::e2e::runTavi(data.path, steps, {"--camera", "63"});  // no machine has a 64th webcam
  expectInScanningScene(r, inScene);
  EXPECT_EQ(r.at(said + 1)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(said + 2)["value"], "Aucune caméra trouvée");
  EXPECT_EQ(r.at(said + 3)["hit"], "/Canvas/BackButton") << "nothing covers the way back";
  EXPECT_EQ(r.at(said + 5)["name"], "MainMenu");
}

TEST_F(ScanningEndToEnd, AFolderOfPicturesGivenAsTheCameraIsScanned) {
  // The returned path is not needed, since the folder is what the camera option gets. It holds
  // this one picture, so whichever frame is taken shows card 12.
  cameraFrame(pictures.path, "frame", 12, kHeld, true);
  auto steps = intoTheScanningScene();
  const size_t inScene = steps.size() - 1;
  const size_t found = append(steps, {run(0.2), object("/Canvas/Cards/Card_12/Content"), storeGet("CardOpen", "int"),
                                      object("/Canvas/CameraMessage")});
  auto r = tavi::e2e::runTavi(data.path, steps, {"--camera", pictures.path.string()});
  expectInScanningScene(r, inScene);
  EXPECT_EQ(r.at(found + 1)["activeInHierarchy"], true) << r.stderrText;
  EXPECT_EQ(r.at(found + 2)["value"], 1);
  EXPECT_EQ(r.at(found + 3)["activeInHierarchy"], false) << "the camera works: no message";
}

TEST_F(ScanningEndToEnd, AVideoGivenAsTheCameraIsScanned) {
  const cv::Mat held = cv::imread(cameraFrame(pictures.path, "held", 12, kHeld, true).string(), cv::IMREAD_COLOR);
  const auto video = pictures.path / "held.avi";
  {
    // The writer has its own block so that its destructor finishes the file before the program
    // opens it. Ten frames at 10 per second make one second of video.
    cv::VideoWriter out(video.string(), cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10, held.size());
    ASSERT_TRUE(out.isOpened());
    // All frames are the same, so the result does not depend on which one the scene happens to
    // look at.
    for (int i = 0; i < 10; ++i) out.write(held);
  }
  auto steps = intoTheScanningScene();
  const size_t inScene = steps.size() - 1;
  const size_t found = append(steps, {run(0.3), object("/Canvas/Cards/Card_12/Content"), storeGet("CardOpen", "int"),
                                      object("/Canvas/CameraMessage")});
  auto r = tavi::e2e::runTavi(data.path, steps, {"--camera", video.string()});
  expectInScanningScene(r, inScene);
  EXPECT_EQ(r.at(found + 1)["activeInHierarchy"], true) << r.stderrText;
  EXPECT_EQ(r.at(found + 2)["value"], 1);
  EXPECT_EQ(r.at(found + 3)["activeInHierarchy"], false) << "the video plays: no message";
  EXPECT_EQ(r.stderrText.find("camera module"), std::string::npos) << r.stderrText;
}

TEST(CameraOption, AWrongValueIsAUsageErrorThatSaysWhatWasGiven) {
  tavi::e2e::DataDir data, empty;
  auto fifo = empty.path / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(empty.path / "notes.txt") << "no picture here";
  struct Case {
    std::string value, says;
  } cases[] = {
      {"64", "0 to 63"},
      {"abc", "does not exist"},
      {"/no/such/video.mp4", "does not exist"},
      {"", "needs a value"},
      {empty.path.string(), "is a folder with no pictures"},
      {"/dev/null", "is a device, not a video file"},
      {fifo.string(), "is a named pipe, not a video file"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto r = tavi::e2e::runTavi(data.path, {}, {"--camera", c.value});
    // Exit code 2 marks a usage error, apart from the 1 that `tavi scan` gives for pictures it
    // cannot read.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("--camera"), std::string::npos) << r.stderrText;
    EXPECT_NE(r.stderrText.find(c.says), std::string::npos) << r.stderrText;
  }
}

// Lines of plain output.
std::vector<std::string> lines(const std::string& text) {
  // A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
  // and "b". Text without a final newline still yields its last line, and empty text yields none.
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

TEST(ScanCommand, RecordsTheCardsOfEachPictureAndNamesAPictureItCannotRead) {
  tavi::e2e::DataDir data, pictures;
  auto seven = cameraFrame(pictures.path, "seven", 7, kHeld, true).string();
  auto twenty = cameraFrame(pictures.path, "twenty", 20, kMoved, false).string();
  auto none = cameraFrame(pictures.path, "none", -1, kHeld, true).string();
  auto missing = (pictures.path / "missing.jpg").string();

  // The folder carries a picture's extension, so the name alone cannot tell it from a picture.
  auto folder = (pictures.path / "folder.jpg").string();
  std::filesystem::create_directory(folder);

  // The bad inputs stand between and after good ones, which shows that neither stops the others.
  auto first = tavi::e2e::runTavi(data.path, {}, {"scan", seven, missing, twenty, folder});
  EXPECT_EQ(first.exitCode, 1) << first.stderrText;
  EXPECT_NE(first.stderrText.find(missing + " does not exist"), std::string::npos) << first.stderrText;
  EXPECT_NE(first.stderrText.find(folder + " is a folder, not a picture file"), std::string::npos) << first.stderrText;
  auto said = lines(first.stdoutText);
  // Two lines for each readable picture and one for the count; the two bad inputs appear only in
  // the error output.
  ASSERT_EQ(said.size(), 5u) << first.stdoutText;
  EXPECT_EQ(said[0], seven + ": 1 card");
  // rfind with position 0 can match only at the start, so this checks a prefix. Id 7 is printed as
  // 08.
  EXPECT_EQ(said[1].rfind("  08 ", 0), 0u) << said[1];
  EXPECT_NE(said[1].find("(new)"), std::string::npos) << said[1];
  EXPECT_EQ(said[2], twenty + ": 1 card");
  EXPECT_EQ(said[3].rfind("  21 ", 0), 0u) << said[3];
  EXPECT_EQ(said[4], "CardOpen: 2 (+2)");

  // The same data folder is used again, so card 20 is already there. A picture without a card is
  // still readable, hence exit code 0.
  auto second = tavi::e2e::runTavi(data.path, {}, {"scan", twenty, none});
  EXPECT_EQ(second.exitCode, 0) << second.stderrText;
  said = lines(second.stdoutText);
  ASSERT_EQ(said.size(), 4u) << second.stdoutText;
  EXPECT_NE(said[1].find("(already collected)"), std::string::npos) << said[1];
  EXPECT_EQ(said[2], none + ": no card");
  EXPECT_EQ(said[3], "CardOpen: 2");

  // What the app then reads: the same keys as a scan in the scanning scene.
  std::string player = said[1].substr(5, said[1].find(" (") - 5);
  // The name cut from the printed line serves as the store key here, which ties what the command
  // prints to what it stored.
  auto app = tavi::e2e::runTavi(data.path, {storeGet("CardOpen", "int"), storeGet(player), storeGet("Notif_10", "int")});
  ASSERT_EQ(app.exitCode, 0) << app.stderrText;
  EXPECT_EQ(app.at(0)["value"], 2);
  EXPECT_EQ(app.at(1)["value"], "true");
  EXPECT_TRUE(app.at(2)["value"].is_null()) << "the milestone notice is the main menu's business";
}

TEST(ScanCommand, ReportsEachBadPictureGoesOnWithTheRestAndAlwaysGivesTheCount) {
  tavi::e2e::DataDir data, pictures;
  auto seven = cameraFrame(pictures.path, "seven", 7, kHeld, true).string();
  auto dot = (pictures.path / "dot.png").string();
  cv::imwrite(dot, cv::Mat(1, 1, CV_8UC3, cv::Scalar(1, 2, 3)));
  auto line = (pictures.path / "line.png").string();
  // cv::Mat takes rows before columns, so 500, 1 is one pixel wide and 500 high, reported as
  // 1×500.
  cv::imwrite(line, cv::Mat(500, 1, CV_8UC3, cv::Scalar(1, 2, 3)));
  // A PNG header claiming 100000×100000 pixels over a tiny picture's data.
  auto forged = (pictures.path / "forged.png").string();
  {
    std::ifstream in(dot, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), {});
    // The length is given because the first byte is zero; without it the string would end there
    // and be empty.
    const std::string side("\x00\x01\x86\xA0", 4);  // 100000, big-endian
    // In a PNG the width takes bytes 16 to 19 and the height bytes 20 to 23, after the signature
    // and the first chunk's length and type. Both are replaced in place, so the file keeps its
    // length.
    b.replace(16, 4, side);
    b.replace(20, 4, side);
    std::ofstream(forged, std::ios::binary) << b;
  }
  auto fifo = (pictures.path / "pipe.png").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto folder = pictures.path.string();

  // The good picture comes last, so it is reached only if all five refusals before it let the
  // command go on.
  auto r = tavi::e2e::runTavi(data.path, {}, {"scan", dot, line, forged, fifo, folder, seven});
  EXPECT_EQ(r.exitCode, 1) << r.stderrText;
  struct Case {
    std::string file, says;
  } cases[] = {{dot, "is 1×1 pixels, too small"},
               {line, "is 1×500 pixels, too small"},
               {forged, "claims 100000×100000 pixels"},
               {fifo, "is a named pipe, not a picture file"},
               {folder, "is a folder"}};
  // File and reason are searched as one piece, so a reason printed for another file does not
  // count.
  for (auto& c : cases) EXPECT_NE(r.stderrText.find(c.file + " " + c.says), std::string::npos) << c.file << "\n" << r.stderrText;
  auto said = lines(r.stdoutText);
  // Two lines for the one good picture, then the count, which is printed even though the exit code
  // is 1.
  ASSERT_EQ(said.size(), 3u) << r.stdoutText << r.stderrText;
  EXPECT_EQ(said[0], seven + ": 1 card");
  EXPECT_EQ(said[2], "CardOpen: 1 (+1)");
}

}  // namespace
