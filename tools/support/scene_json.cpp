/*
 * Builds scene objects as ordered JSON and lays them out as text. The component helpers start from
 * default fields and put the caller's fields over them through merged, so the caller's values win.
 * The finished tree goes to writeFile, which has write lay it out recursively.
 */
#include "tools/support/scene_json.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace scene {

std::string twoDigits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// A replaced field keeps its place and a new one goes to the end. The merge is shallow: a nested
// object in extra replaces the old one whole.
Json merged(Json base, const Json& extra) {
  for (auto& [k, v] : extra.items()) base[k] = v;
  return base;
}

Json rect(Json fields) { return merged({{"type", "RectTransform"}}, fields); }

Json stretch(Json extra) { return rect(merged({{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}, extra)); }

Json image(Json fields) { return merged({{"type", "Image"}}, fields); }

Json label(const std::string& text, double size, const std::string& colour, Json extra) {
  return merged({{"type", "Label"},
                 {"text", text},
                 {"fontSize", size},
                 {"color", colour},
                 {"alignment", "center"},
                 {"verticalAlignment", "middle"},
                 {"raycastTarget", false}},
                extra);
}

Json object(const std::string& name, Json components, Json children) {
  Json o = {{"name", name}, {"components", std::move(components)}};
  if (!children.empty()) o["children"] = std::move(children);
  return o;
}

// New keys go to the end of an ordered object, so the object is rebuilt to bring the state
// forward. An object without a name makes at() throw.
Json withState(const Json& o, bool active, Json scale) {
  Json out = {{"name", o.at("name")}, {"active", active}};
  if (!scale.is_null()) out["scale"] = std::move(scale);
  for (auto& [k, v] : o.items())
    if (k != "name") out[k] = v;
  return out;
}

Json readJson(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file);
  try {
    return Json::parse(in);
  } catch (const Json::parse_error& e) {
    throw std::runtime_error(file + " is not valid JSON (" + e.what() + "); restore it from version control");
  }
}

namespace {

// The compact dump with a space after each separator outside strings.
std::string spaced(const std::string& flat) {
  std::string out;
  bool inString = false, escaped = false;
  for (char c : flat) {
    out += c;
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and its commas and colons stay untouched.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == ',' || c == ':') {
      out += ' ';
    }
  }
  return out;
}

}  // namespace

// A value stays on one line if its compact text plus the indent is at most 110: at indent 4, 106
// characters fit and 107 are split. The spaces added afterwards are not counted. The first line is
// not padded, because the caller has already written the padding and any key.
void write(std::ostream& out, const Json& j, int indent) {
  std::string flat = j.dump();
  if (!j.is_structured() || j.empty() || flat.size() + static_cast<size_t>(indent) <= 110) {
    out << spaced(flat);
    return;
  }
  const std::string pad(static_cast<size_t>(indent + 2), ' ');
  bool first = true;
  if (j.is_object()) {
    out << "{\n";
    for (auto& [k, v] : j.items()) {
      out << (first ? "" : ",\n") << pad << Json(k).dump() << ": ";
      write(out, v, indent + 2);
      first = false;
    }
  } else {
    out << "[\n";
    for (auto& v : j) {
      out << (first ? "" : ",\n") << pad;
      write(out, v, indent + 2);
      first = false;
    }
  }
  out << "\n" << std::string(static_cast<size_t>(indent), ' ') << (j.is_object() ? "}" : "]");
}

void writeFile(const std::string& file, const Json& j) {
  // The text is complete before the file is opened, so an error while laying it out leaves an
  // existing file as it was.
  std::ostringstream text;
  write(text, j, 0);
  text << "\n";
  std::ofstream out(file, std::ios::binary);
  out << text.str();
  if (!out) throw std::runtime_error("cannot write " + file);
}

}  // namespace scene
