#include <gtest/gtest.h>

#include <fstream>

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
  EXPECT_EQ(t->pixel(3, 1), (Color32{0, 0, 255, 128}));
}

TEST(Texture, RefusesUnusableFilesWithTheirNameAndWhatToDo) {
  ScratchFolder dir;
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

TEST(Texture, RefusesPixelsThatDoNotFillItsSize) {
  EXPECT_THROW(Texture(2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
  EXPECT_THROW(Texture(0, 2, {}), std::invalid_argument);
  auto t = Texture::filled(2, 2, red);
  EXPECT_THROW(t->setPixels(std::vector<std::uint8_t>(4)), std::invalid_argument);
}

TEST(Texture, VersionChangesWithThePixelsAndDiffersBetweenTextures) {
  auto a = Texture::filled(1, 1, red);
  auto b = Texture::filled(1, 1, red);
  EXPECT_NE(a->version(), b->version());
  auto before = a->version();
  a->setPixels({0, 0, 0, 255});
  EXPECT_NE(a->version(), before);
}

TEST(Sprite, MapsItsRectangleToTextureCoordinatesFromTheTopLeft) {
  // The sprite is the top-right 2x1 pixels of a 4x2 texture (rect origin bottom left).
  Sprite s(Texture::filled(4, 2, white), Rect{2, 1, 2, 1}, {0.5f, 0.5f});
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
  EXPECT_EQ(ref.get(), sprite->texture());
  EXPECT_EQ(Codec<AssetRef<Texture>>::write(ref), Json("Cards/card"));
  Resources::setRoot(oldRoot);
}

}  // namespace
}  // namespace engine
