#pragma once
// How each field type is read from and written to JSON, and how references
// are remapped when a tree is copied.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;

// A value that does not fit its field. The loader adds file, object and field.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Base of every loadable asset (data assets, sprites, sounds, clips).
class Asset {
 public:
  virtual ~Asset() = default;
  // The resource path it was loaded from ("Data/Data").
  const std::string& resourcePath() const { return resourcePath_; }
  void setResourcePath(std::string p) { resourcePath_ = std::move(p); }

 private:
  std::string resourcePath_;
};

// Resolves references while fields are read.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // An object by its path inside the file being read ("/Canvas/Panel"); nullptr if none.
  virtual SceneObject* object(std::string_view path) = 0;
  // A template by resource path ("Game/Prefab/Player"); nullptr if none.
  virtual std::shared_ptr<SceneObject> templateAt(std::string_view resourcePath) = 0;
  // An asset by resource path; nullptr if none.
  virtual std::shared_ptr<const Asset> assetAt(std::string_view resourcePath) = 0;
};

// A context for values that carry no references (method arguments given by code).
class NoReferences : public ReadContext {
 public:
  SceneObject* object(std::string_view) override { return nullptr; }
  std::shared_ptr<SceneObject> templateAt(std::string_view) override { return nullptr; }
  std::shared_ptr<const Asset> assetAt(std::string_view) override { return nullptr; }
};

// Originals to copies, for remapping references inside a copied tree.
struct RefMap {
  std::unordered_map<const Lifetime*, Lifetime*> map;
  template <class T>
  T* find(const T* original) const {
    auto it = map.find(original);
    return it == map.end() ? nullptr : static_cast<T*>(it->second);
  }
};

template <class T, class Enable = void>
struct Codec;

template <class T>
concept HasRemap = requires(T& v, const RefMap& m) { Codec<T>::remap(v, m); };

std::string jsonKind(const Json& j);

template <>
struct Codec<bool> {
  static std::string typeName() { return "bool"; }
  static void read(const Json& j, bool& v, ReadContext&) {
    if (!j.is_boolean()) throw FieldError("expected true or false, got " + jsonKind(j));
    v = j.get<bool>();
  }
  static Json write(bool v) { return v; }
};

