/*
 * Checks the path from JSON text to live engine objects: parsing, building detached trees,
 * resolving object, template and asset references, and loading scenes through a World. The fixture
 * gives each test its own folder on disk, makes it the Resources root and deletes it afterwards,
 * so content is written as real files and read back through the normal loaders. Tests that expect
 * a refusal look for fragments of the error message, so rewording a message in the readers can
 * fail them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/base/log.h"
#include "engine/core/event.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/files/json_file.h"
#include "engine/files/object_reader.h"
#include "engine/files/resources.h"
#include "engine/files/scene_files.h"

namespace {

using engine::Json;

// A described struct held in an asset's list. It lets a bad value sit two steps down: the
// broken-asset test puts a string in "weight" inside "tints" and expects both names in the
// message.
struct Tint {
  engine::Color color;
  int weight = 0;
  static void describe(engine::Describe<Tint>& d) {
    d.field("color", &Tint::color);
    d.field("weight", &Tint::weight);
  }
};

// Reading this one asset goes through text, a list, a nested struct and a color.
struct Palette : engine::Asset {
  std::string title;
  std::vector<Tint> tints;
  static void describe(engine::Describe<Palette>& d) {
    d.field("title", &Palette::title);
    d.field("tints", &Palette::tints);
  }
};

// Gathers the kinds of field a component can take from JSON. "target" and "prefab" have the same
// C++ type, and the string decides how they resolve: "/Root/B" is an object of the same file,
// "Prefabs/Ball" is a resource path.
struct Probe : engine::Component {
  float speed = 1;
  int lives = 1;
  engine::Vec2 size{1, 1};
  std::string label;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<engine::SceneObject> prefab;
  engine::AssetRef<Palette> palette;
  std::vector<engine::Ref<Probe>> others;
  engine::Event<> onHit;
  // The members from here on record what the listener methods received. They are left out of
  // describe(), so they are not fields that JSON can set.
  int calls = 0;
  std::string lastArg;
  engine::Ref<engine::SceneObject> aimedAt;
  engine::AssetRef<Palette> paintedWith;
  void ping() { ++calls; }
  void say(std::string s) { lastArg = std::move(s); }
  void aim(engine::Ref<engine::SceneObject> o) { aimedAt = o; }
  void paint(const engine::AssetRef<Palette>& p) { paintedWith = p; }
  static void describe(engine::Describe<Probe>& d) {
    // A range applies to the field declared just before it: "lives" takes 1 to 10, and "size"
    // takes 0 to 1000 in each of its components. "speed" has no range, which leaves the limits of
    // float itself to be tested on it.
    d.field("speed", &Probe::speed)
        .field("lives", &Probe::lives)
        .range(1, 10)
        .field("size", &Probe::size)
        .range(0, 1000)
        .field("label", &Probe::label)
        .field("target", &Probe::target)
        .field("prefab", &Probe::prefab)
        .field("palette", &Probe::palette)
        .field("others", &Probe::others)
        .field("onHit", &Probe::onHit)
        .method("ping", &Probe::ping)
        .method("say", &Probe::say)
        .method("aim", &Probe::aim)
        .method("paint", &Probe::paint);
  }
};

class LoaderTest : public ::testing::Test {
 protected:
  // Registration comes first because reading a component or asset looks its type up by name.
  void SetUp() override {
    engine::TypeRegistry::global().addComponent<Probe>("Probe");
    engine::TypeRegistry::global().addAsset<Palette>("Palette");
    // Process id plus test name keeps test processes that run at the same time out of each other's
    // folders.
    dir_ = std::filesystem::temp_directory_path() / ("tavi-loader-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown may have left a folder with the same name, and its files
    // would mix with the new ones.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    // Setting the root also empties the caches. Without that, "Colors/Main" could be served from
    // an earlier test's folder, since cache keys are relative paths.
    engine::Resources::setRoot(dir_);
    write("Colors/Main.json", R"({"type": "Palette", "title": "Été", "tints": [{"color": "#FF000080", "weight": 2}]})");
    write("Prefabs/Ball.json", R"({"template": {"name": "Ball", "tag": "ball", "components": [{"type": "Probe", "speed": 3}]}})");
  }
  // The cache is static and outlives the fixture, so it is emptied by hand along with the files.
  void TearDown() override {
    engine::Resources::clearCache();
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& rel, const std::string& text) {
    auto p = dir_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // Reads the text as a scene file and returns the message of the LoadError. An empty result means
  // the content was accepted. Any other std::exception comes back with a prefix that shows up in
  // the failure output.
  std::string loadError(const std::string& objectsJson) {
    write("scenes/Bad.json", objectsJson);
    try {
      // The parsed document is a temporary that lives until the end of this statement, long enough
      // for readObjects, which keeps pointers into it while it works.
      engine::readObjects(engine::readJsonFile(dir_ / "scenes/Bad.json")["objects"], "Bad.json");
    } catch (const engine::LoadError& e) {
      return e.what();
    } catch (const std::exception& e) {
      return std::string("wrong exception type: ") + e.what();
    }
    return "";
  }
  std::filesystem::path dir_;
};

// A refers to B, which comes later in the same list. That resolves only because fields are read
// after the whole tree has been built.
TEST_F(LoaderTest, ReadsObjectsFieldsReferencesTemplatesAndAssets) {
  auto roots = engine::readObjects(Json::parse(R"([
    {"name": "Root", "position": [1, 2, 3], "children": [
      {"name": "A", "tag": "Player", "components": [
        {"type": "Probe", "speed": 2.5, "label": "Écran", "target": "/Root/B", "prefab": "Prefabs/Ball",
         "palette": "Colors/Main", "others": ["/Root/B"],
         "onHit": [{"target": "/Root/B", "component": "Probe", "method": "say", "arg": "bonjour"}]}]},
      {"name": "B", "active": false, "components": [{"type": "Probe", "enabled": false}]}
    ]}])"), "inline");
  ASSERT_EQ(roots.size(), 1u);
  auto& root = *roots[0];
  EXPECT_EQ(root.localPosition(), engine::Vec3(1, 2, 3));
  auto* a = root.findChild("A")->getComponent<Probe>();
  auto* b = root.findChild("B")->getComponent<Probe>();
  ASSERT_TRUE(a && b);
  EXPECT_FLOAT_EQ(a->speed, 2.5f);
  EXPECT_EQ(a->label, "Écran");
  EXPECT_EQ(a->target.get(), root.findChild("B"));
  // The tag is "ball" only inside the template file, so this shows that the file was really
  // loaded.
  EXPECT_EQ(a->prefab.get()->tag(), "ball");
  EXPECT_EQ(a->palette->title, "Été");
  ASSERT_EQ(a->palette->tints.size(), 1u);
  // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, so 128 / 255, about 0.502.
  EXPECT_NEAR(a->palette->tints[0].color.a, 128 / 255.0, 1e-6);
  EXPECT_EQ(a->others.at(0).get(), b);
  EXPECT_FALSE(b->enabled());
  EXPECT_FALSE(root.findChild("B")->activeSelf());
  EXPECT_EQ(root.findChild("A")->tag(), "Player");

  // The tree is inert until it is attached; then bound listeners work.
  engine::World world;
  world.attach(roots[0]);
  // B is inactive and its Probe is disabled, yet the call is expected to arrive: neither state
  // blocks a bound listener.
  a->onHit.invoke();
  EXPECT_EQ(b->lastArg, "bonjour");
}

// Each row holds a complete file with one mistake and the fragments its message must contain.
// Together they pin down that an error leads to the file, the object path and the field, and often
// to the offending value.
TEST_F(LoaderTest, RefusesBadContentNamingFileObjectAndField) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<const char*> mustMention;
  };
  // In the nested-lists row, 12 characters precede the first '[' and the outer object is level 1,
  // so the k-th '[' is at column 12 + k and opens level k + 1; level 257 falls on column 268.
  // 4294967297 is 2^32 + 1: cut to 32 bits it becomes 1, which lies within 1 to 10, so it has to
  // be refused before narrowing. 2147483647 fits an int and is caught by the range instead. 1e39
  // is a valid double but exceeds the largest float, about 3.4e38.
  const Case cases[] = {
      {"not JSON", R"({"objects": [ {"name": "A",, }]})", {"Bad.json", "not valid JSON", "line 1"}},
      {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       {"Bad.json", "object /A", "unknown component type \"Nope\"", "Probe"}},
      {"unknown field", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "sped": 1}]}]}]})",
       {"Bad.json", "object /A/B", "Probe", "\"sped\"", "no such field", "speed"}},
      {"wrong value type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": "fast"}]}]})",
       {"object /A", "\"speed\"", "expected a number"}},
      {"wrong type in a list", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "others": [3]}]}]})",
       {"object /A", "\"others\"", "element 0"}},
      {"missing object", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "/A/Ghost"}]}]})",
       {"object /A", "\"target\"", "no object at /A/Ghost"}},
      {"missing template", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "prefab": "Prefabs/None"}]}]})",
       {"\"prefab\"", "no template at resource path \"Prefabs/None\""}},
      {"missing asset", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "palette": "Colors/None"}]}]})",
       {"\"palette\"", "no asset at resource path \"Colors/None\""}},
      {"asset path escaping the assets folder", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "palette": "../etc/passwd"}]}]})",
       {"\"palette\"", "no asset"}},
      {"listener to a missing method", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onHit": [{"target": "/A", "component": "Probe", "method": "nope"}]}]}]})",
       {"\"onHit\"", "no callable method \"nope\""}},
      {"listener argument naming a missing object",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onHit": [{"target": "/A", "component": "Probe", "method": "aim", "arg": "/A/Ghost"}]}]}]})",
       {"object /A", "\"onHit\"", "Probe.aim", "no object at /A/Ghost"}},
      {"listener argument naming a missing asset",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onHit": [{"target": "/A", "component": "Probe", "method": "paint", "arg": "Colors/None"}]}]}]})",
       {"\"onHit\"", "Probe.paint", "no asset at resource path \"Colors/None\""}},
      {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", {"object /A", "unknown key \"colour\""}},
      {"object without name", R"({"objects": [{"components": []}]})", {"needs a \"name\""}},
      {"number beyond a double", "{\"objects\": [{\"name\": \"A\",\n \"position\": [1e400, 0, 0]}]}",
       {"Bad.json", "line 2, column 15", "1e400"}},
      {"lists nested past the limit", "{\"objects\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}",
       {"Bad.json", "line 1, column 268", "nest more than 256 levels"}},
      {"a float past a float", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 1e39}]}]})",
       {"object /A", "\"speed\"", "1e+39"}},
      {"a whole number past an int", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "lives": 4294967297}]}]})",
       {"object /A", "\"lives\"", "4294967297"}},
      {"a whole number past an int, written as a float", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "lives": 3e30}]}]})",
       {"object /A", "\"lives\"", "3e+30"}},
      {"a value outside the declared range", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "lives": 2147483647}]}]})",
       {"Bad.json", "object /A", "\"lives\"", "from 1 to 10", "2147483647"}},
      {"a vector outside the declared range", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "size": [1, 1e20]}]}]})",
       {"Bad.json", "object /A", "\"size\"", "from 0 to 1000", "1e+20"}},
  };
  for (const auto& c : cases) {
    std::string error = loadError(c.file);
    // An accepted file ends the whole test here, while a missing fragment below is only recorded
    // and the remaining rows still run.
    ASSERT_FALSE(error.empty()) << c.what << ": was accepted";
    for (const char* part : c.mustMention) EXPECT_NE(error.find(part), std::string::npos) << c.what << ": " << error;
  }
}

// Listener arguments resolve like fields: object paths inside the file (in a
// template: inside the copy made from it) and asset paths.
TEST_F(LoaderTest, ListenerArgumentsResolveTheObjectsAndAssetsOfTheirFile) {
  // The same listeners go into a template and a scene file whose trees have the same shape, so one
  // loop can check both. X holds the listeners and Y receives the calls.
  const char* listeners = R"([{"target": "/Pair/Y", "component": "Probe", "method": "aim", "arg": "/Pair/Y"},
                              {"target": "/Pair/Y", "component": "Probe", "method": "paint", "arg": "Colors/Main"}])";
  write("Prefabs/Pair.json", std::string(R"({"template": {"name": "Pair", "children": [
      {"name": "X", "components": [{"type": "Probe", "onHit": )") + listeners + R"(}]},
      {"name": "Y", "components": [{"type": "Probe"}]}]}})");
  write("scenes/Pair.json", std::string(R"({"objects": [{"name": "Pair", "children": [
      {"name": "X", "components": [{"type": "Probe", "onHit": )") + listeners + R"(}]},
      {"name": "Y", "components": [{"type": "Probe"}]}]}]})");
  engine::World world;
  auto scene = engine::readObjects(engine::readJsonFile(dir_ / "scenes/Pair.json")["objects"], "Pair.json");
  world.attach(scene[0]);
  auto tmpl = engine::Resources::loadTemplate("Prefabs/Pair");
  ASSERT_NE(tmpl, nullptr);
  // The copy must call its own Y. Listeners still bound to the template's objects would leave the
  // copy's Probe untouched and fail the checks below.
  engine::SceneObject& copy = world.instantiate(*tmpl);
  for (engine::SceneObject* pair : {scene[0].get(), &copy}) {
    // Names the tree being checked in any failure, as both passes run the same lines.
    SCOPED_TRACE(pair == &copy ? "copy of a template" : "scene file");
    engine::SceneObject* y = pair->findChild("Y");
    pair->findChild("X")->getComponent<Probe>()->onHit.invoke();
    auto* probe = y->getComponent<Probe>();
    EXPECT_EQ(probe->aimedAt.get(), y);
    ASSERT_TRUE(probe->paintedWith);
    EXPECT_EQ(probe->paintedWith->title, "Été");
    // The reference keeps its resource path beside the loaded asset.
    EXPECT_EQ(probe->paintedWith.path, "Colors/Main");
  }
  // Written back as the file had it.
  Json written = engine::writeObject(*scene[0]);
  // The argument is written as the path text, although it was resolved to an object for the call.
  EXPECT_EQ(written["children"][0]["components"][0]["onHit"][0]["arg"], "/Pair/Y");
}

TEST_F(LoaderTest, TreesNestedPastTheLimitAreRefusedBeforeTheyExhaustTheStack) {
  // 100,000 objects each inside the one before: refused while parsing.
  std::string deepFile = R"({"objects": [)";
  // Every object adds two levels, itself and its "children" list, on top of the document and its
  // "objects" list. Object k therefore opens level 2k + 1, and the 128th reaches level 257, long
  // before the text ends.
  for (int i = 0; i < 100'000; ++i) deepFile += R"({"name": "N", "children": [)";
  for (int i = 0; i < 100'000; ++i) deepFile += "]}";
  deepFile += "]}";
  std::string error = loadError(deepFile);
  // Only the start of the message is printed, to keep a failure readable.
  EXPECT_NE(error.find("Bad.json: not valid JSON at line 1"), std::string::npos) << error.substr(0, 300);
  EXPECT_NE(error.find("nest more than 256 levels"), std::string::npos) << error.substr(0, 300);

  // A tree made by code, within the text limit: the reader bounds it too.
  auto chain = [](int levels) {
    // Builds from the innermost object outwards: chain(3) is an N holding an N holding an N,
    // wrapped in the list that readObjects expects.
    Json node{{"name", "N"}};
    for (int i = 1; i < levels; ++i) node = Json{{"name", "N"}, {"children", Json::array({node})}};
    return Json::array({node});
  };
  // The root counts as level 1, so exactly 100 objects pass and 101 do not. As text in a scene
  // file, 100 such objects would nest 201 levels, still under the parser's 256, so this limit is
  // separate from that one.
  EXPECT_EQ(engine::readObjects(chain(100), "Deep.json").size(), 1u);
  try {
    engine::readObjects(chain(101), "Deep.json");
    FAIL() << "accepted";
  } catch (const engine::LoadError& e) {
    // The object that goes too deep has no path of its own yet, so the message carries its
    // parent's path, a run of "/N".
    EXPECT_NE(std::string(e.what()).find("Deep.json: object /N/N"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("children nest more than 100 levels"), std::string::npos) << e.what();
  }
}

// Covers four ways a scene list can be unreadable. Each must give its own reason as well as the
// path, since "cannot read" alone would not tell a missing file from a locked one.
TEST_F(LoaderTest, AFileThatCannotBeReadSaysWhy) {
  // This creates a directory that bears the file's name.
  std::filesystem::create_directories(dir_ / "folder/scenes/list.json");
  write("empty/scenes/list.json", "");
  write("locked/scenes/list.json", R"({"scenes": ["First"]})");
  std::filesystem::permissions(dir_ / "locked/scenes/list.json", std::filesystem::perms::none);
  // Asks the system whether the locked file can be read after all, as it can for root, where the
  // locked case could not fail as expected.
  const bool rootReadsAnything = ::access((dir_ / "locked/scenes/list.json").c_str(), R_OK) == 0;
  struct Case {
    const char* folder;
    const char* says;
  };
  for (Case c : {Case{"folder", "list.json is a folder, not a file"}, Case{"missing", "list.json does not exist"},
                 Case{"empty", "list.json is empty"}, Case{"locked", "list.json cannot be opened: permission denied"}}) {
    SCOPED_TRACE(c.folder);
    if (std::string(c.folder) == "locked" && rootReadsAnything) continue;  // permissions do not bind root
    try {
      // The constructor reads list.json, so the error is expected here, before any scene is
      // requested.
      engine::SceneFiles files(dir_ / c.folder / "scenes");
      ADD_FAILURE() << "accepted";
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find((dir_ / c.folder).string()), std::string::npos) << e.what();
    }
  }
}

// The message has to lead from the file through the list to the field inside its element.
TEST_F(LoaderTest, BrokenAssetIsRefusedWithItsFileName) {
  write("Colors/Broken.json", R"({"type": "Palette", "tints": [{"weight": "heavy"}]})");
  try {
    engine::Resources::load("Colors/Broken");
    FAIL() << "accepted";
  } catch (const engine::LoadError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("Broken.json"), std::string::npos) << m;
    EXPECT_NE(m.find("tints"), std::string::npos) << m;
    EXPECT_NE(m.find("weight"), std::string::npos) << m;
  }
  // A path with no file gives null, whereas a file with bad content throws. Callers can tell the
  // two apart.
  EXPECT_EQ(engine::Resources::load("Colors/Missing"), nullptr);
  EXPECT_NE(engine::Resources::load<Palette>("Colors/Main"), nullptr);
  // A template is not an asset.
  EXPECT_EQ(engine::Resources::load("Prefabs/Ball"), nullptr);
}

// Reading the template resolves its "prefab" field, which asks for the same file again before the
// first read has finished and been cached. The refusal stops what would otherwise be endless
// recursion.
TEST_F(LoaderTest, SelfReferencingTemplateIsRefused) {
  write("Prefabs/Loop.json", R"({"template": {"name": "L", "components": [{"type": "Probe", "prefab": "Prefabs/Loop"}]}})");
  try {
    engine::Resources::loadTemplate("Prefabs/Loop");
    FAIL() << "accepted";
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("refers to itself"), std::string::npos) << e.what();
  }
}

// Scene changes take effect in World::frame(), so each load is followed by one frame before its
// result is checked.
TEST_F(LoaderTest, SceneFilesLoadThroughTheWorldAndABrokenSceneKeepsTheOldOne) {
  write("scenes/list.json", R"({"scenes": ["First", "Second", "Broken"]})");
  write("scenes/First.json", R"({"objects": [{"name": "One", "components": [{"type": "Probe"}]}]})");
  write("scenes/Second.json", R"({"objects": [{"name": "Two", "components": [{"type": "Probe", "speed": 7}]}]})");
  write("scenes/Broken.json", R"({"objects": [{"name": "Three", "components": [{"type": "Probe", "speed": true}]}]})");
  engine::World world;
  world.setSceneSource(std::make_shared<engine::SceneFiles>(dir_ / "scenes"));
  world.loadScene(0);
  world.frame(1.0 / 60);
  EXPECT_EQ(world.activeScene().name(), "First");
  ASSERT_NE(world.find("One"), nullptr);

  auto op = world.loadSceneAsync("Second");
  // The request alone changes nothing; the frame below completes it and replaces One with Two.
  EXPECT_FALSE(op->done);
  world.frame(1.0 / 60);
  EXPECT_TRUE(op->done);
  EXPECT_EQ(world.find("One"), nullptr);
  ASSERT_NE(world.find("Two"), nullptr);
  EXPECT_FLOAT_EQ(world.find("Two")->getComponent<Probe>()->speed, 7.0f);

  // Lines logged earlier are dropped so that the search below sees only what the broken load
  // reports.
  engine::clearLoggedLines();
  engine::setLogEcho(false);
  // loadScene() does not throw for the bad file. The failure shows in the log, and the current
  // scene stays.
  world.loadScene("Broken");
  world.frame(1.0 / 60);
  // Echo is a global setting, so it is restored for the tests that follow.
  engine::setLogEcho(true);
  EXPECT_EQ(world.activeScene().name(), "Second");
  EXPECT_NE(world.find("Two"), nullptr);
  bool named = false;
  // File and field must appear in the same line; two separate lines naming one each would not
  // count.
  for (auto& l : engine::loggedLines()) named |= l.find("Broken.json") != std::string::npos && l.find("speed") != std::string::npos;
  EXPECT_TRUE(named);
}

// Compares the JSON of two generations rather than the text, so key order and spacing in the
// source do not matter.
TEST_F(LoaderTest, WrittenObjectsReadBackTheSame) {
  // Scale and active differ from their defaults because writeObject leaves default values out, and
  // they would then not be tested.
  auto roots = engine::readObjects(Json::parse(R"([{"name": "R", "scale": [2, 2, 2], "components": [
      {"type": "Probe", "speed": 4, "label": "x", "target": "/R/C"}],
      "children": [{"name": "C", "active": false}]}])"), "inline");
  Json written = engine::writeObject(*roots[0]);
  auto again = engine::readObjects(Json::array({written}), "again");
  EXPECT_EQ(engine::writeObject(*again[0]), written);
  // Equal JSON shows only that the path survived. This checks that it resolves to the C of the new
  // tree, not to the one first read.
  EXPECT_EQ(again[0]->getComponent<Probe>()->target.get(), again[0]->findChild("C"));
}

}  // namespace
