/*
 * Feeds hand-built SDL events to feedSdlEvent and reads the outcome back from Input, so no window
 * is needed. Each test starts from a fresh Input and calls sample() after feeding, before it looks
 * at positions, presses or text. The shared hiDpi space leaves its content area empty, so
 * positions are measured against the whole 200 x 400 drawable.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "engine/render/sdl_input.h"

namespace engine {
namespace {

// A 100 x 200 point window drawn at twice the pixels.
const PointerSpace hiDpi{{100, 200}, {200, 400}};

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Fills in just what feedSdlEvent reads of a key event: its type, its key code and the repeat
// flag.
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// (25, 50) points double to (50, 100) pixels from the top left, and 400 - 100 gives y = 300. The
// two corner cases pin down the direction of the flip.
TEST(SdlInput, MousePositionsBecomeDrawablePixelsFromTheBottomLeft) {
  struct Case {
    int x, y;
    Vec2 expected;
  } cases[] = {{0, 0, {0, 400}}, {100, 200, {200, 0}}, {25, 50, {50, 300}}};
  for (auto& c : cases) {
    Input input;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = c.x;
    e.motion.y = c.y;
    EXPECT_TRUE(feedSdlEvent(e, input, hiDpi));
    input.sample();
    EXPECT_EQ(input.mousePosition(), c.expected) << c.x << ", " << c.y;
  }
}

// No motion event is fed, so the position can come only from the button event itself: (10, 20)
// doubles to (20, 40), and 400 - 40 is 360.
TEST(SdlInput, ButtonsPressWhereTheyHappen) {
  struct Case {
    Uint8 sdlButton;
    int index;
  } cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
  for (auto& c : cases) {
    Input input;
    feedSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, c.sdlButton, 10, 20), input, hiDpi);
    input.sample();
    EXPECT_TRUE(input.mouseButtonDown(c.index));
    EXPECT_EQ(input.mousePosition(), Vec2(20, 360));
    feedSdlEvent(mouseButton(SDL_MOUSEBUTTONUP, c.sdlButton, 10, 20), input, hiDpi);
    input.sample();
    EXPECT_TRUE(input.mouseButtonUp(c.index));
  }
}

// A quarter of 200 x 400 is (50, 100), which flips to (50, 300).
TEST(SdlInput, FingersKeepTheirIdsAndLandOnPixels) {
  Input input;
  feedSdlEvent(finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f), input, hiDpi);
  feedSdlEvent(finger(SDL_FINGERDOWN, 9, 1.0f, 1.0f), input, hiDpi);
  input.sample();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touch(0).fingerId, 7);
  EXPECT_EQ(input.touch(0).position, Vec2(50, 300));
  EXPECT_EQ(input.touch(1).position, Vec2(200, 0));
  // The lift comes at a new place with no motion before it; the ended touch must report (100,
  // 300), not where it began.
  feedSdlEvent(finger(SDL_FINGERUP, 7, 0.5f, 0.25f), input, hiDpi);
  input.sample();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.touch(0).position, Vec2(100, 300));
}

// Names are the ones SDL gives, so the key code SDLK_a is looked up as a capital "A".
TEST(SdlInput, KeysGoByNameAndOnlyEditingKeysRepeat) {
  Input input;
  feedSdlEvent(key(SDL_KEYDOWN, SDLK_ESCAPE), input, hiDpi);
  feedSdlEvent(key(SDL_KEYDOWN, SDLK_SPACE), input, hiDpi);
  feedSdlEvent(key(SDL_KEYDOWN, SDLK_a), input, hiDpi);
  input.sample();
  for (const char* name : {"Escape", "Space", "A"}) EXPECT_TRUE(input.keyDown(name)) << name;

  // Both events are marked as repeats. Space is dropped and must not read as newly pressed in this
  // sample, while Backspace gets through.
  feedSdlEvent(key(SDL_KEYDOWN, SDLK_SPACE, true), input, hiDpi);
  feedSdlEvent(key(SDL_KEYDOWN, SDLK_BACKSPACE, true), input, hiDpi);
  input.sample();
  EXPECT_FALSE(input.keyDown("Space"));
  EXPECT_TRUE(input.keyDown("Backspace"));

  // Return was not pressed before; its release must be passed on all the same.
  feedSdlEvent(key(SDL_KEYUP, SDLK_RETURN), input, hiDpi);
  input.sample();
  EXPECT_TRUE(input.keyUp("Return"));
}

TEST(SdlInput, TextAndWheelPassThroughAndWindowEventsAreLeftToTheCaller) {
  Input input;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // A letter outside ASCII, to show that the text arrives unchanged.
  std::strcpy(text.text.text, "é");
  EXPECT_TRUE(feedSdlEvent(text, input, hiDpi));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // The direction stays zero, SDL's normal one, so the amount keeps its sign.
  wheel.wheel.preciseY = 1.5f;
  EXPECT_TRUE(feedSdlEvent(wheel, input, hiDpi));
  input.sample();
  EXPECT_EQ(input.typedText(), "é");
  EXPECT_FLOAT_EQ(input.mouseWheel(), 1.5f);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(feedSdlEvent(quit, input, hiDpi));
}

}  // namespace
}  // namespace engine
