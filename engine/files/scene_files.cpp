/*
 * Reads the ordered list of scene names once at construction, then turns an index into that list
 * into a parsed document and, from it, into scene objects.
 */
#include "engine/files/scene_files.h"

#include "engine/files/json_file.h"
#include "engine/files/object_reader.h"

namespace engine {

SceneFiles::SceneFiles(std::filesystem::path folder) : folder_(std::move(folder)) {
  auto listFile = folder_ / "list.json";
  Json list = readJsonFile(listFile);
  if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array())
    throw LoadError(listFile.string() + ": expected {\"scenes\": [\"Name\", ...]}");
  for (auto& n : list["scenes"]) {
    if (!n.is_string() || n.get<std::string>().empty())
      throw LoadError(listFile.string() + ": every scene name must be a non-empty string");
    names_.push_back(n.get<std::string>());
  }
}

// A negative index becomes a huge size_t, so at() throws std::out_of_range for it just as for one
// past the end.
std::filesystem::path SceneFiles::fileOf(int index) const {
  return folder_ / (names_.at(static_cast<size_t>(index)) + ".json");
}

std::shared_ptr<const void> SceneFiles::prepare(int index) const {
  // Parsing is the slow part and touches no scene object: it may run on a worker.
  return std::make_shared<const Json>(readJsonFile(fileOf(index)));
}

std::vector<std::shared_ptr<SceneObject>> SceneFiles::build(int index, const std::shared_ptr<const void>& prepared) {
  auto file = fileOf(index).string();
  // The pointer must be one that prepare() made, since the cast back from void checks nothing;
  // null means the file is read and parsed here.
  Json doc = prepared ? *std::static_pointer_cast<const Json>(prepared) : readJsonFile(file);
  if (!doc.is_object() || !doc.contains("objects"))
    throw LoadError(file + ": a scene file holds {\"objects\": [...]}");
  for (auto& [key, _] : doc.items())
    if (key != "objects") throw LoadError(file + ": unknown key \"" + key + "\" (a scene file holds \"objects\")");
  return readObjects(doc["objects"], file);
}

}  // namespace engine
