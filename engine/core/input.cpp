/*
 * Collects input events as they arrive and turns them into the state that the queries report for
 * one frame. The feeding methods only append to queue_, so nothing they add is visible until
 * sample() replays the queue in order. sample() first drops what lasts a single frame, such as
 * ended touches, button and key edges, wheel movement and typed text, while the mouse position,
 * held buttons, held keys and fingers still down carry over. Touch events that would hide a
 * beginning or an end go back into queue_ for the next call.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace engine {

void Input::moveMouse(Vec2 p) { queue_.push_back({Event::Kind::MouseMove, 0, p}); }
void Input::pressMouse(int b) { queue_.push_back({Event::Kind::MouseDown, b}); }
void Input::releaseMouse(int b) { queue_.push_back({Event::Kind::MouseUp, b}); }
void Input::scrollWheel(float a) { queue_.push_back({Event::Kind::Wheel, 0, {}, a}); }
void Input::touchBegin(int id, Vec2 p) { queue_.push_back({Event::Kind::TouchBegin, id, p}); }
void Input::touchMove(int id, Vec2 p) { queue_.push_back({Event::Kind::TouchMove, id, p}); }
void Input::touchEnd(int id) { queue_.push_back({Event::Kind::TouchEnd, id}); }
void Input::touchCancel(int id) { queue_.push_back({Event::Kind::TouchCancel, id}); }
void Input::pressKey(std::string_view k) { queue_.push_back({Event::Kind::KeyDown, 0, {}, 0, std::string(k)}); }
void Input::releaseKey(std::string_view k) { queue_.push_back({Event::Kind::KeyUp, 0, {}, 0, std::string(k)}); }
void Input::typeText(std::string_view t) { queue_.push_back({Event::Kind::Text, 0, {}, 0, std::string(t)}); }

bool Input::useKeyDown(std::string_view key) {
  if (!keyDown(key)) return false;
  // insert() reports true only for a key not yet in the set, so the first caller wins; sample()
  // empties the set for the next frame.
  return keysUsed_.insert(std::string(key)).second;
}

void Input::sample() {
  // Touches that ended last frame are gone; the others are stationary until
  // an event says otherwise.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  // Only the edges are cleared. held_ and keysHeld_ stay as they are until a release event
  // arrives.
  std::fill(std::begin(down_), std::end(down_), false);
  std::fill(std::begin(up_), std::end(up_), false);
  wheel_ = 0;
  keysDown_.clear();
  keysUp_.clear();
  keysUsed_.clear();
  typed_.clear();

  // Searched again for each event because push_back on touches_ may move the elements, which would
  // leave a kept pointer dangling.
  auto findTouch = [this](int id) -> Touch* {
    for (auto& t : touches_)
      if (t.fingerId == id) return &t;
    return nullptr;
  };

  // A finger shows at most one beginning or end per frame: an event that
  // would hide one (a tap that begins and ends before the frame, a finger
  // put down again at once) waits for the next frame, with that finger's
  // later events.
  std::vector<Event> later;
  // Fingers that have had an event put off during this call; unrelated to held_, which is about
  // mouse buttons.
  std::unordered_set<int> held;
  auto isTouch = [](Event::Kind k) {
    return k == Event::Kind::TouchBegin || k == Event::Kind::TouchMove || k == Event::Kind::TouchEnd ||
           k == Event::Kind::TouchCancel;
  };
  for (auto& e : queue_) {
    if (isTouch(e.kind)) {
      const Touch* t = findTouch(e.id);
      bool ending = e.kind == Event::Kind::TouchEnd || e.kind == Event::Kind::TouchCancel;
      // For begin, move and end fed together, the begin adds a Began touch, the move shifts it,
      // and the end finds it still Began and is put off. The next call makes the touch Stationary
      // first, so the end then applies.
      bool hides = t && ((ending && t->phase == TouchPhase::Began) ||
                         (e.kind == Event::Kind::TouchBegin &&
                          (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled)));
      // Once one event of a finger waits, its later ones must wait too, or a move could overtake
      // the begin it belongs to.
      if (held.count(e.id) || hides) {
        held.insert(e.id);
        later.push_back(std::move(e));
        continue;
      }
    }
    switch (e.kind) {
      case Event::Kind::MouseMove: mouse_ = e.position; break;
      case Event::Kind::MouseDown:
        // The range check keeps other button numbers from indexing past the three-element arrays.
        // A press and release in one frame leave both edges set and the button not held.
        if (e.id >= 0 && e.id < 3) { held_[e.id] = true; down_[e.id] = true; }
        break;
      case Event::Kind::MouseUp:
        if (e.id >= 0 && e.id < 3) { held_[e.id] = false; up_[e.id] = true; }
        break;
      case Event::Kind::Wheel: wheel_ += e.amount; break;
      case Event::Kind::TouchBegin: {
        Touch* t = findTouch(e.id);
        // A begin for a finger that is already down restarts the same entry, so a finger id
        // appears once in touches_.
        if (!t) { touches_.push_back({e.id, e.position, {0, 0}, TouchPhase::Began}); }
        else { t->position = e.position; t->phase = TouchPhase::Began; }
        break;
      }
      case Event::Kind::TouchMove:
        if (Touch* t = findTouch(e.id)) {
          // Moves add up: from 10,20 through 15,20 to 18,24 the delta becomes 8,4.
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          // A touch that began this frame stays Began even if it moved, so its beginning is not
          // lost.
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        }
        break;
      case Event::Kind::TouchEnd:
        if (Touch* t = findTouch(e.id)) t->phase = TouchPhase::Ended;
        break;
      case Event::Kind::TouchCancel:
        if (Touch* t = findTouch(e.id)) t->phase = TouchPhase::Cancelled;
        break;
      case Event::Kind::KeyDown: keysHeld_.insert(e.text); keysDown_.insert(e.text); break;
      case Event::Kind::KeyUp: keysHeld_.erase(e.text); keysUp_.insert(e.text); break;
      case Event::Kind::Text: typed_ += e.text; break;
    }
  }
  // The events put off keep their order and come before whatever is fed from now on.
  queue_ = std::move(later);
}

}  // namespace engine
