/*
 * Builds in code the object trees that the avatar tests run on, with pictures and colours that
 * carry their option index so a check can read back what was drawn. A test that needs stored
 * choices writes them first, then calls displayed() or editor() for an inactive tree, and then
 * show() or open() to let its components read the store. Both trees use the same record for
 * pictures and shade() for colours. In the editor, the option components of all rows write into
 * one working selection. The structs hold plain pointers, which are good until the tree's root is
 * destroyed.
 */
#pragma once
// Shared by the avatar's tests: a canvas world with a fresh store (the
// album's test fixture), an avatar record of recognisable pictures, and
// builders for the displayed avatar and a small editor.

#include <memory>
#include <string>
#include <vector>

#include "avatar/avatar_data.h"
#include "avatar/avatar_editor.h"
#include "avatar/game_avatar.h"
#include "avatar/option_toggles.h"
#include "collection/canvas_test_support.h"
#include "engine/core/object.h"
#include "engine/text/input_field.h"
#include "engine/text/label.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"

namespace avatar::test {

// Option counts of the test rows: the defaults and one option more.
inline constexpr int kSkins = 4, kHairColours = 3, kHairStyles = 3, kShirts = 3, kBackgrounds = 4;

// Red carries the row and green the option, so one comparison checks both: shade(4, 2) is {0.4,
// 0.2, 0.5, 1}, while shade(1, 2) differs in red.
inline engine::Color shade(int row, int i) { return {row / 10.0f, i / 10.0f, 0.5f, 1}; }
// These match the row numbers in Editor::rows; skins, hair styles and shirts have no colour of
// their own and need no number.
inline constexpr int kHairColourRow = 1, kBackgroundRow = 4;

class AvatarTest : public collection::canvas_test::CanvasTest {
 protected:
  AvatarTest() {
    registerAvatarTypes();
    for (int i = 0; i < kSkins; ++i) record->skinColor.push_back(picture("Avatar/skin_" + std::to_string(i)));
    for (int i = 0; i < kShirts; ++i) record->shorColor.push_back(picture("Avatar/shirt_" + std::to_string(i)));
    // The handle refers to the same record object, so a test can still change the record, for
    // example shorten a row, before it builds a tree.
    data.asset = record;
    data.path = "Avatar/AvatarData";
  }

  static engine::AssetRef<engine::Sprite> picture(std::string path) {
    engine::AssetRef<engine::Sprite> r;
    auto sprite = std::make_shared<engine::Sprite>(engine::Texture::filled(2, 2, {}));
    sprite->setResourcePath(path);
    r.asset = sprite;
    // Moved from here because this is the last use; setResourcePath() above still needed the text.
    r.path = std::move(path);
    return r;
  }
  // The resource path of the sprite an image shows ("" when none).
  static std::string shown(const engine::Image& image) { return image.sprite ? image.sprite->resourcePath() : std::string(); }

  engine::Image& image(const std::string& name, engine::SceneObject* parent) {
    auto& o = object(name, parent);
    o.addComponent<engine::RectTransform>();
    return *o.addComponent<engine::Image>();
  }

  // The avatar as the app shows it, built inactive as a scene is; it draws
  // when show() switches it on.
  struct Displayed {
    engine::SceneObject* root = nullptr;
    engine::Image *back = nullptr, *skin = nullptr, *shirt = nullptr;
    std::vector<engine::Image*> hair;  // every style inactive, as the scene has them
    void show() const { root->setActive(true); }
  };
  Displayed displayed() {
    Displayed d;
    d.root = &object("Me");
    // Switched off before GameAvatar is added, because its onCreate draws at once from fields that
    // are filled further down.
    d.root->setActive(false);
    d.root->addComponent<engine::RectTransform>();
    d.back = d.root->addComponent<engine::Image>();
    // White is no shade() value, as those have blue at 0.5, so a background that was not painted
    // fails its check.
    d.back->color = {1, 1, 1, 1};
    d.skin = &image("Skin", d.root);
    d.shirt = &image("Shirt", d.root);
    auto* a = d.root->addComponent<GameAvatar>();
    a->avatar = data;
    a->skin = d.skin;
    a->shirt = d.shirt;
    a->backGround = d.back;
    for (int i = 0; i < kHairStyles; ++i) {
      d.hair.push_back(&image("Hair" + std::to_string(i), d.root));
      d.hair.back()->object().setActive(false);
      // Takes the address of the scene object, not of the vector's element, so later growth of
      // d.hair does not affect it.
      a->hair.emplace_back(&d.hair.back()->object());
    }
    // The position in the vector is the stored index: hair colour 2 is shade(1, 2).
    for (int i = 0; i < kHairColours; ++i) a->hairColor.push_back(shade(kHairColourRow, i));
    for (int i = 0; i < kBackgrounds; ++i) a->background.push_back(shade(kBackgroundRow, i));
    return d;
  }

