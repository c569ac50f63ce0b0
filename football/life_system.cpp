/*
 * Keeps a row of life icons at a wanted length and fills it from the front. Growing takes icons
 * from a pool of hidden ones and copies the template when the pool is empty; shrinking hides icons
 * from the back and returns them to the pool. An icon is thus in either the row or the pool, and
 * the handles of both may go dead when something else removes the object.
 */
#include "football/life_system.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"

void Life::IsFully(bool value) {
  _isFully = value;
  if (engine::Image* picture = image.get()) picture->setSprite(value ? fullyLife.asset : emptyLife.asset);
}

void Life::describe(engine::Describe<Life>& d) {
  d.field("image", &Life::image).field("fullyLife", &Life::fullyLife).field("emptyLife", &Life::emptyLife);
}

void LifeSystem::SetMaxLifes(int maxLives) {
  // The length must be set first, because SetCurrentLife clamps to the number of icons in the row.
  SetCapasityLifes(maxLives);
  SetCurrentLife(maxLives);
}

void LifeSystem::SetCapasityLifes(int maxLives) {
  // Icons whose objects were removed from outside no longer count.
  std::erase_if(lives, [](const engine::Ref<Life>& l) { return !l; });
  // Negative counts become 0 before the cast; -4 cast directly would be a huge size and the row
  // would keep growing.
  const auto wanted = static_cast<size_t>(std::max(maxLives, 0));
  if (lives.size() == wanted) return;
  while (lives.size() < wanted) {
    const size_t before = lives.size();
    PopLife();
    // PopLife adds nothing when the template is unusable, and without this check the loop would
    // never end.
    if (lives.size() == before) return;  // no icon could be made
  }
  while (lives.size() > wanted) PushLife();
}

void LifeSystem::PopLife() {
  while (!livesPool.empty() && !livesPool.top()) livesPool.pop();  // icons removed from outside
  if (livesPool.empty() && !CreateNewPoolLife()) return;
  engine::Ref<Life> life = livesPool.top();
  livesPool.pop();
  life->IsFully(false);
  // A reused icon still has its old place among the children; moving it last keeps the sibling
  // order equal to the order of `lives`.
  life->object().setAsLastSibling();
  life->object().setActive(true);
  lives.push_back(life);
}

void LifeSystem::PushLife() {
  if (lives.empty()) return;
  engine::Ref<Life> life = lives.back();
  lives.pop_back();
  life->IsFully(false);
  life->object().setActive(false);
  livesPool.push(life);
}

bool LifeSystem::CreateNewPoolLife() {
  engine::SceneObject* original = prefab.get();
  if (!original) {
    engine::logError("LifeSystem on {}: no life icon template is set, so no icon can be shown", object().path());
    return false;
  }
  engine::SceneObject& copy = engine::World::current().instantiate(*original, &object());
  Life* life = copy.getComponent<Life>();
  if (!life) {
    engine::logError("LifeSystem on {}: the icon template \"{}\" has no Life component", object().path(), prefab.path);
    engine::World::current().destroy(copy);
    return false;
  }
  // A new icon starts hidden like any pooled one; PopLife shows it.
  copy.setActive(false);
  life->IsFully(false);
  livesPool.push(engine::Ref<Life>(life));
  return true;
}

void LifeSystem::SetCurrentLife(int currentLife) {
  const int count = static_cast<int>(lives.size());
  currentLife = std::clamp(currentLife, 0, count);
  // With 3 icons and currentLife 2, indexes 0 and 1 are filled and index 2 is emptied.
  for (int i = 0; i < count; ++i)
    if (Life* life = lives[static_cast<size_t>(i)].get()) life->IsFully(i < currentLife);
}

std::vector<Life*> LifeSystem::shownLives() const {
  std::vector<Life*> out;
  for (auto& l : lives)
    if (Life* life = l.get()) out.push_back(life);
  return out;
}

void LifeSystem::describe(engine::Describe<LifeSystem>& d) { d.field("prefab", &LifeSystem::prefab); }
