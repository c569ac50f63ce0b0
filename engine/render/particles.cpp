/*
 * Emits, moves and draws simple particles that share one sprite and are coloured and sized by age.
 * Each frame simulate() ages the living particles, then turns the emission rate and finished
 * cycles into calls of emit(), which alone adds particles and holds to the limit. Drawing gathers
 * an emitter's visible particles into one triangle mesh, and drawAllParticles does so for the
 * active emitters of a world in sorting order.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
// A long loop with a tiny duration must not stall a frame in bursts.
constexpr int kMaxCyclesPerStep = 64;

Color mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// Returns a value from 0 up to but not including 1. The top 24 of the 32 bits are divided by 2^24,
// which a float holds exactly. The seed is read at the first draw, so it must be set before then.
float ParticleEmitter::random01() {
  if (!seeded_) {
    random_.seed(static_cast<std::uint32_t>(seed));
    seeded_ = true;
  }
  // From the raw 32 bits: the same numbers with every standard library.
  return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
}

// Does nothing while already emitting, so a repeated call neither restarts the cycle nor fires a
// second burst.
void ParticleEmitter::play() {
  if (!isActiveAndEnabled() || emitting_) return;
  emitting_ = true;
  cycleTime_ = 0;
  owed_ = 0;
  emit(burst);
}

// Particles already out live on to their end, and isPlaying() stays true until the last is gone.
void ParticleEmitter::stop() { emitting_ = false; }

void ParticleEmitter::clear() { particles_.clear(); }

bool ParticleEmitter::isPlaying() const { return emitting_ || !particles_.empty(); }

void ParticleEmitter::emit(int count) {
  // Cuts the request to the room left: with a limit of 100 and 95 alive, asking for 10 gives 5,
  // and the rest are dropped, not owed.
  count = std::min(count, std::max(maxParticles, 0) - aliveCount());
  if (count <= 0) return;
  const SceneObject& o = object();
  Vec3 origin = o.position();
  Vec3 up = o.rotation() * Vec3(0, 1, 0);
  Vec2 axis(up.x, up.y);
  // An object turned so that its up points along z has no direction on the plane; normalizing that
  // would divide by zero, so straight up is used.
  axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec2(0, 1);
  for (int i = 0; i < count; ++i) {
    // spread is the full angle: 90 gives -45 to 45 degrees around the axis.
    float angle = (random01() - 0.5f) * spread * kDegrees;
    float c = std::cos(angle), s = std::sin(angle);
    Vec2 dir(axis.x * c - axis.y * s, axis.x * s + axis.y * c);
    Particle p;
    p.position = origin;
    if (radius > 0) {
      // The square root spreads particles evenly over the disc; a plain random radius would crowd
      // them at the centre.
      float r = radius * std::sqrt(random01());
      float around = random01() * 360.0f * kDegrees;
      p.position += Vec3(r * std::cos(around), r * std::sin(around), 0);
    }
    p.velocity = dir * speed;
    particles_.push_back(p);
  }
}

void ParticleEmitter::simulate(double seconds) {
  if (seconds <= 0) return;
  const float dt = static_cast<float>(seconds);
  // Runs before emission, so a new particle first ages and moves in the next step.
  std::erase_if(particles_, [&](Particle& p) {
    p.age += dt;
    if (p.age >= lifetime) return true;
    p.velocity += gravity * dt;
    p.position += Vec3(p.velocity * dt, 0);
    return false;
  });
  if (!emitting_) return;

  const bool cycles = duration > 0;
  double emittingFor = seconds;
  bool ends = false;
  // A single run stops inside the step: with duration 1, 0.9 already run and a step of 0.2, only
  // 0.1 seconds still emit.
  if (cycles && !loop && cycleTime_ + seconds >= duration - 1e-9) {
    emittingFor = std::max(0.0, duration - cycleTime_);
    ends = true;
  }
  owed_ += std::max(rate, 0.0f) * emittingFor;
  // The small allowance keeps 20 per second over 60 frames from giving 19.
  int now = static_cast<int>(std::floor(owed_ + 1e-6));
  // The fraction carries over to the next step. The allowance can round `now` up past what is
  // owed, hence the floor at zero.
  owed_ = std::max(0.0, owed_ - now);
  emit(now);

  cycleTime_ += seconds;
  if (ends) {
    emitting_ = false;
  } else if (cycles) {
    // Each finished cycle fires a burst and keeps its remainder: a step of 0.5 from zero with
    // duration 0.2 fires two and leaves 0.1.
    for (int i = 0; i < kMaxCyclesPerStep && cycleTime_ >= duration - 1e-9; ++i) {
      cycleTime_ = std::max(0.0, cycleTime_ - duration);
      emit(burst);
    }
  }
}

void ParticleEmitter::onEnable() {
  if (playOnAwake) play();
}

void ParticleEmitter::onDisable() {
  // An effect on an object that went away does not come back half-spent.
  emitting_ = false;
  particles_.clear();
}

void ParticleEmitter::onFrame() { simulate(World::current().deltaTime()); }

void ParticleEmitter::draw(Painter& painter, const std::function<Vec2(Vec3)>& worldToScreen) const {
  if (particles_.empty()) return;
  Vec3 at = particles_.front().position;
  // Measures the scale by mapping a point one unit to the right of the first particle.
  float pixelsPerUnit = glm::length(worldToScreen(at + Vec3(1, 0, 0)) - worldToScreen(at));
  draw(painter, worldToScreen, pixelsPerUnit);
}

void ParticleEmitter::draw(Painter& painter, const std::function<Vec2(Vec3)>& worldToScreen,
                           float pixelsPerUnit) const {
  if (particles_.empty() || pixelsPerUnit <= 0) return;
  const Sprite* picture = sprite.get();
  const Texture* texture = picture ? picture->texture() : nullptr;
  // Height over width of one particle: the sprite's shape, or a square.
  float aspect = 1;
  if (picture && picture->rect().width > 0) aspect = picture->rect().height / picture->rect().width;
  // Corners run bottom left, top left, top right, bottom right, matching the default uv below,
  // whose v grows downwards.
  const Vec2 across[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  Vec2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  if (picture)
    for (int i = 0; i < 4; ++i) uv[i] = picture->uvAt(across[i]);

  vertices_.clear();
  indices_.clear();
  for (const Particle& p : particles_) {
    float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1.0f;
    float size = (startSize + (endSize - startSize) * t) * pixelsPerUnit;
    Color color = times(mix(startColor, endColor, t), tintColor);
    if (size <= 0 || color.a <= 0) continue;
    Vec2 centre = worldToScreen(p.position);
    Vec2 half(size / 2, size * aspect / 2);
    int first = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) vertices_.push_back({centre - half + across[i] * half * 2.0f, color, uv[i]});
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + k);
  }
  if (!indices_.empty()) painter.drawTriangles(texture, vertices_, indices_);
}

void ParticleEmitter::drawInWorld(Painter& painter, const Camera& camera) {
  draw(painter, [&](Vec3 p) { return camera.worldToScreen(p); }, camera.pixelsPerUnit());
}

void registerParticleType() { TypeRegistry::global().addComponent<ParticleEmitter>("ParticleEmitter"); }

void drawAllParticles(World& world, Painter& painter, const std::function<Vec2(Vec3)>& worldToScreen,
                      float pixelsPerUnit) {
  std::vector<ParticleEmitter*> emitters;
  world.forEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    for (auto* e : o.getComponents<ParticleEmitter>())
      if (e->isActiveAndEnabled()) emitters.push_back(e);
  });
  // Stable, so emitters of equal order keep the order in which the world listed them.
  std::stable_sort(emitters.begin(), emitters.end(),
                   [](const ParticleEmitter* a, const ParticleEmitter* b) { return a->sortingOrder < b->sortingOrder; });
  for (auto* e : emitters) e->draw(painter, worldToScreen, pixelsPerUnit);
}

}  // namespace engine
