#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A scene, template or asset file that cannot be used. The message names the
// file and, where they are known, the object path and the field.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
