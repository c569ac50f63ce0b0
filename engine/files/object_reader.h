#pragma once
// Builds detached object trees from their JSON description.
//
//   {"name": "Panel", "tag": "Untagged", "active": true,
//    "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Splash", "enabled": true, "animationTime": 1}],
//    "children": [ ... ]}
//
// A component's fields sit beside its "type" and "enabled" keys. References
// to objects of the same file are root paths ("/Canvas/Panel"); references to
// templates and assets are resource paths ("Data/Data").

#include <memory>
#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/object.h"
#include "engine/files/load_error.h"

namespace engine {

// Every object of `objects` (a JSON list) with its subtree, detached and
// inert. Throws LoadError naming `file`, the object path and the field.
std::vector<std::shared_ptr<SceneObject>> readObjects(const Json& objects, const std::string& file);

// A template file: {"template": {object}}.
std::shared_ptr<SceneObject> readTemplate(const Json& document, const std::string& file);

// A data asset file: {"type": "Data", fields...}.
std::shared_ptr<Asset> readDataAsset(const Json& document, const std::string& file);

// Writes a tree back to JSON in the same form (used by tools and the inspector).
Json writeObject(const SceneObject& object);

}  // namespace engine
