/*
 * Builds the JSON objects for the avatar editor and for the avatar on the home panel.
 * avatarPanel() puts together the preview, the name field, tabs(), one optionRow() per kRowList
 * entry and the save button, while homeAvatar() reuses layers() and hairPaths(). Objects refer to
 * one another by absolute path text, so a name passed to scene::object must agree with the paths
 * composed elsewhere. The option index ties everything together: it picks the colour or picture,
 * names the toggle and is stored as the component's id.
 */
#include "tools/avatar/avatar_panel.h"

#include <string>
#include <vector>

#include "tools/avatar/avatar_palette.h"

namespace avatar_scene {

namespace {

using scene::Json;
using namespace avatar_palette;

// These paths hold only while the caller hangs the returned object directly under /Canvas. kPanel
// must stay above kPreview and kRows, since strings at namespace scope are built in the order of
// their definition.
const std::string kPanel = "/Canvas/AvatarPanel";
const std::string kPreview = kPanel + "/Preview";
const std::string kRows = kPanel + "/Rows";
// homeAvatar() returns the object itself, so it has to be placed under /Canvas/Player for this
// path to lead to it.
const std::string kHome = "/Canvas/Player/HomeAvatar";
const std::string kRecord = "Avatar/AvatarData";
const std::string kGreen = "#1E5C34", kInk = "#2B2B2B", kButton = "#2E9E56", kTabOn = "#3C5EA8", kTabOff = "#9A9A9A";
// Used as the index bound for kHairColours and kBackgrounds, so it must not exceed their six
// entries. Hair objects are counted by kHairStyles.size() instead, and the two must stay equal for
// each hair option to have its object.
constexpr int kOptions = 6;
constexpr double kCell = 150, kGap = 20;

// A rectangle hung `top` units below the parent's top edge, centred at x.
Json below(double width, double height, double top, double x = 0) {
  // The pivot sits on the top edge, so `top` is where the object begins: a title at 30 with height
  // 90 ends at 120, and the preview can start at 130.
  return scene::rect({{"anchorMin", {0.5, 1}}, {"anchorMax", {0.5, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {width, height}},
                      {"anchoredPosition", {x, -top}}});
}
Json centredAt(double x, double y, double size) { return scene::rect({{"sizeDelta", {size, size}}, {"anchoredPosition", {x, y}}}); }
// Pictures are decoration: with raycastTarget off they don't take the clicks meant for the toggle
// that contains them.
Json picture(const std::string& sprite, Json extra = Json::object()) {
  return scene::image(scene::merged({{"sprite", sprite}, {"raycastTarget", false}}, extra));
}
// One listener entry. The three parts are plain text, so the compiler won't notice a renamed
// object, component or method.
Json call(const std::string& target, const std::string& component, const std::string& method) {
  return {{"target", target}, {"component", component}, {"method", method}};
}
// No zero padding, so option 3 gives "Option3" and "Hair3", and the sprite "Avatar/hair_3".
std::string n(size_t i) { return std::to_string(i); }

// The layers of an avatar inside `root`'s rectangle: skin, shirt, then one
// hair object per style, every style inactive until the code picks one.
Json layers(const std::string& skin, const std::string& shirt, Json hairColour) {
  Json children = Json::array({scene::object("Skin", {scene::stretch(), picture(skin)}), scene::object("Shirt", {scene::stretch(), picture(shirt)})});
  // The names Hair0 to Hair5 made here are the ones hairPaths() and the ToggleHair branch of
  // optionComponent() spell out; change them together.
  for (size_t i = 0; i < kHairStyles.size(); ++i)
    children.push_back(scene::withState(scene::object("Hair" + n(i), {scene::stretch(), picture("Avatar/hair_" + n(i), {{"color", hairColour}})}), false));
  return children;
}

// Keeps the palette's order, so the position in the list equals the option id that
// optionComponent() writes.
Json colours(const auto& palette) {
  Json out = Json::array();
  for (auto c : palette) out.push_back(hexText(c));
  return out;
}
Json hairPaths(const std::string& root) {
  Json out = Json::array();
  for (size_t i = 0; i < kHairStyles.size(); ++i) out.push_back(root + "/Hair" + n(i));
  return out;
}

// ---------------------------------------------------------------- the rows

struct Row {
  // Also a path segment under Rows, so renaming a row moves its options' paths too.
  const char* name;     // the row object, also its tab's name ("Skin" -> "SkinTab")
  const char* caption;  // the tab's title
  // Also the value optionIcon() and optionComponent() branch on; a new type needs a case in both.
  const char* type;     // its option component
  // Becomes a JSON key as it stands, so the spelling must match the component: the shirts are
  // listed under "shorts".
  const char* field;    // the SetStart field listing its toggles
};
// The order sets the tabs from left to right, and entry 0 is the one that starts selected, with
// its row visible.
const Row kRowList[] = {{"Skin", "Peau", "ToggleSkin", "skin"},
                        {"HairColor", "Couleur", "ToggleHairColor", "hairColor"},
                        {"Hair", "Coiffure", "ToggleHair", "hairType"},
                        {"Shirt", "Maillot", "ToggleShirts", "shorts"},
                        {"Background", "Fond", "ToggleBackground", "background"}};

// What the option shows on itself: a close-up of an avatar for the
// pictures (the face, the hair, the shirt), a disc for the colours. The
// close-ups are cut to the option's box.
Json optionIcon(const std::string& type, size_t i) {
  // One fixed colour for all the hair pictures, so that these options differ by shape alone.
  const std::string neutralHair = hexText(kHairColours[1]);
  Json icon;
  // The colour discs return early without a mask, because 96 and 110 units already fit in the
  // 150-unit cell.
  if (type == "ToggleHairColor") return scene::object("Icon", {centredAt(0, 0, 96), picture("Avatar/disc", {{"color", hexText(kHairColours[i])}})});
  if (type == "ToggleBackground") return scene::object("Icon", {centredAt(0, 0, 110), picture("Avatar/disc", {{"color", hexText(kBackgrounds[i])}})});
  // The picture is larger than its box and shifted to choose what shows. At size 250 and 30 down,
  // a 136-unit box shows the picture's own heights from -38 to 98 around its centre, which is the
  // part slightly above the middle. The shirt is shifted 50 up instead, which brings the lower
  // part into view.
  if (type == "ToggleSkin") icon = scene::object("Icon", {centredAt(0, -30, 250), picture("Avatar/skin_" + n(i))});
  else if (type == "ToggleHair")
    icon = scene::object("Icon", {centredAt(0, -22, 210), picture("Avatar/skin_2")},
                         Json::array({scene::object("Hair", {scene::stretch(), picture("Avatar/hair_" + n(i), {{"color", neutralHair}})})}));
  else
    icon = scene::object("Icon", {centredAt(0, 50, 230), picture("Avatar/skin_2")},
                         Json::array({scene::object("Shirt", {scene::stretch(), picture("Avatar/shirt_" + n(i))})}));
  // The stretched box loses 14 units in each direction, so a 150-unit cell leaves 136, and
  // RectMask cuts the oversized picture to that.
  return scene::object("View", {scene::stretch({{"sizeDelta", {-14, -14}}}), {{"type", "RectMask"}}}, Json::array({icon}));
}

// Describes the component that applies option i. The keys differ by type, so exactly one of the
// branches below adds to the common part, and "save" points to the panel because SaveAvatarParam
// sits there.
Json optionComponent(const Row& row, size_t i) {
  const std::string type = row.type, path = kRows + "/" + row.name + "/Option" + n(i);
  Json c = {{"type", type}, {"toggle", path}, {"circle", kRows + "/" + row.name + "/Marker"}};
  if (type == "ToggleSkin") c.update({{"data", kRecord}, {"id", i}, {"allBack", {kPreview + "/Skin"}}, {"save", kPanel}});
  // Lists all the hair objects, since whichever style is active has to take the new colour.
  if (type == "ToggleHairColor") c.update({{"HairColor", hexText(kHairColours[i])}, {"allHair", hairPaths(kPreview)}, {"save", kPanel}, {"id", i}});
  // Names only this option's own hair object, unlike the colour options above.
  if (type == "ToggleHair") c.update({{"allHair", {kPreview + "/Hair" + n(i)}}, {"save", kPanel}, {"id", i}});
  if (type == "ToggleShirts") c.update({{"data", kRecord}, {"id", i}, {"allShits", {kPreview + "/Shirt"}}, {"save", kPanel}});
  // The target is the preview object itself, as its own picture is the background disc.
  if (type == "ToggleBackground") c.update({{"backGround", hexText(kBackgrounds[i])}, {"allBack", {kPreview}}, {"save", kPanel}, {"id", i}});
  return c;
}

// Centres the six cells on x = 0 with a pitch of 170: option 0 lands at -425 and option 5 at 425.
// With half a cell added, the row reaches from -500 to 500, exactly the 1000 units given to Rows.
double cellX(size_t i) { return (static_cast<double>(i) - (kOptions - 1) / 2.0) * (kCell + kGap); }

// One row of exclusive option toggles, every one off: the editor switches
// the stored one on, which moves the marker and previews it.
Json optionRow(const Row& row, bool shown) {
  const std::string rowPath = kRows + "/" + row.name;
  Json children = Json::array();
  for (size_t i = 0; i < kOptions; ++i) {
    const std::string path = rowPath + "/Option" + n(i);
    Json onChange = Json::array({call(path, row.type, "change")});
    // The comparison goes through std::string because row.type is a char pointer, and == on two
    // pointers would compare addresses. Hair options call a second method after "change".
    if (std::string(row.type) == "ToggleHair") onChange.push_back(call(path, row.type, "hairChange"));
    children.push_back(scene::object("Option" + n(i),
                                     {centredAt(cellX(i), 0, kCell), scene::image({{"sprite", "Album/box"}, {"color", "#FFFFFF"}}),
                                      {{"type", "Toggle"}, {"isOn", false}, {"group", rowPath}, {"onValueChanged", onChange}},
                                      optionComponent(row, i)},
                                     Json::array({optionIcon(row.type, i)})));
  }
  // The marker waits on the row's default until the editor moves it.
  children.push_back(scene::object("Marker", {centredAt(cellX(0), 0, kCell), picture("Avatar/ring", {{"color", kButton}})}));
  // The ToggleGroup must sit on this object, because the options name rowPath as their group. The
  // ObjectSwitch is what the matching tab calls to show or hide the row.
  Json o = scene::object(row.name, {scene::stretch(), {{"type", "ToggleGroup"}, {"allowSwitchOff", false}}, {{"type", "ObjectSwitch"}}}, children);
  return shown ? o : scene::withState(o, false);
}

Json tabs() {
  Json children = Json::array();
  const double width = 196;
  for (size_t t = 0; t < std::size(kRowList); ++t) {
    const Row& row = kRowList[t];
    const std::string tab = kPanel + "/Tabs/" + row.name + "Tab";
    // Collects the captions of the other four tabs. Comparing addresses works because both
    // references point into kRowList.
    Json others = Json::array();
    for (const Row& o : kRowList)
      if (&o != &row) others.push_back(kPanel + "/Tabs/" + o.name + "Tab/Caption");
    // Index 2 is the middle of five tabs, so their centres run from -402 to 402 in steps of 201
    // and the outer edges meet the 1000-unit bar. Each change calls two listeners, the tab's own
    // component for the captions and the row's ObjectSwitch. A sixth row would need a new centre
    // and width.
    children.push_back(scene::object(
        std::string(row.name) + "Tab",
        {scene::rect({{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"sizeDelta", {width, 100}},
                      {"anchoredPosition", {(static_cast<double>(t) - 2) * (width + 5), 0}}}),
         scene::image({{"color", "#FFFFFF"}}),
         {{"type", "Toggle"},
          {"isOn", t == 0},
          {"graphic", tab + "/Underline"},
          {"group", kPanel + "/Tabs"},
          {"onValueChanged", {call(tab, "ToggleAvatarMenu", "change"), call(kRows + "/" + row.name, "ObjectSwitch", "SetActive")}}},
         {{"type", "ToggleAvatarMenu"}, {"maintext", tab + "/Caption"}, {"athertext", others}}},
        Json::array({scene::object("Caption", {scene::stretch(), scene::label(row.caption, 38, t == 0 ? kTabOn : kTabOff, {{"bold", true}})}),
                     scene::object("Underline", {scene::rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}}, {"sizeDelta", {-30, 8}}}),
                                                 scene::image({{"color", kTabOn}, {"raycastTarget", false}})})})));
  }
  return scene::object("Tabs", {below(1000, 100, 990), {{"type", "ToggleGroup"}, {"allowSwitchOff", false}}}, children);
}