// Numbers are checked before they are converted, so a value that does not
// fit is refused instead of wrapping or overflowing. Both throw FieldError.
// A whole number (written 3 or 3.0) from `min` to `max`.
std::int64_t wholeNumber(const Json& j, std::int64_t min, std::int64_t max);
// A number from `min` to `max`.
double boundedNumber(const Json& j, double min, double max);

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string typeName() { return "int"; }
  static void read(const Json& j, T& v, ReadContext&) {
    constexpr auto kMax = std::numeric_limits<T>::max();
    constexpr std::int64_t max = static_cast<std::uint64_t>(kMax) > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                                     ? std::numeric_limits<std::int64_t>::max()
                                     : static_cast<std::int64_t>(kMax);
    v = static_cast<T>(wholeNumber(j, static_cast<std::int64_t>(std::numeric_limits<T>::min()), max));
  }
  static Json write(T v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string typeName() { return "float"; }
  static void read(const Json& j, T& v, ReadContext&) {
    v = static_cast<T>(boundedNumber(j, -std::numeric_limits<T>::max(), std::numeric_limits<T>::max()));
  }
  static Json write(T v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static std::string typeName() { return "int"; }
  static void read(const Json& j, T& v, ReadContext& ctx) {
    std::underlying_type_t<T> raw{};
    Codec<std::underlying_type_t<T>>::read(j, raw, ctx);
    v = static_cast<T>(raw);
  }
  static Json write(T v) { return static_cast<std::underlying_type_t<T>>(v); }
};

template <>
struct Codec<std::string> {
  static std::string typeName() { return "string"; }
  static void read(const Json& j, std::string& v, ReadContext&) {
    if (!j.is_string()) throw FieldError("expected a string, got " + jsonKind(j));
    v = j.get<std::string>();
  }
  static Json write(const std::string& v) { return v; }
};

// Vectors: arrays of N numbers.
template <int N, class V>
struct VecCodec {
  static std::string typeName() { return "vector" + std::to_string(N); }
  static void read(const Json& j, V& v, ReadContext&) {
    if (!j.is_array() || j.size() != N) throw FieldError("expected an array of " + std::to_string(N) + " numbers, got " + jsonKind(j));
    for (int i = 0; i < N; ++i) {
      if (!j[i].is_number()) throw FieldError("expected an array of " + std::to_string(N) + " numbers, got " + j.dump());
      v[i] = static_cast<float>(boundedNumber(j[i], -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()));
    }
  }
  static Json write(const V& v) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};
template <>
struct Codec<Vec2> : VecCodec<2, Vec2> {};
template <>
struct Codec<Vec3> : VecCodec<3, Vec3> {};
template <>
struct Codec<Vec4> : VecCodec<4, Vec4> {};

// Rotations are written as Euler angles in degrees [x, y, z].
template <>
struct Codec<Quat> {
  static std::string typeName() { return "rotation"; }
  static void read(const Json& j, Quat& q, ReadContext& ctx);
  static Json write(const Quat& q);
};

// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] with floats 0..1.
Color parseColor(const Json& j);
template <>
struct Codec<Color> {
  static std::string typeName() { return "colour"; }
  static void read(const Json& j, Color& c, ReadContext&) { c = parseColor(j); }
  static Json write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};
template <>
struct Codec<Color32> {
  static std::string typeName() { return "colour"; }
  static void read(const Json& j, Color32& c, ReadContext&) { c = toColor32(parseColor(j)); }
  static Json write(const Color32& c) {
    auto f = c.toColor();
    return Json::array({f.r, f.g, f.b, f.a});
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::string typeName() { return "list"; }
  static void read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list, got " + jsonKind(j));
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        Codec<T>::read(j[i], v[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("element " + std::to_string(i) + ": " + e.what());
      }
    }
  }
  static Json write(const std::vector<T>& v) {
    Json a = Json::array();
    for (auto& x : v) a.push_back(Codec<T>::write(x));
    return a;
  }
  static void remap(std::vector<T>& v, const RefMap& m) {
    if constexpr (HasRemap<T>)
      for (auto& x : v) Codec<T>::remap(x, m);
  }
};

// An optional value: null (or an absent field) is "not set".
template <class T>
struct Codec<std::optional<T>> {
  static std::string typeName() { return Codec<T>::typeName(); }
  static void read(const Json& j, std::optional<T>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    T value{};
    Codec<T>::read(j, value, ctx);
    v = std::move(value);
  }
  static Json write(const std::optional<T>& v) { return v ? Codec<T>::write(*v) : Json(nullptr); }
};

template <class T, size_t N>
struct Codec<std::array<T, N>> {
  static std::string typeName() { return "list"; }
  static void read(const Json& j, std::array<T, N>& v, ReadContext& ctx) {
    if (!j.is_array() || j.size() != N) throw FieldError("expected a list of " + std::to_string(N) + " values, got " + jsonKind(j));
    for (size_t i = 0; i < N; ++i) {
      try {
        Codec<T>::read(j[i], v[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("element " + std::to_string(i) + ": " + e.what());
      }
    }
  }
  static Json write(const std::array<T, N>& v) {
    Json a = Json::array();
    for (auto& x : v) a.push_back(Codec<T>::write(x));
    return a;
  }
  static void remap(std::array<T, N>& v, const RefMap& m) {
    if constexpr (HasRemap<T>)
      for (auto& x : v) Codec<T>::remap(x, m);
  }
};

// Object references: "/Path/In/File" names an object of the same file,
// anything else names a template by resource path; null is an empty reference.
template <>
struct Codec<Ref<SceneObject>> {
  static std::string typeName() { return "object"; }
  static void read(const Json& j, Ref<SceneObject>& r, ReadContext& ctx);
  static Json write(const Ref<SceneObject>& r);
  static void remap(Ref<SceneObject>& r, const RefMap& m) {
    if (auto* o = r.get())
      if (auto* copy = m.find(o)) r = Ref<SceneObject>(copy);
  }
};

SceneObject& resolveObjectPath(const Json& j, ReadContext& ctx);

// Component references: the path of the object; the field's type picks the component.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static std::string typeName() { return "component"; }
  static void read(const Json& j, Ref<T>& r, ReadContext& ctx) {
    if (j.is_null()) {
      r.reset();
      return;
    }
    SceneObject& o = resolveObjectPath(j, ctx);
    T* c = o.getComponent<T>();
    if (!c) throw FieldError("the object " + j.get<std::string>() + " has no component of the field's type");
    r = Ref<T>(c);
  }
  static Json write(const Ref<T>& r) {
    if (auto* c = r.get()) return c->object().path();
    return nullptr;
  }
  static void remap(Ref<T>& r, const RefMap& m) {
    if (auto* c = r.get())
      if (auto* copy = m.find(static_cast<const Lifetime*>(c))) r = Ref<T>(static_cast<T*>(static_cast<Component*>(copy)));
  }
};

// A reference to a loaded asset of type T, remembering its resource path.
template <class T>
struct AssetRef {
  std::shared_ptr<const T> asset;
  std::string path;
  const T* get() const { return asset.get(); }
  const T* operator->() const { return asset.get(); }
  const T& operator*() const { return *asset; }
  explicit operator bool() const { return asset != nullptr; }
};

std::shared_ptr<const Asset> resolveAssetPath(const Json& j, ReadContext& ctx);

template <class T>
struct Codec<AssetRef<T>> {
  static std::string typeName() { return "asset"; }
  static void read(const Json& j, AssetRef<T>& r, ReadContext& ctx) {
    if (j.is_null()) {
      r = {};
      return;
    }
    auto a = resolveAssetPath(j, ctx);
    auto typed = std::dynamic_pointer_cast<const T>(a);
    if (!typed) throw FieldError("the asset " + j.get<std::string>() + " is not of the field's type");
    r.asset = typed;
    r.path = j.get<std::string>();
  }
  static Json write(const AssetRef<T>& r) { return r.asset ? Json(r.path) : Json(nullptr); }
};

}  // namespace engine
