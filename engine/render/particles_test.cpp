// ParticleEmitter: emission, lifetime, motion, determinism and drawing.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/object.h"
#include "engine/files/object_reader.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/recording_painter.h"
#include "engine/render/render_test_support.h"
#include "engine/render/world_layer.h"

namespace engine {
namespace {

// One frame of simulated time. Frame counts below turn into seconds by dividing by 60, so 30
// frames are half a second.
constexpr double kFrame = 1.0 / 60;

class ParticlesTest : public render_test::RenderTest {
 protected:
  // The scene reader can only build a "ParticleEmitter" from JSON once the type is registered. The
  // fixture is constructed again for each test, so the registration has to stand being repeated in
  // one process.
  ParticlesTest() { registerParticleType(); }

  // An emitter that waits for play(), with particles that outlive the test
  // unless it says otherwise.
  ParticleEmitter& emitter(const std::string& name = "Sparks", Vec3 at = {0, 0, 0}) {
    auto& o = SceneObject::create(name);
    o.setPosition(at);
    auto& e = *o.addComponent<ParticleEmitter>();
    e.stop();  // it started on being added, before these settings
    e.playOnAwake = false;
    e.loop = false;
    e.rate = 0;
    e.lifetime = 10;
    return e;
  }
  // Steps the whole world rather than one emitter, so emitters made earlier in the same test
  // advance too and the world's time scale applies.
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.frame(kFrame);
  }
};

// play() emits the burst itself, so the 10 particles are there before any frame. After 25 frames
// (0.42 s) the 0.2 s cycle is over but the 0.5 s lifetime is not; after 35 frames (0.58 s) both
// are.
TEST_F(ParticlesTest, BurstLivesForItsLifetime) {
  auto& e = emitter();
  e.burst = 10;
  e.lifetime = 0.5f;
  e.duration = 0.2f;
  e.play();
  EXPECT_EQ(e.aliveCount(), 10);
  run(25);
  EXPECT_EQ(e.aliveCount(), 10);
  EXPECT_FALSE(e.isEmitting()) << "its one cycle is over";
  EXPECT_TRUE(e.isPlaying()) << "while particles live";
  run(10);
  EXPECT_EQ(e.aliveCount(), 0);
  EXPECT_FALSE(e.isPlaying());
}

TEST_F(ParticlesTest, EmitsAtItsRateOnScaledTime) {
  // The lifetime of 10 s outlasts the longest case (300 frames, 5 s), so the live count equals the
  // number emitted. At half speed 60 frames are 0.5 s, and 20 per second gives 10. For the
  // repeated burst, 57 frames are 0.95 s: cycles start at 0, 0.25, 0.5 and 0.75 s, 4 bursts of 5.
  // A full 60 frames would land on the start of a fifth cycle, where rounding decides the count.
  const struct {
    const char* name;
    float rate;
    int burst;
    float duration;
    bool loop;
    double timeScale;
    int maxParticles;
    int frames;
    int expected;
  } cases[] = {
      {"rate for one cycle", 20, 0, 1, false, 1, 500, 60, 20},
      {"nothing after the cycle", 20, 0, 1, false, 1, 500, 90, 20},
      {"half speed, half the particles", 20, 0, 1, false, 0.5, 500, 60, 10},
      {"paused game", 20, 0, 1, false, 0, 500, 60, 0},
      {"looping repeats the burst", 0, 5, 0.25f, true, 1, 500, 57, 20},
      {"looping with no duration never ends", 10, 0, 0, true, 1, 500, 300, 50},
      {"capped", 1000, 0, 1, false, 1, 50, 60, 50},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set in each case because they all share one world; the 0 of the paused case would otherwise
    // freeze the ones after it.
    world.setTimeScale(c.timeScale);
    auto& e = emitter(c.name);
    e.rate = c.rate;
    e.burst = c.burst;
    e.duration = c.duration;
    e.loop = c.loop;
    e.maxParticles = c.maxParticles;
    e.play();
    run(c.frames);
    EXPECT_EQ(e.aliveCount(), c.expected);
  }
}

TEST_F(ParticlesTest, StopEndsEmissionAndParticlesFadeOut) {
  auto& e = emitter();
  e.rate = 20;
  e.loop = true;
  e.lifetime = 1;
  e.play();
  run(30);
  EXPECT_EQ(e.aliveCount(), 10);
  e.stop();
  // The clock reaches 1 s here. At 20 per second the oldest particle was born at about 0.05 s, so
  // it is still just short of its lifetime of 1 s.
  run(30);
  EXPECT_EQ(e.aliveCount(), 10) << "no new ones, the old ones still live";
  EXPECT_TRUE(e.isPlaying());
  // The youngest particle was born by 0.5 s and dies by 1.5 s, which is 60 frames after stop() at
  // the latest. The 61st frame keeps the check off that exact boundary.
  run(31);
  EXPECT_EQ(e.aliveCount(), 0);
  EXPECT_FALSE(e.isPlaying());

  e.play();
  run(30);
  e.clear();
  EXPECT_EQ(e.aliveCount(), 0);
  EXPECT_TRUE(e.isPlaying()) << "clear leaves the emission running";
}

// Each expected point is start + velocity * t + gravity * t * t / 2 at t = 1. Thrown up at 2 under
// a gravity of -4, the height changes by 2 - 4 / 2 = 0, so the particle is back at (1, 2). A
// quarter turn about z carries +y onto -x, which gives (1 - 2, 2).
TEST_F(ParticlesTest, ParticlesFollowTheUpAxisAndGravity) {
  const struct {
    const char* name;
    Vec3 eulerDegrees;
    Vec2 gravity;
    Vec2 expected;  // after one second, from (1, 2)
  } cases[] = {
      {"straight up", {0, 0, 0}, {0, 0}, {1, 4}},
      {"turned a quarter to the left", {0, 0, 90}, {0, 0}, {-1, 2}},
      {"thrown up, falling back", {0, 0, 0}, {0, -4}, {1, 2}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& e = emitter(c.name, {1, 2, 0});
    e.object().setLocalEulerAngles(c.eulerDegrees);
    // Without a spread, and with the default radius of 0, nothing random enters the path, so one
    // exact end point can be expected.
    e.spread = 0;
    e.speed = 2;
    e.gravity = c.gravity;
    e.burst = 1;
    e.play();
    run(60);
    ASSERT_EQ(e.aliveCount(), 1);
    Vec3 p = e.particles()[0].position;
    // Frame by frame integration lands within a few hundredths of the exact path.
    EXPECT_NEAR(p.x, c.expected.x, 0.05);
    // For the falling case a plain Euler step of 1/60 s strays by 4 * (1/60) / 2, about 0.033,
    // which the tolerance has to cover.
    EXPECT_NEAR(p.y, c.expected.y, 0.05);
  }
}

TEST_F(ParticlesTest, SameSeedSameParticles) {
  auto launch = [&](const std::string& name, int seed) -> ParticleEmitter& {
    auto& e = emitter(name);
    e.seed = seed;
    // The random numbers show only in the direction and the starting point. With both spread and
    // radius at 0, every seed would give the same path.
    e.spread = 120;
    e.radius = 0.5f;
    e.rate = 30;
    e.loop = true;
    e.play();
    return e;
  };
  auto& a = launch("A", 7);
  auto& b = launch("B", 7);
  auto& other = launch("Other", 8);
  run(30);
  ASSERT_EQ(a.aliveCount(), b.aliveCount());
  // How many particles are emitted depends on rate and time, not on the seed. Equal counts also
  // keep the indexing of all three lists below in range.
  ASSERT_EQ(a.aliveCount(), other.aliveCount());
  bool differs = false;
  for (int i = 0; i < a.aliveCount(); ++i) {
    EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
    // One differing position is enough; single particles of two seeds may happen to coincide.
    differs |= a.particles()[i].position != other.particles()[i].position;
  }
  EXPECT_TRUE(differs) << "another seed gives other particles";
}

// No frame is run here, so both the burst and the removal of the particles must happen inside
// play() and setActive() themselves.
TEST_F(ParticlesTest, SilentWhileDisabledOrInactive) {
  auto& e = emitter();
  e.burst = 5;
  e.setEnabled(false);
  e.play();
  EXPECT_FALSE(e.isPlaying());
  e.setEnabled(true);
  e.play();
  EXPECT_EQ(e.aliveCount(), 5);
  e.object().setActive(false);
  EXPECT_EQ(e.aliveCount(), 0) << "an inactive effect is gone, not paused";
  EXPECT_FALSE(e.isPlaying());
}

class ParticleDrawing : public ParticlesTest {
 protected:
  // The orthographic size is half the visible height, so 1920 pixels cover 10 units, 192 each. The
  // world origin falls on the screen centre (540, 960), and x = 1 lands at 540 + 192 = 732. The
  // base fixture has already fixed the screen size when this runs.
  ParticleDrawing() {
    auto& cam = SceneObject::create("Camera");
    cam.setPosition({0, 0, -10});
    camera = cam.addComponent<Camera>();
    camera->orthographicSize = 5;  // 192 pixels per unit on 1080 x 1920
  }
  // Still particles at (x, 0): one per burst, size and colour blending.
  ParticleEmitter& still(float x) {
    auto& e = emitter("Still" + std::to_string(x), {x, 0, 0});
    e.speed = 0;
    e.burst = 1;
    e.lifetime = 1;
    e.startSize = 1;
    e.endSize = 3;
    e.startColor = {1, 0, 0, 1};
    e.endColor = {0, 0, 1, 0};
    return e;
  }
  Camera* camera;
  RecordingPainter painter;
};

// Drawn before any frame, the particle has age 0 and shows its start size of 1 unit. Its square is
// two triangles, so six vertices once the indices are resolved.
TEST_F(ParticleDrawing, SquaresBlendSizeAndColourOverTheirLife) {
  auto& e = still(1);
  e.play();
  drawWorldLayer(world, painter);
  ASSERT_EQ(painter.draws.size(), 1u);
  EXPECT_EQ(painter.draws[0].texture, nullptr);
  EXPECT_EQ(painter.draws[0].triangles.size(), 6u);
  Rect b = painter.bounds();
  EXPECT_NEAR(b.width, 192, 1e-3);
  EXPECT_NEAR(b.height, 192, 1e-3);
  EXPECT_NEAR(b.center().x, 540 + 192, 1e-3);
  EXPECT_NEAR(b.center().y, 960, 1e-3);

  // Half way, the size is 1 + (3 - 1) * 0.5 = 2 units, or 384 pixels, and red, blue and alpha all
  // meet at 0.5. The tolerances are wider than before because the age is now a sum of 30 frame
  // steps.
  run(30);  // half its life
  // The recorder keeps adding draws; without this the bounds and the count would still include the
  // earlier picture.
  painter.draws.clear();
  drawWorldLayer(world, painter);
  ASSERT_EQ(painter.draws.size(), 1u);
  EXPECT_NEAR(painter.bounds().width, 2 * 192, 1);
  Color c = painter.draws[0].triangles[0].color;
  EXPECT_NEAR(c.r, 0.5, 0.01);
  EXPECT_NEAR(c.b, 0.5, 0.01);
  EXPECT_NEAR(c.a, 0.5, 0.01);

  e.tintColor = {1, 1, 1, 0};
  painter.draws.clear();
  drawWorldLayer(world, painter);
  EXPECT_TRUE(painter.draws.empty()) << "a fully faded tint draws nothing";
}

TEST_F(ParticleDrawing, SpriteParticlesKeepThePictureShape) {
  auto& e = still(0);
  // Equal sizes take the blend out of the measurement. The picture is 200 x 100, so one unit of
  // width is 192 pixels and the height follows as 192 * 100 / 200 = 96.
  e.startSize = e.endSize = 1;
  auto picture = std::make_shared<Sprite>(Texture::filled(200, 100, render_test::white));
  e.sprite.asset = picture;
  e.play();
  drawWorldLayer(world, painter);
  ASSERT_EQ(painter.draws.size(), 1u);
  EXPECT_EQ(painter.draws[0].texture, picture->texture());
  EXPECT_NEAR(painter.bounds().width, 192, 1e-3);
  EXPECT_NEAR(painter.bounds().height, 96, 1e-3);
}

// The emitter with the higher order is created and played first, so tree order alone would put it
// first; only sortingOrder brings the other one forward. The squares span 252 to 444 and 636 to
// 828 pixels, so any vertex tells by its side of 540 which emitter it belongs to.
TEST_F(ParticleDrawing, DrawAllFollowsSortingOrderAndSkipsInactive) {
  auto& front = still(1);
  front.sortingOrder = 5;
  auto& back = still(-1);
  auto& hidden = still(0);
  front.play();
  back.play();
  hidden.play();
  // Disabled only after play(), so an emitter that was already running has to be left out.
  hidden.setEnabled(false);
  auto toScreen = [&](Vec3 p) { return camera->worldToScreen(p); };
  drawAllParticles(world, painter, toScreen, camera->pixelsPerUnit());
  ASSERT_EQ(painter.draws.size(), 2u);
  EXPECT_LT(painter.draws[0].triangles[0].position.x, 540) << "the lower order first";
  EXPECT_GT(painter.draws[1].triangles[0].position.x, 540);

  // Without a scale the emitter measures one world unit through the mapping.
  RecordingPainter measured;
  front.draw(measured, toScreen);
  ASSERT_EQ(measured.draws.size(), 1u);
  EXPECT_NEAR(measured.bounds().width, 192, 1e-3);
}

TEST_F(ParticlesTest, FieldsReadFromSceneJson) {
  Json objects = Json::parse(R"([{"name": "Fumes", "components": [
      {"type": "ParticleEmitter", "burst": 4, "rate": 0, "loop": false, "lifetime": 2, "gravity": [0, -9.8],
       "startColor": "#FF800080", "spread": 45, "seed": 3, "sortingOrder": 2, "tint": [1, 1, 1, 0.5]}]}])");
  auto roots = readObjects(objects, "scenes/Test.json");
  // The objects are only built by the reader; joining the world is what wakes them. playOnAwake is
  // absent from the JSON and keeps its default of true, so the burst of 4 is out before any frame.
  auto& fumes = world.attach(roots.at(0));
  auto* e = fumes.getComponent<ParticleEmitter>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->aliveCount(), 4) << "played on awake as the scene came alive";
  EXPECT_EQ(e->gravity, Vec2(0, -9.8f));
  // Hex colour channels are bytes: the 80 after FF is 128 of 255.
  EXPECT_NEAR(e->startColor.g, 128 / 255.0, 1e-6);
  EXPECT_EQ(e->drawingOrder(), 2);
  EXPECT_EQ(e->tint().a, 0.5f);
}

}  // namespace
}  // namespace engine
