/*
 * Reads and writes the tracks and events of animation clips as JSON, and computes the values and
 * lengths that playback asks for. The list codecs hand each element to the codec for a single item
 * and put its index before any error, so a message leads from the track down to the key. Reading
 * also sets up what playback relies on: a track has at least one key, keys are in time order and
 * events are sorted by time.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include <fmt/format.h>

namespace engine {

namespace {

// Built from the name table, so the messages follow it when a property is added.
std::string propertyList() {
  std::string out;
  for (auto* n : kClipPropertyNames) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

// The number of values shown here must agree with ClipTrack::valueCount(), which readKey() checks
// against.
std::string keyShape(ClipProperty p) {
  switch (p) {
    case ClipProperty::Position:
    case ClipProperty::Scale: return "[time, x, y, z]";
    case ClipProperty::Rotation: return "[time, x, y, z] with angles in degrees";
    case ClipProperty::Color: return "[time, r, g, b, a]";
    case ClipProperty::Alpha: return "[time, alpha]";
    case ClipProperty::Active: return "[time, true or false]";
  }
  return "[time, value]";
}

// Turns a misspelt field into an error that lists the valid ones, where it would otherwise be
// ignored and leave a default in place.
void refuseUnknownKeys(const Json& j, std::initializer_list<const char*> known, const char* what) {
  for (auto& [key, value] : j.items()) {
    if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; })) {
      std::string list;
      for (auto* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
      throw FieldError("field \"" + key + "\": " + what + " has no such field (known: " + list + ")");
    }
  }
}

// Whole numbers and 0 are accepted. The caller's `where` opens the message, so the same check
// serves keys and events.
float readTime(const Json& j, const std::string& where) {
  if (!j.is_number()) throw FieldError(where + ": the time must be a number of seconds, got " + jsonKind(j));
  float t = j.get<float>();
  if (t < 0) throw FieldError(where + ": the time " + j.dump() + " is negative");
  return t;
}

ClipKey readKey(const Json& j, ClipProperty property, size_t index) {
  const std::string where = "field \"keys\": key " + std::to_string(index);
  const int n = ClipTrack::valueCount(property);
  const std::string expected = "expected " + keyShape(property) + " for the property \"" +
                               kClipPropertyNames[static_cast<size_t>(property)] + "\"";
  // The time counts as an element: a Scale key has 3 values, so [0.5, 1, 2, 3] with its 4 elements
  // passes and gives time 0.5 and values 1, 2, 3.
  if (!j.is_array() || j.size() != static_cast<size_t>(n) + 1) throw FieldError(where + ": " + expected + ", got " + j.dump());
  ClipKey key;
  key.time = readTime(j[0], where);
  for (int i = 0; i < n; ++i) {
    const Json& v = j[static_cast<size_t>(i) + 1];
    // Active also takes a number through the next branch, where anything but 0 means active when
    // the pose is applied.
    if (property == ClipProperty::Active && v.is_boolean()) {
      key.value[0] = v.get<bool>() ? 1.0f : 0.0f;
    } else if (v.is_number()) {
      key.value[static_cast<size_t>(i)] = v.get<float>();
    } else {
      throw FieldError(where + ": " + expected + ", got " + j.dump());
    }
  }
  return key;
}

}  // namespace

// ------------------------------------------------------------------ tracks

int ClipTrack::valueCount(ClipProperty property) {
  // Reading and writing both size a key by this count, so a new property needs its case here as
  // well as in keyShape().
  switch (property) {
    case ClipProperty::Position:
    case ClipProperty::Rotation:
    case ClipProperty::Scale: return 3;
    case ClipProperty::Color: return 4;
    case ClipProperty::Alpha:
    case ClipProperty::Active: return 1;
  }
  return 1;
}

// Holds the first value before the first key and the last value after the last one. Between keys
// it blends: with 0 at 0 s and 10 at 2 s, time 0.5 gives u = 0.25 and the value 2.5. Needs the
// keys in time order.
std::array<float, 4> ClipTrack::valueAt(float time) const {
  // A track without keys, possible when built in code, gives zeros.
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key after `time`; the one before it is at or before `time`.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const ClipKey& k) { return t < k.time; });
  // The early returns leave `time` strictly between the first and last key, so `next` is neither
  // begin() nor end() and both neighbours exist.
  const ClipKey& b = *next;
  const ClipKey& a = *(next - 1);
  // Active does not blend: with 1 at 0 s and 0 at 2 s it stays 1 until 2 s is reached. The time
  // test keeps the division below from dividing by zero.
  if (property == ClipProperty::Active || b.time <= a.time) return a.value;
  float u = (time - a.time) / (b.time - a.time);
  std::array<float, 4> out{};
  // Angles blend as plain numbers, not the short way round: halfway from 350 to 10 degrees is 180.
  // All four slots are computed; applyPose() uses those the property has.
  for (size_t i = 0; i < out.size(); ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * u;
  return out;
}

void Codec<ClipTrack>::read(const Json& j, ClipTrack& track, ReadContext&) {
  if (!j.is_object())
    throw FieldError(R"(expected a track {"path": "Child/Sub", "property": "scale", "keys": [[time, value...], ...]}, got )" +
                     jsonKind(j));
  refuseUnknownKeys(j, {"path", "property", "keys"}, "a track");
  // Clears what the track held before, so a missing path means the animated object itself and old
  // keys do not mix with new ones.
  track = {};
  if (j.contains("path")) {
    if (!j["path"].is_string()) throw FieldError("field \"path\": expected a path such as \"Child/Sub\", got " + jsonKind(j["path"]));
    track.path = j["path"].get<std::string>();
  }
  if (!j.contains("property")) throw FieldError("field \"property\": missing (use one of: " + propertyList() + ")");
  const Json& p = j["property"];
  // A property that is not a string ends up as "not found" too, so both mistakes give the same
  // message.
  auto it = p.is_string() ? std::find(kClipPropertyNames.begin(), kClipPropertyNames.end(), p.get<std::string>())
                          : kClipPropertyNames.end();
  if (it == kClipPropertyNames.end())
    throw FieldError("field \"property\": unknown property " + p.dump() + " (use one of: " + propertyList() + ")");
  // The position in the table becomes the enum value, so kClipPropertyNames must keep the order of
  // ClipProperty.
  track.property = static_cast<ClipProperty>(it - kClipPropertyNames.begin());
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
    throw FieldError("field \"keys\": expected a list of one or more keys " + keyShape(track.property));
  const Json& keys = j["keys"];
  for (size_t i = 0; i < keys.size(); ++i) {
    ClipKey key = readKey(keys[i], track.property, i);
    // Equal times pass on purpose of a jump: with inner keys of 0 and 5 both at 1 s, valueAt(1)
    // skips past both and starts from 5.
    if (!track.keys.empty() && key.time < track.keys.back().time)
      throw FieldError(fmt::format("field \"keys\": key {} at {} s comes before the key before it ({} s); keys go in time order",
                                   i, key.time, track.keys.back().time));
    track.keys.push_back(key);
  }
}

Json Codec<ClipTrack>::write(const ClipTrack& track) {
  Json keys = Json::array();
  // Only the values the property uses are written, since readKey() refuses a key of any other
  // size.
  const int n = ClipTrack::valueCount(track.property);
  for (auto& k : track.keys) {
    Json key = Json::array({k.time});
    for (int i = 0; i < n; ++i) {
      // Written as a boolean, so a key read as 0.5 comes out as true and reads back as 1.
      if (track.property == ClipProperty::Active)
        key.push_back(k.value[0] != 0);
      else
        key.push_back(k.value[static_cast<size_t>(i)]);
    }
    keys.push_back(key);
  }
  return Json{{"path", track.path}, {"property", kClipPropertyNames[static_cast<size_t>(track.property)]}, {"keys", keys}};
}

// The old content goes first and the elements are read in place, so after an error the list holds
// only the tracks read so far and blank ones.
void Codec<std::vector<ClipTrack>>::read(const Json& j, std::vector<ClipTrack>& tracks, ReadContext& ctx) {
  if (!j.is_array()) throw FieldError("expected a list of tracks, got " + jsonKind(j));
  tracks.clear();
  tracks.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    try {
      Codec<ClipTrack>::read(j[i], tracks[i], ctx);
    } catch (const FieldError& e) {
      // Adds one level to the message, as in: track 2: field "keys": key 1: the time must be a
      // number of seconds.
      throw FieldError("track " + std::to_string(i) + ": " + e.what());
    }
  }
}

Json Codec<std::vector<ClipTrack>>::write(const std::vector<ClipTrack>& tracks) {
  Json a = Json::array();
  for (auto& t : tracks) a.push_back(Codec<ClipTrack>::write(t));
  return a;
}

// ------------------------------------------------------------------ events

void Codec<ClipEvent>::read(const Json& j, ClipEvent& event, ReadContext&) {
  if (!j.is_object()) throw FieldError(R"(expected an event {"time": 0.3, "method": "Name", "arg": optional}, got )" + jsonKind(j));
  refuseUnknownKeys(j, {"time", "method", "arg"}, "an event");
  event = {};
  if (!j.contains("time")) throw FieldError("field \"time\": missing");
  event.time = readTime(j["time"], "field \"time\"");
  // Only the form of the name is checked. Whether a component has such a method shows when the
  // event is due, in Animation::callEvent().
  if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty())
    throw FieldError("field \"method\": expected the name of a method to call");
  event.method = j["method"].get<std::string>();
  // Kept as raw JSON and handed to the method call when the event fires.
  if (j.contains("arg")) event.arg = j["arg"];
}

Json Codec<ClipEvent>::write(const ClipEvent& event) {
  Json j{{"time", event.time}, {"method", event.method}};
  // An explicit null is therefore written the same way as no argument.
  if (!event.arg.is_null()) j["arg"] = event.arg;
  return j;
}

void Codec<std::vector<ClipEvent>>::read(const Json& j, std::vector<ClipEvent>& events, ReadContext& ctx) {
  if (!j.is_array()) throw FieldError("expected a list of events, got " + jsonKind(j));
  events.clear();
  events.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    try {
      Codec<ClipEvent>::read(j[i], events[i], ctx);
    } catch (const FieldError& e) {
      throw FieldError("event " + std::to_string(i) + ": " + e.what());
    }
  }
  // Animation::fireEvents() walks the list by index and stops at the first later event, so an
  // unsorted one would hold up those behind it. Events may be listed in any order, unlike keys;
  // the stable sort keeps the listed order among equal times.
  std::stable_sort(events.begin(), events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
}

Json Codec<std::vector<ClipEvent>>::write(const std::vector<ClipEvent>& events) {
  Json a = Json::array();
  for (auto& e : events) a.push_back(Codec<ClipEvent>::write(e));
  return a;
}

// ------------------------------------------------------------------ clips

void AnimationClip::describe(Describe<AnimationClip>& d) {
  d.field("name", &AnimationClip::name)
      .field("length", &AnimationClip::length)
      .field("loop", &AnimationClip::loop)
      .field("tracks", &AnimationClip::tracks)
      .field("events", &AnimationClip::events);
}

// Without a name, the last part of the resource path serves: "Anim/MenuGrow" gives "MenuGrow". A
// clip with neither has an empty name.
std::string AnimationClip::clipName() const {
  if (!name.empty()) return name;
  const std::string& p = resourcePath();
  auto slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

float AnimationClip::duration() const {
  // A set length wins even when keys or events lie beyond it; problems() reports those.
  if (length > 0) return length;
  float end = 0;
  for (auto& t : tracks)
    if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
  // Events count as well, so one after the last key still fires: keys ending at 0.5 s and an event
  // at 0.8 s give 0.8. Without keys and events the result is 0.
  for (auto& e : events) end = std::max(end, e.time);
  return end;
}

// Gives warnings only: play() logs them and plays the clip all the same.
std::vector<std::string> AnimationClip::problems() const {
  std::vector<std::string> out;
  if (length <= 0) return out;  // the length follows the keys and events
  for (size_t i = 0; i < tracks.size(); ++i) {
    const auto& t = tracks[i];
    // Looking at the last key is enough, as keys are in time order. Such a key still shapes the
    // pose: with length 1, going from 0 at 0 s to 10 at 2 s stops at 5.
    if (!t.keys.empty() && t.keys.back().time > length)
      out.push_back(fmt::format("track {} ({} of \"{}\") has a key at {} s, after the clip's length of {} s", i,
                                kClipPropertyNames[static_cast<size_t>(t.property)], t.path, t.keys.back().time, length));
  }
  // An event exactly at the length is fine, as fireEvents() includes its upper limit.
  for (auto& e : events)
    if (e.time > length)
      out.push_back(fmt::format("the event \"{}\" at {} s is after the clip's length of {} s and never fires", e.method,
                                e.time, length));
  return out;
}

}  // namespace engine
