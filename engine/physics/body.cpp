/*
 * Keeps plain fields as the wanted state of a body and copies them onto a Box2D body whenever one
 * exists. A setter stores its value and calls apply(), which checks the fields, compares them with
 * the last applied set and pushes them only on a difference, ending with the mass. Motion calls
 * skip those fields and go straight to the Box2D body, with angles in degrees outside and radians
 * inside. Enabling hands the component to the PhysicsWorld, and disabling takes it out.
 */
#include "engine/physics/body.h"

#include <array>
#include <cmath>
#include <string_view>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/pose.h"

namespace engine {
namespace {

// In the order of the enum, because read() casts a name's index to BodyType and bodyTypeName()
// indexes by the value: "Kinematic" is 1 both ways. Each view spans a whole literal, so its data()
// ends in a null.
constexpr std::array<std::string_view, 3> kTypeNames{"Dynamic", "Kinematic", "Static"};

b2BodyType b2TypeOf(BodyType t) {
  switch (t) {
    case BodyType::Dynamic:
      return b2_dynamicBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
  }
  return b2_staticBody;
}

}  // namespace

// ------------------------------------------------------------------ type names

const char* bodyTypeName(BodyType type) { return kTypeNames.at(static_cast<size_t>(type)).data(); }

// Names must match exactly, case included, and an integer must be 0, 1 or 2; v is untouched when
// this throws.
void Codec<BodyType>::read(const Json& j, BodyType& v, ReadContext&) {
  if (j.is_string()) {
    auto s = j.get<std::string>();
    for (size_t i = 0; i < kTypeNames.size(); ++i)
      if (kTypeNames[i] == s) {
        v = static_cast<BodyType>(i);
        return;
      }
    throw FieldError("unknown body type \"" + s + "\" (use Dynamic, Kinematic or Static)");
  }
  if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() < 3) {
    v = static_cast<BodyType>(j.get<long long>());
    return;
  }
  throw FieldError("expected Dynamic, Kinematic or Static, got " + j.dump());
}

Json Codec<BodyType>::write(BodyType v) { return std::string(bodyTypeName(v)); }

// ------------------------------------------------------------------ settings

void Body2D::refuse(float& value, float fallback, const char* name, const char* rule) {
  logError("{}: {} {} is refused: {}; it is {} until another is given", description(), name, value, rule, fallback);
  // value is the field itself, so the bad number is gone and the same error is not logged again at
  // the next check.
  value = fallback;
}

// The finite tests are needed beside the ranges, since a NaN makes mass_ <= 0 false and would slip
// through.
Body2D::Settings Body2D::validated() {
  if (!std::isfinite(mass_) || mass_ <= 0) refuse(mass_, 1, "mass (kg)", "a body needs a mass above 0 kg");
  if (!std::isfinite(drag_) || drag_ < 0) refuse(drag_, 0, "drag", "drag must be 0 or more");
  if (!std::isfinite(angularDrag_) || angularDrag_ < 0)
    refuse(angularDrag_, 0, "angularDrag", "angular drag must be 0 or more");
  if (!std::isfinite(gravityScale_)) refuse(gravityScale_, 1, "gravityScale", "it must be a number");
  return {type_, mass_, drag_, angularDrag_, gravityScale_, fixedRotation_, bullet_, canSleep_};
}

b2BodyDef Body2D::definition(const Settings& s) const {
  b2BodyDef def;
  def.type = b2TypeOf(s.type);
  def.linearDamping = s.drag;
  def.angularDamping = s.angularDrag;
  def.gravityScale = s.gravityScale;
  def.fixedRotation = s.fixedRotation;
  def.bullet = s.bullet;
  def.allowSleep = s.canSleep;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  return def;
}

void Body2D::apply() {
  if (!link_.body) return;
  Settings s = validated();
  if (s == applied_) return;
  b2Body& b = *link_.body;
  b.SetType(b2TypeOf(s.type));
  b.SetLinearDamping(s.drag);
  b.SetAngularDamping(s.angularDrag);
  b.SetGravityScale(s.gravityScale);
  b.SetFixedRotation(s.fixedRotation);
  b.SetBullet(s.bullet);
  b.SetSleepingAllowed(s.canSleep);
  // applyMass() reads applied_.mass, so this comes first. The mass comes last because SetType and
  // SetFixedRotation can make Box2D recompute it from the fixtures, wiping out a point mass.
  applied_ = s;
  applyMass();
}

// At density 1 a shape's mass equals its area, so the sum is the solid area. With mass 6 over a 2
// x 1 and a 1 x 1 box, the area is 3 and the density 2, giving 4 + 2 kg. Overlapping fixtures are
// each counted in full.
void Body2D::applyMass() {
  if (!link_.body) return;
  b2Body& b = *link_.body;
  float area = 0;
  for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
    if (f->IsSensor()) continue;
    b2MassData unit;
    f->GetShape()->ComputeMass(&unit, 1);
    area += unit.mass;
  }
  const float density = area > 0 ? applied_.mass / area : 0;
  for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) f->SetDensity(f->IsSensor() ? 0 : density);
  // SetDensity alone leaves the body's mass as it was until this call.
  b.ResetMassData();
  if (area <= 0 && b.GetType() == b2_dynamicBody) {
    // Nothing solid to weigh (no collider yet, or shrunk to nothing): a point mass.
    b2MassData point;
    point.mass = applied_.mass;
    point.center.SetZero();
    // Zero inertia means off-centre impulses move the body without turning it.
    point.I = 0;
    b.SetMassData(&point);
  }
}

