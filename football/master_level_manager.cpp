/*
 * Builds the level on screen from the current preset and removes it again. TryCreateLevel makes
 * the range and star checks at once, then hands over to the CreateLevel coroutine, which waits for
 * the old level to hide, copies the template, orients it and shows it. The two share
 * _currentLevel, which DestroyLevel also uses to find what to hide. Cones and goal light follow
 * the same horizontal draw as the level.
 */
#include "football/master_level_manager.h"

#include <string>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "football/football_random.h"
#include "hub/level_button.h"

namespace {
// Above one half keeps the axis as authored; otherwise it is mirrored.
int drawAlignment() { return football::random01() > 0.5f ? 1 : -1; }
}  // namespace

bool MasterLevelManager::TryCreateLevel(int levelID, std::function<void()> EndCallback) {
  if (!LevelPreset) LevelPreset = standartPreset.asset;
  // This copy travels into the coroutine and keeps the preset alive there, even if LevelPreset is
  // replaced while the old level hides.
  std::shared_ptr<const FootballLevelPreset> preset = LevelPreset;
  if (!preset) return false;
  const auto count = static_cast<long long>(preset->LevelPrefabs.size());
  if (levelID < 0 || levelID >= count) return false;
  // With 0 stars indexes 0 to 7 are open and index 8 is refused; with 1 star the limit is index
  // 15.
  if (levelID >= 8 * (LevelButton::GetStars() + 1)) return false;
  // From here on the answer is true. If CreateLevel then finds no usable template, it logs that
  // and ends without running EndCallback.
  CreateLevel(std::move(preset), levelID, std::move(EndCallback));
  return true;
}

engine::Task MasterLevelManager::CreateLevel(std::shared_ptr<const FootballLevelPreset> preset, int levelID,
                                             std::function<void()> EndCallback) {
  engine::Ref<MasterLevelManager> self(this);
  if (FootballLevel* shown = _currentLevel.get(); shown && !shown->isDestroed() && shown->object().activeInHierarchy())
    co_await shown->Hide(nullptr);
  // The manager may be destroyed during the wait, so members are touched again only after this
  // check.
  if (!self) co_return;

  const auto& entry = preset->LevelPrefabs[static_cast<size_t>(levelID)];
  engine::SceneObject* original = entry.get();
  if (!original) {
    engine::logError("football level {}: the template \"{}\" of the preset no longer exists", levelID + 1, entry.path);
    co_return;
  }
  engine::SceneObject& copy = engine::World::current().instantiate(*original);
  FootballLevel* level = copy.getComponent<FootballLevel>();
  if (!level) {
    engine::logError("football level {}: the template \"{}\" has no FootballLevel on its root; it is removed",
                     levelID + 1, entry.path);
    engine::World::current().destroy(copy);
    co_return;
  }
  self->_currentLevel = engine::Ref<FootballLevel>(level);

  const int horizontal = drawAlignment();
  const int vertical = drawAlignment();
  // Orientation and cones are set before Show, so the level appears already in its final layout.
  level->LevelAligment(horizontal, vertical);
  self->SetCones(horizontal);

  co_await level->Show(std::move(EndCallback));
}

void MasterLevelManager::DestroyLevel(std::function<void()> EndCallback) {
  FootballLevel* level = _currentLevel.get();
  if (!level) return;
  football::runDetached(level->Hide(std::move(EndCallback)));
}

void MasterLevelManager::SetCones(int alignment) {
  const auto a = static_cast<float>(alignment);
  if (engine::SceneObject* cones = coneHolder.get()) {
    // Alignment 1 puts the cones at x = -12.84 and the light at x = 14; -1 swaps the sides, and
    // the negative x scale mirrors the light.
    cones->setLocalPosition({-12.84f * a, -0.31f, -0.5f});
  }
  if (engine::SceneObject* light = goalLightHelper.get()) {
    light->setLocalPosition({14.0f * a, 0.0f, -0.824f});
    light->setLocalScale({4.5f * a, 7.0f, 0.001f});
  }
  if (engine::SceneObject* cones = coneHolder.get()) cones->setActive(true);
}

void MasterLevelManager::describe(engine::Describe<MasterLevelManager>& d) {
  d.field("coneHolder", &MasterLevelManager::coneHolder)
      .field("goalLightHelper", &MasterLevelManager::goalLightHelper)
      .field("standartPreset", &MasterLevelManager::standartPreset);
}
