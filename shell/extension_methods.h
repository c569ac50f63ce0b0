#pragma once
// General helpers for timed callbacks, sequences and components.
//
// The timed helpers start a routine owned by `behaviour`: it stops when that
// component's object is deactivated or destroyed, or through the returned
// handle (behaviour.stopRoutine(handle)). Times are scaled seconds; a wait
// shorter than a frame lasts one frame. A failure inside a condition or an
// action ends its routine (the engine logs it). An owner that is not on an
// active object starts nothing: the handle is empty and nothing is called.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <ranges>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace Brindle {

namespace detail {
// The generator behind Random and RandomElement (seeded once per thread).
std::mt19937& randomGenerator();
// The system clock's tick count, as a seed.
std::uint64_t clockSeed();
}  // namespace detail

struct ExtensionMethods {
  ExtensionMethods() = delete;

  // ---- sequences

  // Calls `action` on every element in order, then returns `enumer` itself
  // (not a copy). A failure of `action` propagates and ends the walk.
  template <std::ranges::range R, class F>
    requires std::invocable<F&, std::ranges::range_reference_t<R>>
  static R& ForEach(R& enumer, F&& action) {
    for (auto&& element : enumer) std::invoke(action, element);
    return enumer;
  }

  // Calls `action` on every direct child of `parent`, in sibling order. The
  // children are taken when the walk begins: an action may re-parent or
  // destroy children; a child destroyed before its turn is skipped.
  static void ForEachСhild(engine::SceneObject& parent, const std::function<void(engine::SceneObject&)>& action);

  // ---- timed callbacks

  // Waits `time`, calls `action`, and so on without end (first call after the first wait).
  static engine::RoutineHandle ExecuteCicle(engine::Component& behaviour, double time, std::function<void()> action);
  // Waits `time`, then calls `action` once.
  static engine::RoutineHandle WaitAndExecute(engine::Component& behaviour, double time, std::function<void()> action);
  // Calls `action` once at the end of the current frame (after the frame and late steps).
  static engine::RoutineHandle WaitEndOfFrameAndExecute(engine::Component& behaviour, std::function<void()> action);
  // Evaluates `condition` at once; while it is true, waits `timeWait` and
  // evaluates again; when it is false, calls `action` and ends. A condition
  // false at once calls `action` before this function returns.
  static engine::RoutineHandle WaitWhileAndExecute(engine::Component& behaviour, std::function<bool()> condition,
                                                   double timeWait, std::function<void()> action);
  // The same, checking every 0.01 s (in practice every frame).
  static engine::RoutineHandle WaitWhileAndExecute(engine::Component& behaviour, std::function<bool()> condition,
                                                   std::function<void()> action);

  // A parameterless action that calls `action` with (a copy of) `t`.
  template <class F, class T>
    requires std::invocable<F&, T&>
  static std::function<void()> PartialApply(F action, T t) {
    return [action = std::move(action), t = std::move(t)]() mutable { std::invoke(action, t); };
  }

  // ---- randomness

  // Fisher-Yates from the end; every step draws its index from a new
  // generator seeded from the system clock. Returns `list` itself.
  template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
  static L& Shuffle(L& list) {
    using Diff = std::ranges::range_difference_t<L>;
    auto first = std::ranges::begin(list);
    auto n = static_cast<std::size_t>(std::ranges::size(list));
    while (n > 1) {
      std::mt19937_64 generator(detail::clockSeed());
      std::size_t k = std::uniform_int_distribution<std::size_t>(0, n - 1)(generator);
      --n;
      std::ranges::iter_swap(first + static_cast<Diff>(k), first + static_cast<Diff>(n));
    }
    return list;
  }

  // A uniformly random float from range.x to range.y, both ends included.
  static float Random(glm::vec2 range);

  // The element at a random index in [0, count). Throws std::out_of_range on
  // an empty sequence.
  template <std::ranges::forward_range R>
  static std::ranges::range_value_t<R> RandomElement(R&& enumer) {
    const auto count = std::ranges::distance(enumer);
    if (count <= 0) throw std::out_of_range("RandomElement: the sequence is empty");
    std::uniform_int_distribution<decltype(+count)> pick(0, count - 1);
    return *std::ranges::next(std::ranges::begin(enumer), pick(detail::randomGenerator()));
  }

  // ---- references and components

  // True when the reference was set, even if its target is destroyed since.
  template <class T>
  static bool Exist(const engine::Ref<T>& obj) {
    return obj.isSet();
  }
  template <class T>
  static bool Exist(const T* obj) {
    return obj != nullptr;
  }
  template <class T>
  static bool Exist(const std::shared_ptr<T>& obj) {
    return obj != nullptr;
  }
  static bool Exist(std::nullptr_t) { return false; }

  // The T on the same object as `component`, added when there is none.
  template <class T>
    requires std::derived_from<T, engine::Component>
  static T& GetOrAddComponent(engine::Component& component) {
    if (T* found = component.getComponent<T>()) return *found;
    return *component.addComponent<T>();
  }

  // ---- pictures

  // A sprite over the whole texture: from (0, 0) with the texture's width and
  // height, pivot at the centre.
  static std::shared_ptr<engine::Sprite> ToSprite(std::shared_ptr<const engine::Texture> texture);

  // ---- text

  // True when every character (UTF-8) is a decimal digit of any script or
  // the full stop "."; the empty string gives true. Invalid UTF-8 gives false.
  static bool IsNumeric(std::string_view s);
};

}  // namespace Brindle
