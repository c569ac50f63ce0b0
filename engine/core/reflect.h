#pragma once
// Reflection: each component, data asset and record type declares its fields
// and callable methods once, in a static describe(Describe<T>&) function.
// That one declaration serves the file loader, template copies, scene
// bindings, delayed calls by name and the automation protocol.
//
//   static void describe(engine::Describe<Splash>& d) {
//     d.field("animationTime", &Splash::animationTime);
//     d.method("Load", &Splash::Load);
//   }

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/codec.h"

namespace engine {

class Component;
class Asset;

struct FieldInfo {
  std::string name;
  std::function<void(void* self, const Json&, ReadContext&)> read;
  std::function<Json(const void* self)> write;
  std::function<void(const void* from, void* to)> copy;
  std::function<void(void* self, const RefMap&)> remap;
};

// A method argument decoded once, where its references resolve (the file a
// scene listener comes from), ready to be passed at every call.
class BoundArgument : public std::enable_shared_from_this<BoundArgument> {
 public:
  virtual ~BoundArgument() = default;
  // `self` as for MethodInfo::call.
  virtual void call(void* self) const = 0;
  // The argument for a copied tree: references into it point at the copies.
  virtual std::shared_ptr<const BoundArgument> remapped(const RefMap& map) const = 0;
};

struct MethodInfo {
  std::string name;
  bool takesArgument = false;
  std::string argumentType;  // "bool", "int", "float", "string", "object", ... for messages
  // `self` may be null for static methods.
  std::function<void(void* self, const Json& arg, ReadContext* ctx)> call;
  // Methods with an argument: decodes it with the context of its file; throws FieldError.
  std::function<std::shared_ptr<const BoundArgument>(const Json& arg, ReadContext& ctx)> bind;
  bool isStatic = false;
};

template <class V, class Call>
class BoundValue : public BoundArgument {
 public:
  BoundValue(V value, Call call) : value_(std::move(value)), call_(std::move(call)) {}
  void call(void* self) const override {
    V copy = value_;  // the method may take its argument by non-const reference
    call_(self, copy);
  }
  std::shared_ptr<const BoundArgument> remapped(const RefMap& map) const override {
    if constexpr (HasRemap<V>) {
      auto copy = std::make_shared<BoundValue>(*this);
      Codec<V>::remap(copy->value_, map);
      return copy;
    } else {
      (void)map;
      return shared_from_this();
    }
  }

 private:
  V value_;
  Call call_;
};

struct TypeInfo {
  enum class Kind { Component, Asset, Record };
  std::string name;
  Kind kind = Kind::Record;
  std::type_index cppType = typeid(void);
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::function<std::shared_ptr<Component>()> makeComponent;
  std::function<std::shared_ptr<Asset>()> makeAsset;
  // From the base pointer to the address the field accessors expect.
  std::function<void*(Component*)> fromComponent;
  std::function<void*(Asset*)> fromAsset;

  const FieldInfo* field(std::string_view n) const;
  const MethodInfo* method(std::string_view n) const;
  void* self(Component& c) const { return fromComponent(&c); }
};

// Throws FieldError unless every number in `j` (itself, or those of a list,
// at any depth) lies from `min` to `max`; other values are left to the codec.
void checkNumbersInRange(const Json& j, double min, double max);

template <class T>
class Describe {
 public:
  explicit Describe(TypeInfo& info) : info_(info) {}

