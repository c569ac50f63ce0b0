#pragma once
// A small particle emitter: sparks, smoke, exhaust fumes.
//
// Particles leave the object's world position along its up axis (its
// rotation applied to +y), spread over a cone of `spread` degrees, and live
// in world space: moving the emitter leaves its particles behind. Each one
// blends from the start to the end colour and size over its lifetime while
// gravity bends its path.
//
// An emission cycle lasts `duration` seconds: `burst` particles at its
// start, then `rate` per second. With `loop` the cycles repeat (a duration
// of 0 or less then emits at `rate` without end); otherwise emission stops
// after one cycle and the live particles fade out. The simulation runs on
// scaled time, so a paused game freezes it, and draws its random numbers
// from its own generator seeded by `seed`: the same seed gives the same
// particles on every run.
//
// Emitters are world drawables: the world layer draws them among sprites by
// sortingOrder. Drawn with a sprite, a particle shows the sprite `size`
// world units wide; without one, a plain square `size` units across.

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/painter.h"
#include "engine/render/texture.h"
#include "engine/render/tintable.h"
#include "engine/render/world_layer.h"

namespace engine {

class World;

class ParticleEmitter : public WorldDrawable, public Tintable {
 public:
  AssetRef<Sprite> sprite;               // none: plain squares
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float startSize = 0.2f;                // world units
  float endSize = 0.05f;
  float lifetime = 1;                    // seconds each particle lives
  float speed = 2;                       // world units per second at birth
  float spread = 30;                     // degrees: the whole width of the cone
  float rate = 10;                       // particles per second while emitting
  int burst = 0;                         // particles at the start of each cycle
  float duration = 1;                    // seconds of one emission cycle
  bool loop = true;
  bool playOnAwake = true;
  Vec2 gravity{0, 0};                    // world units per second squared
  float radius = 0;                      // particles start anywhere within this distance of the object
  int seed = 1;
  int maxParticles = 500;                // further particles are not emitted while this many live
  int sortingOrder = 0;                  // as sprites: higher draws later, over lower
  Color tintColor{1, 1, 1, 1};           // multiplies both colours (tweens fade effects through it)

  struct Particle {
    Vec3 position;
    Vec2 velocity;
    float age = 0;
  };

  // Starts an emission cycle (with its burst) unless one is running. Does
  // nothing while the component is disabled or its object inactive.
  void play();
  // Stops emitting; live particles go on until their lifetime ends.
  void stop();
  // Removes every live particle (emission goes on if it was running).
  void clear();
  // Emits `count` particles now.
  void emit(int count);
  // Emitting, or particles still alive.
  bool isPlaying() const;
  bool isEmitting() const { return emitting_; }
  int aliveCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances the particles and the emission by `seconds` (the frame step
  // calls it with the world's scaled frame time).
  void simulate(double seconds);

  // Draws the live particles, oldest first, in one call to the painter.
  // Screen sizes come from how worldToScreen maps one world unit near the
  // emitter, or from pixelsPerUnit when it is given.
  void draw(Painter& painter, const std::function<Vec2(Vec3)>& worldToScreen) const;
  void draw(Painter& painter, const std::function<Vec2(Vec3)>& worldToScreen, float pixelsPerUnit) const;

  Color tint() const override { return tintColor; }
  void setTint(const Color& c) override { tintColor = c; }
  int drawingOrder() const override { return sortingOrder; }
  void drawInWorld(Painter& painter, const Camera& camera) override;

  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

  static void describe(Describe<ParticleEmitter>& d) {
    d.field("sprite", &ParticleEmitter::sprite)
        .field("startColor", &ParticleEmitter::startColor)
        .field("endColor", &ParticleEmitter::endColor)
        .field("startSize", &ParticleEmitter::startSize)
        .field("endSize", &ParticleEmitter::endSize)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("speed", &ParticleEmitter::speed)
        .field("spread", &ParticleEmitter::spread)
        .field("rate", &ParticleEmitter::rate)
        .field("burst", &ParticleEmitter::burst)
        .field("duration", &ParticleEmitter::duration)
        .field("loop", &ParticleEmitter::loop)
        .field("playOnAwake", &ParticleEmitter::playOnAwake)
        .field("gravity", &ParticleEmitter::gravity)
        .field("radius", &ParticleEmitter::radius)
        .field("seed", &ParticleEmitter::seed)
        .field("maxParticles", &ParticleEmitter::maxParticles)
        .field("sortingOrder", &ParticleEmitter::sortingOrder)
        .field("tint", &ParticleEmitter::tintColor)
        .method("play", &ParticleEmitter::play)
        .method("stop", &ParticleEmitter::stop)
        .method("clear", &ParticleEmitter::clear);
  }

 private:
  float random01();

  std::vector<Particle> particles_;
  bool emitting_ = false;
  double cycleTime_ = 0;  // seconds into the current cycle
  double owed_ = 0;       // particles the rate owes that are not emitted yet
  std::mt19937 random_;
  bool seeded_ = false;
  mutable std::vector<Vertex> vertices_;
  mutable std::vector<int> indices_;
};

// Registers ParticleEmitter for scene files.
void registerParticleType();

// Draws the particles of every active, enabled emitter of the world by
// sortingOrder, then tree order. The world layer already draws emitters
// with the other world drawables; this is for layers drawn apart from it.
void drawAllParticles(World& world, Painter& painter, const std::function<Vec2(Vec3)>& worldToScreen,
                      float pixelsPerUnit);

}  // namespace engine
