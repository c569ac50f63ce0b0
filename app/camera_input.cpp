/*
 * Supplies camera pictures to the app's AR sessions and sets those sessions up. wrapScenes puts a
 * layer over the scene list that hands each session in a newly built scene to setUp, which applies
 * the options and remembers it. A script's request fills a queue of pictures, and the hook added
 * by install passes on one per frame. In lockstep, the same hook holds a frame back until the
 * running sessions have their card features.
 */
#include "app/camera_input.h"

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "app/request_values.h"
#include "ar/ar_session.h"
// The header above describes a tracker field inline but only declares the tracker.
#include "ar/image_tracker.h"
#include "ar/camera_source.h"
#include "ar/picture_file.h"
#include "ar/tracking_worker.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace tavi {

namespace {

// Long enough for the features of every card to be extracted on a slow
// machine the first time (later runs read them from the cache).
constexpr double kReadyTimeoutSeconds = 120;

// Visits the parent before its children, at any depth.
void forEachObject(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& visit) {
  visit(o);
  for (auto& child : o.children()) forEachObject(*child, visit);
}

}  // namespace

// The app's scene list, with every AR session set up before it comes alive.
class CameraInput::Scenes : public engine::SceneSource {
 public:
  Scenes(CameraInput& owner, std::shared_ptr<engine::SceneSource> inner) : owner_(owner), inner_(std::move(inner)) {}
  std::vector<std::string> names() const override { return inner_->names(); }
  std::shared_ptr<const void> prepare(int index) const override { return inner_->prepare(index); }
  // Works on the built objects before they are returned, so a session already has its camera and
  // lockstep settings when the caller receives it.
  std::vector<std::shared_ptr<engine::SceneObject>> build(int index, const std::shared_ptr<const void>& prepared) override {
    auto roots = inner_->build(index, prepared);
    for (auto& root : roots)
      forEachObject(*root, [&](engine::SceneObject& o) {
        for (auto& c : o.components())
          if (auto* session = dynamic_cast<ar::ArSession*>(c.get())) owner_.setUp(*session);
      });
    return roots;
  }

 private:
  // Not owned: the CameraInput must outlive every scene source it wrapped.
  CameraInput& owner_;
  std::shared_ptr<engine::SceneSource> inner_;
};

// A frame time of zero or less becomes 1/60, because beforeFrame divides by it.
CameraInput::CameraInput(std::optional<CameraChoice> camera, bool lockstep, double frameTime)
    : camera_(std::move(camera)), lockstep_(lockstep), frameTime_(frameTime > 0 ? frameTime : 1.0 / 60) {}

CameraInput::~CameraInput() {
  // The injected pictures belong to the process: leave none to a later app.
  if (!queued_.empty() || ar::injectedCamera()->hasPictures()) ar::injectedCamera()->clear();
}

std::shared_ptr<engine::SceneSource> CameraInput::wrapScenes(std::shared_ptr<engine::SceneSource> scenes) {
  return std::make_shared<Scenes>(*this, std::move(scenes));
}

void CameraInput::install(engine::World& world) {
  // The hook keeps a bare pointer to this object, which must therefore outlive the world's use of
  // it.
  world.addHook(engine::Phase::Input, [this] { beforeFrame(); });
}

void CameraInput::setUp(ar::ArSession& session) {
  // With no camera chosen, the session keeps the settings it was built with.
  if (camera_) {
    session.cameraIndex = camera_->index;
    session.cameraPath = camera_->path.string();
  }
  if (lockstep_) session.lockstep = true;
  // Sessions of unloaded scenes are dropped here, so the list does not grow with each load.
  std::erase_if(sessions_, [](auto& s) { return !s.alive(); });
  sessions_.emplace_back(&session);
}

void CameraInput::beforeFrame() {
  // One queued picture per frame; the last one stays until replaced.
  if (!queued_.empty()) {
    // The rate matches one picture per frame: a frame time of 0.02 gives 50 a second.
    ar::injectedCamera()->set({queued_.front()}, 1.0 / frameTime_);
    queued_.pop_front();
  }
  if (!lockstep_) return;
  for (auto& ref : sessions_) {
    auto* session = ref.get();
    if (!session || !session->lockstep || !session->running()) continue;
    auto* worker = session->worker();
    if (!worker || worker->databaseReady()) continue;
    // Blocks the frame, so that in lockstep the results do not depend on how fast the features are
    // extracted. A timeout is logged and the frame goes on.
    if (!session->waitUntilReady(kReadyTimeoutSeconds))
      engine::logWarning("AR session on {}: the card features were not ready after {} s; frames go on without them",
                         session->object().path(), kReadyTimeoutSeconds);
  }
}

engine::Json CameraInput::request(const engine::Json& req) {
  // "clear" wins: any "files" in the same request are ignored.
  if (req.contains("clear") && needBool(req, "clear")) {
    queued_.clear();
    ar::injectedCamera()->clear();
    return {{"cleared", true}};
  }
  if (!req.contains("files"))
    throw std::invalid_argument(R"(camera needs "files": ["picture.png", ...] or "clear": true)");
  const engine::Json& files = req["files"];
  if (!files.is_array() || files.empty())
    throw std::invalid_argument(R"("files" must be a non-empty list of picture paths)");
  // Collected apart from the queue, so a bad entry halfway through the list leaves the earlier
  // queue as it was.
  std::deque<cv::Mat> pictures;
  engine::Json paths = engine::Json::array(), sizes = engine::Json::array();
  for (auto& f : files) {
    if (!f.is_string() || f.get<std::string>().empty())
      throw std::invalid_argument(R"(each entry of "files" must be a picture path (a non-empty string))");
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(f.get<std::string>(), ec);
    // If no absolute path can be made, the path is used as the script gave it.
    if (ec) path = f.get<std::string>();
    // exists follows links, so a link to a missing file would fail it; the second test lets such a
    // link through to readPictureFile, which reports its own problem.
    if (!std::filesystem::exists(path, ec) && !std::filesystem::is_symlink(path, ec))
      throw std::invalid_argument("camera picture " + path.string() +
                                  " does not exist; relative paths are read from the working folder " +
                                  std::filesystem::current_path(ec).string());
    cv::Mat picture;
    std::string problem;
    if (!ar::readPictureFile(path, picture, problem))
      throw std::invalid_argument("camera picture " + path.string() + " " + problem);
    paths.push_back(path.string());
    sizes.push_back({picture.cols, picture.rows});
    pictures.push_back(std::move(picture));
  }
  // Replaces whatever was still queued instead of adding to it. Three files are shown over the
  // next three frames, and the third then stays.
  queued_ = std::move(pictures);
  return {{"frames", paths.size()}, {"files", paths}, {"sizes", sizes}};
}

}  // namespace tavi
