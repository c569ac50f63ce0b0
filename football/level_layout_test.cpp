// The level builder: presets, the unlock rule, mirroring, the cones and the
// goal light, and the show and hide animations.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/files/load_error.h"
#include "engine/files/resources.h"
#include "football/football_test_support.h"

namespace football_test {
namespace {

// A level template: a root with FootballLevel and two pieces.
std::shared_ptr<SceneObject> levelTemplate(const std::string& name) {
  auto root = detached(name);
  root->addComponent<FootballLevel>();
  SceneObject& figure = childOf(*root, "Figure", {3, 2, -0.5f}, "Player");
  // Three different factors, so that a mix-up of axes shows in the checks.
  figure.setLocalScale({0.5f, 0.6f, 0.7f});
  childOf(*root, "Ball", {-1, 0, -0.5f}, "ball");
  return root;
}

// Template i is named after i + 1, so the name tells which index was built: index 1 gives Level_2.
// presetOf(3) has the indexes 0 to 2.
std::shared_ptr<FootballLevelPreset> presetOf(int levels, int lives = 3) {
  auto preset = std::make_shared<FootballLevelPreset>();
  preset->maxHealth = lives;
  for (int i = 0; i < levels; ++i) {
    std::string name = "Level_" + std::to_string(i + 1);
    preset->LevelPrefabs.emplace_back(levelTemplate(name), "Football/Levels/" + name);
  }
  return preset;
}

class LevelBuilder : public FootballTest {
 protected:
  LevelBuilder() {
    SceneObject& holder = SceneObject::create("Builder");
    cones = &SceneObject::create("Cones", &holder);
    // Off at first, so that a test can see a build switch them on.
    cones->setActive(false);
    light = &SceneObject::create("GoalLight", &holder);
    builder = holder.addComponent<MasterLevelManager>();
    builder->coneHolder = engine::Ref<SceneObject>(cones);
    builder->goalLightHelper = engine::Ref<SceneObject>(light);
    standard = presetOf(33);
    builder->standartPreset.asset = standard;
    builder->standartPreset.path = "Football/Presets/Standard";
  }

  // Returns the roots themselves, so comparing two lists shows both a new level and a removed one.
  std::vector<SceneObject*> levelsOnScreen() {
    std::vector<SceneObject*> out;
    for (FootballLevel* l : world.findObjectsOfType<FootballLevel>(true)) out.push_back(&l->object());
    return out;
  }
  // Needs a built level, since neither currentLevel() nor the lookup is tested for null.
  SceneObject& piece(const char* name) { return *builder->currentLevel()->object().findChild(name); }
  void cards(int count) { store().setInt("CardOpen", count); }

