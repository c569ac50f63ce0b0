#include "collection/album_search.h"

#include "collection/album_entries.h"
#include "collection/card_pages.h"
#include "collection/scene_checks.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"

namespace collection {

// ---------------------------------------------------------------- lower case

namespace {

char32_t lowerLetter(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À..Þ, not ×
  if (c == 0x178) return 0xFF;                               // Ÿ
  // Latin Extended-A pairs capital and small letters side by side; the
  // dotted and dotless i (U+0130, U+0131) have no such partner.
  const bool evenCapital = (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if ((evenCapital && c % 2 == 0) || (oddCapital && c % 2 == 1)) return c + 1;
  return c;
}

}  // namespace

std::string lowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      out += static_cast<char>(lowerLetter(b0));
      ++i;
      continue;
    }
    // Every letter changed here is two bytes long in UTF-8 and stays so.
    const bool twoBytes = (b0 & 0xE0) == 0xC0 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
    if (!twoBytes) {
      out += text[i];
      ++i;
      continue;
    }
    const char32_t c = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
    const char32_t lower = lowerLetter(c);
    out += static_cast<char>(0xC0 | (lower >> 6));
    out += static_cast<char>(0x80 | (lower & 0x3F));
    i += 2;
  }
  return out;
}

// ---------------------------------------------------------------- AlbumSearch

void AlbumSearch::search(const std::string& name, const Variant& variant) {
  engine::ScrollView& view = need(*this, scrollRect, "scrollRect");
  if (name.empty()) {
    view.setVerticalNormalizedPosition(1);
    return;
  }
  engine::RectTransform& content = need(*this, contentPanel, "contentPanel");

  // Of the matching entries the last one in list order is brought into
  // view. Moving the content to each match in turn, sweep after sweep,
  // would leave it between them, showing none when they are far apart.
  const std::string query = lowerCase(name);
  std::vector<std::string> problems;
  engine::RectTransform* stop = nullptr;
  for (size_t j = 0; j < variant.entryCount; ++j) {
    if (!variant.matches(j, query, problems)) continue;
    engine::RectTransform* target = j < targets.size() ? targets[j].get() : nullptr;
    if (target)
      stop = target;
    else
      problems.push_back(j < targets.size() ? "target " + std::to_string(j) + " is not set or was destroyed"
                                            : "entry " + std::to_string(j) + " matches but \"targets\" has only " +
                                                  std::to_string(targets.size()) + " entries");
  }
  for (auto& p : problems) engine::logError("{}: {}", who(*this), p);
  if (!stop) return;

  // Each move shifts the world positions the next one is computed from;
  // the repeated moves settle the target near its place in the view.
  for (int pass = 0; pass < variant.passes; ++pass) {
    engine::UiSystem::layoutNow(engine::World::current());
    const engine::Mat4 toView = view.object().worldToLocal();
    const float contentHeight = content.object().position().y;
    const float t = stop->object().position().y;
    const engine::Vec2 a = engine::Vec2(toView * engine::Vec4(0, contentHeight, 0, 1));
    const engine::Vec2 b = engine::Vec2(toView * engine::Vec4(0, t + t * variant.offsetFactor, 0, 1));
    content.setAnchoredPosition(a - b);
  }
}

namespace {

// The card key of a player entry, or nothing (with the reason in `problems`).
const CardCheak* playerEntry(const std::vector<engine::Ref<engine::SceneObject>>& entries, size_t j,
                             std::string_view field, std::vector<std::string>& problems) {
  engine::SceneObject* entry = j < entries.size() ? entries[j].get() : nullptr;
  if (!entry) {
    problems.push_back(j < entries.size() ? "entry " + std::to_string(j) + " of \"" + std::string(field) + "\" is not set or was destroyed"
                                          : "\"" + std::string(field) + "\" has no entry " + std::to_string(j));
    return nullptr;
  }
  const auto* c = entry->getComponent<CardCheak>();
  if (!c) problems.push_back(entry->path() + " (entry " + std::to_string(j) + " of \"" + std::string(field) + "\") has no CardCheak");
  return c;
}

bool contains(const std::string& text, const std::string& lowerQuery) { return lowerCase(text).find(lowerQuery) != std::string::npos; }

}  // namespace

// ---------------------------------------------------------------- SearchPlayer

void SearchPlayer::describe(engine::Describe<SearchPlayer>& d) {
  AlbumSearch::describe(d);
  d.field("playerCard", &SearchPlayer::playerCard).method("searchPlayer", &SearchPlayer::searchPlayer);
}

void SearchPlayer::searchPlayer(std::string name) {
  search(name, {5, 0.5f, playerCard.size(), [this](size_t j, const std::string& q, std::vector<std::string>& problems) {
                  const CardCheak* entry = playerEntry(playerCard, j, "playerCard", problems);
                  return entry && contains(entry->cardKey(), q);
                }});
}

// ---------------------------------------------------------------- SearchFact