  template <class F, class C>
  Describe& field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    F T::*m = member;
    FieldInfo f;
    f.name = std::move(name);
    f.read = [m](void* self, const Json& j, ReadContext& ctx) { Codec<F>::read(j, static_cast<T*>(self)->*m, ctx); };
    f.write = [m](const void* self) { return Codec<F>::write(static_cast<const T*>(self)->*m); };
    f.copy = [m](const void* from, void* to) { static_cast<T*>(to)->*m = static_cast<const T*>(from)->*m; };
    f.remap = [m](void* self, const RefMap& map) {
      if constexpr (HasRemap<F>) Codec<F>::remap(static_cast<T*>(self)->*m, map);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Bounds the field declared last: its number, or each number of its
  // vector or list, must lie from `min` to `max`. Files and requests giving
  // another value are refused, naming the field, before anything is set.
  //   d.field("maxHealth", &Preset::maxHealth).range(1, 99);
  Describe& range(double min, double max) {
    FieldInfo& f = info_.fields.back();
    f.read = [read = std::move(f.read), min, max](void* self, const Json& j, ReadContext& ctx) {
      checkNumbersInRange(j, min, max);
      read(self, j, ctx);
    };
    return *this;
  }

  // A callable method: no argument, or one argument of a type a file can give.
  template <class C, class R, class... A>
  Describe& method(std::string name, R (C::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "bindable methods take at most one argument");
    MethodInfo mi;
    mi.name = std::move(name);
    mi.takesArgument = sizeof...(A) == 1;
    if constexpr (sizeof...(A) == 1) {
      mi.argumentType = Codec<std::decay_t<A>...>::typeName();
      mi.bind = [fn](const Json& arg, ReadContext& ctx) {
        return bindArgument<std::decay_t<A>...>(arg, ctx, [fn](void* self, auto& value) { (static_cast<T*>(self)->*fn)(value); });
      };
    }
    mi.call = [fn](void* self, const Json& arg, ReadContext* ctx) {
      T* t = static_cast<T*>(self);
      if constexpr (sizeof...(A) == 0) {
        (void)arg;
        (void)ctx;
        (t->*fn)();
      } else {
        callWithArg<A...>(t, fn, arg, ctx);
      }
    };
    info_.methods.push_back(std::move(mi));
    return *this;
  }

  template <class R, class... A>
  Describe& staticMethod(std::string name, R (*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "bindable methods take at most one argument");
    MethodInfo mi;
    mi.name = std::move(name);
    mi.isStatic = true;
    mi.takesArgument = sizeof...(A) == 1;
    if constexpr (sizeof...(A) == 1) {
      mi.argumentType = Codec<std::decay_t<A>...>::typeName();
      mi.bind = [fn](const Json& arg, ReadContext& ctx) {
        return bindArgument<std::decay_t<A>...>(arg, ctx, [fn](void*, auto& value) { fn(value); });
      };
    }
    mi.call = [fn](void*, const Json& arg, ReadContext* ctx) {
      if constexpr (sizeof...(A) == 0) {
        (void)arg;
        (void)ctx;
        fn();
      } else {
        callStaticWithArg<A...>(fn, arg, ctx);
      }
    };
    info_.methods.push_back(std::move(mi));
    return *this;
  }

  TypeInfo& info() { return info_; }

 private:
  template <class V, class Call>
  static std::shared_ptr<const BoundArgument> bindArgument(const Json& arg, ReadContext& ctx, Call call) {
    V value{};
    Codec<V>::read(arg, value, ctx);
    return std::make_shared<BoundValue<V, Call>>(std::move(value), std::move(call));
  }
  template <class A, class C, class R>
  static void callWithArg(T* t, R (C::*fn)(A), const Json& arg, ReadContext* ctx) {
    std::decay_t<A> value{};
    decodeArgument(arg, value, ctx);
    (t->*fn)(value);
  }
  template <class A, class R>
  static void callStaticWithArg(R (*fn)(A), const Json& arg, ReadContext* ctx) {
    std::decay_t<A> value{};
    decodeArgument(arg, value, ctx);
    fn(value);
  }
  template <class V>
  static void decodeArgument(const Json& arg, V& value, ReadContext* ctx) {
    if (ctx) {
      Codec<V>::read(arg, value, *ctx);
    } else {
      NoReferences none;
      Codec<V>::read(arg, value, none);
    }
  }

  TypeInfo& info_;
};

// A C++ type's name as people read it ("Brindle::Analytics::ToggleMenu").
std::string readableTypeName(const char* mangledName);
inline std::string readableTypeName(const std::type_info& type) { return readableTypeName(type.name()); }
inline std::string readableTypeName(std::type_index type) { return readableTypeName(type.name()); }

// Every reflected type by name and by C++ type.
class TypeRegistry {
 public:
  static TypeRegistry& global();

