/*
 * Converts between JSON and the fields of C++ objects, and calls component methods by name, driven
 * by the type descriptions in a registry. Reading goes from readFields through each field's read
 * function to the value readers below, which throw a FieldError saying what they expected and what
 * they got. On the way back out readFields adds the field name, so the final message holds the
 * full path to the bad value. References to objects, templates and assets are resolved through the
 * ReadContext passed along.
 */
#include "engine/core/reflect.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <cxxabi.h>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

// Falls back to the raw name if demangling fails. The demangler allocates its result with malloc,
// hence the free, which also accepts null.
std::string readableTypeName(const char* mangledName) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangledName;
  std::free(demangled);
  return name;
}

TypeRegistry& TypeRegistry::global() {
  // Built on the first call, so it can already be used while other static objects are being
  // initialised.
  static TypeRegistry r;
  return r;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(const std::type_info& type) const {
  auto it = byCpp_.find(type);
  return it == byCpp_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::componentNames() const {
  std::vector<std::string> out;
  for (auto& t : all_)
    if (t->kind == TypeInfo::Kind::Component) out.push_back(t->name);
  std::sort(out.begin(), out.end());
  return out;
}

// Writes straight into the object: keys that are absent leave their fields as they were, and
// fields read before an error keep their new values. An unknown key is an error that lists the
// known names.
void readFields(const TypeInfo& type, void* self, const Json& fields, ReadContext& ctx,
                const std::vector<std::string>& reservedKeys) {
  if (!fields.is_object()) throw FieldError("expected an object with the fields of " + type.name);
  for (auto& [key, value] : fields.items()) {
    // Reserved keys are skipped before the lookup, so they raise no error; this also means a field
    // of the same name is not read here.
    if (std::find(reservedKeys.begin(), reservedKeys.end(), key) != reservedKeys.end()) continue;
    const FieldInfo* f = type.field(key);
    if (!f) {
      std::string known;
      for (auto& k : type.fields) known += (known.empty() ? "" : ", ") + k.name;
      throw FieldError("field \"" + key + "\": " + type.name + " has no such field (known: " +
                       (known.empty() ? "none" : known) + ")");
    }
    try {
      f->read(self, value, ctx);
    } catch (const FieldError& e) {
      // Joins nested names into one path. If reading "pos" fails with: field "x": expected a
      // number, cutting the first 7 characters and putting the outer key in front gives: field
      // "pos.x": expected a number.
      std::string msg = e.what();
      // Nested records already name their inner field.
      if (msg.rfind("field \"", 0) == 0)
        throw FieldError("field \"" + key + "." + msg.substr(7));
      throw FieldError("field \"" + key + "\": " + msg);
    }
  }
}

Json writeFields(const TypeInfo& type, const void* self) {
  Json j = Json::object();
  for (auto& f : type.fields) j[f.name] = f.write(self);
  return j;
}

namespace {

// Needs both a registered type and a listed method, so callers may use target.type() afterwards
// without a null check.
const MethodInfo& callableMethod(Component& target, std::string_view method) {
  const TypeInfo* type = target.type();
  if (!type) throw FieldError(target.typeName() + " is not a registered component type");
  const MethodInfo* m = type->method(method);
  if (!m) throw FieldError(type->name + " has no callable method \"" + std::string(method) + "\"");
  return *m;
}

}  // namespace

void callMethod(Component& target, std::string_view method, const Json& arg, ReadContext* ctx) {
  const MethodInfo& m = callableMethod(target, method);
  // A null JSON value counts as a missing argument, so a method that takes one cannot be passed
  // null this way.
  if (m.takesArgument && arg.is_null())
    throw FieldError(target.type()->name + "." + std::string(method) + " needs a " + m.argumentType + " argument");
  // Static methods get no object. For the others fromComponent turns the Component pointer into
  // the one the method entry works with.
  m.call(m.isStatic ? nullptr : target.type()->fromComponent(&target), arg, ctx);
}

// Here the argument object makes the call itself; the method entry serves to check that the name
// exists and takes an argument, and to tell whether it is static.
void callMethod(Component& target, std::string_view method, const BoundArgument& arg) {
  const MethodInfo& m = callableMethod(target, method);
  if (!m.takesArgument) throw FieldError(target.type()->name + "." + std::string(method) + " takes no argument");
  arg.call(m.isStatic ? nullptr : target.type()->fromComponent(&target));
}

// Wording for error messages. Scalars are shown with their value, lists and objects only by kind,
// which keeps messages short.
std::string jsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean (" + j.dump() + ")";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number (" + j.dump() + ")";
    case Json::value_t::string: return "a string (" + j.dump() + ")";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

namespace {

// fmt prints the shortest text that reads back as the same number, so 0.1 appears as 0.1 and not
// 0.100000.
std::string numberText(double x) { return fmt::format("{}", x); }

}  // namespace

std::int64_t wholeNumber(const Json& j, std::int64_t min, std::int64_t max) {
  auto refuse = [&] {
    return FieldError("expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
                      jsonKind(j));
  };
  // Must come before the is_number_integer test, which is also true for unsigned values: one above
  // the int64 maximum would turn negative when read as int64.
  if (j.is_number_unsigned()) {
    const auto x = j.get<std::uint64_t>();
    // A negative max is tested first because casting it to unsigned would make it a huge limit.
    if (max < 0 || x > static_cast<std::uint64_t>(max)) throw refuse();
    return static_cast<std::int64_t>(x);
  }
  std::int64_t x = 0;
  if (j.is_number_integer()) {
    x = j.get<std::int64_t>();
  } else if (j.is_number_float()) {
    // Compared as a double first: converting one beyond the int64 range is undefined.
    const double d = j.get<double>();
    // Accepts 3.0 as 3 and refuses 3.5. NaN is refused here too, since it never equals itself.
    if (d != std::floor(d)) throw FieldError("expected a whole number, got " + jsonKind(j));
    // Infinity passes the floor test and is stopped here. The upper limit is exclusive because it
    // is 2^63, one more than int64 can hold.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) throw refuse();
    x = static_cast<std::int64_t>(d);
  } else {
    throw FieldError("expected a whole number, got " + jsonKind(j));
  }
  if (x < min || x > max) throw refuse();
  return x;
}

double boundedNumber(const Json& j, double min, double max) {
  if (!j.is_number()) throw FieldError("expected a number, got " + jsonKind(j));
  const double x = j.get<double>();
  // Written as a negated range test so that NaN, for which every comparison is false, is refused.
  if (!(x >= min && x <= max))
    throw FieldError("expected a number from " + numberText(min) + " to " + numberText(max) + ", got " + jsonKind(j));
  return x;
}

// Descends into nested lists, so [1, [2, 300]] with a maximum of 255 fails on 300. Values that are
// neither numbers nor lists pass unchecked.
void checkNumbersInRange(const Json& j, double min, double max) {
  if (j.is_number()) {
    boundedNumber(j, min, max);
  } else if (j.is_array()) {
    for (const Json& x : j) checkNumbersInRange(x, min, max);
  }
}

// Rotations are stored in JSON as three Euler angles in degrees. Several sets of angles describe
// the same rotation, so writing may give other numbers than were read.
void Codec<Quat>::read(const Json& j, Quat& q, ReadContext& ctx) {
  Vec3 euler;
  VecCodec<3, Vec3>::read(j, euler, ctx);
  q = Quat(glm::radians(euler));
}

Json Codec<Quat>::write(const Quat& q) {
  Vec3 e = glm::degrees(glm::eulerAngles(q));
  return Json::array({e.x, e.y, e.z});
}

Color parseColor(const Json& j) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // The digits are checked up front, so std::stoi below cannot fail. The cast is needed because
    // isxdigit is undefined for negative char values.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
      // Each pair of digits becomes a channel divided by 255: "#FF8000" gives 1, about 0.502 and
      // 0, with alpha 1 because no fourth pair is present.
      auto hex = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
      return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }
    throw FieldError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump());
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4) &&
      std::all_of(j.begin(), j.end(), [](const Json& x) { return x.is_number(); })) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
  }
  throw FieldError("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] with values 0 to 1, got " + jsonKind(j));
}