  SceneObject* cones = nullptr;
  SceneObject* light = nullptr;
  MasterLevelManager* builder = nullptr;
  std::shared_ptr<FootballLevelPreset> standard;
};

// A null LevelPreset is filled from standartPreset by the first build and stays set, so later
// builds go by LevelPreset and not by the builder's own field.
TEST_F(LevelBuilder, TheFirstBuildWithoutAPresetMakesTheStandardOneCurrent) {
  ASSERT_EQ(MasterLevelManager::LevelPreset, nullptr);
  EXPECT_TRUE(builder->TryCreateLevel(0, nullptr));
  EXPECT_EQ(MasterLevelManager::LevelPreset, standard);
  run(20);
  ASSERT_NE(builder->currentLevel(), nullptr);
  EXPECT_EQ(builder->currentLevel()->object().name(), "Level_1");

  // A preset made current by its button is used instead from then on.
  auto chosen = presetOf(2, 5);
  SceneObject::create("PresetButton").addComponent<FootballPresetSetter>()->SetPreset({chosen, "Football/Presets/Easy"});
  EXPECT_EQ(MasterLevelManager::LevelPreset, chosen);
  EXPECT_FALSE(builder->TryCreateLevel(2, nullptr)) << "the chosen preset has 2 levels";
}

TEST_F(LevelBuilder, RefusesLevelsBeyondThePresetOrTheStarTier) {
  struct Case {
    int cards;
    int levelID;
    bool built;
  };
  // The rows sit on the edges of the tiers: 0 cards allow indexes up to 7, 10 cards up to 15 and
  // 30 cards up to 31, while 9 cards still refuse 8 and 29 still refuse 24.
  const Case cases[] = {
      {0, 7, true},    {0, 8, false},   {9, 8, false},   {10, 15, true}, {10, 16, false},
      {29, 23, true},  {29, 24, false}, {30, 31, true},  {35, 32, false},  // 33 templates: the tier refuses 32
      {35, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("cards " + std::to_string(c.cards) + ", level " + std::to_string(c.levelID));
    cards(c.cards);
    auto before = levelsOnScreen();
    bool called = false;
    EXPECT_EQ(builder->TryCreateLevel(c.levelID, [&] { called = true; }), c.built);
    // 40 frames (0.67 s) outlast a hide plus a show (0.6 s), so a callback that is due has come by
    // now.
    run(40);
    EXPECT_EQ(called, c.built);
    if (!c.built) {
      EXPECT_EQ(levelsOnScreen(), before) << "nothing is created or hidden";
    }
  }
}

TEST_F(LevelBuilder, RefusesAnIndexEqualToThePresetsLengthAndAMissingPreset) {
  // Enough cards for the highest tier, so the preset's length is what refuses index 3 of 3 levels.
  cards(35);
  MasterLevelManager::LevelPreset = presetOf(3);
  EXPECT_TRUE(builder->TryCreateLevel(2, nullptr));
  EXPECT_FALSE(builder->TryCreateLevel(3, nullptr));

  // With no fallback either, the build is refused and LevelPreset stays null.
  MasterLevelManager::LevelPreset = nullptr;
  builder->standartPreset = {};
  EXPECT_FALSE(builder->TryCreateLevel(0, nullptr));
  EXPECT_EQ(MasterLevelManager::LevelPreset, nullptr);
}

// The first draw sets x, the second y. The root is scaled by (ax, ay, 1) and the figure by ax on x
// again, so the two cancel: with ax = -1 the x scale is -1 * -0.5 = 0.5, while the position moves
// from 3 to -3. On y and z the sign of ay remains.
TEST_F(LevelBuilder, MirrorsTheLayoutAndPlacesConesAndGoalLightToMatch) {
  struct Case {
    float drawX, drawY;
    int ax, ay;
  };
  // A draw of exactly one half mirrors: only draws above it keep the axis.
  for (Case c : {Case{0.75f, 0.9f, 1, 1}, Case{0.2f, 0.75f, -1, 1}, Case{0.6f, 0.5f, 1, -1}, Case{0.5f, 0.0f, -1, -1}}) {
    SCOPED_TRACE(std::to_string(c.ax) + " " + std::to_string(c.ay));
    draws.push({c.drawX, c.drawY});
    ASSERT_TRUE(builder->TryCreateLevel(0, nullptr));
    run(40);
    const float ax = static_cast<float>(c.ax), ay = static_cast<float>(c.ay);
    SceneObject& root = builder->currentLevel()->object();
    EXPECT_EQ(root.localScale(), Vec3(ax, ay, 1));
    SceneObject& figure = piece("Figure");
    EXPECT_EQ(figure.localScale(), Vec3(0.5f * ax, 0.6f, 0.7f * ay));
    EXPECT_EQ(figure.position(), Vec3(3 * ax, 2 * ay, -0.5f));
    EXPECT_EQ(figure.lossyScale(), Vec3(0.5f, 0.6f * ay, 0.7f * ay)) << "the figure keeps its left-right look";
    // Cones and light follow ax alone and lie on opposite sides: ax = 1 puts the cones at x =
    // -12.84 and the light at 14, and ax = -1 swaps the sides.
    EXPECT_EQ(cones->localPosition(), Vec3(-12.84f * ax, -0.31f, -0.5f));
    EXPECT_TRUE(cones->activeSelf());
    EXPECT_EQ(light->localPosition(), Vec3(14 * ax, 0, -0.824f));
    EXPECT_EQ(light->localScale(), Vec3(4.5f * ax, 7, 0.001f));
  }
  EXPECT_EQ(levelsOnScreen().size(), 1u) << "each build removed the one before";
}

// The pieces are set to zero within the build call, so no frame shows them at full size first.
// Halfway, after 9 of 18 frames, they are still growing and calledAt still holds its start value
// of -1.
TEST_F(LevelBuilder, PiecesGrowFromNothingAndTheCallbackComes300msLater) {
  double calledAt = -1;
  const double start = world.unscaledTime();
  ASSERT_TRUE(builder->TryCreateLevel(0, [&] { calledAt = world.unscaledTime(); }));
  SceneObject& figure = piece("Figure");
  EXPECT_EQ(figure.localScale(), Vec3(0, 0, 0));
  run(9);  // 0.15 s
  EXPECT_GT(figure.localScale().x, 0.0f);
  EXPECT_LT(figure.localScale().x, 0.5f);
  EXPECT_LT(calledAt, 0);
  run(9);  // 0.30 s
  EXPECT_NEAR(glm::length(figure.localScale() - Vec3(0.5f, 0.6f, 0.7f)), 0, 1e-5);
  EXPECT_NEAR(calledAt - start, 0.3, 1e-6);
}

TEST_F(LevelBuilder, ANewBuildHidesTheLevelOnScreenFirst) {
  ASSERT_TRUE(builder->TryCreateLevel(0, nullptr));
  run(20);
  FootballLevel* first = builder->currentLevel();
  // A Ref, because the object is destroyed before the last checks and alive() must still give an
  // answer; a plain pointer would dangle.
  engine::Ref<SceneObject> firstObject(&first->object());
  double shownAt = -1;
  const double start = world.unscaledTime();
  ASSERT_TRUE(builder->TryCreateLevel(1, [&] { shownAt = world.unscaledTime(); }));
  run(9);
  EXPECT_LT(firstObject->findChild("Figure")->localScale().x, 0.5f) << "the old level shrinks";
  EXPECT_EQ(builder->currentLevel(), first) << "the copy comes after the hide";
  run(40);
  EXPECT_FALSE(firstObject.alive());
  EXPECT_EQ(builder->currentLevel()->object().name(), "Level_2");
  // 300 ms to hide the old level plus 300 ms to show the new one.
  EXPECT_NEAR(shownAt - start, 0.6, 1e-6);
}

// The callback comes with a real removal. With no level built, or with the level already gone,
// DestroyLevel stays silent, so code that waits for the callback, such as RestartGame, gets none.
TEST_F(LevelBuilder, DestroyingRemovesOnceAndNeverCallsBackTwice) {
  int calls = 0;
  builder->DestroyLevel([&] { ++calls; });  // nothing built yet
  run(30);
  EXPECT_EQ(calls, 0);

  ASSERT_TRUE(builder->TryCreateLevel(0, nullptr));
  run(20);
  engine::Ref<SceneObject> level(&builder->currentLevel()->object());
  builder->DestroyLevel([&] { ++calls; });
  // 17 frames are 0.283 s, just short of the 300 ms; the 2 frames below make it 0.317 s.
  run(17);
  EXPECT_TRUE(level.alive()) << "removed only after the 300 ms shrink";
  EXPECT_EQ(calls, 0);
  run(2);
  EXPECT_FALSE(level.alive());
  EXPECT_EQ(calls, 1);

  builder->DestroyLevel([&] { ++calls; });
  run(30);
  EXPECT_EQ(calls, 1) << "a removed level is not hidden again";
}

TEST_F(LevelBuilder, HidingALevelAlreadyHiddenDoesNothing) {
  ASSERT_TRUE(builder->TryCreateLevel(0, nullptr));
  run(20);
  FootballLevel* level = builder->currentLevel();
  engine::Ref<FootballLevel> keep(level);
  int first = 0, second = 0;
  // The removal takes effect at the end of the frame: a hide asked for in
  // between finds the level already removed and stays silent.
  football::runDetached(level->Hide([&] {
    ++first;
    football::runDetached(keep->Hide([&] { ++second; }));
  }));
  run(30);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(keep.alive());
}

// ---------------------------------------------------------------- files

class PresetFiles : public LevelBuilder {
 protected:
  // The old root is saved before it is replaced, and the cache is emptied so that no asset loaded
  // under another root answers for a path used here.
  PresetFiles() {
    previousRoot_ = engine::Resources::root();
    engine::Resources::setRoot(assets_.path());
    engine::Resources::clearCache();
  }
  // This body runs before assets_ is destroyed, so Resources no longer points into the temporary
  // folder when that member goes.
  ~PresetFiles() override {
    engine::Resources::clearCache();
    engine::Resources::setRoot(previousRoot_);
  }
  // An ofstream creates no folders, so they are made first. The stream is a temporary that closes
  // at the end of its statement, so the text is written out before a test loads it.
  void write(const std::string& path, const std::string& text) {
    auto file = assets_.path() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

 private:
  TempFolder assets_;
  std::filesystem::path previousRoot_;
};

TEST_F(PresetFiles, APresetFileLoadsAndABoundButtonMakesItCurrent) {
  write("Football/Levels/Level_01.json",
        R"({"template": {"name": "Level_01", "components": [{"type": "FootballLevel"}],
                         "children": [{"name": "Ball", "tag": "ball"}]}})");
  write("Football/Presets/Easy.json",
        R"({"type": "FootballLevelPreset", "maxHealth": 5, "LevelPrefabs": ["Football/Levels/Level_01"]})");
  // Resource paths leave out .json. The preset names its levels by path, so the level file must
  // exist before this load.
  auto preset = engine::Resources::load<FootballLevelPreset>("Football/Presets/Easy");
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(preset->MaxHealth(), 5);
  ASSERT_EQ(preset->LevelPrefabs.size(), 1u);
  EXPECT_EQ(preset->LevelPrefabs[0].get()->name(), "Level_01");

  // As a scene binding calls it: the argument comes without a way to reach assets.
  auto& setter = *SceneObject::create("PresetButton").addComponent<FootballPresetSetter>();
  // The string is turned into a preset by its path; the check below expects the same object as the
  // load above, not a second copy.
  engine::callMethod(setter, "SetPreset", "Football/Presets/Easy");
  EXPECT_EQ(MasterLevelManager::LevelPreset, preset);
  EXPECT_TRUE(builder->TryCreateLevel(0, nullptr));
  run(20);
  EXPECT_EQ(builder->currentLevel()->object().name(), "Level_01");
}

TEST_F(PresetFiles, BadPresetsAreRefusedWithTheirFault) {
  write("Football/Levels/Plain.json", R"({"template": {"name": "Plain"}})");
  write("Football/Presets/NoLevelRoot.json", R"({"type": "FootballLevelPreset", "LevelPrefabs": ["Football/Levels/Plain"]})");
  write("Football/Presets/Missing.json", R"({"type": "FootballLevelPreset", "LevelPrefabs": ["Football/Levels/Gone"]})");
  write("Football/Presets/Lives.json", R"({"type": "FootballLevelPreset", "maxHealth": "three"})");
  // The largest int: taken as the number of lives, it would let the + 1 in Eat1Up overflow. The
  // range 1 to 99 keeps far away from that.
  write("Football/Presets/Endless.json", R"({"type": "FootballLevelPreset", "maxHealth": 2147483647})");
  struct Case {
    const char* path;
    const char* says;
  };
  for (Case c : {Case{"Football/Presets/NoLevelRoot", "has no FootballLevel component on its root"},
                 Case{"Football/Presets/Missing", "no template at resource path \"Football/Levels/Gone\""},
                 Case{"Football/Presets/Lives", "maxHealth"},
                 Case{"Football/Presets/Endless", "Endless.json: FootballLevelPreset, field \"maxHealth\": expected a number from 1 to 99"}}) {
    SCOPED_TRACE(c.path);
    try {
      engine::Resources::load(c.path);
      // A load that returns fails its row without ending the loop, so the remaining files are
      // still tried.
      ADD_FAILURE() << "loaded";
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  auto& setter = *SceneObject::create("PresetButton").addComponent<FootballPresetSetter>();
  // Through a binding the fault arrives as a FieldError instead of a LoadError, and the current
  // preset stays as it was.
  EXPECT_THROW(engine::callMethod(setter, "SetPreset", "Football/Presets/Nowhere"), engine::FieldError);
  EXPECT_EQ(MasterLevelManager::LevelPreset, nullptr);
}

}  // namespace
}  // namespace football_test
