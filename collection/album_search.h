#pragma once
// Search in the album's lists. Typing a text scrolls the list so that the
// entries whose player name (or, in the recipe list, dish name) contains it
// come into view; clearing the field scrolls back to the top. Nothing is
// filtered or hidden. A second component docks the search bar in a fixed
// header while the list is scrolled down.
//
// When several entries match, the last one in list order is brought into
// view. The content is moved towards it a few times over: each move shifts
// the world positions the next one is computed from, and the repetitions
// settle the final place.
//
// In a scene file:
//   "SearchPlayer": {"playerCard": ["/Canvas/Players/View/Content/Player00", ...],
//                    "scrollRect": "/Canvas/Players/View", "contentPanel": "/Canvas/Players/View/Content",
//                    "targets": ["/Canvas/Players/View/Content/Player00", ...]}
//   "SearchFact":   {"playerName": [...player entries...], "scrollRect": ..., "contentPanel": ..., "targets": [...]}
//   "SearchFood":   {"foodCard": [...], "playerCard": [...], "scrollRect": ..., "contentPanel": ..., "targets": [...]}
//   "TransformSearchPanel": {"searchPanel": "/Canvas/Players/Home/SearchBar", "lastPosition": "/Canvas/Players/Home",
//                            "upPanel": "/Canvas/Header", "x": 0, "y": -40}
// with the search field's onValueChanged bound to searchPlayer (searchFact,
// searchFood) and the scroll view's onValueChanged to changePosition.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {
class RectTransform;
class ScrollView;
}  // namespace engine

namespace collection {

// Lower-cases ASCII and the Latin letters of European names (À to Þ, Ā to
// ž, Ÿ), so "BRÉHAUT" finds "Bréhaut"; other text is kept as it is.
std::string lowerCase(std::string_view text);

// The part the three searches share.
class AlbumSearch : public engine::Component {
 public:
  engine::Ref<engine::ScrollView> scrollRect;
  engine::Ref<engine::RectTransform> contentPanel;
  // For each entry, the rectangle to bring into view.
  std::vector<engine::Ref<engine::RectTransform>> targets;

  template <class T>
  static void describe(engine::Describe<T>& d) {
    d.field("scrollRect", &AlbumSearch::scrollRect)
        .field("contentPanel", &AlbumSearch::contentPanel)
        .field("targets", &AlbumSearch::targets);
  }

 protected:
  struct Variant {
    int passes;  // moves towards the match
    float offsetFactor;
    std::size_t entryCount;
    // Whether entry j matches the lower-cased query; problems with the
    // entry's data are added to `problems` (and the entry does not match).
    std::function<bool(std::size_t j, const std::string& query, std::vector<std::string>& problems)> matches;
  };
  void search(const std::string& name, const Variant& variant);
};

// The player list: the texts are the entries' card keys (CardCheak).
class SearchPlayer : public AlbumSearch {
 public:
  std::vector<engine::Ref<engine::SceneObject>> playerCard;

  void searchPlayer(std::string name);
  static void describe(engine::Describe<SearchPlayer>& d);
};

// The fact list: entry j of playerName (a player entry with a CardCheak)
// names the player of fact j.
class SearchFact : public AlbumSearch {
 public:
  std::vector<engine::Ref<engine::SceneObject>> playerName;

  void searchFact(std::string name);
  static void describe(engine::Describe<SearchFact>& d);
};

// The recipe list: a recipe matches by its dish name (the FoodOpen of
// foodCard j) or its player's name (the CardCheak of playerCard j).
class SearchFood : public AlbumSearch {
 public:
  std::vector<engine::Ref<engine::SceneObject>> foodCard;
  std::vector<engine::Ref<engine::SceneObject>> playerCard;

  void searchFood(std::string name);
  static void describe(engine::Describe<SearchFood>& d);
};

// Docks the search bar in the header while the list is scrolled down, and
// puts it back at (x, y) in its home parent when the list is at the top.
// Docking keeps the bar's place on screen; a bar the list has already
// carried off the screen (a search moves the list in one step) comes to
// rest inside the header, at its nearest edge.
class TransformSearchPanel : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> searchPanel;
  engine::Ref<engine::SceneObject> lastPosition;  // the home parent
  engine::Ref<engine::SceneObject> upPanel;       // the header
  float x = 0;
  float y = 0;

  // Above this vertical normalised position the list counts as at the top.
  static constexpr float kAtTop = 0.97f;

  // `move` is the scroll view's normalised position (1 = top).
  void changePosition(engine::Vec2 move);
  void discharge();

  static void describe(engine::Describe<TransformSearchPanel>& d);

 private:
  static bool onCanvas(const engine::SceneObject& bar);
  static void keepInside(engine::SceneObject& bar, engine::SceneObject& header);
};

}  // namespace collection
