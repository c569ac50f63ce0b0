/*
 * Reads the saved card count when the component is created and shows a congratulation for what has
 * been reached but not yet marked. onCreate first works out which milestones are due, has the
 * scene's references checked for the highest of them, then handles them in ascending order. They
 * all write to the same panel and labels, so the last one handled stays visible. The marks in the
 * progress store are the only memory between visits.
 */
#include "collection/notif_open_card.h"

#include "collection/scene_checks.h"
#include "engine/core/object.h"
#include "engine/store/progress_store.h"
#include "engine/text/label.h"
#include "engine/ui/image.h"
#include "shell/analytics_events.h"

namespace Brindle::Analytics {

namespace {

struct Milestone {
  int cards;
  const char* mark;   // stored as `cards` once the notice was shown
  const char* event;
};

// The marks are keys in the player's saved progress: renaming one makes its notice due again.
constexpr Milestone k10{10, "Notif_10", "User_Open_10_Card"};
constexpr Milestone k20{20, "Notif_20", "User_Open_20_Card"};
constexpr Milestone k30{30, "Notif_30", "User_Open_30_Card"};
constexpr Milestone k35{35, "Notif_35", "User_Open_35_Card"};

// With 25 cards and "Notif_10" stored as 10, only the 20 milestone is pending.
bool pending(const Milestone& m, int card) {
  return card >= m.cards && engine::ProgressStore::current().getInt(m.mark, 0) != m.cards;
}

// Called after a notice has been filled in, so an exception while filling leaves the milestone
// due.
void mark(const Milestone& m) {
  engine::ProgressStore::current().setInt(m.mark, m.cards);
  AnalyticsEventManager::SendAnalyticsEvent(m.event);
}

}  // namespace

void NotifOpenCard::describe(engine::Describe<NotifOpenCard>& d) {
  d.field("notifPanel", &NotifOpenCard::notifPanel)
      .field("head", &NotifOpenCard::head)
      .field("messag", &NotifOpenCard::messag)
      .field("salute", &NotifOpenCard::salute)
      .field("stars", &NotifOpenCard::stars)
      .field("starsValue", &NotifOpenCard::starsValue)
      .field("saluteEnd", &NotifOpenCard::saluteEnd)
      .field("card", &NotifOpenCard::card);
}

// The 10 notice uses no stars and only the 35 one uses the head and salute, so a scene is asked
// only for what will be used. The sizes are tested before the entries are indexed.
void NotifOpenCard::check(int count, bool all) const {
  collection::need(*this, notifPanel, "notifPanel");
  collection::need(*this, messag, "messag");
  if (count >= 20) {
    if (stars.size() < 2)
      collection::fail(*this, "\"stars\" has " + std::to_string(stars.size()) + " entries but needs at least 2");
    if (starsValue.size() < 2)
      collection::fail(*this, "\"starsValue\" has " + std::to_string(starsValue.size()) + " entries but needs at least 2");
    collection::need(*this, stars[0], "stars[0]");
    collection::need(*this, stars[1], "stars[1]");
  }
  if (all) {
    collection::need(*this, salute, "salute");
    collection::need(*this, head, "head");
    if (!saluteEnd) collection::fail(*this, "the field \"saluteEnd\" is not set");
  }
}

// The arguments are indexes into starsValue: (1, 0) gives the first star picture 1 and the second
// picture 0. There is no range check here, so check() must have run with a count of 20 or more.
void NotifOpenCard::setStars(size_t first, size_t second) {
  stars[0]->setSprite(starsValue[first].asset);
  stars[1]->setSprite(starsValue[second].asset);
}

void NotifOpenCard::onCreate() {
  card = engine::ProgressStore::current().getInt("CardOpen", 0);
  if (card < 10) return;
  const bool p10 = pending(k10, card), p20 = pending(k20, card), p30 = pending(k30, card), p35 = pending(k35, card);
  // With nothing due the references are not checked, so an incomplete scene does not throw on such
  // visits.
  if (!(p10 || p20 || p30 || p35)) return;
  // What the due notices need is checked first: a faulty scene marks
  // nothing, so the notices still come once it is mended.
  int highest = p35 ? 35 : p30 ? 30 : p20 ? 20 : 10;
  check(highest, p35);

  if (p10) {
    notifPanel->setActive(true);
    messag->setText(kText10);
    mark(k10);
  }
  if (card < 20) return;
  if (p20) {
    notifPanel->setActive(true);
    messag->setText(kText20);
    setStars(1, 0);
    mark(k20);
  }
  if (card < 30) return;
  if (p30) {
    notifPanel->setActive(true);
    messag->setText(kText30);
    setStars(1, 1);
    mark(k30);
  }
  if (!p35) return;
  notifPanel->setActive(true);
  salute->setSprite(saluteEnd.asset);
  head->setText(kHead35);
  messag->setText(kText35);
  setStars(1, 1);
  mark(k35);
}

}  // namespace Brindle::Analytics
