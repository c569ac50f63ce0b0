#pragma once
// The row of life icons of a football match: one icon per possible life,
// filled for the lives left. Icons removed from the row wait hidden in a
// pool for the next larger match; none is ever destroyed.

#include <cstddef>
#include <stack>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"
#include "football/object_template.h"

namespace engine {
class Image;
}

// One icon.
class Life : public engine::Component {
 public:
  engine::Ref<engine::Image> image;
  engine::AssetRef<engine::Sprite> fullyLife;
  engine::AssetRef<engine::Sprite> emptyLife;

  bool IsFully() const { return _isFully; }
  // Stores the flag and shows the filled or the empty picture.
  void IsFully(bool value);

  static void describe(engine::Describe<Life>& d);

 private:
  bool _isFully = false;
};

// The row; its icons are the children of its object.
class LifeSystem : public engine::Component {
 public:
  football::ObjectTemplate<Life> prefab;

  // The row gets `maxLives` icons, all filled.
  void SetMaxLifes(int maxLives);
  // The row holds exactly `maxLives` icons (none for 0 or less).
  void SetCapasityLifes(int maxLives);
  // Fills the first `currentLife` icons (clamped to the row) and empties the rest.
  void SetCurrentLife(int currentLife);

  // The shown icons in display order, and the hidden ones ready for reuse.
  std::vector<Life*> shownLives() const;
  size_t pooledCount() const { return livesPool.size(); }

  static void describe(engine::Describe<LifeSystem>& d);

 private:
  void PushLife();
  void PopLife();
  // False when no icon could be made (no template).
  bool CreateNewPoolLife();

  std::stack<engine::Ref<Life>> livesPool;
  std::vector<engine::Ref<Life>> lives;
};
