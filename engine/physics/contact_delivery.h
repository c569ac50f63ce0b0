#pragma once
// Hands a step's contact events to the components, after the step.

#include <vector>

#include "engine/physics/contact_tracker.h"

namespace engine {

// Each side gets its callbacks on every live component of its collider's
// object, then of its body's object when that is another one. A callback may
// destroy anything (at once or deferred): what it removed gets no further
// callbacks, and a collider removed while touching gives its partners an
// exit at the next delivery. A callback that throws is logged and ends only
// itself.
void deliverContacts(const std::vector<ContactEvent>& events);

}  // namespace engine
