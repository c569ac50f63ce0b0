/*
 * Checks how pictures are decoded, refused, versioned and mapped to sprites, from single pixels up
 * to loading by asset path. Tests about files write small pictures or plain text into a
 * ScratchFolder and read them back through the real loaders; those about sizes, versions and
 * sprite geometry build their textures in memory. The log echo and the Resources root are shared
 * beyond a single test, so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/files/load_error.h"
#include "engine/files/resources.h"
#include "engine/render/render_test_support.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

using namespace render_test;

TEST(Texture, LoadsAPngAsRgbaRowsFromTheTop) {
  ScratchFolder dir;
  writePng(dir.file("half.png"), 4, 2, red, Color32{0, 0, 255, 128});
  auto t = Texture::loadFile(dir.file("half.png"));
  ASSERT_EQ(t->width(), 4);
  ASSERT_EQ(t->height(), 2);
  EXPECT_EQ(t->pixel(0, 0), red);
  // Blue stays 255 at alpha 128, so colours must not come back multiplied by their alpha.
  EXPECT_EQ(t->pixel(3, 1), (Color32{0, 0, 255, 128}));
}

TEST(Texture, RefusesUnusableFilesWithTheirNameAndWhatToDo) {
  ScratchFolder dir;
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // loader opens the file.
  std::ofstream(dir.file("broken.png")) << "this is not a picture";
  struct Case {
    std::string file;
    std::string says;
  } cases[] = {
      {dir.file("broken.png"), "cannot be decoded"},
      {dir.file("missing.png"), "does not exist"},
  };
  for (auto& c : cases) {
    try {
      Texture::loadFile(c.file);
      ADD_FAILURE() << c.file << " loaded";
    } catch (const LoadError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find(c.file), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
    }
  }
}

// A PNG opened is sized at once and decoded when its pixels are first asked
// for; a file that turns out broken then shows transparent, with its name logged.
TEST(Texture, AnOpenedPngIsDecodedWhenItsPixelsAreFirstUsed) {
  ScratchFolder dir;
  writePng(dir.file("half.png"), 4, 2, red, Color32{0, 0, 255, 128});
  auto opened = Texture::openFile(dir.file("half.png"));
  EXPECT_EQ(opened->width(), 4);
  EXPECT_EQ(opened->height(), 2);
  // Has to come before pixels(), which decodes a waiting file.
  EXPECT_FALSE(opened->decoded());
  EXPECT_EQ(opened->pixels(), Texture::loadFile(dir.file("half.png"))->pixels());
  EXPECT_TRUE(opened->decoded());

  // The header of a 3 x 5 PNG and nothing after it.
  writePng(dir.file("cut.png"), 3, 5, red, red);
  // 33 bytes are the 8-byte PNG signature and the 25-byte IHDR chunk: enough for the size, with no
  // pixel data.
  std::filesystem::resize_file(dir.file("cut.png"), 33);
  auto cut = Texture::openFile(dir.file("cut.png"));
  EXPECT_EQ(cut->width(), 3);
  setLogEcho(false);
  auto logged = loggedLines().size();
  EXPECT_EQ(cut->pixel(2, 4), (Color32{0, 0, 0, 0}));
  setLogEcho(true);
  auto lines = loggedLines();
  // Stops the test here if nothing was logged, since back() on an empty list is undefined.
  ASSERT_GT(lines.size(), logged);
  EXPECT_NE(lines.back().find(dir.file("cut.png")), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("replace it"), std::string::npos) << lines.back();

  // What is not a PNG is decoded, and refused, at once.
  std::ofstream(dir.file("text.png")) << "this is not a picture";
  EXPECT_THROW(Texture::openFile(dir.file("text.png")), LoadError);
  EXPECT_THROW(Texture::openFile(dir.file("missing.png")), LoadError);
}

TEST(Texture, RefusesPixelsThatDoNotFillItsSize) {
  // 2 x 2 pixels of 4 bytes need 16, so 15 is one short.
  EXPECT_THROW(Texture(2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
  // No bytes do fill a 0 x 2 picture, so only the check for a positive size can refuse this.
  EXPECT_THROW(Texture(0, 2, {}), std::invalid_argument);
  auto t = Texture::filled(2, 2, red);
  EXPECT_THROW(t->setPixels(std::vector<std::uint8_t>(4)), std::invalid_argument);
}

TEST(Texture, VersionChangesWithThePixelsAndDiffersBetweenTextures) {
  auto a = Texture::filled(1, 1, red);
  auto b = Texture::filled(1, 1, red);
  // Size and colour are equal, so a version derived from the contents would fail here.
  EXPECT_NE(a->version(), b->version());
  auto before = a->version();
  a->setPixels({0, 0, 0, 255});
  EXPECT_NE(a->version(), before);
}

TEST(Sprite, MapsItsRectangleToTextureCoordinatesFromTheTopLeft) {
  // The sprite is the top-right 2x1 pixels of a 4x2 texture (rect origin bottom left).
  Sprite s(Texture::filled(4, 2, white), Rect{2, 1, 2, 1}, {0.5f, 0.5f});
  // The rectangle starts at x 2 of 4 and y 1 of 2 from the bottom: u = 2/4, v = 1 - 1/2. Its
  // top-right corner gives u = 4/4, v = 1 - 2/2.
  EXPECT_EQ(s.uvAt({0, 0}), Vec2(0.5f, 0.5f));
  EXPECT_EQ(s.uvAt({1, 1}), Vec2(1.0f, 0.0f));
  EXPECT_EQ(s.worldSize(), Vec2(0.02f, 0.01f));
}

TEST(PictureFiles, LoadAsWholeTextureSpritesThroughResources) {
  ScratchFolder dir;
  std::filesystem::create_directories(dir.path() / "Cards");
  writePng(dir.file("Cards/card.png"), 30, 40, red, blue);
  std::ofstream(dir.file("Cards/bad.jpg")) << "no";
  auto oldRoot = Resources::root();
  Resources::setRoot(dir.path());
  registerPictureFiles();
  registerPictureFiles();  // twice is harmless

  auto sprite = Resources::load<Sprite>("Cards/card");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->resourcePath(), "Cards/card");
  EXPECT_EQ(sprite->rect(), (Rect{0, 0, 30, 40}));
  EXPECT_EQ(sprite->pivot(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
  EXPECT_EQ(sprite->texture()->pixel(29, 0), blue);
  EXPECT_THROW(Resources::load("Cards/bad"), LoadError);

  // A texture field naming a picture takes the picture's texture.
  struct FromResources : NoReferences {
    std::shared_ptr<const Asset> assetAt(std::string_view p) override { return Resources::load(p); }
  } ctx;
  AssetRef<Texture> ref;
  Codec<AssetRef<Texture>>::read(Json("Cards/card"), ref, ctx);
  // Compares addresses: the codec finds a Sprite, not a Texture, and must share that sprite's
  // texture instead of making another.
  EXPECT_EQ(ref.get(), sprite->texture());
  EXPECT_EQ(Codec<AssetRef<Texture>>::write(ref), Json("Cards/card"));
  Resources::setRoot(oldRoot);
}

}  // namespace
}  // namespace engine
