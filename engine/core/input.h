#pragma once
// Pointer, touch and key input. Backends (the window, the headless driver,
// the automation protocol) feed events at any time; sample() at the start of
// the frame step turns them into this frame's state, so every component sees
// the same input during a frame.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};       // screen pixels, origin bottom left, y up
  Vec2 deltaPosition{0, 0};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // ---- queries for this frame
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  Vec2 mousePosition() const { return mouse_; }
  bool mouseButton(int button) const { return button >= 0 && button < 3 && held_[button]; }
  bool mouseButtonDown(int button) const { return button >= 0 && button < 3 && down_[button]; }
  bool mouseButtonUp(int button) const { return button >= 0 && button < 3 && up_[button]; }
  float mouseWheel() const { return wheel_; }
  // Key names as the window backend gives them ("Escape", "Space", "A").
  bool keyDown(std::string_view key) const { return keysDown_.count(std::string(key)) > 0; }
  bool keyUp(std::string_view key) const { return keysUp_.count(std::string(key)) > 0; }
  bool key(std::string_view key) const { return keysHeld_.count(std::string(key)) > 0; }
  // For a key one thing should act on (Escape: a pause, else the screen's
  // back button): true once, for the first caller in a frame where the key
  // went down; later callers that frame get false. keyDown is unaffected.
  bool useKeyDown(std::string_view key);
  // Text typed this frame (UTF-8), for text fields.
  const std::string& typedText() const { return typed_; }

  // ---- feeding
  void moveMouse(Vec2 position);
  void pressMouse(int button);
  void releaseMouse(int button);
  void scrollWheel(float amount);
  void touchBegin(int fingerId, Vec2 position);
  void touchMove(int fingerId, Vec2 position);
  void touchEnd(int fingerId);
  void touchCancel(int fingerId);
  void pressKey(std::string_view key);
  void releaseKey(std::string_view key);
  void typeText(std::string_view utf8);

  // Applies the events fed since the last call. A finger shows at most one
  // beginning or end per frame: a tap fed between two frames is Began in
  // one frame and Ended in the next.
  void sample();

 private:
  struct Event {
    enum class Kind { MouseMove, MouseDown, MouseUp, Wheel, TouchBegin, TouchMove, TouchEnd, TouchCancel, KeyDown, KeyUp, Text };
    Kind kind;
    int id = 0;
    Vec2 position{0, 0};
    float amount = 0;
    std::string text;
  };
  std::vector<Event> queue_;

  std::vector<Touch> touches_;
  Vec2 mouse_{0, 0};
  bool held_[3] = {false, false, false};
  bool down_[3] = {false, false, false};
  bool up_[3] = {false, false, false};
  float wheel_ = 0;
  std::unordered_set<std::string> keysHeld_, keysDown_, keysUp_, keysUsed_;
  std::string typed_;
};

}  // namespace engine
