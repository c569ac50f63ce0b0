#include "engine/physics/contact_delivery.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"

namespace engine {
namespace {

const char* stepName(ContactPhase phase, bool trigger) {
  static const char* names[2][3] = {{"contact enter", "contact stay", "contact exit"},
                                    {"trigger enter", "trigger stay", "trigger exit"}};
  return names[trigger ? 1 : 0][static_cast<int>(phase)];
}

void call(Component& c, const ContactEvent& e, const Contact& contact, Collider& other) {
  try {
    switch (e.phase) {
      case ContactPhase::Enter:
        e.trigger ? c.onTriggerEnter(other) : c.onContactEnter(contact);
        break;
      case ContactPhase::Stay:
        e.trigger ? c.onTriggerStay(other) : c.onContactStay(contact);
        break;
      case ContactPhase::Exit:
        e.trigger ? c.onTriggerExit(other) : c.onContactExit(contact);
        break;
    }
  } catch (const std::exception& ex) {
    logError("{} step of {} failed: {}", stepName(e.phase, e.trigger), c.description(), ex.what());
  }
}

void callAll(SceneObject& target, const ContactEvent& e, const Contact& contact, Collider& self, std::uint64_t serial,
             Collider& other) {
  // A copy: callbacks may add or remove components.
  auto components = target.components();
  for (auto& c : components) {
    if (self.physicsSerial() != serial) return;  // a callback removed the receiving collider
    if (c->isActiveAndEnabled()) call(*c, e, contact, other);
  }
}

void deliverSide(const ContactEvent& e, Collider& self, Collider& other, bool selfIsFirst) {
  // A collider removed since the event was made (or removed and enabled
  // again: a new serial) has nothing more to hear about it.
  const std::uint64_t serial = selfIsFirst ? e.key.low : e.key.high;
  if (self.physicsSerial() != serial) return;
  Contact contact;
  contact.collider = &self;
  contact.other = &other;
  contact.otherObject = &other.object();
  contact.otherBody = other.body();
  contact.point = e.touch.point;
  // The touch is seen from the first collider; each side sees itself pushed
  // away from the other.
  contact.normal = selfIsFirst ? -e.touch.normal : e.touch.normal;
  contact.relativeVelocity = selfIsFirst ? e.touch.velocity : -e.touch.velocity;
  SceneObject& own = self.object();
  callAll(own, e, contact, self, serial, other);
  // Read after the first callbacks, which may have removed the body.
  Body2D* body = self.physicsSerial() == serial ? self.body() : nullptr;
  if (body && &body->object() != &own) callAll(body->object(), e, contact, self, serial, other);
}

}  // namespace

void deliverContacts(const std::vector<ContactEvent>& events) {
  for (const ContactEvent& e : events) {
    if (e.toFirst) deliverSide(e, *e.first, *e.second, true);
    if (e.toSecond) deliverSide(e, *e.second, *e.first, false);
  }
}

}  // namespace engine
