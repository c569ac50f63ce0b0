#pragma once
// The app's scenes as files: <assets>/scenes/list.json names them in order
// ({"scenes": ["Splash", "Privacy", ...]}), and <assets>/scenes/<name>.json
// holds each one ({"objects": [...]}).

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class SceneFiles : public SceneSource {
 public:
  // Throws LoadError when the list is missing or broken.
  explicit SceneFiles(std::filesystem::path folder);
  std::vector<std::string> names() const override { return names_; }
  std::shared_ptr<const void> prepare(int index) const override;
  std::vector<std::shared_ptr<SceneObject>> build(int index, const std::shared_ptr<const void>& prepared) override;
  std::filesystem::path fileOf(int index) const;

 private:
  std::filesystem::path folder_;
  std::vector<std::string> names_;
};

}  // namespace engine
