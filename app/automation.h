#pragma once
// The automation protocol: one JSON request per line in, one JSON reply per
// line out. Scripts drive the real app with it; it is how the end-to-end
// tests run.

#include <istream>
#include <ostream>
#include <string>

#include "engine/core/codec.h"

namespace tavi {

class App;

class Automation {
 public:
  explicit Automation(App& app) : app_(app) {}

  // Answers one request line (never throws; errors become error replies).
  engine::Json handle(const std::string& line);
  // Reads requests until "quit" or the end of input; returns the exit code.
  int run(std::istream& in, std::ostream& out);
  bool finished() const { return finished_; }

 private:
  engine::Json dispatch(const engine::Json& request);

  App& app_;
  bool finished_ = false;
};

}  // namespace tavi