void SearchFact::describe(engine::Describe<SearchFact>& d) {
  AlbumSearch::describe(d);
  d.field("playerName", &SearchFact::playerName).method("searchFact", &SearchFact::searchFact);
}

void SearchFact::searchFact(std::string name) {
  search(name, {3, 0.5f, playerName.size(), [this](size_t j, const std::string& q, std::vector<std::string>& problems) {
                  const CardCheak* entry = playerEntry(playerName, j, "playerName", problems);
                  return entry && contains(entry->cardKey(), q);
                }});
}

// ---------------------------------------------------------------- SearchFood

void SearchFood::describe(engine::Describe<SearchFood>& d) {
  AlbumSearch::describe(d);
  d.field("foodCard", &SearchFood::foodCard).field("playerCard", &SearchFood::playerCard).method("searchFood", &SearchFood::searchFood);
}

void SearchFood::searchFood(std::string name) {
  search(name, {5, 0.4f, foodCard.size(), [this](size_t j, const std::string& q, std::vector<std::string>& problems) {
                  bool found = false;
                  engine::SceneObject* recipe = foodCard[j].get();
                  const FoodOpen* page = recipe ? recipe->getComponent<FoodOpen>() : nullptr;
                  if (!recipe)
                    problems.push_back("entry " + std::to_string(j) + " of \"foodCard\" is not set or was destroyed");
                  else if (!page || !page->data)
                    problems.push_back(recipe->path() + " (entry " + std::to_string(j) + " of \"foodCard\") has no FoodOpen with a recipe record");
                  else
                    found = contains(page->data->foodName, q);
                  // The player's name is a second way to the same recipe.
                  const CardCheak* player = playerEntry(playerCard, j, "playerCard", problems);
                  return found || (player && contains(player->cardKey(), q));
                }});
}

// ---------------------------------------------------------------- TransformSearchPanel

void TransformSearchPanel::describe(engine::Describe<TransformSearchPanel>& d) {
  d.field("searchPanel", &TransformSearchPanel::searchPanel)
      .field("lastPosition", &TransformSearchPanel::lastPosition)
      .field("upPanel", &TransformSearchPanel::upPanel)
      .field("x", &TransformSearchPanel::x)
      .field("y", &TransformSearchPanel::y)
      .method("changePosition", &TransformSearchPanel::changePosition)
      .method("discharge", &TransformSearchPanel::discharge);
}

void TransformSearchPanel::changePosition(engine::Vec2 move) {
  if (move.y > kAtTop) {
    discharge();
    return;
  }
  engine::SceneObject& bar = need(*this, searchPanel, "searchPanel");
  engine::SceneObject& header = need(*this, upPanel, "upPanel");
  if (bar.parent() == &header) return;
  bar.setParent(&header, true);
  // A list moved in one step (a search jumping to an entry) may have
  // carried the bar off the screen: it then comes to rest inside the header.
  if (!onCanvas(bar)) keepInside(bar, header);
}

namespace {

// The rectangle of the canvas an object is drawn on: its outermost RectTransform's.
const engine::RectTransform* canvasOf(const engine::SceneObject& o) {
  const engine::RectTransform* outer = nullptr;
  for (const engine::SceneObject* p = &o; p; p = p->parent())
    if (auto* rt = p->getComponent<engine::RectTransform>()) outer = rt;
  return outer;
}

bool within(const engine::Rect& inner, const engine::Rect& outer) {
  const float slack = 0.5f;
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.max().x <= outer.max().x + slack &&
         inner.max().y <= outer.max().y + slack;
}

}  // namespace

bool TransformSearchPanel::onCanvas(const engine::SceneObject& bar) {
  auto* rect = bar.getComponent<engine::RectTransform>();
  auto* canvas = canvasOf(bar);
  return !rect || !canvas || within(rect->screenRect(), canvas->screenRect());
}

void TransformSearchPanel::keepInside(engine::SceneObject& bar, engine::SceneObject& header) {
  auto* barRect = bar.getComponent<engine::RectTransform>();
  auto* headerRect = header.getComponent<engine::RectTransform>();
  if (!barRect || !headerRect) return;
  const engine::Rect b = barRect->screenRect(), h = headerRect->screenRect();
  engine::Vec2 shift{0, 0};
  for (int a = 0; a < 2; ++a) {
    if (b.max()[a] > h.max()[a])
      shift[a] = h.max()[a] - b.max()[a];  // a bar taller than the header keeps its top edge in it
    else if (b.min()[a] < h.min()[a])
      shift[a] = h.min()[a] - b.min()[a];
  }
  if (shift != engine::Vec2(0, 0)) bar.setPosition(bar.position() + engine::Vec3(shift, 0));
}

void TransformSearchPanel::discharge() {
  engine::SceneObject& bar = need(*this, searchPanel, "searchPanel");
  engine::SceneObject& home = need(*this, lastPosition, "lastPosition");
  bar.setParent(&home, false);
  bar.setLocalPosition({x, y, 0});
}

}  // namespace collection
