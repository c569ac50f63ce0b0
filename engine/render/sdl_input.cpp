/*
 * Routes SDL mouse, touch, key and text events to the matching Input calls and tells the caller
 * whether an event was input. Mouse positions are scaled from points to drawable pixels and finger
 * positions multiplied by the drawable size; both then go through one shared step that shifts them
 * into the content area and flips y. Nothing is remembered here between events, so the
 * PointerSpace passed in must describe the window as it is now.
 */
#include "engine/render/sdl_input.h"

#include <SDL.h>

#include <string>
#include <string_view>

namespace engine {

namespace {

// Input numbers buttons 0 left, 1 right, 2 middle.
int buttonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // No number in Input: feedSdlEvent takes the event as handled but passes nothing on.
    default: return -1;
  }
}

// Held keys repeat only where a text field wants them to.
bool repeats(std::string_view key) {
  return key == "Backspace" || key == "Delete" || key == "Left" || key == "Right";
}

// Keeps the low 31 bits, so SDL's 64-bit id becomes a non-negative int. Begin, move and end all
// convert here and so agree on the finger.
int fingerId(SDL_FingerID id) { return static_cast<int>(id & 0x7fffffff); }

}  // namespace

namespace {

// A drawable pixel from the top left to content pixels from the bottom left.
Vec2 intoContent(const PointerSpace& s, Vec2 fromTopLeft) {
  // With no content area set in a 200 x 400 drawable, (50, 100) from the top left becomes (50, 400
  // - 100) = (50, 300).
  Rect c = s.content.width > 0 && s.content.height > 0 ? s.content : Rect{0, 0, s.drawableSize.x, s.drawableSize.y};
  return {fromTopLeft.x - c.x, c.height - (fromTopLeft.y - c.y)};
}

}  // namespace

Vec2 PointerSpace::toPixels(float x, float y) const {
  // The lower limit of 1 keeps a window size of zero from dividing by zero.
  Vec2 scale = drawableSize / glm::max(windowSize, Vec2(1, 1));
  return intoContent(*this, {x * scale.x, y * scale.y});
}

Vec2 PointerSpace::fromNormalised(float x, float y) const {
  return intoContent(*this, {x * drawableSize.x, y * drawableSize.y});
}

bool feedSdlEvent(const SDL_Event& e, Input& input, const PointerSpace& space) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      input.moveMouse(space.toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = buttonIndex(e.button.button);
      if (b < 0) return true;
      // The press happens where the button is, even without a motion event first.
      input.moveMouse(space.toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input.pressMouse(b);
      else
        input.releaseMouse(b);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      float amount = e.wheel.preciseY;
      // SDL reports flipped scrolling with the opposite sign; negating it gives both settings the
      // same meaning.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
      input.scrollWheel(amount);
      return true;
    }
    case SDL_FINGERDOWN:
      input.touchBegin(fingerId(e.tfinger.fingerId), space.fromNormalised(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      input.touchMove(fingerId(e.tfinger.fingerId), space.fromNormalised(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      // The finger may lift somewhere no motion event reported, so the touch is moved there before
      // it ends.
      input.touchMove(fingerId(e.tfinger.fingerId), space.fromNormalised(e.tfinger.x, e.tfinger.y));
      input.touchEnd(fingerId(e.tfinger.fingerId));
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      std::string key = SDL_GetKeyName(e.key.keysym.sym);
      // A key SDL has no name for cannot be passed on, but it still counts as input.
      if (key.empty()) return true;
      // Releases go through whatever the key; only presses are filtered for repeats.
      if (e.type == SDL_KEYUP)
        input.releaseKey(key);
      else if (!e.key.repeat || repeats(key))
        input.pressKey(key);
      return true;
    }
    case SDL_TEXTINPUT:
      input.typeText(e.text.text);
      return true;
    default:
      return false;
  }
}

}  // namespace engine
