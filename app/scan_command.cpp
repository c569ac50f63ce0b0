/*
 * Recognises the cards in still pictures and collects them by raising the scanning scene's own
 * found event, so no storing rule is repeated here. The scene is loaded once and its targets are
 * indexed by name; each recognised name then leads to a target, and that target's event binding to
 * the SaveCard that does the recording. The progress store links the two sides: the scene writes
 * to the current store, and the command reads the same store before and after each event to tell
 * what changed. The store must therefore be current before any target is told it was found.
 */
#include "app/scan_command.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include <fmt/format.h>
#include <opencv2/imgcodecs.hpp>

#include "app/app.h"
#include "ar/recognise.h"
#include "collection/extension_image_target.h"
#include "collection/save_card.h"
#include "engine/base/file_problem.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/files/load_error.h"
#include "engine/files/resources.h"
#include "engine/files/scene_files.h"
#include "engine/store/progress_store.h"

namespace tavi {

namespace {

using Brindle::Analytics::SaveCard;

// The SaveCard a target's found event calls, as the scene binds it.
SaveCard* boundSaveCard(collection::ExtensionImageTarget& target) {
  // Both names must match and the bound object must still resolve and hold a SaveCard; a listener
  // failing any of these is passed over. Null means the event records nothing.
  for (auto& l : target.OnFoundTarget.bound())
    if (l.component == "SaveCard" && l.method == "save")
      if (auto* o = l.target.get())
        if (auto* save = o->getComponent<SaveCard>()) return save;
  return nullptr;
}

// The scanning scene, built without a window: its card targets and their
// SaveCard bindings are the ones the app uses.
class ScanningScene {
 public:
  ScanningScene() {
    world_.setSceneSource(std::make_shared<engine::SceneFiles>(engine::Resources::root() / "scenes"));
    if (world_.sceneIndex("Scanning") < 0)
      throw engine::LoadError("the scene list in " + (engine::Resources::root() / "scenes").string() +
                              " has no \"Scanning\" scene; check --assets");
    world_.loadScene("Scanning");
    world_.applyPendingLoad();
    // A failed load shows only as an active scene with another name, so this check turns it into
    // an error.
    if (world_.activeScene().name() != "Scanning")
      throw engine::LoadError("the Scanning scene could not be loaded (the log above says why); fix " +
                              (engine::Resources::root() / "scenes" / "Scanning.json").string() +
                              " or regenerate it with make_scanning_scene");
    // The map borrows pointers to objects of world_, so they must not outlive this class. If two
    // targets share a name, emplace keeps the first.
    for (auto* t : world_.findObjectsOfType<collection::ExtensionImageTarget>(true))
      targets_.emplace(t->targetName, t);
  }

  collection::ExtensionImageTarget* target(const std::string& name) const {
    auto it = targets_.find(name);
    return it == targets_.end() ? nullptr : it->second;
  }

 private:
  engine::World world_;
  std::map<std::string, collection::ExtensionImageTarget*> targets_;
};

}  // namespace

int runScan(const Options& options, std::ostream& out, std::ostream& err) {
  registerTypes();
  if (options.assetsDir) engine::Resources::setRoot(*options.assetsDir);
  auto store = engine::ProgressStore::open(options.dataDir ? *options.dataDir : engine::defaultDataDir());
  engine::ProgressStore::setCurrent(store.get());
  // Locals are destroyed in reverse order: the scene first, then this guard clears the current
  // store, then the store itself goes. This also holds when the scene's constructor throws, so no
  // dangling pointer stays current.
  struct Unset {
    ~Unset() { engine::ProgressStore::setCurrent(nullptr); }
  } unset;

  ScanningScene scene;
  const int before = store->getInt("CardOpen", 0);
  bool allRead = true;
  for (auto& file : options.scanPictures) {
    const std::string why = engine::unreadableFileReason(file);
    // imread gives an empty picture for data it cannot decode, so an empty picture with an empty
    // reason means the file was readable but is no picture.
    cv::Mat picture = why.empty() ? cv::imread(file.string(), cv::IMREAD_COLOR) : cv::Mat();
    if (picture.empty()) {
      err << "tavi scan: " << file.string()
          << (why.empty()                ? " cannot be read as a picture; give a PNG, JPEG or BMP file"
              : why == "does not exist" ? " does not exist; check the path (relative paths start from the working folder)"
                                         : " " + why + "; give a picture file this user can read")
          << "\n";
      allRead = false;
      continue;
    }
    auto found = ar::recognise(picture);
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.name < b.name; });  // in card order
    out << file.string() << ": "
        << (found.empty() ? "no card" : found.size() == 1 ? "1 card" : fmt::format("{} cards", found.size())) << "\n";
    for (auto& d : found) {
      auto* target = scene.target(d.name);
      SaveCard* save = target ? boundSaveCard(*target) : nullptr;
      if (!save) {
        out << "  " << d.name << ": no card target of the Scanning scene records this picture; nothing stored\n";
        continue;
      }
      // The event reports no result, so the key is read on both sides of it; the two answers
      // separate new, already collected and not recorded.
      const bool collected = store->getString(save->name) == "true";
      target->onTrackingFound();  // what the tracker calls: the scene's binding records the card
      const bool now = store->getString(save->name) == "true";
      // Ids count from 0 and printed numbers from 1: id 7 is shown as 08.
      out << fmt::format("  {:02d} {} ({})\n", save->id + 1, save->name,
                         collected ? "already collected" : now ? "new" : "not recorded, see the log");
    }
  }
  store->save();
  const int after = store->getInt("CardOpen", 0);
  // Going from 3 to 5 prints "CardOpen: 5 (+2)"; an unchanged count has no bracket.
  out << "CardOpen: " << after << (after > before ? fmt::format(" (+{})", after - before) : "") << "\n";
  out.flush();
  return allRead ? 0 : 1;
}

}  // namespace tavi