// Gives SetStart the toggles of each row in option order, so a position in the list is also the
// option's id.
Json toggleLists() {
  Json c = {{"type", "SetStart"}};
  for (const Row& row : kRowList) {
    Json list = Json::array();
    for (size_t i = 0; i < kOptions; ++i) list.push_back(kRows + "/" + row.name + "/Option" + n(i));
    c[row.field] = list;
  }
  c["nameAcount"] = kPanel + "/Name";
  c["nameAcountRed"] = kPanel + "/NameField";
  return c;
}

}  // namespace

// Returns the panel inactive. The vertical offsets below are worked out by hand, so making one
// block taller means moving the ones after it: the preview ends at 730, the name at 830, the field
// at 945, the tabs at 1090 and the rows at 1290.
Json avatarPanel() {
  Json children = Json::array();
  children.push_back(scene::object("Title", {below(1000, 90, 30), scene::label("Mon avatar", 60, kGreen, {{"bold", true}})}));
  // Until the editor previews the stored choices, the preview shows the defaults.
  children.push_back(scene::object("Preview", {below(600, 600, 130), picture("Avatar/disc", {{"color", hexText(kBackgrounds[0])}})},
                                   layers("Avatar/skin_2", "Avatar/shirt_1", hexText(kHairColours[0]))));
  // Rich text is off, so a name containing markup appears as typed, and a long one shrinks down to
  // size 28 rather than wrapping.
  children.push_back(scene::object("Name", {below(900, 80, 750), scene::label("Pseudo", 56, kInk, {{"bold", true}, {"richText", false}, {"wordWrap", false}, {"autoSize", true}, {"minFontSize", 28}})}));
  // The field finds its text and hint by path, so the two children must keep the names Text and
  // Hint. The end of an edit calls SetName on the panel's SetStart.
  children.push_back(scene::object(
      "NameField",
      {below(700, 100, 845), scene::image({{"sprite", "Album/box"}, {"color", "#EEF2EC"}}),
       {{"type", "InputField"}, {"text", ""}, {"textLabel", kPanel + "/NameField/Text"}, {"placeholder", kPanel + "/NameField/Hint"},
        {"characterLimit", 16}, {"onEndEdit", {call(kPanel, "SetStart", "SetName")}}}},
      Json::array({scene::object("Text", {scene::stretch({{"sizeDelta", {-40, 0}}}), scene::label("", 44, kInk, {{"richText", false}, {"wordWrap", false}})}),
                   scene::object("Hint", {scene::stretch({{"sizeDelta", {-40, 0}}}), scene::label("Écris ton pseudo", 44, kTabOff, {{"wordWrap", false}})})})));
  children.push_back(tabs());
  Json rows = Json::array();
  // Only row 0 starts visible, in step with tabs(), which switches on tab 0.
  for (size_t r = 0; r < std::size(kRowList); ++r) rows.push_back(optionRow(kRowList[r], r == 0));
  children.push_back(scene::object("Rows", {below(1000, 180, 1110)}, rows));
  children.push_back(scene::object("SaveButton", {below(600, 140, 1370), scene::image({{"sprite", "Scanning/button"}, {"color", kButton}}),
                                                  {{"type", "Button"}, {"onClick", {call(kPanel, "SaveAvatarParam", "save")}}}},
                                   Json::array({scene::object("Caption", {scene::stretch(), scene::label("Enregistrer", 52, "#FFFFFF", {{"bold", true}})})})));
  // The working selection first: it loads the stored choices before the
  // editor switches the rows on, whose handlers then note theirs.
  return scene::withState(
      scene::object("AvatarPanel",
                    {scene::rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, -200}}, {"anchoredPosition", {0, 100}}}),
                     {{"type", "ObjectSwitch"}}, {{"type", "SaveAvatarParam"}}, toggleLists()},
                    children),
      false);
}

// The root carries the disc picture, so "backGround" points to the object itself. Hair starts
// white and inactive from layers(), and the component receives all the hair paths and both colour
// lists, each in option order, to apply a stored choice by index.
Json homeAvatar() {
  return scene::object("HomeAvatar",
                       {scene::rect({{"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}}, {"sizeDelta", {220, 220}}, {"anchoredPosition", {40, -40}}}),
                        picture("Avatar/disc"),
                        {{"type", "GameAvatar"},
                         {"avatar", kRecord},
                         {"skin", kHome + "/Skin"},
                         {"shirt", kHome + "/Shirt"},
                         {"backGround", kHome},
                         {"hair", hairPaths(kHome)},
                         {"hairColor", colours(kHairColours)},
                         {"background", colours(kBackgrounds)}}},
                       layers("Avatar/skin_2", "Avatar/shirt_1", "#FFFFFF"));
}

}  // namespace avatar_scene
