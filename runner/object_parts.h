#pragma once
// The components the runner looks up on objects that may be missing.

#include "engine/anim/animation.h"
#include "engine/core/object.h"
#include "engine/render/sprite_view.h"
#include "engine/text/label.h"

namespace runner {

inline engine::Animation* animationOf(engine::SceneObject* o) { return o ? o->getComponent<engine::Animation>() : nullptr; }
inline engine::SpriteView* pictureOf(engine::SceneObject* o) { return o ? o->getComponent<engine::SpriteView>() : nullptr; }
inline engine::Label* labelOn(engine::SceneObject* o) { return o ? o->getComponent<engine::Label>() : nullptr; }

}  // namespace runner
