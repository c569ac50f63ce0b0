/*
 * Turns a type_info into the readable name that Singleton<T>::Instance() puts into the name of an
 * object it creates.
 */
#include "shell/singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/reflect.h"

namespace Brindle::detail {

std::string singletonTypeName(const std::type_info& type) {
  if (const engine::TypeInfo* info = engine::TypeRegistry::global().find(type)) return info->name;
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace Brindle::detail