  template <class T>
  TypeInfo& addComponent(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo& info = add<T>(std::move(name), TypeInfo::Kind::Component);
    // Scene files keep these keys beside a component's fields for its type
    // and enabled flag; a field of the same name could never be set.
    for (const char* taken : {"type", "enabled"})
      if (info.field(taken))
        throw std::logic_error(info.name + " declares a field \"" + taken +
                               "\", a key scene files use for every component; give the field another name");
    info.makeComponent = [] { return std::make_shared<T>(); };
    info.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
    return info;
  }
  template <class T>
  TypeInfo& addAsset(std::string name) {
    TypeInfo& info = add<T>(std::move(name), TypeInfo::Kind::Asset);
    info.makeAsset = [] { return std::make_shared<T>(); };
    info.fromAsset = [](Asset* a) -> void* { return static_cast<T*>(a); };
    return info;
  }
  // Plain records read inline (struct fields of components and assets).
  template <class T>
  TypeInfo& addRecord(std::string name) {
    return add<T>(std::move(name), TypeInfo::Kind::Record);
  }

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(const std::type_info& type) const;
  template <class T>
  const TypeInfo* find() const { return find(typeid(T)); }
  std::vector<std::string> componentNames() const;

 private:
  template <class T>
  TypeInfo& add(std::string name, TypeInfo::Kind kind) {
    if (auto it = byCpp_.find(typeid(T)); it != byCpp_.end()) {
      // Registering again under the same name is harmless; two names for one type are a mistake.
      if (it->second->name != name)
        throw std::logic_error(readableTypeName(typeid(T)) + " is registered as \"" + it->second->name +
                               "\" and cannot also be \"" + name + "\"");
      return *it->second;
    }
    if (auto it = byName_.find(name); it != byName_.end())
      throw std::logic_error("two types are registered as \"" + name + "\": " + readableTypeName(it->second->cppType) +
                             " and " + readableTypeName(typeid(T)));
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->kind = kind;
    info->cppType = typeid(T);
    Describe<T> d(*info);
    if constexpr (requires { T::describe(d); }) T::describe(d);
    TypeInfo& ref = *info;
    byName_[name] = &ref;
    byCpp_[typeid(T)] = &ref;
    all_.push_back(std::move(info));
    return ref;
  }

  std::vector<std::unique_ptr<TypeInfo>> all_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byCpp_;
};

// Reads every field present in `fields` into `self` (a T* of `type`).
// Unknown fields are refused. Throws FieldError naming the field.
void readFields(const TypeInfo& type, void* self, const Json& fields, ReadContext& ctx,
                const std::vector<std::string>& reservedKeys = {});
Json writeFields(const TypeInfo& type, const void* self);

// Calls a method by name as a scene binding would; throws FieldError when the
// method does not exist or the argument does not fit.
void callMethod(Component& target, std::string_view method, const Json& arg = nullptr, ReadContext* ctx = nullptr);
// The same with an argument decoded beforehand (MethodInfo::bind of this method).
void callMethod(Component& target, std::string_view method, const BoundArgument& arg);

// Records: any struct with a describe function reads inline as a JSON object.
template <class T>
struct IsRecord
    : std::bool_constant<requires(Describe<T>& d) { T::describe(d); } && !std::is_base_of_v<Component, T> &&
                         !std::is_base_of_v<Asset, T>> {};

template <class T>
struct Codec<T, std::enable_if_t<IsRecord<T>::value>> {
  static const TypeInfo& info() {
    static TypeInfo& i = TypeRegistry::global().addRecord<T>(readableTypeName(typeid(T)));
    return i;
  }
  static std::string typeName() { return "object"; }
  static void read(const Json& j, T& v, ReadContext& ctx) {
    if (!j.is_object()) throw FieldError("expected an object with the fields of a record");
    readFields(info(), &v, j, ctx);
  }
  static Json write(const T& v) { return writeFields(info(), &v); }
  static void remap(T& v, const RefMap& map) {
    for (auto& f : info().fields) f.remap(&v, map);
  }
};

}  // namespace engine
