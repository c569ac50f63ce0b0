// Writes the scanning scene: the camera picture, one target per card (its
// content: a glowing frame and a banner with the player's portrait and
// name), the card popup, the back button, the no-camera message, the
// loading screen and the start-up. Each card's name, portrait and colour
// come from its record, so the scene and the album use the same key.
// Usage: make_scanning_scene ASSETS_DIR OUT.json

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "tools/support/scene_json.h"

namespace {

using namespace scene;

constexpr int kCards = 35;

Json button(const std::string& name, Json rt, const std::string& caption, Json onClick, Json extra = Json::array()) {
  Json comps = Json::array({std::move(rt), image({{"sprite", "Scanning/button"}, {"color", "#2E9E56"}}),
                            {{"type", "Button"}, {"onClick", std::move(onClick)}}});
  for (auto& c : extra) comps.push_back(c);
  return object(name, comps, Json::array({object("Caption", {stretch(), label(caption, 52, "#FFFFFF", {{"bold", true}})})}));
}

// Content in thousandths of the card's width: the target's pose scale is
// the card's width, so 1000 units span the printed card.
Json cardTarget(int i, const Json& info) {
  const std::string id = twoDigits(i), path = "/Canvas/Cards/Card_" + id;
  const std::string name = info.at("playerName").get<std::string>();
  // Four strips along the card's sides, centred on its edge.
  auto side = [](const char* name, Json min, Json max, Json size, const char* picture) {
    return object(name, {rect({{"anchorMin", std::move(min)}, {"anchorMax", std::move(max)}, {"sizeDelta", std::move(size)}}),
                         image({{"sprite", picture}, {"raycastTarget", false}})});
  };
  Json glow = object("Glow", {stretch()},
                     Json::array({side("Top", {0, 1}, {1, 1}, {120, 120}, "Scanning/frame_edge_h"),
                                  side("Bottom", {0, 0}, {1, 0}, {120, 120}, "Scanning/frame_edge_h"),
                                  side("Left", {0, 0}, {0, 1}, {120, -120}, "Scanning/frame_edge_v"),
                                  side("Right", {1, 0}, {1, 1}, {120, -120}, "Scanning/frame_edge_v")}));
  Json portrait = object(
      "Portrait",
      {rect({{"anchorMin", {0, 0.5}}, {"anchorMax", {0, 0.5}}, {"pivot", {0, 0.5}}, {"sizeDelta", {250, 250}},
             {"anchoredPosition", {36, 0}}}),
       image({{"sprite", info.at("avatar")}, {"raycastTarget", false}})},
      // The mask takes the banner's colour, so the portrait's corners round into the banner.
      Json::array({object("Mask", {stretch(), image({{"sprite", "Scanning/portrait_mask"}, {"color", info.at("panelColor")},
                                                     {"raycastTarget", false}})})}));
  Json nameLabel = object("Name", {stretch({{"sizeDelta", {-340, -40}}, {"anchoredPosition", {150, 0}}}),
                                   label(name, 84, "#1E5C34", {{"bold", true}, {"autoSize", true}, {"minFontSize", 40}})});
  Json badge = object("Badge",
                      {rect({{"anchorMin", {0.5, 1}}, {"anchorMax", {0.5, 1}}, {"pivot", {0.5, 0}},
                             {"sizeDelta", {1000, 312}}, {"anchoredPosition", {0, 70}}}),
                       image({{"sprite", "Scanning/banner"}, {"color", info.at("panelColor")}, {"raycastTarget", false}})},
                      Json::array({portrait, nameLabel}));
  Json content = withState(object("Content", {rect({{"sizeDelta", {1000, 1384}}})}, Json::array({glow, badge})), false,
                           {0.001, 0.001, 1});
  Json target = object(
      "Card_" + id,
      {{{"type", "ExtensionImageTarget"},
        {"targetName", "card_" + id},
        {"size", 1},
        {"OnFoundTarget", Json::array({{{"target", path}, {"component", "SaveCard"}, {"method", "save"}}})},
        {"smoothingCoefficient", 0.3},
        {"disableStandartTracking", false}},
       {{"type", "SaveCard"},
        {"popup", "/Canvas/Popup"},
        {"player", "/Canvas/Popup/Card/Picture"},
        {"dataCardOpen", "Cards/DataCardOpen"},
        {"name", name},
        {"id", i},
        {"command", info.at("panelColor")},
        {"card", "/Canvas/Popup/Card"},
        {"playerName", "/Canvas/Popup/Card/Name"},
        {"analyticEvent", "Scan_Card_" + id}}},
      Json::array({content}));
  return target;
}

// The title sits below the back button and the close button above the
// hint, so neither runs over the labels still shown under the popup.
Json popup() {
  Json card = object(
      "Card", {rect({{"sizeDelta", {740, 1120}}, {"anchoredPosition", {0, 60}}}), image({{"sprite", "Scanning/panel"}})},
      Json::array({object("Picture", {rect({{"sizeDelta", {668, 924}}, {"anchoredPosition", {0, 64}}}),
                                      image({{"preserveAspect", true}, {"raycastTarget", false}})}),
                   object("Name", {rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}},
                                         {"sizeDelta", {-60, 130}}, {"anchoredPosition", {0, 18}}}),
                                   label("", 64, "#1E3A28", {{"bold", true}, {"autoSize", true}, {"minFontSize", 32}})})}));
  Json title = object("Title", {rect({{"sizeDelta", {1000, 110}}, {"anchoredPosition", {0, 700}}}),
                                label("Carte scannée !", 72, "#FFFFFF", {{"bold", true}})});
  Json close = button("Close", rect({{"sizeDelta", {480, 140}}, {"anchoredPosition", {0, -600}}}), "Super !",
                      Json::array({{{"target", "/Canvas/Popup/Close"}, {"component", "SetActivation"}, {"method", "SetParam"}}}),
                      Json::array({{{"type", "SetActivation"}, {"Activ", Json::array()}, {"Deactiv", {"/Canvas/Popup"}}}}));
  return withState(object("Popup", {stretch(), image({{"color", "#000000B8"}})}, Json::array({title, card, close})), false);
}

