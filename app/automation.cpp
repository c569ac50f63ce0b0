/*
 * Turns request lines into calls on the running app and writes a one-line JSON reply to each line
 * that is not blank. run reads a line, handle parses it and checks its shape, and dispatch picks
 * the branch for its "op". Problems on the way are thrown and become error replies in handle, so
 * one bad request does not end the session. Branches that name an object look it up in the live
 * world each time, so a request sees what earlier ones changed. finished_ ends the loop and is set
 * by "quit" or at the end of input.
 */
#include "app/automation.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "app/app.h"
#include "app/request_values.h"
#include "engine/base/log.h"
#include "engine/core/reflect.h"
#include "engine/files/json_file.h"
#include "engine/files/resources.h"

namespace tavi {

using engine::Json;

namespace {

// References in "set" and "call" values resolve against the running world.
class WorldContext : public engine::ReadContext {
 public:
  explicit WorldContext(engine::World& w) : world_(w) {}
  engine::SceneObject* object(std::string_view path) override { return world_.findPath(path); }
  // Templates and assets are not objects in the world, so their paths go to Resources rather than
  // findPath.
  std::shared_ptr<engine::SceneObject> templateAt(std::string_view p) override { return engine::Resources::loadTemplate(p); }
  std::shared_ptr<const engine::Asset> assetAt(std::string_view p) override { return engine::Resources::load(p); }

