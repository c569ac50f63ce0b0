#pragma once
// Shared by the album's tests: the canvas and store of canvas_test_support.h
// with the collection's types, card records built in code, and small
// builders for scene objects.

#include <filesystem>
#include <memory>
#include <string>

#include "collection/canvas_test_support.h"
#include "collection/card_records.h"
#include "collection/collection_types.h"
#include "engine/render/texture.h"
#include "engine/text/label.h"
#include "engine/ui/image.h"

namespace collection::album_test {

namespace fs = std::filesystem;

using canvas_test::TempDir;

template <class T>
engine::AssetRef<T> assetRef(std::shared_ptr<T> asset, std::string path) {
  engine::AssetRef<T> r;
  r.asset = std::move(asset);
  r.path = std::move(path);
  return r;
}

// A sprite standing for a picture of the records; its path tells it apart.
inline engine::AssetRef<engine::Sprite> picture(std::string path) {
  return assetRef(std::make_shared<engine::Sprite>(engine::Texture::filled(2, 2, {})), std::move(path));
}

// One card's three records, as the content generator would write them.
struct Card {
  std::shared_ptr<CreateDataPlayerInfo> info = std::make_shared<CreateDataPlayerInfo>();
  std::shared_ptr<CreateDataPlayerFact> fact = std::make_shared<CreateDataPlayerFact>();
  std::shared_ptr<CreateDataPlayerFood> food = std::make_shared<CreateDataPlayerFood>();

  engine::AssetRef<CreateDataPlayerInfo> infoRef() const { return assetRef(info, "Cards/DataInfo_" + info->playerName); }
  engine::AssetRef<CreateDataPlayerFact> factRef() const { return assetRef(fact, "Cards/DataFact_" + info->playerName); }
  engine::AssetRef<CreateDataPlayerFood> foodRef() const { return assetRef(food, "Cards/DataFood_" + info->playerName); }
};

// A card whose texts all name the player, with `ingredients` rows "<dish> 1"..
inline Card makeCard(const std::string& player, const std::string& dish, int ingredients = 3) {
  Card c;
  c.info->playerName = player;
  c.info->countruName = "Pays de " + player;
  c.info->favoruiteDish = dish;
  c.info->avatar = picture("Avatars/" + player);
  c.info->countryFlag = picture("Flags/" + player);
  c.info->panelColor = {0.2f, 0.4f, 0.6f, 1};
  c.fact->playerName = player;
  c.fact->icon = picture("Facts/" + player);
  c.fact->personalInfo = "<b>Né</b> à Lisière, " + player;
  c.fact->statistic = "Buts : 12, " + player;
  c.fact->Interview = "« J'aime le ballon », " + player;
  c.food->foodName = dish;
  c.food->foodImage = picture("Food/" + dish);
  c.food->timePerson = "20 min · 2 personnes, " + dish;
  c.food->background = {0.9f, 0.8f, 0.7f, 1};
  for (int i = 1; i <= ingredients; ++i) c.food->ingredients.push_back({dish + " " + std::to_string(i), std::to_string(i * 10) + " g"});
  c.food->Preparation = "Mélanger, " + dish;
  return c;
}

class AlbumTest : public canvas_test::CanvasTest {
 protected:
  AlbumTest() { registerCollectionTypes(); }

  void collect(const std::string& cardKey) { store->setString(cardKey, "true"); }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.frame(1.0 / 60);
  }

  engine::Label& label(const std::string& name, engine::SceneObject* parent = nullptr) {
    return *object(name, parent).addComponent<engine::Label>();
  }
  engine::Image& image(const std::string& name, engine::SceneObject* parent = nullptr) {
    return *object(name, parent).addComponent<engine::Image>();
  }
};

}  // namespace collection::album_test
