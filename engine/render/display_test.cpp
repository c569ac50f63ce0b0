/*
 * Runs Display against SDL's software renderer and judges it mostly by the pixels that capture()
 * reads back. The DisplayTest cases use a small headless surface, where frames come from
 * drawFrame, capture and screenshot, so a test asks for a picture after it has set up sprites or
 * layers. The window cases use SDL's offscreen video driver instead: they queue SDL events, step
 * the world with world.frame and look at the input, the content area and framesDrawn. Expected
 * errors are checked through the collected log lines, with the log's echo switched off around them
 * and on again afterwards.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/base/log.h"
#include "engine/core/headless_driver.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/render_test_support.h"
#include "engine/render/sdl_painter.h"
#include "engine/render/sprite_view.h"

namespace engine {
namespace {

using namespace render_test;

// A full-surface quad of one colour.
void fillScreen(Painter& p, Color c, const Texture* texture = nullptr) {
  // Positions have y up but uv has (0,0) at the picture's top left, so the bottom corners take v =
  // 1 and the top ones v = 0. The indices split the quad along the bottom-left to top-right
  // diagonal.
  Vec2 s = p.size();
  Vertex v[4] = {{{0, 0}, c, {0, 1}}, {{0, s.y}, c, {0, 0}}, {{s.x, s.y}, c, {1, 0}}, {{s.x, 0}, c, {1, 1}}};
  const int quad[6] = {0, 1, 2, 0, 2, 3};
  p.drawTriangles(texture, v, quad);
}

// Pixels are addressed as the tests think of them: y up from the bottom.
Color32 at(const Texture& frame, int x, int yUp) { return frame.pixel(x, frame.height() - 1 - yUp); }

// Gives each test a fresh headless display and a blue camera. With half-height 1 on 120 x 200
// pixels the view spans 1.2 x 2 units, so world (0, 0) lands on pixel (60, 100).
class DisplayTest : public RenderTest {
 protected:
  // 120 x 200 pixels; a camera of half-height 1 makes 100 pixels a unit.
  DisplayTest() : display({.headless = true, .width = 120, .height = 200}) {
    auto& cam = SceneObject::create("Camera");
    cam.setPosition({0, 0, -10});
    camera = cam.addComponent<Camera>();
    camera->orthographicSize = 1;
    camera->backgroundColor = {0, 0, 1, 1};
  }
  Display display;
  Camera* camera;
};

TEST_F(DisplayTest, HeadlessTakesTheGivenScreenSizeAndDrawsNothingByItself) {
  EXPECT_TRUE(display.headless());
  EXPECT_EQ(Screen::size(), Vec2(120, 200));
  // Installing hooks the display into the world's frames, yet headless the five frames below must
  // leave the count at 0.
  display.install(world);
  HeadlessDriver(world).runFrames(5);
  EXPECT_EQ(display.framesDrawn(), 0);
}

TEST_F(DisplayTest, DrawsTheWorldThroughTheCameraWithTheBottomLeftOrigin) {
  // A 50 x 50 pixel red sprite whose bottom-left corner is at the view's centre.
  auto& card = SceneObject::create("Card");
  // A quarter unit is 25 pixels, so the sprite's centre goes to (85, 125) and it covers x 60..110,
  // y 100..150.
  card.setPosition({0.25f, 0.25f, 0});
  auto* view = card.addComponent<SpriteView>();
  view->setSprite(std::make_shared<Sprite>(Texture::filled(50, 50, red)));
  auto frame = display.capture();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->width(), 120);
  ASSERT_EQ(frame->height(), 200);
  EXPECT_TRUE(near(at(*frame, 85, 125), red)) << show(at(*frame, 85, 125));
  EXPECT_TRUE(near(at(*frame, 40, 75), blue)) << show(at(*frame, 40, 75));  // below left: background
  // This point mirrors the sprite's centre across the middle of the surface, so it would be red if
  // y were drawn upside down.
  EXPECT_TRUE(near(at(*frame, 85, 75), blue)) << show(at(*frame, 85, 75));
}

TEST_F(DisplayTest, FlippedSpritesShowTheirPictureMirrored) {
  // Left half red, right half green; bottom row blue.
  std::vector<std::uint8_t> px;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Texture rows run from the top, so y == 3 is the bottom row of the picture.
      Color32 c = y == 3 ? blue : x < 2 ? red : green;
      px.insert(px.end(), {c.r, c.g, c.b, c.a});
    }
  auto& card = SceneObject::create("Card");
  auto* view = card.addComponent<SpriteView>();
  view->setSprite(std::make_shared<Sprite>(std::make_shared<Texture>(4, 4, px), 4.0f));  // 100 x 100 pixels
  // Colours expected at four probes for each flip. The blue row separates top from bottom and the
  // red and green halves separate left from right, so a flip on the wrong axis cannot pass.
  struct Case {
    bool flipX, flipY;
    Color32 left, right, bottom, top;
  } cases[] = {
      {false, false, red, green, blue, red},
      {true, false, green, red, blue, green},
      {false, true, red, green, red, blue},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
    view->flipX = c.flipX;
    view->flipY = c.flipY;
    auto frame = display.capture();
    // The sprite covers x 10..110, y 50..150.
    EXPECT_TRUE(near(at(*frame, 20, 110), c.left)) << show(at(*frame, 20, 110));
    // Each texel is 25 pixels wide and high here. Height 110 lies in the row covering 100..125,
    // which is clear of the blue row whether that is at the bottom (50..75) or flipped to the top
    // (125..150).
    EXPECT_TRUE(near(at(*frame, 100, 110), c.right)) << show(at(*frame, 100, 110));
    EXPECT_TRUE(near(at(*frame, 20, 55), c.bottom)) << show(at(*frame, 20, 55));
    EXPECT_TRUE(near(at(*frame, 20, 145), c.top)) << show(at(*frame, 20, 145));
  }
}

TEST_F(DisplayTest, LayersDrawOverTheWorldInOrderAndCanBeRemoved) {
  std::vector<int> calls;
  display.addLayer(10, [&](Painter&) { calls.push_back(10); });
  int gone = display.addLayer(5, [&](Painter&) { calls.push_back(5); });
  // Shares order 10 with the first layer but records 11, so the list shows that equal orders keep
  // the order in which they were added.
  display.addLayer(10, [&](Painter&) { calls.push_back(11); });
  // Added last with the lowest order: it must run before the other layers and still cover the
  // world, which the green pixel at the end confirms.
  display.addLayer(-1, [&](Painter& p) {
    calls.push_back(-1);
    fillScreen(p, {0, 1, 0, 1});
  });
  display.drawFrame();
  EXPECT_EQ(calls, (std::vector<int>{-1, 5, 10, 11}));
  display.removeLayer(gone);
  // capture() draws a whole frame of its own and so calls the layers again; without clearing, the
  // first frame's calls would still be in the list.
  calls.clear();
  auto frame = display.capture();
  EXPECT_EQ(calls, (std::vector<int>{-1, 10, 11}));
  EXPECT_TRUE(near(at(*frame, 60, 100), green));
}

TEST_F(DisplayTest, ClipsToTheIntersectionOfPushedRectangles) {
  display.addLayer(0, [](Painter& p) {
    // The first two clips leave x 0..60, y 0..100 for the white fill. Popping one brings back the
    // whole left half, which shares no pixel with the corner rectangle pushed next.
    p.pushClip({0, 0, 60, 200});   // left half
    p.pushClip({0, 0, 120, 100});  // bottom half
    fillScreen(p, {1, 1, 1, 1});
    p.popClip();
    p.pushClip({100, 150, 50, 50});  // top-right corner, within the left half: nothing
    fillScreen(p, {1, 0, 0, 1});
  });  // the layer leaves clips pushed: the display cleans up
  auto frame = display.capture();
  EXPECT_TRUE(near(at(*frame, 10, 10), white)) << show(at(*frame, 10, 10));
  // The last pixel inside both clips, next to the edges at x = 60 and y = 100.
  EXPECT_TRUE(near(at(*frame, 59, 99), white)) << show(at(*frame, 59, 99));
  EXPECT_TRUE(near(at(*frame, 70, 10), blue)) << show(at(*frame, 70, 10));
  EXPECT_TRUE(near(at(*frame, 10, 110), blue)) << show(at(*frame, 10, 110));
  // Inside the corner rectangle but outside the left half: red here would mean that an empty
  // intersection was taken as no clip at all.
  EXPECT_TRUE(near(at(*frame, 110, 190), blue)) << show(at(*frame, 110, 190));
  EXPECT_EQ(display.painter().clipDepth(), 0);
}

TEST_F(DisplayTest, BlendsTranslucentColoursAndTintsTextures) {
  auto texture = Texture::filled(4, 4, white);
  // A white texture leaves the vertex colour as it is, so half-transparent red over the blue
  // background gives about 255 * 0.5 in both red and blue. The tolerance of 4 covers rounding in
  // the blend.
  display.addLayer(0, [&](Painter& p) { fillScreen(p, {1, 0, 0, 0.5f}, texture.get()); });
  auto frame = display.capture();
  Color32 c = at(*frame, 60, 100);
  EXPECT_TRUE(near(c, {128, 0, 127, 255}, 4)) << show(c);
}

TEST_F(DisplayTest, UnevenVertexColoursKeepTheDiagonalTheyWereGiven) {
  // Green only at the top-right corner, drawn with the bottom-left to
  // top-right diagonal: the centre lies on it, half way to green.
  display.addLayer(0, [](Painter& p) {
    Color r{1, 0, 0, 1}, g{0, 1, 0, 1};
    // Only the third vertex, at (120, 200), is green. Split along the other diagonal, the centre
    // would lie between two red corners and come out pure red instead of (128, 128, 0).
    Vertex v[4] = {{{0, 0}, r, {}}, {{0, 200}, r, {}}, {{120, 200}, g, {}}, {{120, 0}, r, {}}};
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    p.drawTriangles(nullptr, v, quad);
  });
  Color32 centre = at(*display.capture(), 60, 100);
  EXPECT_TRUE(near(centre, {128, 128, 0, 255}, 8)) << show(centre);
}

TEST_F(DisplayTest, UploadsATextureAgainWhenItsPixelsChange) {
  auto texture = Texture::filled(2, 2, red);
  display.addLayer(0, [&](Painter& p) { fillScreen(p, {1, 1, 1, 1}, texture.get()); });
  EXPECT_TRUE(near(at(*display.capture(), 60, 100), red));
  // The Texture object stays the same and only its pixels change, so a cache that looked at the
  // pointer alone would go on showing red.
  texture->setPixels(Texture::filled(2, 2, green)->pixels());
  EXPECT_TRUE(near(at(*display.capture(), 60, 100), green));
  // The new pixels take the place of the old upload; a second entry would mean that each change
  // leaves one behind.
  EXPECT_EQ(display.painter().cachedTextureCount(), 1u);
}

TEST_F(DisplayTest, ForgetsTexturesNoLongerDrawn) {
  auto texture = Texture::filled(2, 2, red);
  bool draw = true;
  display.addLayer(0, [&](Painter& p) {
    // The layer goes on running after `draw` turns false but no longer uses the texture. The
    // texture itself stays alive, so it is the lack of use that empties the cache.
    if (draw) fillScreen(p, {1, 1, 1, 1}, texture.get());
  });
  display.drawFrame();
  EXPECT_EQ(display.painter().cachedTextureCount(), 1u);
  draw = false;
  // Runs keepFrames + 1 frames without the texture, one more than the limit.
  for (std::uint64_t i = 0; i <= SdlPainter::keepFrames; ++i) display.drawFrame();
  EXPECT_EQ(display.painter().cachedTextureCount(), 0u);
}

TEST_F(DisplayTest, AFailingLayerIsLoggedOnceAndTheOthersStillDraw) {
  clearLoggedLines();
  setLogEcho(false);
  display.addLayer(0, [](Painter&) { throw std::runtime_error("broken layer"); });
  display.addLayer(1, [](Painter& p) { fillScreen(p, {0, 1, 0, 1}); });
  display.drawFrame();
  // A second frame, so the broken layer throws twice while the log may mention it only once.
  auto frame = display.capture();
  setLogEcho(true);
  EXPECT_TRUE(near(at(*frame, 60, 100), green));
  int mentions = 0;
  for (auto& line : loggedLines()) mentions += line.find("broken layer") != std::string::npos;
  EXPECT_EQ(mentions, 1);
}

// Texture coordinates a hair outside 0..1 come out of any sum of floats;
// SDL refuses the whole mesh over one of them.
TEST_F(DisplayTest, TextureCoordinatesAHairOutsideThePictureStillDraw) {
  auto texture = Texture::filled(8, 8, red);
  display.addLayer(0, [&](Painter& p) {
    Vec2 s = p.size();
    Color c{1, 1, 1, 1};
    // The offsets are large enough to survive in a float: 1 + 1e-7f rounds to the next float above
    // 1, about 1.00000012, so these coordinates really are outside the range.
    Vertex v[4] = {{{0, 0}, c, {-1e-7f, 1 + 2e-7f}}, {{0, s.y}, c, {-1e-7f, -3e-7f}}, {{s.x, s.y}, c, {1 + 1e-7f, 0}},
                   {{s.x, 0}, c, {1, 1}}};
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    p.drawTriangles(texture.get(), v, quad);
  });
  setLogEcho(false);
  auto frame = display.capture();
  setLogEcho(true);
  EXPECT_TRUE(near(at(*frame, 60, 100), red)) << show(at(*frame, 60, 100));
  // A refused mesh would be counted here, which tells a refusal apart from a wrong colour.
  EXPECT_EQ(display.painter().failedDraws(), 0u);
}

// Every kind of refused drawing is said, once, however many frames repeat it.
TEST_F(DisplayTest, EachKindOfRefusedDrawingIsLoggedOnce) {
  display.addLayer(0, [](Painter& p) {
    Color c{1, 0, 0, 1};
    Vertex v[3] = {{{0, 0}, c, {}}, {{0, 100}, c, {}}, {{100, 0}, c, {}}};
    // Index 7 points past the three vertices.
    const int pastTheEnd[3] = {0, 1, 7};
    // Four indices do not make whole triangles.
    const int notTriangles[4] = {0, 1, 2, 0};
    p.drawTriangles(nullptr, v, pastTheEnd);
    p.drawTriangles(nullptr, v, notTriangles);
  });
  clearLoggedLines();
  setLogEcho(false);
  for (int i = 0; i < 5; ++i) display.drawFrame();
  setLogEcho(true);
  // Two refused calls in each of five frames: the counter takes every one, while the log keeps one
  // line for each kind.
  EXPECT_EQ(display.painter().failedDraws(), 10u);
  std::vector<std::string> said;
  for (auto& line : loggedLines())
    if (line.find("could not be drawn") != std::string::npos) said.push_back(line);
  ASSERT_EQ(said.size(), 2u) << testing::PrintToString(said);
  EXPECT_NE(said[0], said[1]);
}

TEST_F(DisplayTest, ScreenshotWritesAPngAndReportsAFolderItCannotWrite) {
  ScratchFolder dir;
  display.addLayer(0, [](Painter& p) {
    Vertex v[3] = {{{0, 0}, {1, 0, 0, 1}, {}}, {{0, 200}, {1, 0, 0, 1}, {}}, {{120, 0}, {1, 0, 0, 1}, {}}};
    // With no indices the vertices are taken three at a time as they come, which here makes one
    // triangle.
    p.drawTriangles(nullptr, v, {});
  });
  ASSERT_TRUE(display.screenshot(dir.file("shot.png")));
  auto png = Texture::loadFile(dir.file("shot.png"));
  EXPECT_EQ(png->width(), 120);
  EXPECT_TRUE(near(at(*png, 5, 5), red));        // bottom left: inside the triangle
  EXPECT_TRUE(near(at(*png, 115, 195), blue));  // top right: background

  setLogEcho(false);
  clearLoggedLines();
  // The parent folders do not exist, so writing fails. The call must return false and name the
  // path in the last logged line.
  EXPECT_FALSE(display.screenshot(dir.file("no/such/folder/shot.png")));
  setLogEcho(true);
  ASSERT_FALSE(loggedLines().empty());
  EXPECT_NE(loggedLines().back().find("no/such/folder/shot.png"), std::string::npos);
}

TEST_F(DisplayTest, TurningTheScreenSwapsItsSides) {
  display.setOrientation(Orientation::LandscapeLeft);
  // Headless, the surface itself turns from 120 x 200 to 200 x 120, and the next capture has the
  // new size.
  EXPECT_EQ(Screen::size(), Vec2(200, 120));
  auto frame = display.capture();
  EXPECT_EQ(frame->width(), 200);
  EXPECT_EQ(frame->height(), 120);
  display.setOrientation(Orientation::Portrait);
  EXPECT_EQ(display.capture()->width(), 120);
}

TEST_F(DisplayTest, VibrationShakesTheContentBrieflyOnTheWorldsClock) {
  HeadlessDriver driver(world);
  driver.runFrames(1);
  display.vibrate();
  EXPECT_EQ(display.vibrationCount(), 1);
  EXPECT_TRUE(display.shaking());
  // shakeOffset() reports what the last drawn frame used, so a frame has to be drawn before each
  // reading, both during the shake and after it.
  display.drawFrame();
  EXPECT_NE(display.shakeOffset(), Vec2(0, 0));
  // Runs 0.27 seconds of world time against a shake of 0.25, so the end is passed with a little to
  // spare.
  driver.runSeconds(Display::shakeSeconds + 0.02);
  EXPECT_FALSE(display.shaking());
  display.drawFrame();
  EXPECT_EQ(display.shakeOffset(), Vec2(0, 0));
}

TEST(DisplayWindow, FeedsWindowEventsToTheWorldAndQuitsOnRequest) {
  // A "window" that needs no display, drawn in software.
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_RENDER_DRIVER", "software", 1);
  ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  World world;
  Display display({.headless = false, .width = 225, .height = 400});  // the content's shape: no bars
  display.install(world);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = 10;
  press.button.y = 20;
  // The event waits in SDL's queue until the world's next frame, when the installed input hook
  // picks it up.
  SDL_PushEvent(&press);
  world.frame(1.0 / 60);
  EXPECT_TRUE(world.input().mouseButtonDown(0));
  // SDL counts y from the top in window units, while the world wants pixels from the bottom: 20
  // from the top becomes 380, then is scaled by drawing pixels per window unit.
  Vec2 pixels = Vec2(10, 400 - 20) * (display.size() / Vec2(225, 400));
  EXPECT_EQ(world.input().mousePosition(), pixels);
  EXPECT_EQ(display.framesDrawn(), 1);  // windowed, every frame is drawn

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  world.frame(1.0 / 60);
  EXPECT_TRUE(world.quitRequested());
}

// A "window" that needs no display, drawn in software.
class WindowTest : public ::testing::Test {
 protected:
  // The variables have to be set before a test makes its Display, since SDL looks at them when it
  // chooses its video driver and renderer.
  WindowTest() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    // The orientation belongs to Screen as a whole and outlasts a test, so it is set to portrait
    // both before and after each one.
    Screen::setOrientation(Orientation::Portrait);
  }
  ~WindowTest() override { Screen::setOrientation(Orientation::Portrait); }
  World world;
};

TEST_F(WindowTest, TheContentKeepsItsShapeCentredWithBarsAroundIt) {
  Display display({.headless = false, .width = 400, .height = 400});
  display.install(world);
  auto& cam = SceneObject::create("Camera");
  cam.addComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
  // 400 x 400 pixels hold a 9:16 content 225 pixels wide, 87 from the left.
  EXPECT_EQ(display.contentArea(), (PixelBox{87, 0, 225, 400}));
  EXPECT_EQ(Screen::size(), Vec2(225, 400));
  // Half-transparent, so that the content shows the camera's blue mixed in while the bars must
  // stay plain black.
  display.addLayer(0, [](Painter& p) { fillScreen(p, {1, 0, 0, 0.5f}); });
  auto frame = display.capture();
  ASSERT_NE(frame, nullptr);
  // The capture takes in the whole window, bars included, so x below counts from the window's left
  // edge.
  EXPECT_EQ(frame->width(), 400);
  // The content covers x 87..311. 86 and 312 are the bar pixels that touch it, and the next line
  // probes 87 and 311, the outermost content pixels.
  for (int x : {0, 86, 312, 399}) EXPECT_TRUE(near(at(*frame, x, 200), black)) << x << ": " << show(at(*frame, x, 200));
  for (int x : {87, 200, 311}) EXPECT_TRUE(near(at(*frame, x, 200), {128, 0, 127, 255})) << x << ": " << show(at(*frame, x, 200));

  // The pointer lands on content pixels, from the content's bottom left.
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = 200;
  press.button.y = 100;
  SDL_PushEvent(&press);
  world.frame(1.0 / 60);
  EXPECT_EQ(world.input().mousePosition(), Vec2(200 - 87, 400 - 100));

  // Turned, the content takes the other shape in the same window.
  display.setOrientation(Orientation::LandscapeLeft);
  // The same sums on the other axis: 400 * 9 / 16 is 225 pixels high, and half of the remaining
  // 175 rounds down to 87 above it.
  EXPECT_EQ(display.contentArea(), (PixelBox{0, 87, 400, 225}));
  EXPECT_EQ(Screen::size(), Vec2(400, 225));
}

TEST_F(WindowTest, TheWindowFitsTheScreenAtTheContentsShapeAndIsFittedAgainWhenItTurns) {
  Display display({.headless = false});
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  // Reads back the window's real position and size from SDL, to compare with what fitWindow works
  // out for the same screen.
  auto placed = [&] {
    PixelBox box;
    SDL_GetWindowPosition(display.window(), &box.x, &box.y);
    SDL_GetWindowSize(display.window(), &box.width, &box.height);
    return box;
  };
  const PixelBox screen{usable.x, usable.y, usable.w, usable.h};
  EXPECT_EQ(placed(), fitWindow(screen, {}, contentAspect(Orientation::Portrait)));
  // As the platform layer does it: the Screen is turned before the display hears of it.
  Screen::setOrientation(Orientation::LandscapeLeft);
  // Screen already says landscape at this point, so a display that compared the request with
  // Screen alone would see no change and leave the window upright.
  display.setOrientation(Orientation::LandscapeLeft);
  EXPECT_EQ(placed(), fitWindow(screen, {}, contentAspect(Orientation::LandscapeLeft)));
  // Saying the same orientation again leaves a window the user sized alone.
  SDL_SetWindowSize(display.window(), 500, 300);
  display.setOrientation(Orientation::LandscapeLeft);
  EXPECT_EQ(placed().width, 500);
}

TEST_F(WindowTest, AStillPictureIsDrawnOnceUntilItOrTheWindowChanges) {
  Display display({.headless = false, .width = 180, .height = 320});
  display.install(world);
  Color colour{1, 0, 0, 1};
  display.addLayer(0, [&](Painter& p) { fillScreen(p, colour); });
  // The first frame draws and the four after it repeat the same picture, so about 4/60 of a second
  // passes without a change. The 3.5/60 below leaves room for rounding.
  for (int i = 0; i < 5; ++i) world.frame(1.0 / 60);
  EXPECT_EQ(display.framesDrawn(), 1);
  EXPECT_GT(display.stillSeconds(), 3.5 / 60);

  // The layer holds `colour` by reference, so the next frame asks for green triangles and has to
  // be drawn.
  colour = {0, 1, 0, 1};
  world.frame(1.0 / 60);
  EXPECT_EQ(display.framesDrawn(), 2);
  EXPECT_EQ(display.stillSeconds(), 0);
  world.frame(1.0 / 60);
  EXPECT_EQ(display.framesDrawn(), 2);

  // The same triangles over a picture whose pixels changed are another picture.
  auto picture = Texture::filled(4, 4, red);
  display.addLayer(1, [&](Painter& p) { fillScreen(p, {1, 1, 1, 1}, picture.get()); });
  // The new layer makes the first of these two frames a different picture; the second repeats it,
  // so the count rises by one only.
  world.frame(1.0 / 60);
  world.frame(1.0 / 60);
  EXPECT_EQ(display.framesDrawn(), 3);
  picture->setPixels(Texture::filled(4, 4, blue)->pixels());
  world.frame(1.0 / 60);
  EXPECT_EQ(display.framesDrawn(), 4);

  // The picture is unchanged here, so the event alone must cause the redraw: what the window
  // showed may have been lost while it was covered.
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = SDL_GetWindowID(display.window());
  SDL_PushEvent(&exposed);
  world.frame(1.0 / 60);
  EXPECT_EQ(display.framesDrawn(), 5) << "an uncovered window is drawn again";
  EXPECT_TRUE(near(at(*display.capture(), 90, 160), blue));
}

}  // namespace
}  // namespace engine
