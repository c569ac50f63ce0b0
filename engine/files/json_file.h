#pragma once

#include <filesystem>

#include "engine/core/codec.h"
#include "engine/files/load_error.h"

namespace engine {

// Reads and parses a JSON file; throws LoadError naming the file and, for a
// syntax error, the line and column.
Json readJsonFile(const std::filesystem::path& file);

}  // namespace engine
