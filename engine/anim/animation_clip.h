#pragma once
// Animation clips: keyed values of an object and its descendants over time,
// with events that call methods by name. A clip is a data asset file:
//
//   {"type": "AnimationClip", "name": "MenuGrow", "length": 0.3, "loop": false,
//    "tracks": [
//      {"path": "", "property": "scale", "keys": [[0, 0, 0, 1], [0.3, 1, 1, 1]]},
//      {"path": "Window/Shadow", "property": "alpha", "keys": [[0, 0], [0.3, 0.6]]},
//      {"path": "Window/Close", "property": "active", "keys": [[0, false], [0.2, true]]}],
//    "events": [{"time": 0.3, "method": "OnGrown"}, {"time": 0.1, "method": "Say", "arg": "bonjour"}]}
//
// A track's path names a descendant of the animated object ("" is the object
// itself). A key is [time, value...]: position, scale and rotation (Euler
// degrees) take three numbers, color four (r, g, b, a, each 0..1), alpha one,
// active one (true/false or 0/1). Values between keys are interpolated
// linearly; active steps to each key's value. Colour and alpha go to the
// object's first tintable component. "name" defaults to the file's name;
// "length" defaults to the time of the last key or event; "loop" to false;
// events may be given in any order.

#include <array>
#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

enum class ClipProperty { Position, Rotation, Scale, Color, Alpha, Active };

// The names files use, by ClipProperty value.
inline constexpr std::array<const char*, 6> kClipPropertyNames{"position", "rotation", "scale", "color", "alpha", "active"};

struct ClipKey {
  float time = 0;
  std::array<float, 4> value{};
};

struct ClipTrack {
  std::string path;
  ClipProperty property = ClipProperty::Position;
  std::vector<ClipKey> keys;  // in time order

  // Numbers after the time in each key.
  static int valueCount(ClipProperty property);
  // The value at `time`: held before the first key and after the last.
  std::array<float, 4> valueAt(float time) const;
};

struct ClipEvent {
  float time = 0;
  std::string method;
  Json arg;  // null when the method takes no argument
};

class AnimationClip : public Asset {
 public:
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<ClipTrack> tracks;
  std::vector<ClipEvent> events;  // in time order

  // The name plays are asked for: `name`, else the last part of the resource path.
  std::string clipName() const;
  // Seconds of one pass: `length`, else the time of the last key or event.
  float duration() const;
  // Mistakes the file reader cannot see field by field: keys and events
  // after the clip's length, which never show. Empty when there are none.
  std::vector<std::string> problems() const;

  static void describe(Describe<AnimationClip>& d);

  // Set once the problems have been reported, so each clip reports once.
  mutable bool problemsReported = false;
};

template <>
struct Codec<ClipTrack> {
  static std::string typeName() { return "track"; }
  static void read(const Json& j, ClipTrack& track, ReadContext& ctx);
  static Json write(const ClipTrack& track);
};

template <>
struct Codec<ClipEvent> {
  static std::string typeName() { return "event"; }
  static void read(const Json& j, ClipEvent& event, ReadContext& ctx);
  static Json write(const ClipEvent& event);
};

// Lists that name their elements ("track 2", "event 0") in errors; events
// are kept in time order whatever order the file gives them in.
template <>
struct Codec<std::vector<ClipTrack>> {
  static std::string typeName() { return "list"; }
  static void read(const Json& j, std::vector<ClipTrack>& tracks, ReadContext& ctx);
  static Json write(const std::vector<ClipTrack>& tracks);
};

template <>
struct Codec<std::vector<ClipEvent>> {
  static std::string typeName() { return "list"; }
  static void read(const Json& j, std::vector<ClipEvent>& events, ReadContext& ctx);
  static Json write(const std::vector<ClipEvent>& events);
};

}  // namespace engine
