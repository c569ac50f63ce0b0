#pragma once
// Scenes and where they come from.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
 public:
  Scene(std::string name, int index) : name_(std::move(name)), index_(index) {}
  const std::string& name() const { return name_; }
  int index() const { return index_; }
  const std::vector<std::shared_ptr<SceneObject>>& roots() const { return roots_; }

 private:
  friend class World;
  friend class SceneObject;
  std::string name_;
  int index_;
  std::vector<std::shared_ptr<SceneObject>> roots_;
};

// The app's list of scenes. prepare() may run on a worker thread and must not
// touch the world; build() runs on the main thread and returns detached roots.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual std::vector<std::string> names() const = 0;
  virtual std::shared_ptr<const void> prepare(int index) const { (void)index; return nullptr; }
  // Throws (with a message naming the file, object and field) on bad content.
  virtual std::vector<std::shared_ptr<SceneObject>> build(int index, const std::shared_ptr<const void>& prepared) = 0;
};

// The state of an asynchronous scene load.
struct AsyncLoad {
  std::atomic<bool> done{false};
  std::atomic<bool> failed{false};
  float progress() const { return done ? 1.0f : 0.9f * prepared.load(); }
  std::atomic<float> prepared{0};
};

}  // namespace engine
