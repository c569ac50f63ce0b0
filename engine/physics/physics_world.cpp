/*
 * Keeps one Box2D world per engine World and carries poses, shapes and contacts between the two.
 * Bodies and colliders register here by raw pointer; a collider's fixture sits on the nearest
 * registered Body2D at or above its object, or on a static body of its own. A step pulls object
 * changes in, lets Box2D solve, pushes poses back out, and then delivers the contacts the tracker
 * collected. Removals that arrive while Box2D is locked wait in the doomed lists until the solve
 * returns.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_delivery.h"
#include "engine/physics/pose.h"

namespace engine {
namespace {

// Weak entries let find() reach the physics without keeping it alive; the strong reference sits in
// the step hook.
std::unordered_map<const World*, std::weak_ptr<PhysicsWorld>>& installed() {
  static std::unordered_map<const World*, std::weak_ptr<PhysicsWorld>> map;
  return map;
}

// Calls `visit` for every fixture whose box overlaps `box`.
template <class F>
void forEachFixtureIn(const b2World& world, const b2AABB& box, F&& visit) {
  struct Query : b2QueryCallback {
    F* visit;
    bool ReportFixture(b2Fixture* f) override {
      (*visit)(f);
      return true;
    }
  } query;
  query.visit = &visit;
  world.QueryAABB(&query, box);
}

}  // namespace

// ------------------------------------------------------------------ install

PhysicsWorld::PhysicsWorld() : world_(b2Vec2(0, 0)) { world_.SetContactListener(&tracker_); }

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave first (the World destroys its scenes before
  // its hooks); any left behind must not point into the freed Box2D world.
  for (Body2D* b : bodies_) {
    b->link_ = {};
    b->world_ = nullptr;
  }
  for (Collider* c : colliders_) {
    c->fixture_ = nullptr;
    c->own_ = {};
    c->attached_ = nullptr;
    c->world_ = nullptr;
    c->serial_ = 0;
  }
  world_.SetContactListener(nullptr);
  auto& map = installed();
  // The last strong reference is already gone here, so this world's own entry has expired. An
  // entry that is still live would belong to a later physics installed for the same address, and
  // stays.
  if (auto it = map.find(owner_); it != map.end() && it->second.expired()) map.erase(it);
}

PhysicsWorld& PhysicsWorld::install(World& world) {
  if (auto* p = find(world)) return *p;
  std::shared_ptr<PhysicsWorld> physics(new PhysicsWorld);
  physics->owner_ = &world;
  installed()[&world] = physics;
  // The hook owns the physics, so it lives exactly as long as the world.
  World* w = &world;
  world.addHook(Phase::PhysicsStep, [physics, w] { physics->step(static_cast<float>(w->fixedDeltaTime())); });
  return *physics;
}

PhysicsWorld* PhysicsWorld::find(const World& world) {
  auto& map = installed();
  auto it = map.find(&world);
  return it == map.end() ? nullptr : it->second.lock().get();
}

PhysicsWorld& PhysicsWorld::current() { return install(World::current()); }

Vec2 PhysicsWorld::gravity() const { return fromB2(world_.GetGravity()); }

void PhysicsWorld::setGravity(Vec2 g) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y)) {
    logError("gravity ({}, {}) is refused: it must be a finite vector; it stays ({}, {})", g.x, g.y, gravity().x,
             gravity().y);
    return;
  }
  world_.SetGravity(toB2(g));
  // Box2D does not integrate sleeping bodies, so without waking them they would ignore the new
  // gravity.
  for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

// ------------------------------------------------------------------ the step

void PhysicsWorld::step(float seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(seconds > 0)) return;
  syncTransforms();
  world_.Step(seconds, kVelocityIterations, kPositionIterations);
  destroyLater();
  writeBack();
  updateSensorOverlaps();
  // Counted before delivery, so a contact callback that reads stepCount() gets the number of the
  // step it is told about.
  ++steps_;
  deliverContacts(tracker_.collect());
}

void PhysicsWorld::syncTransforms() {
  for (Body2D* b : bodies_) {
    b->apply();
    // A dynamic body's angle belongs to physics; the others follow their object's turn too.
    if (pullFromObject(b->link_, b->object(), b->applied_.type != BodyType::Dynamic)) wake(*b->link_.body);
  }
  // Each body is gathered once and its mass applied after all rebuilds: three changed colliders on
  // one body cost one applyMass call here, not three.
  std::vector<Body2D*> reshaped;
  for (Collider* c : colliders_) {
    if (c->own_.body && pullFromObject(c->own_, c->object(), true)) wake(*c->own_.body);
    if (rebuildIfChanged(*c) && c->attached_ &&
        std::find(reshaped.begin(), reshaped.end(), c->attached_) == reshaped.end())
      reshaped.push_back(c->attached_);
  }
  for (Body2D* b : reshaped) b->applyMass();
}

void PhysicsWorld::writeBack() {
  for (Body2D* b : bodies_)
    if (b->link_.body->GetType() != b2_staticBody) pushToObject(b->link_, b->object());
}

void PhysicsWorld::wake(b2Body& body) {
  if (body.GetType() != b2_staticBody) {
    body.SetAwake(true);
    return;
  }
  // Box2D does not look at a contact between a static body and a sleeping
  // one, so a static collider moved onto a sleeping body wakes it.
  for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
    forEachFixtureIn(world_, f->GetAABB(0), [&](b2Fixture* other) {
      if (other->GetBody()->GetType() == b2_dynamicBody) other->GetBody()->SetAwake(true);
    });
}

// Builds the current set of overlapping pairs, compares it with the previous step's set, and
// reports only the differences to the tracker as began or ended. Pairs are keyed by collider, not
// by fixture, so a shape rebuilt between steps that still overlaps causes neither.
void PhysicsWorld::updateSensorOverlaps() {
  std::map<PairKey, std::pair<Collider*, Collider*>> now;
  for (Collider* c : colliders_) {
    b2Fixture* f = c->fixture_;
    if (!f || !f->IsSensor() || f->GetBody()->GetType() == b2_dynamicBody) continue;
    forEachFixtureIn(world_, f->GetAABB(0), [&](b2Fixture* other) {
      Collider* o = colliderOf(other);
      if (!o || o == c || other->GetBody() == f->GetBody() || other->GetBody()->GetType() == b2_dynamicBody) return;
      if (b2TestOverlap(f->GetShape(), 0, other->GetShape(), 0, f->GetBody()->GetTransform(),
                        other->GetBody()->GetTransform()))
        now.emplace(pairKey(*c, *o), std::make_pair(c, o));
    });
  }
  for (auto& [key, pair] : now)
    if (!sensorOverlaps_.contains(key)) {
      ContactSample t;
      // No contact point is computed for such a pair, so the midpoint of the two body positions is
      // used: bodies at x = 0 and x = 3 give x = 1.5.
      t.point = (fromB2(bodyOf(*pair.first)->GetPosition()) + fromB2(bodyOf(*pair.second)->GetPosition())) / 2.0f;
      tracker_.began(*pair.first, *pair.second, t, nullptr, true);
    }
  for (auto& [key, pair] : sensorOverlaps_)
    if (!now.contains(key)) tracker_.ended(*pair.first, *pair.second, nullptr);
  sensorOverlaps_ = std::move(now);
}

// ------------------------------------------------------------------ bodies

void PhysicsWorld::addBody(Body2D& b) {
  if (b.world_) return;
  // Set before the colliders are attached below, because nearestBody only accepts bodies whose
  // world_ is this one.
  b.world_ = this;
  Body2D::Settings s = b.validated();
  createLinkedBody(world_, b.link_, b.object(), b.definition(s));
  b.applied_ = s;
  bodies_.push_back(&b);
  // Colliders of this object and of children without a nearer body move onto it.
  for (Collider* c : std::vector(colliders_)) attach(*c);
  b.applyMass();
}

void PhysicsWorld::removeBody(Body2D& b) {
  if (b.world_ != this) return;
  std::erase(bodies_, &b);
  std::vector<Collider*> riders;
  for (Collider* c : colliders_)
    if (c->attached_ == &b) {
      // Fixtures go before the body: DestroyBody would free them and leave fixture_ dangling.
      dropFixture(*c);
      c->attached_ = nullptr;
      riders.push_back(c);
    }
  destroyBody(b.link_.body);
  b.link_ = {};
  // With world_ cleared, nearestBody passes over this body when the riders look for a new one.
  b.world_ = nullptr;
  // They ride on the next body up, or on a static body of their own.
  for (Collider* c : riders) attach(*c);
}

void PhysicsWorld::destroyBody(b2Body* body) {
  if (!body) return;
  if (world_.IsLocked()) {
    logError("a physics body was removed while Box2D was stepping; it goes after the step");
    // The collider may be gone by the time destroyLater runs, so the fixtures stop pointing at it.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->GetUserData().pointer = 0;
    doomedBodies_.push_back(body);
    return;
  }
  world_.DestroyBody(body);
}

void PhysicsWorld::destroyLater() {
  // Fixtures first: destroying a body frees its fixtures, so a doomed fixture on a doomed body
  // would otherwise be destroyed twice.
  for (b2Fixture* f : std::exchange(doomedFixtures_, {})) f->GetBody()->DestroyFixture(f);
  for (b2Body* b : std::exchange(doomedBodies_, {})) world_.DestroyBody(b);
}

// ------------------------------------------------------------------ colliders

void PhysicsWorld::addCollider(Collider& c) {
  if (c.world_) return;
  c.world_ = this;
  c.serial_ = nextSerial_++;
  colliders_.push_back(&c);
  attach(c);
}

void PhysicsWorld::removeCollider(Collider& c) {
  if (c.world_ != this) return;
  dropFixture(c);
  destroyBody(c.own_.body);
  c.own_ = {};
  if (Body2D* owner = std::exchange(c.attached_, nullptr)) owner->applyMass();
  tracker_.forget(c);
  // Dropping the pairs here keeps the next overlap comparison from dereferencing a collider that
  // has left.
  std::erase_if(sensorOverlaps_, [&](auto& entry) { return entry.second.first == &c || entry.second.second == &c; });
  std::erase(colliders_, &c);
  c.world_ = nullptr;
  c.serial_ = 0;
}

void PhysicsWorld::refreshCollider(Collider& c) {
  if (c.world_ != this) return;
  if (rebuildIfChanged(c) && c.attached_) c.attached_->applyMass();
}

b2Body* PhysicsWorld::bodyOf(const Collider& c) const { return c.attached_ ? c.attached_->link_.body : c.own_.body; }

Body2D* PhysicsWorld::nearestBody(const Collider& c) const {
  for (const SceneObject* o = &c.object(); o; o = o->parent())
    for (Body2D* b : o->getComponents<Body2D>())
      if (b->world_ == this) return b;
  return nullptr;
}

// Moves a collider to the body it should ride on now, and returns early when it is already there.
// Otherwise it drops the old fixture and own body, builds the fixture on the new body, and
// reapplies the mass of both the body that lost the shape and the one that gained it.
void PhysicsWorld::attach(Collider& c) {
  Body2D* owner = nearestBody(c);
  if (owner ? c.attached_ == owner : c.own_.body != nullptr) return;
  Body2D* previous = c.attached_;
  dropFixture(c);
  destroyBody(c.own_.body);
  c.own_ = {};
  c.attached_ = owner;
  if (!owner) {
    b2BodyDef def;  // static
    createLinkedBody(world_, c.own_, c.object(), def);
  }
  rebuildIfChanged(c);
  if (previous) previous->applyMass();
  if (owner) owner->applyMass();
}

// Compares the recipe for the body's current transform with the one last built, and replaces the
// fixture only if something differs. A recipe of kind None removes the fixture without a
// successor. A true result tells the caller that the mass of an attached Body2D needs applying.
bool PhysicsWorld::rebuildIfChanged(Collider& c) {
  b2Body* body = bodyOf(c);
  if (!body) return false;
  FixtureRecipe r = c.recipe(body->GetTransform());
  const bool wanted = r.shape.kind != ShapeOutline::Kind::None;
  if (wanted == (c.fixture_ != nullptr) && sameRecipe(r, c.built_)) return false;
  dropFixture(c);
  if (wanted) c.fixture_ = createFixture(*body, r, reinterpret_cast<std::uintptr_t>(&c));
  c.built_ = r;
  wake(*body);
  return true;
}

void PhysicsWorld::dropFixture(Collider& c) {
  b2Fixture* f = std::exchange(c.fixture_, nullptr);
  c.built_ = {};
  if (!f) return;
  if (world_.IsLocked()) {
    logError("{}: its shape was removed while Box2D was stepping; it goes after the step", c.description());
    f->GetUserData().pointer = 0;
    doomedFixtures_.push_back(f);
    return;
  }
  // Box2D reports the end of its contacts to the tracker here.
  f->GetBody()->DestroyFixture(f);
}

}  // namespace engine
