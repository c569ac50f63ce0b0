#pragma once
// Assets by resource path. "Data/Data" names <assets>/Data/Data.json (a data
// asset or a template) or a file with a registered extension
// (<assets>/Cards/card_01.png once pictures are registered). Loaded assets
// are cached and read-only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/object.h"
#include "engine/files/load_error.h"

namespace engine {

class Resources {
 public:
  // The assets folder: $TAVI_ASSETS, else the source tree's assets/ folder.
  static std::filesystem::path root();
  static void setRoot(std::filesystem::path root);

  // nullptr when nothing exists at the path; throws LoadError when the file
  // exists but cannot be used.
  static std::shared_ptr<const Asset> load(std::string_view path);
  template <class T>
  static std::shared_ptr<const T> load(std::string_view path) {
    return std::dynamic_pointer_cast<const T>(load(path));
  }

  // A template: an inert object tree shared by every user; copies are made
  // with World::instantiate. nullptr when missing; LoadError when broken.
  static std::shared_ptr<SceneObject> loadTemplate(std::string_view path);
  // Every template directly in a folder, in file-name order.
  static std::vector<std::shared_ptr<SceneObject>> loadTemplates(std::string_view folder);

  // Teaches the loader a file type, e.g. ".png" → a sprite.
  using FileLoader = std::function<std::shared_ptr<Asset>(const std::filesystem::path&)>;
  static void registerFileType(std::string extension, FileLoader loader);

  static void clearCache();
};

}  // namespace engine
