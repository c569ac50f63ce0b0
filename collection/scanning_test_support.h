#pragma once
// Shared by the scanning tests: a world on a virtual clock, a progress store
// and an analytics client in a fresh folder (both set as the current ones),
// a camera cache of its own, and builders for card targets, the card popup
// and the milestone notice.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/client.h"
#include "collection/card_records.h"
#include "collection/extension_image_target.h"
#include "collection/save_card.h"
#include "collection/scanning_types.h"
#include "engine/base/test_files.h"
#include "engine/base/log.h"
#include "engine/core/headless_driver.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/render/texture.h"
#include "engine/store/progress_store.h"
#include "engine/text/label.h"
#include "engine/text/text_types.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "shell/shell_types.h"

namespace collection::scan_test {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
using engine::test::TempDir;

// Reads fields as a scene file gives them (private fields included).
inline void setFields(engine::Component& c, const engine::Json& fields) {
  engine::NoReferences none;
  const engine::TypeInfo* type = c.type();
  if (!type) throw std::logic_error(c.typeName() + " is not registered");
  engine::readFields(*type, type->self(c), fields, none);
}

// The card popup as the scanning scene has it.
struct Popup {
  engine::SceneObject* panel = nullptr;
  engine::Image* picture = nullptr;
  engine::Image* frame = nullptr;
  engine::Label* name = nullptr;
};

// Card pictures told apart by their paths.
inline std::shared_ptr<DataCardOpen> cardPictures(int count) {
  auto data = std::make_shared<DataCardOpen>();
  for (int i = 0; i < count; ++i) {
    engine::AssetRef<engine::Sprite> r;
    r.asset = std::make_shared<engine::Sprite>(engine::Texture::filled(2, 3, {}));
    r.path = "Cards/Pictures/card_" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    data->cardOpen.push_back(r);
  }
  return data;
}

class ScanningTest : public ::testing::Test {
 protected:
  ScanningTest() : driver(world, 0.01) {
    ::setenv("XDG_CACHE_HOME", (data.path() / "cache").c_str(), 1);
    engine::registerUiTypes();
    engine::registerImageType();
    engine::registerTextTypes();
    registerShellTypes();
    registerScanningTypes();
    engine::clearLoggedLines();
    engine::setLogEcho(false);
    store = engine::ProgressStore::open(data.path());
    engine::ProgressStore::setCurrent(store.get());
    client = std::make_unique<analytics::Client>(data.path());
    analytics::Client::setCurrent(client.get());
    vibrationsBefore = engine::platform::vibrationCount();
  }
  ~ScanningTest() override {
    analytics::Client::setCurrent(nullptr);
    client.reset();
    engine::ProgressStore::setCurrent(nullptr);
    engine::setLogEcho(true);
  }

  int vibrations() const { return engine::platform::vibrationCount() - vibrationsBefore; }
  std::vector<std::string> events() const { return client->loggedThisRun(); }
  bool logged(const std::string& part) const {
    auto lines = engine::loggedLines();
    return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.find(part) != std::string::npos; });
  }

  // An object whose component of type T gets `fields` before it comes
  // alive, as a loaded scene's would.
  template <class T>
  T& make(const std::string& name, const engine::Json& fields = engine::Json::object(), engine::SceneObject* parent = nullptr) {
    auto& o = engine::SceneObject::create(name, parent);
    o.setActive(false);
    T* c = o.addComponent<T>();
    setFields(*c, fields);
    o.setActive(true);
    return *c;
  }

  Popup makePopup() {
    Popup p;
    p.panel = &engine::SceneObject::create("Popup");
    p.frame = engine::SceneObject::create("Card", p.panel).addComponent<engine::Image>();
    p.picture = engine::SceneObject::create("Picture", &p.frame->object()).addComponent<engine::Image>();
    p.name = engine::SceneObject::create("Name", &p.frame->object()).addComponent<engine::Label>();
    p.panel->setActive(false);
    return p;
  }

  // A card's SaveCard on `holder`, wired to `popup` as the scene wires it.
  Brindle::Analytics::SaveCard& addSaveCard(engine::SceneObject& holder, const Popup& popup, const std::string& name, int id) {
    auto* s = holder.addComponent<Brindle::Analytics::SaveCard>();
    s->popup = popup.panel;
    s->player = popup.picture;
    s->card = popup.frame;
    s->playerName = popup.name;
    s->dataCardOpen.asset = pictures;
    s->dataCardOpen.path = "Cards/DataCardOpen";
    s->name = name;
    s->id = id;
    s->command = {0.55f, 0.78f, 0.92f, 1};
    s->analyticEvent = "Scan_Card_" + std::to_string(id);
    return *s;
  }

  // A card target with one content child, its found event bound to the
  // SaveCard on the same object by name, as the scene file binds it.
  ExtensionImageTarget& makeCard(const std::string& targetName, const Popup& popup, const std::string& name, int id) {
    auto& t = make<ExtensionImageTarget>("Card_" + targetName, {{"targetName", targetName}});
    engine::SceneObject::create("Content", &t.object());
    addSaveCard(t.object(), popup, name, id);
    t.OnFoundTarget.bound().push_back({&t.object(), "SaveCard", "save", nullptr});
    return t;
  }

  TempDir data;
  engine::World world;
  engine::HeadlessDriver driver;
  std::unique_ptr<engine::ProgressStore> store;
  std::unique_ptr<analytics::Client> client;
  std::shared_ptr<DataCardOpen> pictures = cardPictures(35);
  int vibrationsBefore = 0;
};

}  // namespace collection::scan_test
