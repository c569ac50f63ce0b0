// The availability labels and the difficulty panel.

#include "hub/level_info.h"

#include "engine/core/reflect.h"
#include "engine/render/texture.h"
#include "hub/hub_test_support.h"

namespace hub::test {
namespace {

using AvailabilityLabel = HubTest;

// Each count is played against all three games, and the counts on both sides of 10, 20 and 30 pin
// the edges of the rows in cardRow.
TEST_F(AvailabilityLabel, SaysWhatTheCardCountOpensForItsGame) {
  struct Case {
    int cards;
    const char* puzzle;
    const char* football;
    const char* rush;
  } cases[] = {
      {-1, "5 puzzles disponibles", "8 niveaux disponibles", "1 voiture disponible"},
      {9, "5 puzzles disponibles", "8 niveaux disponibles", "1 voiture disponible"},
      {10, "10 puzzles disponibles", "16 niveaux disponibles", "2 voitures disponibles"},
      {19, "10 puzzles disponibles", "16 niveaux disponibles", "2 voitures disponibles"},
      {20, "15 puzzles disponibles", "24 niveaux disponibles", "3 voitures disponibles"},
      {29, "15 puzzles disponibles", "24 niveaux disponibles", "3 voitures disponibles"},
      {30, "20 puzzles disponibles", "32 niveaux disponibles", "4 voitures disponibles"},
      {35, "20 puzzles disponibles", "32 niveaux disponibles", "4 voitures disponibles"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    // A negative count stands for a key that was never stored, which has to read as 0 cards.
    if (c.cards < 0)
      store->deleteKey("CardOpen");
    else
      store->setInt("CardOpen", c.cards);
    const std::pair<const char*, const char*> games[] = {{"Puzzle", c.puzzle}, {"Football", c.football}, {"Rush", c.rush}};
    for (auto [game, expected] : games) {
      SCOPED_TRACE(game);
      // Built inactive, as a scene is, so the label is wired before the creation step.
      auto& holder = object(std::string(game) + "Info");
      holder.setActive(false);
      engine::Label& text = label("Available", &holder);
      text.text = "scene text";
      auto* info = holder.addComponent<LevelOpenInfo>();
      info->levelInfo = &text;
      info->games = game;
      // Activating the holder runs onCreate, so the count, the label and the game name must all be
      // set before this line.
      holder.setActive(true);
      EXPECT_EQ(text.text, expected);
      // The text is chosen only at creation, so each count needs a fresh component; the old holder
      // goes before the next one is built.
      world.destroyImmediate(holder);
    }
  }
}

TEST_F(AvailabilityLabel, AnUnknownGameLeavesTheLabelAsTheSceneSetIt) {
  store->setInt("CardOpen", 35);
  // Three ways to miss the table: an empty name, the wrong case and a game that is not listed.
  for (const char* game : {"", "football", "Cars"}) {
    SCOPED_TRACE(game);
    // Without this, the warning from the round before could satisfy the check below.
    engine::clearLoggedLines();
    auto& holder = object("Info");
    holder.setActive(false);
    engine::Label& text = label("Available", &holder);
    text.text = "scene text";
    auto* info = holder.addComponent<LevelOpenInfo>();
    info->levelInfo = &text;
    info->games = game;
    holder.setActive(true);
    EXPECT_EQ(text.text, "scene text");
    EXPECT_TRUE(logged({"LevelOpenInfo on /Canvas/Info", "\"Puzzle\", \"Football\", \"Rush\""}));
    world.destroyImmediate(holder);
  }
}

// A difficulty panel as the hub shows it below 10 cards: the first tier's
// name and number, three empty stars, three tier objects shown.
class DifficultyPanel : public HubTest {
 protected:
  // Store the card count before calling this: the panel fills itself in when the holder is
  // activated near the end, and later changes do not reach it. The component is also kept in info,
  // which starPaths and tiersShown read.
  LevelInfo& panel() {
    auto& holder = object("Difficulty");
    holder.setActive(false);
    info = holder.addComponent<LevelInfo>();
    info->levelName = &label("Name", &holder);
    info->levelName->text = "Niveau facile";
    info->number = &label("Number", &holder);
    info->number->text = "1";
    for (int i = 0; i < 3; ++i) {
      engine::Image& s = image("Star" + std::to_string(i), &holder);
      // Every star starts with the unlit sprite, so a star the panel did not touch can be told
      // from one it filled.
      s.sprite = starOff;
      info->star.emplace_back(&s);
      info->level.emplace_back(&object("Tier" + std::to_string(i), &holder));
    }
    info->starOn = starOn;
    holder.setActive(true);
    return *info;
  }

  // Stars are compared by sprite path, because the lit and unlit test sprites are made with
  // identical pixels and a path also reads well in a failure message.
  std::vector<std::string> starPaths() const {
    std::vector<std::string> out;
    for (auto& s : info->star) out.push_back(s->sprite.path);
    return out;
  }
  // Reads each object's own active flag, which is what LevelInfo sets, whatever the state of its
  // parents.
  std::vector<bool> tiersShown() const {
    std::vector<bool> out;
    for (auto& l : info->level) out.push_back(l->activeSelf());
    return out;
  }

  // Makes a small sprite in memory and gives it a path as its label, so the tests need no image
  // file.
  static engine::AssetRef<engine::Sprite> sprite(std::string path) {
    engine::AssetRef<engine::Sprite> r;
    r.asset = std::make_shared<engine::Sprite>(engine::Texture::filled(2, 2, {}));
    r.path = std::move(path);
    return r;
  }

  engine::AssetRef<engine::Sprite> starOff = sprite("Hub/StarOff");
  engine::AssetRef<engine::Sprite> starOn = sprite("Hub/StarOn");
  LevelInfo* info = nullptr;
};

// One case per tier. The number of lit stars equals the number of hidden tier objects, both
// counted from the first: 20 cards give two of each and leave the third star unlit and the third
// object shown.
TEST_F(DifficultyPanel, NamesTheTierAndFillsOneStarPerTierReached) {
  const std::string off = "Hub/StarOff", on = "Hub/StarOn";
  struct Case {
    int cards;
    std::string name, number;
    std::vector<std::string> stars;
    std::vector<bool> shown;
  } cases[] = {
      {9, "Niveau facile", "1", {off, off, off}, {true, true, true}},
      {10, "Niveau moyen", "2", {on, off, off}, {false, true, true}},
      {20, "Niveau difficile", "3", {on, on, off}, {false, false, true}},
      {30, "Niveau très difficile", "4", {on, on, on}, {false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    store->setInt("CardOpen", c.cards);
    LevelInfo& p = panel();
    EXPECT_EQ(p.levelName->text, c.name);
    EXPECT_EQ(p.number->text, c.number);
    EXPECT_EQ(starPaths(), c.stars);
    EXPECT_EQ(tiersShown(), c.shown);
    // This leaves info pointing at a destroyed component, so panel() has to run again before the
    // helpers are used.
    world.destroyImmediate(p.object());
  }
}

TEST_F(DifficultyPanel, DoesNotFollowLaterChangesOfTheCount) {
  store->setInt("CardOpen", 10);
  LevelInfo& p = panel();
  // 35 cards would mean the top tier with three lit stars, so an update in either of the two
  // frames that follow would show in both checks.
  store->setInt("CardOpen", 35);
  frames(2);
  EXPECT_EQ(p.levelName->text, "Niveau moyen");
  EXPECT_EQ(starPaths(), (std::vector<std::string>{"Hub/StarOn", "Hub/StarOff", "Hub/StarOff"}));
}

// Built by hand because panel() always adds three stars. With 30 cards the panel needs three,
// finds star 0, and throws at index 1 while it is still collecting, before it has set a text or
// hidden an object.
TEST_F(DifficultyPanel, TooFewStarsLeaveThePanelUnchangedAndSaySo) {
  store->setInt("CardOpen", 30);
  auto& holder = object("Difficulty");
  holder.setActive(false);
  info = holder.addComponent<LevelInfo>();
  info->levelName = &label("Name", &holder);
  info->levelName->text = "Niveau facile";
  info->number = &label("Number", &holder);
  for (int i = 0; i < 3; ++i) info->level.emplace_back(&object("Tier" + std::to_string(i), &holder));
  info->star.emplace_back(&image("Star0", &holder));
  // The exception thrown in onCreate is expected not to come out of this call but to end up as a
  // logged line that names the object and the short list.
  holder.setActive(true);
  EXPECT_EQ(info->levelName->text, "Niveau facile");
  EXPECT_EQ(tiersShown(), (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(logged({"LevelInfo on /Canvas/Difficulty", "\"star\" has 1 entries"}));
}

// Uses a plain world instead of the fixture, so it has to register the hub's types itself before
// calling setLevel by name.
TEST(LevelChangeComponent, IsInertAndItsSetLevelDoesNothing) {
  engine::World world;
  registerHubTypes();
  auto& o = engine::SceneObject::create("Change");
  auto* change = o.addComponent<LevelChange>();
  change->count = 4;
  engine::callMethod(*change, "setLevel", 3);
  EXPECT_EQ(change->count, 4);
  const auto* type = engine::TypeRegistry::global().find("LevelChange");
  ASSERT_TRUE(type);
  // The fields have no effect but must stay registered, since scene files still set them by name.
  for (const char* field : {"levl", "levlPlay", "icon", "stars", "preset", "look", "count"})
    EXPECT_TRUE(type->field(field)) << field;
}

}  // namespace
}  // namespace hub::test
