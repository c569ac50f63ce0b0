/*
 * Implements the non-template helpers: delayed and repeated callbacks, a walk over children, a
 * random float, a digit test and a sprite maker. The timed helpers move their callbacks into a
 * coroutine of the unnamed namespace, start it through behaviour.startRoutine and return the
 * handle. The digit test decodes UTF-8 one code point at a time and looks it up in a sorted table
 * that is checked at compile time.
 */
#include "shell/extension_methods.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

namespace Brindle {

namespace detail {

std::mt19937& randomGenerator() {
  // Built and seeded on a thread's first call. Threads advance separate states, so no lock is
  // needed as long as the reference stays in the thread that asked for it.
  thread_local std::mt19937 generator{std::random_device{}()};
  return generator;
}

std::uint64_t clockSeed() {
  return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace detail

namespace {

// Parameters are taken by value: they live in the coroutine frame.
engine::Routine executeCicle(double time, std::function<void()> action) {
  // The loop has no exit of its own: it ends when the routine is stopped or action throws. With a
  // time of 2, calls fall near 2, 4 and 6 seconds after the start.
  for (;;) {
    co_await engine::waitSeconds(time);
    action();
  }
}

engine::Routine waitAndExecute(double time, std::function<void()> action) {
  co_await engine::waitSeconds(time);
  action();
}

engine::Routine waitEndOfFrameAndExecute(std::function<void()> action) {
  co_await engine::endOfFrame();
  action();
}

// The condition is tested between waits, not during them, so action can come late. With timeWait
// 0.2 and a condition that turns false at 0.5, the checks near 0.4 and 0.6 decide, and action runs
// at the second.
engine::Routine waitWhileAndExecute(std::function<bool()> condition, double timeWait, std::function<void()> action) {
  while (condition()) co_await engine::waitSeconds(timeWait);
  action();
}

// Decimal digits (Unicode general category Nd, as of Unicode 15.0): ten
// consecutive code points per script, except the mathematical digits.
struct Range {
  char32_t first, last;
};
// isDecimalDigit does a binary search here, so a new row must go in by value and the size must
// grow with it.
constexpr std::array<Range, 64> kDecimalDigits{{
    {0x0030, 0x0039},   {0x0660, 0x0669},   {0x06F0, 0x06F9},   {0x07C0, 0x07C9},   {0x0966, 0x096F},
    {0x09E6, 0x09EF},   {0x0A66, 0x0A6F},   {0x0AE6, 0x0AEF},   {0x0B66, 0x0B6F},   {0x0BE6, 0x0BEF},
    {0x0C66, 0x0C6F},   {0x0CE6, 0x0CEF},   {0x0D66, 0x0D6F},   {0x0DE6, 0x0DEF},   {0x0E50, 0x0E59},
    {0x0ED0, 0x0ED9},   {0x0F20, 0x0F29},   {0x1040, 0x1049},   {0x1090, 0x1099},   {0x17E0, 0x17E9},
    {0x1810, 0x1819},   {0x1946, 0x194F},   {0x19D0, 0x19D9},   {0x1A80, 0x1A89},   {0x1A90, 0x1A99},
    {0x1B50, 0x1B59},   {0x1BB0, 0x1BB9},   {0x1C40, 0x1C49},   {0x1C50, 0x1C59},   {0xA620, 0xA629},
    {0xA8D0, 0xA8D9},   {0xA900, 0xA909},   {0xA9D0, 0xA9D9},   {0xA9F0, 0xA9F9},   {0xAA50, 0xAA59},
    {0xABF0, 0xABF9},   {0xFF10, 0xFF19},   {0x104A0, 0x104A9}, {0x10D30, 0x10D39}, {0x11066, 0x1106F},
    {0x110F0, 0x110F9}, {0x11136, 0x1113F}, {0x111D0, 0x111D9}, {0x112F0, 0x112F9}, {0x11450, 0x11459},
    {0x114D0, 0x114D9}, {0x11650, 0x11659}, {0x116C0, 0x116C9}, {0x11730, 0x11739}, {0x118E0, 0x118E9},
    {0x11950, 0x11959}, {0x11C50, 0x11C59}, {0x11D50, 0x11D59}, {0x11DA0, 0x11DA9}, {0x11F50, 0x11F59},
    {0x16A60, 0x16A69}, {0x16AC0, 0x16AC9}, {0x16B50, 0x16B59}, {0x1D7CE, 0x1D7FF}, {0x1E140, 0x1E149},
    {0x1E2F0, 0x1E2F9}, {0x1E4F0, 0x1E4F9}, {0x1E950, 0x1E959}, {0x1FBF0, 0x1FBF9},
}};

constexpr bool sortedAndDisjoint() {
  for (std::size_t i = 0; i < kDecimalDigits.size(); ++i) {
    // Rows missing from the initializer are zero-filled, which the test for first == 0 catches.
    if (kDecimalDigits[i].first == 0 || kDecimalDigits[i].last < kDecimalDigits[i].first) return false;
    if (i > 0 && kDecimalDigits[i].first <= kDecimalDigits[i - 1].last) return false;
  }
  return true;
}
static_assert(sortedAndDisjoint(), "the digit table must be filled, sorted and without overlaps");

bool isDecimalDigit(char32_t c) {
  // Finds the first row that starts after c, so the row before it is the one that can hold c. For
  // 0x0665 the search stops at 0x06F0, and the row before, 0x0660 to 0x0669, contains it.
  auto it = std::upper_bound(kDecimalDigits.begin(), kDecimalDigits.end(), c,
                             [](char32_t v, const Range& r) { return v < r.first; });
  // The test for begin() must come first: a c below 0x0030 has no row before it to step back to.
  return it != kDecimalDigits.begin() && c <= std::prev(it)->last;
}

// Decodes the code point at s[i] and moves i past it; false on invalid UTF-8
// (stray continuation bytes, truncated or overlong forms, surrogates, values
// above U+10FFFF).
bool decodeUtf8(std::string_view s, std::size_t& i, char32_t& out) {
  // Needs i < s.size(). On failure both i and out keep their old values.
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t length;
  char32_t value;
  // The lowest value that needs this many bytes; a result below it is overlong. C0 B1 gives 0x31,
  // under 0x80, and is refused.
  char32_t smallest;
  if (lead < 0x80) {
    out = lead;
    ++i;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return false;
  }
  // Must precede the loop, which reads up to s[i + length - 1].
  if (s.size() - i < length) return false;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    // Appends six payload bits. For D9 A1, 0x19 shifted by six and joined with 0x21 gives 0x661.
    value = (value << 6) | (next & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  out = value;
  i += length;
  return true;
}

}  // namespace

void ExtensionMethods::ForEachСhild(engine::SceneObject& parent, const std::function<void(engine::SceneObject&)>& action) {
  // The walk's own vector: changes to the parent's children don't disturb the loop, and the shared
  // pointers keep destroyed children readable for isDestroyed.
  const std::vector<std::shared_ptr<engine::SceneObject>> children = parent.children();
  for (const auto& child : children)
    if (!child->isDestroyed()) action(*child);
}

engine::RoutineHandle ExtensionMethods::ExecuteCicle(engine::Component& behaviour, double time,
                                                     std::function<void()> action) {
  return behaviour.startRoutine(executeCicle(time, std::move(action)));
}

engine::RoutineHandle ExtensionMethods::WaitAndExecute(engine::Component& behaviour, double time,
                                                       std::function<void()> action) {
  return behaviour.startRoutine(waitAndExecute(time, std::move(action)));
}

engine::RoutineHandle ExtensionMethods::WaitEndOfFrameAndExecute(engine::Component& behaviour,
                                                                 std::function<void()> action) {
  return behaviour.startRoutine(waitEndOfFrameAndExecute(std::move(action)));
}

engine::RoutineHandle ExtensionMethods::WaitWhileAndExecute(engine::Component& behaviour, std::function<bool()> condition,
                                                            double timeWait, std::function<void()> action) {
  return behaviour.startRoutine(waitWhileAndExecute(std::move(condition), timeWait, std::move(action)));
}

engine::RoutineHandle ExtensionMethods::WaitWhileAndExecute(engine::Component& behaviour, std::function<bool()> condition,
                                                            std::function<void()> action) {
  return WaitWhileAndExecute(behaviour, std::move(condition), 0.01, std::move(action));
}

float ExtensionMethods::Random(glm::vec2 range) {
  // 2^24 + 1 equally likely steps from 0 to 1, both included; lerp is exact at both ends.
  constexpr std::uint32_t steps = 1u << 24;
  // The upper bound is included, so u / steps can be exactly 1. Integers up to 2^24 are exact in a
  // float, so the conversion does not round.
  const std::uint32_t u = std::uniform_int_distribution<std::uint32_t>(0, steps)(detail::randomGenerator());
  return std::lerp(range.x, range.y, static_cast<float>(u) / static_cast<float>(steps));
}

bool ExtensionMethods::IsNumeric(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t c = 0;
    // Success moves i forward by one to four bytes, which is what ends the loop.
    if (!decodeUtf8(s, i, c)) return false;
    if (c != U'.' && !isDecimalDigit(c)) return false;
  }
  return true;
}

std::shared_ptr<engine::Sprite> ExtensionMethods::ToSprite(std::shared_ptr<const engine::Texture> texture) {
  if (!texture) throw std::invalid_argument("ToSprite: no texture given");
  // The size must be read before the next line moves texture away.
  engine::Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return std::make_shared<engine::Sprite>(std::move(texture), whole, engine::Vec2{0.5f, 0.5f});
}

}  // namespace Brindle
