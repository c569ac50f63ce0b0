// Sound files: decoding, lengths with and without a device, broken files.

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_test_support.h"
#include "engine/files/resources.h"

namespace engine::audio_test {
namespace {

using ClipFile = BothModes;

// The length must be the same with and without a device, at rates above and below each other. Each
// rate has its own file name, so no clip can stand in for another.
TEST_P(ClipFile, MeasuresItsLengthAtEveryRate) {
  for (int rate : {8000, 22050, 44100}) {
    SCOPED_TRACE(rate);
    std::string file = write("Sounds/half_" + std::to_string(rate) + ".wav", wav(rate, 0.5));
    auto clip = AudioSystem::loadFile(file);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), 0.5, 0.001);
    // Only a clip decoded by the mixer carries samples to play.
    EXPECT_EQ(clip->chunk() != nullptr, !silent());
  }
}

// The path has no extension, and the second load is compared by pointer: it must return the same
// object, not an equal copy.
TEST_P(ClipFile, LoadsThroughResourcesByPath) {
  write("Sounds/kick.wav", wav(44100, 0.5));
  auto clip = Resources::load<AudioClip>("Sounds/kick");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->resourcePath(), "Sounds/kick");
  EXPECT_NEAR(clip->length(), 0.5, 0.001);
  EXPECT_EQ(Resources::load<AudioClip>("Sounds/kick"), clip) << "loaded once, then shared";
}

TEST_P(ClipFile, BrokenFileGivesLoadErrorNamingIt) {
  // A container whose declared size of 4 covers just the word "WAVE", so no format or data chunk
  // follows.
  Bytes riffWithoutFormat;
  putText(riffWithoutFormat, "RIFF");
  put32(riffWithoutFormat, 4);
  putText(riffWithoutFormat, "WAVE");
  Bytes truncatedHeader = wav(44100, 0.1);
  // 30 bytes end inside the usual 44-byte WAV header, before any sample.
  truncatedHeader.resize(30);
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'}},
      {"empty", Bytes{}},
      {"no_format", riffWithoutFormat},
      {"cut_header", truncatedHeader},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("Sounds/broken_") + c.name;
    write(path + ".wav", c.bytes);
    try {
      Resources::load(path);
      ADD_FAILURE() << "a broken file loaded";
    } catch (const LoadError& e) {
      // The load was asked for without an extension, but the error must name the actual file,
      // extension included.
      EXPECT_NE(std::string(e.what()).find("broken_" + std::string(c.name) + ".wav"), std::string::npos) << e.what();
    }
  }
}

// Runs each ClipFile test twice, once per mode.
INSTANTIATE_TEST_SUITE_P(Audio, ClipFile, ::testing::Bool(), modeName);

// Without a device an Ogg file is measured from its headers.
TEST_F(AudioTest, OggWithoutDeviceIsMeasuredFromItsPages) {
  AudioSystem::setSilent(true);
  // 22050 * 3 / 2 is 33075 samples, which at 22050 per second last exactly 1.5 s. The length comes
  // from counts rather than decoding, hence the tight tolerance.
  auto clip = AudioSystem::loadFile(write("Sounds/theme.ogg", oggVorbis(22050, 22050 * 3 / 2)));
  EXPECT_NEAR(clip->length(), 1.5, 1e-9);

  Bytes otherCodec = oggVorbis(22050, 100);
  // An Ogg page header takes 27 bytes plus one for a single segment, so the packet starts at byte
  // 28 with its type, and the codec's name follows.
  otherCodec[29] = 'X';  // the first packet no longer names a known codec
  auto unknown = AudioSystem::loadFile(write("Sounds/other.ogg", otherCodec));
  // An unknown codec in a valid Ogg stream is no error: the clip loads with length 0 and a warning
  // names the file. A file that is no Ogg stream, below, throws.
  EXPECT_EQ(unknown->length(), 0);
  bool warned = false;
  for (auto& line : loggedLines()) warned |= line.find("other.ogg") != std::string::npos;
  EXPECT_TRUE(warned);

  try {
    AudioSystem::loadFile(write("Sounds/fake.ogg", std::string("RIFF then nothing useful at all here")));
    ADD_FAILURE() << "a file that is no Ogg stream loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("fake.ogg"), std::string::npos) << e.what();
  }
}

// Loading a file directly throws when it is missing, while Resources returns null, so callers of
// the latter have to check.
TEST_F(AudioTest, MissingFileNamesIt) {
  try {
    AudioSystem::loadFile((root_ / "Sounds/none.wav").string());
    ADD_FAILURE() << "a missing file loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("none.wav"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Resources::load("Sounds/none"), nullptr) << "through Resources a missing asset is simply absent";
}

}  // namespace
}  // namespace engine::audio_test