 private:
  engine::World& world_;
};

// Throws instead of returning null, so callers use the reference unchecked. A path without its
// leading slash gets its own message, apart from one that matches nothing.
engine::SceneObject& findObject(engine::World& world, const std::string& path) {
  if (!path.starts_with('/')) throw RequestError("object paths start with \"/\", got \"" + path + "\"");
  auto* o = world.findPath(path);
  if (!o) throw RequestError("no object at " + path);
  return *o;
}

// The first live component whose type name matches exactly wins; a second one of the same type on
// the object cannot be reached. Destroyed components may still be in the list and are passed over.
engine::Component& findComponent(engine::SceneObject& o, const std::string& type) {
  for (auto& c : o.components())
    if (!c->isDestroyed() && c->typeName() == type) return *c;
  std::string have;
  for (auto& c : o.components()) have += (have.empty() ? "" : ", ") + c->typeName();
  throw RequestError(o.path() + " has no " + type + " component (it has: " + (have.empty() ? "none" : have) + ")");
}

// The result describes the field and holds no value: pair it with the pointer from type()->self(c)
// to read or write it.
const engine::FieldInfo& findField(engine::Component& c, const std::string& field) {
  const engine::TypeInfo* type = c.type();
  if (!type) throw RequestError(c.typeName() + " is not a reflected type");
  const engine::FieldInfo* f = type->field(field);
  if (!f) throw RequestError(type->name + " has no field \"" + field + "\"");
  return *f;
}

// A write the store refused: its own words name the cause and what to do.
std::string notKept(const engine::ProgressStore& store) {
  // The failure may be absent even after a refused write, hence the general text.
  const auto& failure = store.lastWriteFailure();
  return failure ? failure->message : "the progress store did not keep the value (see the log)";
}

}  // namespace

Json Automation::handle(const std::string& line) {
  Json request;
  try {
    request = engine::parseJsonText(line);
  } catch (const engine::JsonTextError& e) {
    // Returns before dispatch, so a malformed line changes nothing in the app.
    return {{"ok", false}, {"error", "the request is not valid JSON: at " + std::string(e.what()) + "; send one JSON object per line"}};
  }
  // The order of the tests matters: the key lookups need an object, and dispatch later reads "op"
  // as a string without checking again.
  if (!request.is_object() || !request.contains("op") || !request["op"].is_string())
    return {{"ok", false}, {"error", "a request is a JSON object with an \"op\" string"}};
  try {
    Json reply = dispatch(request);
    // Branches that return {} hand back a null value; setting the first key turns it into an
    // object, so their reply is just {"ok": true}.
    reply["ok"] = true;
    return reply;
  } catch (const RequestError& e) {
    return {{"ok", false}, {"error", e.what()}};
  } catch (const engine::FieldError& e) {
    return {{"ok", false}, {"error", e.what()}};
  } catch (const std::exception& e) {
    // Handlers are tried in order, so this broad one stays last; the two above send their messages
    // without the prefix.
    return {{"ok", false}, {"error", std::string("the request failed: ") + e.what()}};
  }
}

Json Automation::dispatch(const Json& req) {
  const std::string op = req["op"].get<std::string>();
  engine::World& world = app_.world();
  // Reads the clocks when called, so a reply made after runFrames carries the time reached, not
  // the time of the request.
  auto timeReply = [&] { return Json{{"time", world.time()}, {"unscaledTime", world.unscaledTime()}, {"frame", world.frameCount()}}; };

  if (op == "run") {
    const double s = needSeconds(req, "seconds", app_.frameTime());
    // Rounds up to whole frames: at a frame time of 0.02, 0.05 s is 2.5 frames and runs 3. The
    // small subtraction keeps a quotient such as 3.0000000000000004 at 3 instead of 4.
    app_.runFrames(static_cast<int>(std::ceil(s / app_.frameTime() - 1e-9)));
    return timeReply();
  }
  if (op == "frames") {
    app_.runFrames(static_cast<int>(needInteger(req, "n", 0, kMaxFramesPerRequest)));
    return timeReply();
  }
  if (op == "scene") return {{"name", world.activeScene().name()}, {"index", world.activeScene().index()}};
  if (op == "load") {
    const Json& s = need(req, "scene");
    if (s.is_string()) {
      // Checked here so that an unknown name becomes an error reply and loadScene is not called
      // with it.
      if (world.sceneIndex(s.get<std::string>()) < 0) throw RequestError("no scene named \"" + s.get<std::string>() + "\"");
      world.loadScene(s.get<std::string>());
    } else if (s.is_number()) {
      // The highest index is one below the count: with 3 scenes, 0 to 2 are accepted.
      world.loadScene(static_cast<int>(needInteger(req, "scene", 0, world.sceneCount() - 1)));
    } else {
      throw RequestError("\"scene\" must be a scene name or index");
    }
    // No frames are run here; the script asks for them itself before it looks at the new scene.
    return {};
  }
  if (op == "find") {
    // "active": false means the same as leaving it out: inactive objects are listed too.
    const bool activeOnly = req.contains("active") && needBool(req, "active");
    // One filter is chosen, in the order component, name, tag; a request giving several is matched
    // by the first of these alone.
    std::function<bool(engine::SceneObject&)> match;
    if (req.contains("component")) {
      std::string type = needString(req, "component");
      // Captures the string by copy, since the local one is gone by the time match is called
      // below.
      match = [type](engine::SceneObject& o) {
        for (auto& c : o.components())
          if (!c->isDestroyed() && c->typeName() == type) return true;
        return false;
      };
    } else if (req.contains("name")) {
      std::string name = needString(req, "name");
      match = [name](engine::SceneObject& o) { return o.name() == name; };
    } else if (req.contains("tag")) {
      std::string tag = needString(req, "tag");
      match = [tag](engine::SceneObject& o) { return o.tag() == tag; };
    } else {
      throw RequestError("find needs \"component\", \"name\" or \"tag\"");
    }
    Json paths = Json::array();
    world.forEachObject([&](engine::SceneObject& o) {
      if ((!activeOnly || o.activeInHierarchy()) && match(o)) paths.push_back(o.path());
    });
    return {{"paths", paths}};
  }
  if (op == "object") {
    auto& o = findObject(world, needString(req, "path"));
    Json children = Json::array(), comps = Json::array();
    for (auto& c : o.children())
      if (!c->isDestroyed()) children.push_back(c->name());
    for (auto& c : o.components())
      if (!c->isDestroyed()) comps.push_back(c->typeName());
    auto p = o.position();
    Json reply{{"active", o.activeSelf()},     {"activeInHierarchy", o.activeInHierarchy()},
               {"children", children},        {"components", comps},
               {"position", {p.x, p.y, p.z}}, {"siblingIndex", o.siblingIndex()},
               {"tag", o.tag()}};
    // The key is left out when the object has no place on the screen, so scripts must test for it.
    if (auto rect = app_.screenRectOf(o)) reply["screenRect"] = {rect->x, rect->y, rect->width, rect->height};
    return reply;
  }
  if (op == "get" || op == "set") {
    auto& o = findObject(world, needString(req, "path"));
    auto& c = findComponent(o, needString(req, "component"));
    const auto& f = findField(c, needString(req, "field"));
    // Needs findField to have run first: it throws for a component without a reflected type, so
    // type() is not null here.
    void* self = c.type()->self(c);
    if (op == "set") {
      WorldContext ctx(world);
      f.read(self, need(req, "value"), ctx);
    }
    // Both ops answer with the field as read back, so the reply to "set" shows what the field
    // holds after the write.
    return {{"value", f.write(self)}};
  }
  if (op == "call") {
    auto& o = findObject(world, needString(req, "path"));
    auto& c = findComponent(o, needString(req, "component"));
    WorldContext ctx(world);
    engine::callMethod(c, needString(req, "method"), req.contains("arg") ? req["arg"] : Json(nullptr), &ctx);
    return {};
  }
  if (op == "click") {
    auto& o = findObject(world, needString(req, "path"));
    auto rect = app_.screenRectOf(o);
    if (!rect) throw RequestError(o.path() + " has no place on the screen (no rectangle and no camera shows it)");
    // A click is a tap at the rectangle's centre, so another object lying there may take the
    // press; "hit" names the one that did.
    return {{"hit", app_.tap(rect->center())}};
  }
  if (op == "tap") {
    // Keeps both coordinates within what a float can hold, because converting a larger double is
    // undefined.
    constexpr double kFloat = std::numeric_limits<float>::max();
    return {{"hit", app_.tap({static_cast<float>(needNumber(req, "x", -kFloat, kFloat)),
                              static_cast<float>(needNumber(req, "y", -kFloat, kFloat))})}};
  }
  if (op == "drag") {
    double s = req.contains("seconds") ? needSeconds(req, "seconds", app_.frameTime()) : 0.25;
    app_.drag(needPoint(req, "from"), needPoint(req, "to"), s);
    return timeReply();
  }
  if (op == "key") {
    app_.pressKey(needString(req, "key"));
    return {};
  }
  if (op == "store.get") {
    std::string key = needString(req, "key");
    std::string type = req.contains("type") ? needString(req, "type") : "string";
    auto& store = app_.store();
    // Walks the entries instead of using a typed getter, so that a missing key and a key of
    // another type get different replies.
    for (auto& e : store.entries()) {
      if (e.key != key) continue;
      bool same = (type == "int" && e.type == engine::ValueType::Int) || (type == "float" && e.type == engine::ValueType::Float) ||
                  (type == "string" && e.type == engine::ValueType::String);
      // For example, a key stored as an int and asked for as a string gives a null value with
      // "storedType": "int".
      if (!same) return {{"value", nullptr}, {"storedType", e.type == engine::ValueType::Int ? "int" : e.type == engine::ValueType::Float ? "float" : "string"}};
      return {{"value", std::visit([](auto& v) { return Json(v); }, e.value)}};
    }
    if (type != "int" && type != "float" && type != "string") throw RequestError("\"type\" is int, float or string");
    // No "storedType" here: the key is not in the store at all.
    return {{"value", nullptr}};
  }
  if (op == "store.set") {
    std::string key = needString(req, "key");
    std::string type = needString(req, "type");
    const Json& v = need(req, "value");
    auto& store = app_.store();
    checkStoreValue(req, type);
    bool kept;
    // JSON integers also count as numbers, so 1 is accepted for "float", while 1.5 is refused for
    // "int".
    if (type == "int" && v.is_number_integer())
      kept = store.setInt(key, v.get<int>());
    else if (type == "float" && v.is_number())
      kept = store.setFloat(key, v.get<float>());
    else if (type == "string" && v.is_string())
      kept = store.setString(key, v.get<std::string>());
    else
      throw RequestError("\"type\" must be int, float or string and \"value\" must match it");
    // A refused write becomes an error reply, so a script does not go on as if the value were
    // stored.
    if (!kept) throw RequestError(notKept(store));
    return {};
  }
  if (op == "store.delete") {
    if (!app_.store().deleteKey(needString(req, "key"))) throw RequestError(notKept(app_.store()));
    return {};
  }
  if (op == "store.keys") {
    Json keys = Json::array();
    for (auto& e : app_.store().entries())
      keys.push_back({{"key", e.key},
                      {"type", e.type == engine::ValueType::Int ? "int" : e.type == engine::ValueType::Float ? "float" : "string"},
                      {"value", std::visit([](auto& v) { return Json(v); }, e.value)}});
    return {{"keys", keys}};
  }
  if (op == "camera") {
    try {
      return app_.camera(req);
    } catch (const std::invalid_argument& e) {
      // Rethrown as a RequestError so that the message goes out without the "the request failed:"
      // prefix.
      throw RequestError(e.what());
    }
  }
  if (op == "analytics") return {{"events", app_.analyticsEvents()}};
  if (op == "log") return {{"lines", engine::loggedLines()}};
  if (op == "vibrations") return {{"count", app_.vibrations()}};
  if (op == "screenshot") {
    std::string file = needString(req, "file");
    std::string why;
    if (!app_.screenshot(file, &why)) throw RequestError("the screenshot was not written: " + why);
    return {{"file", file}};
  }
  if (op == "quit") {
    app_.quit();
    // run still writes the reply to this request, then stops before reading another line.
    finished_ = true;
    return {};
  }
  throw RequestError("unknown op \"" + op + "\"");
}

int Automation::run(std::istream& in, std::ostream& out) {
  std::string line;
  // finished_ is tested before the read, so after "quit" the loop does not wait for more input.
  // Blank lines are skipped without a reply, so scripts must not count on one.
  for (LineRead read; !finished_ && (read = readRequestLine(in, line)) != LineRead::End;) {
    Json reply;
    if (read == LineRead::TooLong)
      reply = {{"ok", false},
               {"error", "the request line is longer than " + std::to_string(kMaxRequestBytes) +
                             " bytes and was skipped; send one JSON object per line"}};
    else if (line.find_first_not_of(" \t\r") == std::string::npos)
      continue;
    else
      reply = handle(line);
    // The indent of -1 keeps the reply on one line, as the protocol needs. The replace handler
    // swaps invalid UTF-8 for a replacement character, where the default would throw.
    out << reply.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    // A script may wait for this reply before it sends its next line, so it must not sit in a
    // buffer.
    out.flush();
    // The error goes out first, so the sender hears of it even while the rest of the long line is
    // still arriving.
    if (read == LineRead::TooLong) skipRestOfLine(in);
  }
  // Input ended without a "quit": the app is told to quit all the same.
  if (!finished_) {
    app_.quit();
    finished_ = true;
  }
  return 0;
}

}  // namespace tavi
