/*
 * Tries the header reader and the file reader on real entries in a temporary folder: pictures
 * OpenCV wrote, files with altered or missing content, and things that are not regular files. The
 * refusals run from one table, which checks for each that it comes quickly, names the cause, gives
 * advice and leaves no picture behind.
 */
#include "ar/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include <opencv2/imgcodecs.hpp>

#include "ar/ar_test_support.h"

namespace ar::test {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed before the function returns and can
// be read at once. Binary mode and std::string keep line endings and zero bytes as they are.
void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A PNG whose header claims `width`×`height` and whose data is a real 1×1
// picture's: a decoder that trusts the header allocates for the claim.
std::string forgedPng(const fs::path& dir, std::uint32_t width, std::uint32_t height) {
  auto small = dir / "small.png";
  cv::imwrite(small.string(), cv::Mat(1, 1, CV_8UC3, cv::Scalar(1, 2, 3)));
  std::string b = readBytes(small);
  // IHDR stores the width at byte 16 and the height at byte 20, highest byte first: 100000 becomes
  // 00 01 86 A0. The chunk's checksum stays that of the 1×1 picture.
  for (int i = 0; i < 4; ++i) {
    b[size_t(16 + i)] = char((width >> (24 - 8 * i)) & 0xFF);
    b[size_t(20 + i)] = char((height >> (24 - 8 * i)) & 0xFF);
  }
  return b;
}

TEST(PictureFile, HeadersGiveTheSizeOfEachFormat) {
  TempDir dir;
  for (const char* ext : {".png", ".jpg", ".bmp"}) {
    auto file = dir.path / (std::string("p") + ext);
    // Mat takes rows first and Size takes width first; unequal sides make a swap of the two show
    // up.
    ASSERT_TRUE(cv::imwrite(file.string(), cv::Mat(37, 53, CV_8UC3, cv::Scalar(9, 90, 200))));
    auto size = headerSize(readBytes(file));
    ASSERT_TRUE(size.has_value()) << ext;
    EXPECT_EQ(*size, cv::Size(53, 37)) << ext;
  }
  EXPECT_EQ(headerSize(forgedPng(dir.path, 100000, 100000)), cv::Size(100000, 100000));
  EXPECT_FALSE(headerSize("GIF89a and so on").has_value());
  // The explicit length keeps exactly three bytes, fewer than the four a segment needs, so the
  // walk over the segments never begins.
  EXPECT_FALSE(headerSize(std::string("\xFF\xD8\xFF", 3)).has_value()) << "a JPEG cut short";
}

TEST(PictureFile, OnlyARegularFileOfASaneSizeIsDecoded) {
  TempDir dir;
  auto good = dir.path / "good.png";
  cv::imwrite(good.string(), cv::Mat(48, 64, CV_8UC3, cv::Scalar(1, 2, 3)));
  auto tiny = dir.path / "tiny.png";
  cv::imwrite(tiny.string(), cv::Mat(1, 1, CV_8UC3, cv::Scalar(1, 2, 3)));
  auto huge = dir.path / "huge.png";
  writeBytes(huge, forgedPng(dir.path, 100000, 100000));
  // Only the width is zero, which shows that one missing side is enough for a refusal.
  auto zero = dir.path / "zero.png";
  writeBytes(zero, forgedPng(dir.path, 0, 5));
  // Nobody writes to this pipe, so an ordinary blocking open would wait for ever. Like the other
  // entries it is named .png, so the name cannot be what gets it refused.
  auto fifo = dir.path / "pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto empty = dir.path / "empty.png";
  writeBytes(empty, "");
  auto damaged = dir.path / "damaged.png";
  // The signature is right but the 19 bytes are too few for a PNG header, so no size is found and
  // the refusal has to come from the decoder.
  writeBytes(damaged, std::string("\x89PNG\r\n\x1a\n", 8) + " not really");
  fs::create_directory(dir.path / "folder.png");
  // A link can be created without its target; gone.png is never written.
  fs::create_symlink(dir.path / "gone.png", dir.path / "dangling.png");

  cv::Mat bgr;
  std::string problem;
  ASSERT_TRUE(readPictureFile(good, bgr, problem)) << problem;
  EXPECT_EQ(bgr.size(), cv::Size(64, 48));
  EXPECT_EQ(bgr.type(), CV_8UC3);
  ASSERT_TRUE(readPictureFile(tiny, bgr, problem)) << "a tiny picture is a picture; the recogniser decides";

  struct Case {
    fs::path file;
    std::string says;
  };
  const Case cases[] = {
      {huge, "claims 100000×100000 pixels"},
      {zero, "damaged header"},
      {fifo, "is a named pipe, not a picture file"},
      {empty, "is empty"},
      {damaged, "cannot be read as a picture"},
      {dir.path / "folder.png", "is a folder"},
      {dir.path / "dangling.png", "symbolic link to nothing"},
      {dir.path / "missing.png", "does not exist"},
  };
  for (auto& c : cases) {
    // Keeps the message of the case before from satisfying the checks of this one.
    problem.clear();
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(readPictureFile(c.file, bgr, problem)) << c.file;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.file << ": nothing may block";
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.file << ": " << problem;
    EXPECT_NE(problem.find("; "), std::string::npos) << "says what to do: " << problem;
    // The first case starts with the tiny picture still in `bgr`, so this also proves that a
    // refusal clears an earlier result.
    EXPECT_TRUE(bgr.empty());
  }
}

}  // namespace
}  // namespace ar::test