SceneObject& resolveObjectPath(const Json& j, ReadContext& ctx) {
  if (!j.is_string()) throw FieldError("expected an object path such as \"/Canvas/Panel\", got " + jsonKind(j));
  std::string path = j.get<std::string>();
  SceneObject* o = ctx.object(path);
  if (!o) throw FieldError("no object at " + path + " in this file");
  return *o;
}

// Null clears the reference. A leading slash selects an object by its path through the context;
// other strings are looked up as template resource paths.
void Codec<Ref<SceneObject>>::read(const Json& j, Ref<SceneObject>& r, ReadContext& ctx) {
  if (j.is_null()) {
    r.reset();
    return;
  }
  if (!j.is_string()) throw FieldError("expected an object path or a template path, got " + jsonKind(j));
  std::string path = j.get<std::string>();
  if (path.starts_with('/')) {
    r = Ref<SceneObject>(&resolveObjectPath(j, ctx));
    return;
  }
  auto t = ctx.templateAt(path);
  if (!t) throw FieldError("no template at resource path \"" + path + "\"");
  r = Ref<SceneObject>(t);
}

Json Codec<Ref<SceneObject>>::write(const Ref<SceneObject>& r) {
  if (auto* o = r.get()) return o->path();
  return nullptr;
}

std::shared_ptr<const Asset> resolveAssetPath(const Json& j, ReadContext& ctx) {
  if (!j.is_string()) throw FieldError("expected an asset path such as \"Data/Data\", got " + jsonKind(j));
  std::string path = j.get<std::string>();
  auto a = ctx.assetAt(path);
  if (!a) throw FieldError("no asset at resource path \"" + path + "\"");
  return a;
}

}  // namespace engine
