#pragma once
// Follows which pairs of colliders touch. Box2D reports beginnings and
// ends while it steps (and when fixtures are destroyed); the tracker only
// writes them down. After the step, collect() turns them into the
// enter / stay / exit events of that step, so no component code ever runs
// inside Box2D.
//
// Pairs are counted per collider pair, not per fixture: a fixture rebuilt
// because its object was scaled ends and begins again within one step,
// which is a stay, not an exit and an enter.

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Collider;

// Two colliders by their physics serials, the smaller first: a stable order
// for delivery, whatever the addresses.
struct PairKey {
  std::uint64_t low = 0, high = 0;
  auto operator<=>(const PairKey&) const = default;
};
PairKey pairKey(const Collider& x, const Collider& y);

// Where and how two colliders touch, seen from the pair's first collider.
struct ContactSample {
  Vec2 point{0, 0};
  Vec2 normal{0, 0};    // from the first collider towards the second
  Vec2 velocity{0, 0};  // first minus second, at the point
};

enum class ContactPhase { Enter, Stay, Exit };

struct ContactEvent {
  ContactPhase phase = ContactPhase::Enter;
  bool trigger = false;
  Collider* first = nullptr;
  Collider* second = nullptr;
  PairKey key;  // the colliders' serials when the event was made
  ContactSample touch;
  bool toFirst = true, toSecond = true;
  // Both colliders and their objects stay in memory until the event is
  // delivered, whatever the callbacks before it destroy.
  std::vector<std::shared_ptr<Lifetime>> keep;
};

class ContactTracker : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  // `touch` is seen from x; `contact` is the Box2D contact, or nullptr for
  // overlaps the physics world tests itself.
  void began(Collider& x, Collider& y, const ContactSample& touch, b2Contact* contact, bool trigger);
  void ended(Collider& x, Collider& y, b2Contact* contact);
  // A collider leaves the world: the other side of each pair it was
  // touching gets an exit at the next delivery.
  void forget(Collider& c);
  // The events since the last call, in order: exits of colliders that left,
  // then every pair in key order.
  std::vector<ContactEvent> collect();

 private:
  struct Pair {
    Collider* first = nullptr;
    Collider* second = nullptr;
    int fixturesTouching = 0;  // Box2D contacts (and tested overlaps) now touching
    bool delivered = false;    // touching as of the last delivery
    bool begun = false;        // began since the last delivery
    bool trigger = false;
    ContactSample entry;               // when it began
    ContactSample latest;              // last seen
    b2Contact* contact = nullptr;
  };
  ContactEvent event(const Pair& p, ContactPhase phase, const ContactSample& touch) const;

  std::map<PairKey, Pair> pairs_;
  std::vector<ContactEvent> departures_;
};

// Box2D's view of a contact as a ContactSample seen from fixture A.
ContactSample measure(b2Contact& contact);

}  // namespace engine