void Body2D::setType(BodyType type) {
  type_ = type;
  apply();
}
void Body2D::setMass(float kg) {
  mass_ = kg;
  apply();
}
void Body2D::setDrag(float drag) {
  drag_ = drag;
  apply();
}
void Body2D::setAngularDrag(float drag) {
  angularDrag_ = drag;
  apply();
}
void Body2D::setGravityScale(float scale) {
  gravityScale_ = scale;
  apply();
}
void Body2D::setFixedRotation(bool fixed) {
  fixedRotation_ = fixed;
  apply();
}
void Body2D::setBullet(bool bullet) {
  bullet_ = bullet;
  apply();
}
void Body2D::setCanSleep(bool canSleep) {
  canSleep_ = canSleep;
  apply();
}

// ------------------------------------------------------------------ motion

bool Body2D::finite(const char* what, Vec2 value) const {
  if (std::isfinite(value.x) && std::isfinite(value.y)) return true;
  logError("{}: {} ({}, {}) is refused: it must be a finite vector", description(), what, value.x, value.y);
  return false;
}

bool Body2D::finite(const char* what, float value) const {
  if (std::isfinite(value)) return true;
  logError("{}: {} {} is refused: it must be a finite number", description(), what, value);
  return false;
}

bool Body2D::present(const char* what) const {
  if (link_.body) return true;
  logWarning("{}: {} ignored: the body exists only while the component is enabled on an active object", description(),
             what);
  return false;
}

Vec2 Body2D::position() const { return link_.body ? fromB2(link_.body->GetPosition()) : planeOf(object().position()); }

float Body2D::angle() const {
  return (link_.body ? link_.body->GetAngle() : bodyAngleOf(object())) * kDegreesPerRadian;
}

Vec2 Body2D::velocity() const { return link_.body ? fromB2(link_.body->GetLinearVelocity()) : Vec2(0, 0); }

// The value is checked before the body, so a bad one is logged as an error even while there is no
// body, and Box2D is reached only when both checks pass.
void Body2D::setVelocity(Vec2 v) {
  if (finite("velocity", v) && present("velocity")) link_.body->SetLinearVelocity(toB2(v));
}

float Body2D::angularVelocity() const {
  return link_.body ? link_.body->GetAngularVelocity() * kDegreesPerRadian : 0.0f;
}

void Body2D::setAngularVelocity(float degreesPerSecond) {
  if (finite("angular velocity", degreesPerSecond) && present("angular velocity"))
    link_.body->SetAngularVelocity(degreesPerSecond / kDegreesPerRadian);
}

// Works without a body too, by moving the object alone, whereas setAngle() then only warns.
void Body2D::setPosition(Vec2 p) {
  if (!finite("position", p)) return;
  if (!link_.body) {
    SceneObject& o = object();
    o.setPosition(Vec3(p.x, p.y, o.position().z));
    return;
  }
  teleport(link_, object(), p, link_.body->GetAngle());
  link_.body->SetAwake(true);
}

void Body2D::setAngle(float degrees) {
  if (!finite("angle", degrees) || !present("angle")) return;
  teleport(link_, object(), fromB2(link_.body->GetPosition()), degrees / kDegreesPerRadian);
  link_.body->SetAwake(true);
}

void Body2D::addImpulse(Vec2 impulse) {
  if (finite("impulse", impulse) && present("impulse")) link_.body->ApplyLinearImpulseToCenter(toB2(impulse), true);
}

void Body2D::addImpulseAt(Vec2 impulse, Vec2 worldPoint) {
  if (finite("impulse", impulse) && finite("impulse point", worldPoint) && present("impulse"))
    link_.body->ApplyLinearImpulse(toB2(impulse), toB2(worldPoint), true);
}

void Body2D::addForce(Vec2 force) {
  if (finite("force", force) && present("force")) link_.body->ApplyForceToCenter(toB2(force), true);
}

bool Body2D::isAwake() const { return link_.body && link_.body->IsAwake(); }

void Body2D::wakeUp() {
  if (link_.body) link_.body->SetAwake(true);
}

// Box2D clears the velocity and pending forces of a body put to sleep, so waking it later does not
// resume its motion.
void Body2D::sleep() {
  if (link_.body) link_.body->SetAwake(false);
}

// ------------------------------------------------------------------ life

void Body2D::onEnable() { PhysicsWorld::of(World::current()).addBody(*this); }

// Uses the remembered world, not World::current(), and does nothing while world_ is null.
void Body2D::onDisable() {
  if (world_) world_->removeBody(*this);
}

// Writes through these pointers bypass the setters, so a bad value stays in its field until
// validated() next runs.
void Body2D::describe(Describe<Body2D>& d) {
  d.field("bodyType", &Body2D::type_)
      .field("mass", &Body2D::mass_)
      .field("drag", &Body2D::drag_)
      .field("angularDrag", &Body2D::angularDrag_)
      .field("gravityScale", &Body2D::gravityScale_)
      .field("fixedRotation", &Body2D::fixedRotation_)
      .field("bullet", &Body2D::bullet_)
      .field("canSleep", &Body2D::canSleep_);
}

}  // namespace engine
