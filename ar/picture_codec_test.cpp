/*
 * Checks the picture decoder against OpenCV's own, and the JPEG and PNG writers by reading their
 * output back. The pictures are made in memory from seeded noise or a gradient, so a run needs no
 * asset and repeats exactly. In the two decoding tests OpenCV also does the encoding, so the
 * decoder is judged on bytes that the code under test had no part in writing.
 */
#include "ar/picture_codec.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/ar_test_support.h"

namespace ar::test {
namespace {

std::vector<unsigned char> encoded(const std::string& ext, const cv::Mat& m, std::vector<int> params = {}) {
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(cv::imencode(ext, m, bytes, params)) << ext;
  return bytes;
}

// The upper bound of a uniform fill is exclusive, so 256 and 65536 reach the full range of 8 and
// 16 bits. A row of 53 three-byte pixels is 159 bytes, which BMP pads to 160, so a decoder that
// ignored row padding would be caught.
cv::Mat noisy(int type, std::uint64_t seed) {
  cv::Mat m(37, 53, type);
  cv::RNG rng(seed);
  rng.fill(m, cv::RNG::UNIFORM, 0, CV_MAT_DEPTH(type) == CV_16U ? 65536 : 256);
  return m;
}

// A mismatch in size or type counts as a huge difference, which fails the comparison with a
// tolerance instead of making cv::norm throw.
double largestDifference(const cv::Mat& a, const cv::Mat& b) {
  if (a.size() != b.size() || a.type() != b.type()) return 1e9;
  return cv::norm(a, b, cv::NORM_INF);
}

TEST(PictureCodec, DecodesEachFormatAsOpenCvWouldToEightBitBgr) {
  // The channels peak at 63·4 = 252, 47·5 = 235 and 63 + 47 = 110, so none wraps past 255 and the
  // gradient has no sharp edge for JPEG to smear.
  cv::Mat smooth(48, 64, CV_8UC3);
  for (int y = 0; y < smooth.rows; ++y)
    for (int x = 0; x < smooth.cols; ++x) smooth.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x * 4), uchar(y * 5), uchar(x + y));
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    double tolerance;  // JPEG decoders may round a step apart
  } cases[] = {
      {"colour PNG", encoded(".png", noisy(CV_8UC3, 1)), 0},
      {"grey PNG", encoded(".png", noisy(CV_8UC1, 2)), 0},
      {"PNG with transparency (colours kept)", encoded(".png", noisy(CV_8UC4, 3)), 0},
      {"16-bit PNG", encoded(".png", noisy(CV_16UC3, 4)), 1},
      {"BMP", encoded(".bmp", noisy(CV_8UC3, 5)), 0},
      {"JPEG", encoded(".jpg", smooth, {cv::IMWRITE_JPEG_QUALITY, 90}), 2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    cv::Mat ours = decodePicture(c.bytes);
    // A default-constructed Mat has type CV_8UC1, so a picture refused with one stops the test
    // here.
    ASSERT_EQ(ours.type(), CV_8UC3);
    EXPECT_LE(largestDifference(ours, cv::imdecode(c.bytes, cv::IMREAD_COLOR)), c.tolerance);
  }
}

TEST(PictureCodec, RefusesWhatIsNotAPngJpegOrBmpPicture) {
  // The 40 bytes taken below cover the 8-byte signature and the 25-byte IHDR chunk: the size can
  // still be read, but the pixel data is missing.
  auto png = encoded(".png", noisy(CV_8UC3, 6));
  auto bytes = [](std::string s) { return std::vector<unsigned char>(s.begin(), s.end()); };
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"nothing", {}},
      {"a drawing", bytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/></svg>")},
      {"a GIF", bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00;")},
      {"text", bytes("no picture here")},
      {"a PNG cut short", std::vector<unsigned char>(png.begin(), png.begin() + 40)},
      {"a PNG signature and nothing else", std::vector<unsigned char>(png.begin(), png.begin() + 8)},
  };
  for (auto& c : cases) EXPECT_TRUE(decodePicture(c.bytes).empty()) << c.what;
}

TEST(PictureCodec, JpegQualityTradesSizeForLikeness) {
  cv::Mat picture(96, 128, CV_8UC3);
  cv::RNG rng(7);
  rng.fill(picture, cv::RNG::UNIFORM, 0, 256);
  // Raw noise compresses badly at any quality; blurring ties neighbouring pixels together so that
  // the error limit below is reachable.
  cv::GaussianBlur(picture, picture, {9, 9}, 3);
  std::string error;
  auto good = encodeJpeg(picture, 95, error), poor = encodeJpeg(picture, 10, error);
  ASSERT_FALSE(good.empty()) << error;
  ASSERT_FALSE(poor.empty()) << error;
  EXPECT_LT(poor.size(), good.size());
  cv::Mat back = decodePicture(good);
  ASSERT_EQ(back.size(), picture.size());
  // Mean absolute error per channel value: the summed difference over 96·128·3 = 36864 values.
  EXPECT_LT(cv::norm(back, picture, cv::NORM_L1) / double(picture.total() * 3), 3.0);
  EXPECT_TRUE(encodeJpeg(cv::Mat(), 90, error).empty());
  EXPECT_FALSE(error.empty());
}

TEST(PictureCodec, WritesPngFilesExactlyAndSaysWhyWhenItCannot) {
  TempDir dir;
  cv::Mat picture = noisy(CV_8UC3, 8);
  auto file = dir.path / "p.png";
  ASSERT_EQ(writePng(file, picture), std::nullopt);
  EXPECT_EQ(largestDifference(cv::imread(file.string(), cv::IMREAD_COLOR), picture), 0);
  auto nowhere = writePng(dir.path / "no" / "such" / "folder.png", picture);
  ASSERT_TRUE(nowhere.has_value());
  EXPECT_NE(nowhere->find("folder.png"), std::string::npos) << *nowhere;
  // On Linux this device opens normally and then fails each write with "no space left", so the
  // error appears only once data is written.
  auto full = writePng("/dev/full", picture);
  ASSERT_TRUE(full.has_value());
  EXPECT_NE(full->find("free some disk space"), std::string::npos) << *full;
}

}  // namespace
}  // namespace ar::test
