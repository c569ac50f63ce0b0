#pragma once
// Interface enums read from scene files by name ("MiddleCenter", "Clamped"),
// so a scene says what it means; the position number is accepted too.
//
//   template <> struct EnumNames<MovementType> {
//     static constexpr std::array<std::string_view, 3> names{"Unrestricted", "Elastic", "Clamped"};
//   };
//   template <> struct Codec<MovementType> : NamedEnumCodec<MovementType> {};

#include <array>
#include <string>
#include <string_view>

#include "engine/core/codec.h"

namespace engine {

// Specialised per enum: `names[i]` is the name of the value i.
template <class E>
struct EnumNames;

template <class E>
struct NamedEnumCodec {
  static std::string typeName() { return "string"; }

  static std::string choices() {
    std::string out;
    for (auto n : EnumNames<E>::names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
  }

  static void read(const Json& j, E& v, ReadContext&) {
    const auto& names = EnumNames<E>::names;
    if (j.is_string()) {
      auto s = j.get<std::string>();
      for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == s) {
          v = static_cast<E>(i);
          return;
        }
      throw FieldError("unknown value \"" + s + "\" (use one of: " + choices() + ")");
    }
    if (j.is_number_integer()) {
      auto i = j.get<long long>();
      if (i < 0 || i >= static_cast<long long>(names.size()))
        throw FieldError("value " + j.dump() + " is out of range (use one of: " + choices() + ")");
      v = static_cast<E>(i);
      return;
    }
    throw FieldError("expected one of " + choices() + ", got " + jsonKind(j));
  }

  static Json write(E v) {
    auto i = static_cast<size_t>(v);
    const auto& names = EnumNames<E>::names;
    return i < names.size() ? Json(std::string(names[i])) : Json(static_cast<long long>(i));
  }
};

}  // namespace engine