Json scanningScene(const std::string& assets) {
  Json cards = Json::array();
  for (int i = 0; i < kCards; ++i) cards.push_back(cardTarget(i, readJson(assets + "/Cards/DataInfo_" + twoDigits(i) + ".json")));

  Json canvasChildren = Json::array();
  canvasChildren.push_back(object("CameraPicture", {stretch(), image({{"color", "#0A1210"}, {"raycastTarget", false}}),
                                                    {{"type", "CameraBackdrop"},
                                                     {"session", "/ARCamera"},
                                                     {"content", "/Canvas/Cards"},
                                                     {"message", "/Canvas/CameraMessage/Text"},
                                                     {"messagePanel", "/Canvas/CameraMessage"},
                                                     {"advice", "/Canvas/CameraMessage/Advice"},
                                                     {"hint", "/Canvas/Hint"}}}));
  // No RectTransform: the targets are placed by their poses, in the
  // session's view units (the backdrop scales this object to match). The
  // poses are flat pictures of the cards; the perspective view draws the
  // content as the camera sees it, its eye placed by the backdrop from the
  // camera each frame.
  canvasChildren.push_back(object("Cards", Json::array({{{"type", "PerspectiveView"}}}), cards));
  canvasChildren.push_back(object(
      "Hint",
      {rect({{"anchorMin", {0.5, 0}}, {"anchorMax", {0.5, 0}}, {"pivot", {0.5, 0}}, {"sizeDelta", {960, 150}},
             {"anchoredPosition", {0, 70}}}),
       image({{"sprite", "Scanning/button"}, {"color", "#0000008C"}, {"raycastTarget", false}})},
      Json::array({object("Text", {stretch({{"sizeDelta", {-60, 0}}}), label("Montre une carte à la caméra", 48, "#FFFFFF")})})));
  // The status for the child; under it, while no camera works, a line for
  // the grown-up who can fix it.
  Json message = withState(
      object("CameraMessage",
             {rect({{"sizeDelta", {960, 460}}, {"anchoredPosition", {0, 120}}}),
              image({{"sprite", "Scanning/button"}, {"color", "#000000C8"}, {"raycastTarget", false}})},
             Json::array({object("Text", {rect({{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}},
                                                 {"sizeDelta", {-100, 150}}, {"anchoredPosition", {0, -50}}}),
                                           label("", 60, "#FFFFFF", {{"bold", true}})}),
                          withState(object("Advice", {rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}},
                                                             {"sizeDelta", {-120, 220}}, {"anchoredPosition", {0, 50}}}),
                                                       label("Pour les parents : branchez une webcam, ou lancez tavi avec "
                                                             "--camera N (ou une vidéo, un dossier d'images).",
                                                             40, "#E6F2EA")}),
                                    false)})),
      false);
  canvasChildren.push_back(message);
  canvasChildren.push_back(button("BackButton",
                                  rect({{"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}},
                                        {"sizeDelta", {320, 130}}, {"anchoredPosition", {40, -50}}}),
                                  "Retour",
                                  Json::array({{{"target", "/SceneFlow"}, {"component", "SceneChange"}, {"method", "Change"},
                                                {"arg", "MainMenu"}}})));
  canvasChildren.push_back(popup());
  canvasChildren.push_back(object(
      "Loader", {stretch(), image({{"color", "#123D26"}})},
      Json::array({object("Logo", {rect({{"sizeDelta", {460, 460}}, {"anchoredPosition", {0, 180}}}),
                                   image({{"sprite", "Splash/logo"}, {"preserveAspect", true}, {"raycastTarget", false}})}),
                   object("Text", {rect({{"sizeDelta", {900, 140}}, {"anchoredPosition", {0, -160}}}),
                                   label("Chargement des cartes…", 56, "#FFFFFF")})})));
  canvasChildren.push_back(object("BlackScreen", {stretch(), image({{"color", "#000000"}})}));

  Json objects = Json::array();
  objects.push_back(object("Canvas", {rect(), {{"type", "Canvas"}}}, canvasChildren));
  objects.push_back(object("ARCamera", {{{"type", "ImageTracker"}},
                                        {{"type", "ArSession"},
                                         {"enabled", false},
                                         {"fieldOfView", 60},
                                         {"poseSpace", "view"},
                                         {"viewHeight", 10}}}));
  objects.push_back(object("SceneFlow", {{{"type", "SceneChange"}}}));
  // Last: it looks for the card targets when it is created.
  objects.push_back(object("Startup", {{{"type", "SequentialLoad"}, {"BlackScreen", "/Canvas/BlackScreen"}, {"ARActiv", "/ARCamera"}}}));
  return {{"objects", objects}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_scanning_scene ASSETS_DIR OUT.json\n");
    return 2;
  }
  try {
    Json s = scanningScene(argv[1]);
    writeFile(argv[2], s);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_scanning_scene: %s\n", e.what());
    return 1;
  }
}
