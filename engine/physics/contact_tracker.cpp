/*
 * Records touching pairs during the physics step and turns them into events afterwards.
 * BeginContact() and EndContact() feed began() and ended(), which keep a touch count and samples
 * per pair, and collect() compares that state with what was last delivered. forget() handles a
 * collider that leaves by queueing an exit for its partner, which the next collect() puts first.
 * Samples are stored as seen from the collider with the lower serial, so each one from the other
 * side is reversed on the way in.
 */
#include "engine/physics/contact_tracker.h"

#include "engine/physics/collider.h"
#include "engine/physics/pose.h"

namespace engine {
namespace {

ContactSample reversed(ContactSample t) {
  t.normal = -t.normal;
  t.velocity = -t.velocity;
  return t;
}

void keepAlive(std::vector<std::shared_ptr<Lifetime>>& keep, Collider& c) {
  keep.push_back(c.shared_from_this());
  keep.push_back(c.object().shared_from_this());
}

}  // namespace

// Serials 7 and 3 give {3, 7} in either argument order.
PairKey pairKey(const Collider& x, const Collider& y) {
  auto a = x.physicsSerial(), b = y.physicsSerial();
  return a < b ? PairKey{a, b} : PairKey{b, a};
}

ContactSample measure(b2Contact& contact) {
  b2Body& a = *contact.GetFixtureA()->GetBody();
  b2Body& b = *contact.GetFixtureB()->GetBody();
  ContactSample t;
  if (contact.GetManifold()->pointCount > 0) {
    b2WorldManifold world;
    contact.GetWorldManifold(&world);
    t.point = fromB2(world.points[0]);
    t.normal = fromB2(world.normal);
  } else {
    // Sensors have no manifold: the middle of the two bodies will do.
    t.point = (fromB2(a.GetPosition()) + fromB2(b.GetPosition())) / 2.0f;
    Vec2 d = fromB2(b.GetPosition() - a.GetPosition());
    // Two bodies at the same position have no direction between them, and normalizing a zero
    // vector would give NaN.
    t.normal = glm::length(d) > 0 ? glm::normalize(d) : Vec2(0, 0);
  }
  // The velocities are taken at the point, so a body's spin counts as well as its travel.
  t.velocity = fromB2(a.GetLinearVelocityFromWorldPoint(toB2(t.point)) - b.GetLinearVelocityFromWorldPoint(toB2(t.point)));
  return t;
}

void ContactTracker::BeginContact(b2Contact* contact) {
  Collider* x = colliderOf(contact->GetFixtureA());
  Collider* y = colliderOf(contact->GetFixtureB());
  if (!x || !y) return;
  bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  began(*x, *y, measure(*contact), contact, trigger);
}

void ContactTracker::EndContact(b2Contact* contact) {
  Collider* x = colliderOf(contact->GetFixtureA());
  Collider* y = colliderOf(contact->GetFixtureB());
  if (x && y) ended(*x, *y, contact);
}

void ContactTracker::began(Collider& x, Collider& y, const ContactSample& touch, b2Contact* contact, bool trigger) {
  PairKey key = pairKey(x, y);
  bool xFirst = x.physicsSerial() == key.low;
  // Creates the pair on its first touch; a further contact between the same two colliders finds
  // the existing entry.
  Pair& p = pairs_[key];
  p.first = xFirst ? &x : &y;
  p.second = xFirst ? &y : &x;
  p.trigger = trigger;
  p.latest = xFirst ? touch : reversed(touch);
  // Only the first beginning since the last collect() sets the entry sample; later ones update
  // `latest` alone.
  if (!p.begun) p.entry = p.latest;
  p.begun = true;
  // A fixture rebuilt within a step takes the count from 1 to 0 and back to 1, so collect() sees
  // an unbroken touch.
  ++p.fixturesTouching;
  if (contact) p.contact = contact;
}

void ContactTracker::ended(Collider& x, Collider& y, b2Contact* contact) {
  auto it = pairs_.find(pairKey(x, y));
  if (it == pairs_.end()) return;
  Pair& p = it->second;
  if (p.fixturesTouching > 0) --p.fixturesTouching;
  // Box2D may free the contact after this, and collect() would otherwise measure through a
  // dangling pointer.
  if (contact && p.contact == contact) p.contact = nullptr;
}

void ContactTracker::forget(Collider& c) {
  // Exits still waiting for this collider are moot now; dropping them also
  // lets a whole scene's teardown free everything at once.
  std::erase_if(departures_, [&](const ContactEvent& e) {
    return (e.toFirst && e.first == &c) || (e.toSecond && e.second == &c);
  });
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    Pair& p = it->second;
    if (p.first != &c && p.second != &c) {
      ++it;
      continue;
    }
    // A pair that began but was never delivered is dropped without an exit, as its partner heard
    // no enter.
    if (p.delivered) {
      // Builds the key from both current serials, which delivery compares again, so the leaving
      // collider must still have its serial here.
      ContactEvent e = event(p, ContactPhase::Exit, p.latest);
      e.toFirst = p.first != &c;
      e.toSecond = p.second != &c;
      departures_.push_back(std::move(e));
    }
    it = pairs_.erase(it);
  }
}

ContactEvent ContactTracker::event(const Pair& p, ContactPhase phase, const ContactSample& touch) const {
  ContactEvent e;
  e.phase = phase;
  e.trigger = p.trigger;
  e.first = p.first;
  e.second = p.second;
  e.key = pairKey(*p.first, *p.second);
  e.touch = touch;
  keepAlive(e.keep, *p.first);
  keepAlive(e.keep, *p.second);
  return e;
}

std::vector<ContactEvent> ContactTracker::collect() {
  // Takes the queued exits and leaves the queue empty, so none is delivered twice.
  std::vector<ContactEvent> out = std::exchange(departures_, {});
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    Pair& p = it->second;
    const bool now = p.fixturesTouching > 0;
    if (now && p.contact && !p.trigger) {
      ContactSample t = measure(*p.contact);
      // Box2D's fixture A need not belong to the pair's first collider.
      p.latest = colliderOf(p.contact->GetFixtureA()) == p.first ? t : reversed(t);
    }
    // A touch that began and ended since the last call has `begun` set and a count of 0: it yields
    // an enter here and an exit below, so a brief hit is not lost.
    if (!p.delivered && (now || p.begun)) out.push_back(event(p, ContactPhase::Enter, p.entry));
    if (p.delivered && now) out.push_back(event(p, ContactPhase::Stay, p.latest));
    if ((p.delivered || p.begun) && !now) out.push_back(event(p, ContactPhase::Exit, p.latest));
    p.delivered = now;
    p.begun = false;
    // An ended pair can go now, because its events hold copies of the samples and keep the
    // colliders alive.
    it = now ? std::next(it) : pairs_.erase(it);
  }
  return out;
}

}  // namespace engine