  // A small editor: the preview, one row of exclusive option toggles per
  // choice with its marker, the name label and field, the working
  // selection. Built inactive; open() starts it.
  struct Editor {
    engine::SceneObject* root = nullptr;
    SaveAvatarParam* selection = nullptr;
    SetStart* start = nullptr;
    engine::Image *back = nullptr, *skin = nullptr, *shirt = nullptr;
    std::vector<engine::SceneObject*> hair;
    std::vector<engine::Image*> hairImages;
    // rows[r][i]: option i of row r (skin, hair colour, hair style, shirt, background).
    std::vector<std::vector<engine::Toggle*>> rows;
    // markers[r] belongs to rows[r]; a row has one marker, which moves between its options.
    std::vector<engine::RectTransform*> markers;
    engine::Label* name = nullptr;
    engine::InputField* nameField = nullptr;
  };
  Editor editor() {
    Editor e;
    e.root = &object("Editor");
    e.root->setActive(false);
    e.root->addComponent<engine::RectTransform>();
    // Added ahead of SetStart, as in a scene: switching on the stored options writes into this
    // selection, so it has to be loaded by then.
    e.selection = e.root->addComponent<SaveAvatarParam>();
    e.start = e.root->addComponent<SetStart>();
    e.back = &image("Preview", e.root);
    e.skin = &image("Skin", &e.back->object());
    e.shirt = &image("Shirt", &e.back->object());
    for (int i = 0; i < kHairStyles; ++i) {
      e.hairImages.push_back(&image("Hair" + std::to_string(i), &e.back->object()));
      e.hair.push_back(&e.hairImages.back()->object());
      e.hair.back()->setActive(false);
    }
    const char* rowNames[] = {"Skins", "HairColours", "HairStyles", "Shirts", "Backgrounds"};
    const int counts[] = {kSkins, kHairColours, kHairStyles, kShirts, kBackgrounds};
    // These three arrays run in parallel: r picks the row's name, its option count and the
    // SetStart field that receives its toggles.
    std::vector<engine::Ref<engine::Toggle>>* fields[] = {&e.start->skin, &e.start->hairColor, &e.start->hairType, &e.start->shorts,
                                                          &e.start->background};
    for (int r = 0; r < 5; ++r) {
      auto& row = object(rowNames[r], e.root);
      row.addComponent<engine::RectTransform>();
      auto* group = row.addComponent<engine::ToggleGroup>();
      auto& marker = object("Marker", &row);
      e.markers.push_back(marker.addComponent<engine::RectTransform>());
      // Away from every option, as a scene file sets it (not laid out yet).
      engine::NoReferences none;
      // Goes through the registered field, not through setAnchoredPosition() as the options below
      // do, so the marker still awaits its layout when the first pick moves it. That is the state
      // applyLayout() in moveMarker() is there for.
      engine::TypeRegistry::global().find<engine::RectTransform>()->field("anchoredPosition")->read(e.markers.back(), engine::Json::array({-500, 0}), none);
      e.rows.emplace_back();
      for (int i = 0; i < counts[r]; ++i) {
        auto& o = object("Option" + std::to_string(i), &row);
        auto* rt = o.addComponent<engine::RectTransform>();
        // Options stand at 0, 100, 200 and, in the rows of four, 300, so the marker's start at
        // -500 meets none of them.
        rt->setAnchoredPosition({100.0f * i, 0});
        o.addComponent<engine::Image>();
        auto* t = o.addComponent<engine::Toggle>();
        t->group = group;
        // Each case below sets what is particular to its row and leaves the component here as its
        // base type, so the common wiring after the switch is written once.
        OptionToggle* option = nullptr;
        switch (r) {
          case 0: {
            auto* c = o.addComponent<ToggleSkin>();
            c->data = data;
            // In this row allBack holds the skin image; the background row uses a field of the
            // same name for the background.
            c->allBack.emplace_back(e.skin);
            option = c;
            break;
          }
          case 1: {
            auto* c = o.addComponent<ToggleHairColor>();
            c->HairColor = shade(kHairColourRow, i);
            for (auto* h : e.hairImages) c->allHair.emplace_back(h);
            option = c;
            break;
          }
          case 2: {
            auto* c = o.addComponent<ToggleHair>();
            // Option i gets hair object i alone, while a colour option gets the images of all
            // styles.
            c->allHair.emplace_back(e.hair[static_cast<size_t>(i)]);
            // change() ignores a switch-off, so hiding the old style needs this second listener.
            // Without it, the old hair would stay visible beside the new.
            t->onValueChanged.addListener([c](bool on) { c->hairChange(on); });
            option = c;
            break;
          }
          case 3: {
            auto* c = o.addComponent<ToggleShirts>();
            c->data = data;
            c->allShits.emplace_back(e.shirt);
            option = c;
            break;
          }
          // Row 4, the backgrounds.
          default: {
            auto* c = o.addComponent<ToggleBackground>();
            c->backGround = shade(kBackgroundRow, i);
            c->allBack.emplace_back(e.back);
            option = c;
          }
        }
        option->toggle = rt;
        option->circle = e.markers.back();
        option->save = e.selection;
        // Has to equal the toggle's position in the row, because SetStart finds a toggle by
        // position and the selection notes this id.
        option->id = i;
        // Captures the pointer by value, since the local variable ends with this pass of the loop
        // while the listener lives on.
        t->onValueChanged.addListener([option](bool on) { option->change(on); });
        e.rows.back().push_back(t);
        // SetStart gets the same toggles in the same order as e.rows, so picked() reports the
        // indices that SetStart works with.
        fields[r]->emplace_back(t);
      }
    }
    auto& nameObject = object("Name", e.root);
    nameObject.addComponent<engine::RectTransform>();
    e.name = nameObject.addComponent<engine::Label>();
    auto& fieldObject = object("NameField", e.root);
    fieldObject.addComponent<engine::RectTransform>();
    fieldObject.addComponent<engine::Image>();
    e.nameField = fieldObject.addComponent<engine::InputField>();
    e.start->nameAcount = e.name;
    e.start->nameAcountRed = e.nameField;
    return e;
  }
  // Needs a frame, unlike show(): the editor's components do their work in onStart, while
  // GameAvatar draws in onCreate.
  void open(const Editor& e) {
    e.root->setActive(true);
    world.frame(0.02);
  }

  // The options switched on in each row of an editor.
  static std::vector<std::vector<int>> picked(const Editor& e) {
    std::vector<std::vector<int>> out;
    for (auto& row : e.rows) {
      // Added before the toggles are looked at, so a row with nothing on gives an empty list and
      // keeps its place. A row with options 0 and 2 both on would give {0, 2}, which makes a
      // broken group visible.
      out.emplace_back();
      for (size_t i = 0; i < row.size(); ++i)
        if (row[i]->isOn) out.back().push_back(static_cast<int>(i));
    }
    return out;
  }

  // Created before the constructor's body runs, which fills it and then hands it to data.
  std::shared_ptr<CreateDataAvatar> record = std::make_shared<CreateDataAvatar>();
  engine::AssetRef<CreateDataAvatar> data;
};

}  // namespace avatar::test
