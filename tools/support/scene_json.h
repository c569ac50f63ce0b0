#pragma once
// Building blocks for the scene generators: objects, the usual components,
// and the writer that lays the JSON out like the hand-written scenes (two
// spaces, short values kept on one line) so a generated file reads and
// diffs like the others.

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace scene {

// Ordered: components and fields keep the order they are written in.
using Json = nlohmann::ordered_json;

std::string twoDigits(int i);

// `base` with every field of `extra` set over it.
Json merged(Json base, const Json& extra);

Json rect(Json fields = Json::object());
// A rectangle filling its parent (plus `extra` fields).
Json stretch(Json extra = Json::object());
Json image(Json fields);
// A centred, non-clickable label.
Json label(const std::string& text, double size, const std::string& colour, Json extra = Json::object());
Json object(const std::string& name, Json components, Json children = Json::array());
// The same object with its own state (and scale, when given) right after its name.
Json withState(const Json& o, bool active, Json scale = nullptr);

// A JSON file; the error names the file.
Json readJson(const std::string& file);

// Writes `j` as if it started `indent` columns in.
void write(std::ostream& out, const Json& j, int indent = 0);
// The whole file, with a final line break; throws naming the file when it cannot be written.
void writeFile(const std::string& file, const Json& j);

}  // namespace scene
