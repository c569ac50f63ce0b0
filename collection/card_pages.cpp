/*
 * Fills the album's three shared detail pages from a card's records and makes the player page's
 * buttons lead to that same player's other two pages. Each opener first resolves its records and
 * single page parts through checks that fail before anything is written, then copies texts,
 * sprites and colours across. Opening a player also searches the two buttons' page arrays and
 * stores the match in their number. A later openCard looks up that entry and calls its open, which
 * fills the page from its own record. So openPlayerInfo has to run before openCard for the button
 * to follow the player.
 */
#include "collection/card_pages.h"

#include <functional>

#include "collection/scene_checks.h"
#include "engine/base/log.h"
#include "engine/text/label.h"
#include "engine/ui/image.h"

namespace collection {

namespace {

// Gives the record behind a reference, or fails naming the component and the field. Nothing is
// returned after fail, so this relies on fail throwing. Callers use the result within one call,
// while their field still holds the asset.
template <class R>
const R& needRecord(const engine::Component& c, const engine::AssetRef<R>& ref, std::string_view field) {
  if (const R* r = ref.get()) return *r;
  fail(c, "the field \"" + std::string(field) + "\" holds no record");
}

// The entry of a page button's array that shows this player's page. The
// place of the player entry in its list is the fallback, for arrays that
// hold no page of this player's records: it is what such an array can only
// have been ordered by.
template <class Page>
int pageOf(const engine::Component& owner, const std::vector<engine::Ref<Page>>& pages,
           const std::function<bool(const Page&)>& isThisPlayers, int place, std::string_view what) {
  // The first match wins when a player has duplicate pages. Unset entries are skipped but still
  // counted, because k must index the same array in pageAt.
  for (size_t k = 0; k < pages.size(); ++k)
    if (const Page* p = pages[k].get(); p && isThisPlayers(*p)) return static_cast<int>(k);
  // Only a warning, since the page itself is already filled. The place is not compared with the
  // array's size here: place 6 with five pages makes number 6, which pageAt refuses when the
  // button is pressed.
  engine::logWarning("{}: no entry of the {} button's card array shows this player's {}; the button opens entry {}, the entry's place in its list",
                     who(owner), what, what, place);
  return place;
}

}  // namespace

// Overwrites one byte, so the length stays the same. Searching for a plain space is sound in UTF-8
// text, where no multi-byte character contains that byte.
std::string twoLineName(std::string_view name) {
  std::string out(name);
  if (size_t space = out.find(' '); space != std::string::npos) out[space] = '\n';
  return out;
}

// ---------------------------------------------------------------- PlayerInfoOpen

void PlayerInfoOpen::describe(engine::Describe<PlayerInfoOpen>& d) {
  // These strings are the keys that scene files and callMethod go by, so renaming one breaks
  // scenes without any compile error.
  d.field("playerData", &PlayerInfoOpen::playerData)
      .field("foodData", &PlayerInfoOpen::foodData)
      .field("playerName", &PlayerInfoOpen::playerName)
      .field("cantru", &PlayerInfoOpen::cantru)
      .field("foodName", &PlayerInfoOpen::foodName)
      .field("foodNum", &PlayerInfoOpen::foodNum)
      .field("factNum", &PlayerInfoOpen::factNum)
      .field("avatar", &PlayerInfoOpen::avatar)
      .field("flag", &PlayerInfoOpen::flag)
      .field("panel", &PlayerInfoOpen::panel)
      .field("food", &PlayerInfoOpen::food)
      .method("openPlayerInfo", &PlayerInfoOpen::openPlayerInfo);
}

// A failed check leaves the page and both buttons' numbers as they were, still agreeing on the
// player shown before.
void PlayerInfoOpen::openPlayerInfo() {
  // Everything is checked first: a page half filled would show two players at once.
  const CreateDataPlayerInfo& info = needRecord(*this, playerData, "playerData");
  const CreateDataPlayerFood& dish = needRecord(*this, foodData, "foodData");
  engine::Label& nameLabel = need(*this, playerName, "playerName");
  engine::Label& countryLabel = need(*this, cantru, "cantru");
  engine::Label& dishLabel = need(*this, foodName, "foodName");
  OpenFoodFromCard& recipeButton = need(*this, foodNum, "foodNum");
  OpenFactFromPlayerInf& factButton = need(*this, factNum, "factNum");
  engine::Image& portrait = need(*this, avatar, "avatar");
  engine::Image& flagImage = need(*this, flag, "flag");
  engine::Image& panelImage = need(*this, panel, "panel");
  engine::Image& dishImage = need(*this, food, "food");

  nameLabel.setText(twoLineName(info.playerName));
  countryLabel.setText(info.countruName);
  dishLabel.setText(info.favoruiteDish);
  portrait.sprite = info.avatar;
  flagImage.sprite = info.countryFlag;
  panelImage.color = info.panelColor;
  dishImage.sprite = dish.foodImage;

  // Read at each opening and not kept, since sorting the list moves its entries.
  const int place = object().siblingIndex();
  recipeButton.number = pageOf<FoodOpen>(
      *this, recipeButton.card,
      [&](const FoodOpen& page) {
        // The path comparison covers two references that hold separate copies of one record. Empty
        // paths are ruled out, or two records built without a path would count as the same dish.
        return page.data.get() == &dish || (!foodData.path.empty() && page.data.path == foodData.path);
      },
      place, "recipe");
  // This entry holds no fact record to compare, so the name decides: both records must spell it
  // identically, and players sharing a name would get the first one's page. A page without a
  // record is passed over.
  factButton.number = pageOf<FactOpen>(
      *this, factButton.card, [&](const FactOpen& page) { return page.data && page.data->playerName == info.playerName; },
      place, "facts");
}

// ---------------------------------------------------------------- FactOpen

void FactOpen::describe(engine::Describe<FactOpen>& d) {
  d.field("data", &FactOpen::data)
      .field("name", &FactOpen::name)
      .field("icon", &FactOpen::icon)
      .field("param", &FactOpen::param)
      .field("stat", &FactOpen::stat)
      .field("interview", &FactOpen::interview)
      .method("open", &FactOpen::open);
}

// The record and the five parts are looked up before the first write, so a missing one throws with
// the page unchanged.
void FactOpen::open() {
  const CreateDataPlayerFact& facts = needRecord(*this, data, "data");
  engine::Label& nameLabel = need(*this, name, "name");
  engine::Image& picture = need(*this, icon, "icon");
  engine::Label& personal = need(*this, param, "param");
  engine::Label& statistics = need(*this, stat, "stat");
  engine::Label& interviewLabel = need(*this, interview, "interview");

  nameLabel.setText(twoLineName(facts.playerName));
  picture.sprite = facts.icon;
  personal.setText(facts.personalInfo);
  statistics.setText(facts.statistic);
  interviewLabel.setText(facts.Interview);
}

// ---------------------------------------------------------------- FoodOpen

void FoodOpen::describe(engine::Describe<FoodOpen>& d) {
  d.field("data", &FoodOpen::data)
      .field("name", &FoodOpen::name)
      .field("icon", &FoodOpen::icon)
      .field("panel", &FoodOpen::panel)
      .field("person", &FoodOpen::person)
      .field("recept", &FoodOpen::recept)
      .field("ingridients", &FoodOpen::ingridients)
      .method("open", &FoodOpen::open);
}

// Shows one row per ingredient, then hides the rest: with 3 ingredients and 8 rows, rows 0 to 2
// are filled and 3 to 7 hidden.
void FoodOpen::open() {
  const CreateDataPlayerFood& recipe = needRecord(*this, data, "data");
  engine::Label& nameLabel = need(*this, name, "name");
  engine::Image& picture = need(*this, icon, "icon");
  engine::Image& panelImage = need(*this, panel, "panel");
  engine::Label& timeLabel = need(*this, person, "person");
  engine::Label& preparation = need(*this, recept, "recept");

  nameLabel.setText(recipe.foodName);
  picture.sprite = recipe.foodImage;
  panelImage.color = recipe.background;
  timeLabel.setText(recipe.timePerson);
  preparation.setText(recipe.Preparation);

  // The rows are filled as far as they go; a fault in one row is reported
  // and leaves the others shown.
  const auto& items = recipe.ingredients;
  for (size_t i = 0; i < items.size(); ++i) {
    // With 10 ingredients and 8 rows this stops at i = 8 and reports the last 2. The subtraction
    // cannot wrap, as items.size() is above i here. The hiding loop below then starts at 10 and
    // does nothing.
    if (i >= ingridients.size()) {
      engine::logError("{}: the recipe page has {} ingredient rows but \"{}\" has {} ingredients; the last {} are not shown",
                       who(*this), ingridients.size(), recipe.foodName, items.size(), items.size() - ingridients.size());
      break;
    }
    engine::SceneObject* row = ingridients[i].get();
    if (!row) {
      engine::logError("{}: ingredient row {} is {}", who(*this), i, ingridients[i].isSet() ? "destroyed" : "not set");
      continue;
    }
    // childCount is checked before each child call, so a row with too few children gives a null
    // label and a log line instead of a bad index.
    engine::Label* itemName = row->childCount() > 0 ? row->child(0).getComponent<engine::Label>() : nullptr;
    engine::Label* quantity = row->childCount() > 1 ? row->child(1).getComponent<engine::Label>() : nullptr;
    if (!itemName || !quantity) {
      engine::logError("{}: ingredient row {} ({}) needs a name label as child 0 and a quantity label as child 1",
                       who(*this), i, row->path());
      continue;
    }
    // A shorter recipe opened earlier may have hidden this row.
    row->setActive(true);
    itemName->setText(items[i].name);
    quantity->setText(items[i].quantity);
  }
  for (size_t i = items.size(); i < ingridients.size(); ++i)
    if (engine::SceneObject* row = ingridients[i].get()) row->setActive(false);
}

// ---------------------------------------------------------------- page buttons

namespace {

// Checks number at each press, because it may come from the scene file or from pageOf's fallback.
// An empty array refuses even the default 0.
template <class Page>
Page& pageAt(const engine::Component& button, const std::vector<engine::Ref<Page>>& pages, int number) {
  if (number < 0 || static_cast<size_t>(number) >= pages.size())
    fail(button, "number " + std::to_string(number) + " is outside the card array, which has " + std::to_string(pages.size()) +
                     (pages.size() == 1 ? " entry" : " entries"));
  // An entry within range can still be unset; the error then names it by index, such as card[2].
  return need(button, pages[static_cast<size_t>(number)], "card[" + std::to_string(number) + "]");
}

}  // namespace

void OpenFactFromPlayerInf::describe(engine::Describe<OpenFactFromPlayerInf>& d) {
  d.field("card", &OpenFactFromPlayerInf::card)
      .field("number", &OpenFactFromPlayerInf::number)
      .method("openCard", &OpenFactFromPlayerInf::openCard);
}

// The target page checks its own record and parts, so a press can still fail with number in range.
void OpenFactFromPlayerInf::openCard() { pageAt(*this, card, number).open(); }

void OpenFoodFromCard::describe(engine::Describe<OpenFoodFromCard>& d) {
  d.field("card", &OpenFoodFromCard::card).field("number", &OpenFoodFromCard::number).method("openCard", &OpenFoodFromCard::openCard);
}

void OpenFoodFromCard::openCard() { pageAt(*this, card, number).open(); }

}  // namespace collection
