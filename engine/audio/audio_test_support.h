#pragma once
// Shared by the audio tests: sound files written byte by byte into a fresh
// assets folder, and the switch between a real mixer and the silent mode.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/files/resources.h"

namespace engine::audio_test {

using Bytes = std::vector<unsigned char>;

inline void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<unsigned char>(v & 0xff));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
inline void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
inline void put64(Bytes& b, std::uint64_t v) {
  put32(b, static_cast<std::uint32_t>(v));
  put32(b, static_cast<std::uint32_t>(v >> 32));
}
inline void putText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// A 16-bit PCM mono WAV file of `seconds` (a quiet square wave).
inline Bytes wav(int rate, double seconds) {
  auto frames = static_cast<std::uint32_t>(std::lround(rate * seconds));
  std::uint32_t dataBytes = frames * 2;
  Bytes b;
  putText(b, "RIFF");
  put32(b, 36 + dataBytes);
  putText(b, "WAVE");
  putText(b, "fmt ");
  put32(b, 16);                      // format chunk size
  put16(b, 1);                       // PCM
  put16(b, 1);                       // channels
  put32(b, static_cast<std::uint32_t>(rate));
  put32(b, static_cast<std::uint32_t>(rate) * 2);  // bytes per second
  put16(b, 2);                       // bytes per frame
  put16(b, 16);                      // bits per sample
  putText(b, "data");
  put32(b, dataBytes);
  for (std::uint32_t i = 0; i < frames; ++i) put16(b, (i / 50) % 2 ? 0x0400 : 0xfc00);
  return b;
}

// The two pages an Ogg Vorbis file needs for its length to be read: the
// identification header and a last page whose position counts the samples.
inline Bytes oggVorbis(std::uint32_t rate, std::uint64_t samples) {
  Bytes b;
  auto page = [&](unsigned char type, std::uint64_t granule, std::uint32_t sequence, const Bytes& packet) {
    putText(b, "OggS");
    b.push_back(0);
    b.push_back(type);
    put64(b, granule);
    put32(b, 0x7a76);  // stream serial
    put32(b, sequence);
    put32(b, 0);       // checksum (not checked when measuring)
    b.push_back(1);
    b.push_back(static_cast<unsigned char>(packet.size()));
    b.insert(b.end(), packet.begin(), packet.end());
  };
  Bytes id;
  id.push_back(1);
  putText(id, "vorbis");
  put32(id, 0);  // version
  id.push_back(1);
  put32(id, rate);
  put32(id, 0);
  put32(id, 64000);
  put32(id, 0);
  id.push_back(0xb8);
  id.push_back(1);
  page(2, 0, 0, id);
  page(4, samples, 1, Bytes{0});
  return b;
}

// A fresh assets folder per test, with the sound file types registered.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    // Tests are about behaviour, never about the speakers: the dummy device
    // mixes like a real one and makes no sound.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSystem::registerFileTypes();
    AudioSystem::setSilent(false);
    AudioSystem::stopAll();  // what earlier tests left on the device
    AudioSystem::resetPlayLog();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (auto& ch : name)
      if (ch == '/') ch = '_';
    root_ = std::filesystem::temp_directory_path() / ("tavi-audio-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Sounds");
    Resources::setRoot(root_);
    clearLoggedLines();
    setLogEcho(false);
  }
  ~AudioTest() override {
    setLogEcho(true);
    AudioSystem::setSilent(false);
    Resources::clearCache();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Writes <assets>/<path> and returns its full file name.
  std::string write(const std::string& path, const Bytes& bytes) {
    auto file = root_ / path;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }
  std::string write(const std::string& path, const std::string& text) { return write(path, Bytes(text.begin(), text.end())); }

  // Real mixer when `silent` is false (skips the test where no device
  // opens), the silent mode otherwise. Call from SetUp or the test body.
  static void useMixer(bool silent) {
    if (!silent && !AudioSystem::open()) GTEST_SKIP() << "the dummy audio device did not open";
    AudioSystem::setSilent(silent);
  }

  std::filesystem::path root_;
};

// Runs each test twice: with the mixer (param false) and silent (true).
class BothModes : public AudioTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { useMixer(GetParam()); }
  bool silent() const { return GetParam(); }
};

inline std::string modeName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Silent" : "Mixer"; }

}  // namespace engine::audio_test
