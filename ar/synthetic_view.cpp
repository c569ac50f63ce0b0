/*
 * Builds synthetic camera frames in steps that change one image in place. A background comes from
 * makeClutter, drawPicture lays a card on it through a homography, drawOccluder and drawGlare
 * paint over the card through that same homography, and degrade finishes the whole frame. The
 * random steps draw from the caller's generator, so adding, removing or reordering draws changes
 * all that follows for a given seed. The last two functions find what a series of pictures has in
 * common and put clutter in place of the rest.
 */
#include "ar/synthetic_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <opencv2/imgproc.hpp>

#include "ar/picture_codec.h"

namespace ar {
namespace {

// The upper bound is excluded, so channels run from 0 to 255. Braces fix the order of the three
// draws, which keeps a seed's colours repeatable.
cv::Scalar colour(cv::RNG& rng) { return {double(rng.uniform(0, 256)), double(rng.uniform(0, 256)), double(rng.uniform(0, 256))}; }

// Smooth multi-scale noise, like an out-of-focus photo.
cv::Mat photoNoise(cv::Size size, cv::RNG& rng) {
  // Sums four random grids with cells of 64, 32, 16 and 8 pixels, enlarged smoothly to full size.
  // Their weights 1, 1/2, 1/4 and 1/8 add up to 1.875, the divisor that brings the sum back to the
  // 0–255 range.
  cv::Mat acc(size, CV_32FC3, cv::Scalar::all(0));
  for (int octave = 0; octave < 4; ++octave) {
    int cell = 64 >> octave;
    cv::Mat small(std::max(2, size.height / cell + 2), std::max(2, size.width / cell + 2), CV_32FC3);
    rng.fill(small, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::Mat big;
    cv::resize(small, big, size, 0, 0, cv::INTER_CUBIC);
    acc += big * (1.0 / (1 << octave));
  }
  cv::Mat out;
  acc.convertTo(out, CV_8UC3, 1.0 / 1.875);
  return out;
}

// The piece is at least 40 pixels on each side, so the decoy must be at least that large too.
void pasteDecoy(cv::Mat& frame, const cv::Mat& decoy, cv::RNG& rng) {
  // A random piece of the decoy, seen at a random size, angle and tilt.
  int w = std::max(40, int(decoy.cols * rng.uniform(0.25, 1.0)));
  int h = std::max(40, int(decoy.rows * rng.uniform(0.2, 1.0)));
  int x = rng.uniform(0, decoy.cols - w + 1), y = rng.uniform(0, decoy.rows - h + 1);
  cv::Mat piece = decoy(cv::Rect(x, y, w, h));
  // decoy.rows cancels out, leaving the piece's longer side at 0.12 to 0.56 of the frame's height:
  // about 58 to 269 pixels in a 480-pixel frame.
  double scale = rng.uniform(0.15, 0.7) * frame.rows / decoy.rows * (decoy.rows / double(std::max(w, h))) * 0.8;
  double angle = rng.uniform(0.0, CV_2PI);
  cv::Point2f centre(float(rng.uniform(0, frame.cols)), float(rng.uniform(0, frame.rows)));
  std::array<cv::Point2f, 4> src = {cv::Point2f{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
  std::array<cv::Point2f, 4> dst;
  for (int i = 0; i < 4; ++i) {
    // Corners are taken relative to the piece's middle, so that it turns about its own centre.
    // Moving each one by up to 12% of the scaled size before the rotation gives the perspective
    // tilt.
    cv::Point2f p = (src[i] - cv::Point2f(w / 2.f, h / 2.f)) * float(scale);
    p += cv::Point2f(float(rng.uniform(-0.12, 0.12) * w * scale), float(rng.uniform(-0.12, 0.12) * h * scale));
    dst[i] = centre + cv::Point2f(float(p.x * std::cos(angle) - p.y * std::sin(angle)), float(p.x * std::sin(angle) + p.y * std::cos(angle)));
  }
  drawPicture(frame, piece, cv::getPerspectiveTransform(src.data(), dst.data()));
}

}  // namespace

cv::Mat makeClutter(cv::Size size, cv::RNG& rng, const std::vector<cv::Mat>& decoys) {
  cv::Mat frame;
  // One background in three is noise; the others are a two-colour gradient drawn line by line.
  if (rng.uniform(0, 3) == 0) {
    frame = photoNoise(size, rng);
  } else {
    frame.create(size, CV_8UC3);
    cv::Scalar a = colour(rng), b = colour(rng);
    bool vertical = rng.uniform(0, 2) == 0;
    int n = vertical ? size.height : size.width;
    for (int i = 0; i < n; ++i) {
      cv::Scalar c = a + (b - a) * (double(i) / n);
      if (vertical)
        cv::line(frame, {0, i}, {size.width - 1, i}, c);
      else
        cv::line(frame, {i, 0}, {i, size.height - 1}, c);
    }
  }
  int shapes = rng.uniform(10, 40);
  for (int i = 0; i < shapes; ++i) {
    // Anchors may fall up to 20 pixels outside the frame, so shapes are also cut by its borders.
    cv::Point p(rng.uniform(-20, size.width + 20), rng.uniform(-20, size.height + 20));
    int r = rng.uniform(5, 90);
    // A third of the draws give outlines 1 to 5 pixels thick, the rest filled shapes.
    int thick = rng.uniform(0, 3) == 0 ? rng.uniform(1, 6) : cv::FILLED;
    switch (rng.uniform(0, 6)) {
      case 0: cv::circle(frame, p, r, colour(rng), thick, cv::LINE_AA); break;
      case 1: cv::rectangle(frame, p, p + cv::Point(rng.uniform(-120, 120), rng.uniform(-120, 120)), colour(rng), thick); break;
      case 2: cv::ellipse(frame, p, {r, rng.uniform(5, 60)}, rng.uniform(0, 180), 0, 360, colour(rng), thick, cv::LINE_AA); break;
      case 3: cv::line(frame, p, p + cv::Point(rng.uniform(-200, 200), rng.uniform(-200, 200)), colour(rng), rng.uniform(1, 8), cv::LINE_AA); break;
      case 4: {
        std::vector<cv::Point> poly;
        int k = rng.uniform(3, 7);
        for (int j = 0; j < k; ++j) poly.push_back(p + cv::Point(rng.uniform(-r, r + 1), rng.uniform(-r, r + 1)));
        cv::fillPoly(frame, std::vector<std::vector<cv::Point>>{poly}, colour(rng), cv::LINE_AA);
        break;
      }
      default: {
        static const char* words[] = {"GOAL", "Match", "2-1", "stade", "Allez!", "FINALE", "juin", "BUT", "coupe", "42"};
        std::string text = words[rng.uniform(0, 10)];
        if (rng.uniform(0, 2)) text += std::string(" ") + words[rng.uniform(0, 10)];
        // Font numbers 0 to 7 are OpenCV's Hershey faces.
        cv::putText(frame, text, p, rng.uniform(0, 8), rng.uniform(0.5, 2.5), colour(rng), rng.uniform(1, 4), cv::LINE_AA);
      }
    }
  }
  if (rng.uniform(0, 3) == 0) {  // a photo-like patch
    // The patch measures from 60 pixels up to half the frame, so both sides of the frame should
    // exceed 120 pixels for the ranges to make sense.
    cv::Rect r(rng.uniform(0, size.width / 2), rng.uniform(0, size.height / 2), rng.uniform(60, size.width / 2),
               rng.uniform(60, size.height / 2));
    r &= cv::Rect({}, size);
    photoNoise(r.size(), rng).copyTo(frame(r));
  }
  if (!decoys.empty()) {
    int pieces = rng.uniform(1, 4);
    for (int i = 0; i < pieces; ++i) pasteDecoy(frame, decoys[size_t(rng.uniform(0, int(decoys.size())))], rng);
  }
  return frame;
}

void drawPicture(cv::Mat& frame, const cv::Mat& picture, const cv::Matx33d& pictureToFrame) {
  std::array<cv::Point2f, 4> src = {cv::Point2f{0, 0}, {float(picture.cols), 0}, {float(picture.cols), float(picture.rows)}, {0, float(picture.rows)}};
  std::vector<cv::Point2f> dst;
  cv::perspectiveTransform(std::vector<cv::Point2f>(src.begin(), src.end()), dst, cv::Matx33f(pictureToFrame));
  double area = std::abs(cv::contourArea(dst));
  // The square root of the area ratio is the card's mean linear scale: a card covering a quarter
  // of its own pixel count has scale 0.5.
  double scale = std::sqrt(area / (double(picture.cols) * picture.rows));
  cv::Mat source = picture;
  cv::Matx33d h = pictureToFrame;
  if (scale < 0.6) {  // reduce first: a bilinear warp alone would alias
    // Keeps 1.5 times the pixels needed, so the later warp still has detail to sample. At scale
    // 0.2 a 768-pixel width is reduced to about 230, and the 0.05 floor keeps a tiny card from
    // vanishing.
    double s = std::max(scale * 1.5, 0.05);
    cv::resize(picture, source, cv::Size(), s, s, cv::INTER_AREA);
    // The reduced size is rounded to whole pixels, so the true ratios are measured again instead
    // of reusing s.
    double sx = double(source.cols) / picture.cols, sy = double(source.rows) / picture.rows;
    // The half-pixel terms follow cv::resize, which aligns pixel centres. At half size, source
    // pixels 0 and 1 merge, and their midpoint 0.5 maps to 0.25 + 0.25 - 0.5 = 0. Without them the
    // card would land slightly off its homography.
    cv::Matx33d toSmall(sx, 0, 0.5 * sx - 0.5, 0, sy, 0.5 * sy - 0.5, 0, 0, 1);
    h = pictureToFrame * toSmall.inv();
  }
  cv::Rect box = cv::boundingRect(dst) & cv::Rect({}, frame.size());
  if (box.empty()) return;
  // Moves the box's corner to the origin, so that just the part of the frame the card touches is
  // warped.
  cv::Matx33d shift(1, 0, -box.x, 0, 1, -box.y, 0, 0, 1);
  cv::Mat warped, alpha, ones(source.size(), CV_8U, cv::Scalar(255));
  // Colour repeats the border pixels while alpha falls to 0 outside the card. The soft edge thus
  // comes from alpha alone; a black border on the colour would darken the rim.
  cv::warpPerspective(source, warped, shift * h, box.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  cv::warpPerspective(ones, alpha, shift * h, box.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
  cv::Mat roi = frame(box);
  for (int y = 0; y < box.height; ++y) {
    const auto* a = alpha.ptr<uchar>(y);
    const auto* s = warped.ptr<cv::Vec3b>(y);
    auto* d = roi.ptr<cv::Vec3b>(y);
    for (int x = 0; x < box.width; ++x) {
      if (a[x] == 0) continue;
      int w = a[x];
      // Adding 127 rounds the integer division to nearest. Picture 200 over frame 100 at weight
      // 128 gives 38427 / 255 = 150.
      for (int c = 0; c < 3; ++c) d[x][c] = uchar((s[x][c] * w + d[x][c] * (255 - w) + 127) / 255);
    }
  }
}

double visibleFraction(const cv::Matx33d& pictureToFrame, cv::Size picture, cv::Size frame) {
  std::vector<cv::Point2f> q, f = {{0, 0}, {float(frame.width), 0}, {float(frame.width), float(frame.height)}, {0, float(frame.height)}}, inter;
  std::vector<cv::Point2f> src = {{0, 0}, {float(picture.width), 0}, {float(picture.width), float(picture.height)}, {0, float(picture.height)}};
  cv::perspectiveTransform(src, q, cv::Matx33f(pictureToFrame));
  // A homography that mirrors the card reverses the corner order. Both polygons are given the same
  // orientation before they are intersected.
  if (cv::contourArea(q, true) < 0) std::reverse(q.begin(), q.end());
  // The last argument lets a card wholly inside the frame, or a frame wholly inside the card,
  // count as an overlap.
  if (cv::intersectConvexConvex(q, f, inter, true) <= 0 || inter.size() < 3) return 0;
  // Back onto the card: every point of the intersection lies on it.
  std::vector<cv::Point2f> back;
  // The area is measured in card pixels, because under perspective equal areas of the card take up
  // unequal areas of the frame.
  cv::perspectiveTransform(inter, back, cv::Matx33f(pictureToFrame.inv()));
  return std::clamp(std::abs(cv::contourArea(back)) / picture.area(), 0.0, 1.0);
}

double drawOccluder(cv::Mat& frame, const cv::Matx33d& pictureToFrame, cv::Size picture, double fraction, cv::RNG& rng) {
  if (fraction <= 0) return 0;
  std::array<cv::Point2f, 4> quad;
  std::vector<cv::Point2f> src = {{0, 0}, {float(picture.width), 0}, {float(picture.width), float(picture.height)}, {0, float(picture.height)}}, dst;
  cv::perspectiveTransform(src, dst, cv::Matx33f(pictureToFrame));
  std::copy(dst.begin(), dst.end(), quad.begin());
  // Coverage is measured on a small image of the card itself.
  cv::Size small(64, std::max(8, int(64.0 * picture.height / picture.width)));
  cv::Matx33d toSmall(double(small.width) / picture.width, 0, 0, 0, double(small.height) / picture.height, 0, 0, 0, 1);
  cv::Matx33d frameToSmall = toSmall * pictureToFrame.inv();
  cv::Mat visible;
  // Warping an all-white frame onto the card marks the card pixels that lie inside the frame.
  // Covered pixels must be among them, yet the share is of the whole card, so a card half outside
  // the frame cannot reach much more than half.
  cv::warpPerspective(cv::Mat(frame.size(), CV_8U, cv::Scalar(255)), visible, frameToSmall, small, cv::INTER_NEAREST, cv::BORDER_CONSTANT, 0);
  double cardArea = double(small.area());
  // A thumb: a long rounded blob entering from one side of the card.
  int side = rng.uniform(0, 4);
  cv::Point2f a = quad[size_t(side)], b = quad[size_t((side + 1) % 4)];
  cv::Point2f centre = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
  // Stays between 20% and 80% along the side, away from the corners.
  cv::Point2f edge = a + (b - a) * float(rng.uniform(0.2, 0.8));
  cv::Point2f inward = centre - edge;
  float angle = float(std::atan2(inward.y, inward.x) * 180 / CV_PI + rng.uniform(-25.0, 25.0));
  cv::Scalar skin(rng.uniform(60, 150), rng.uniform(90, 180), rng.uniform(150, 240));
  if (rng.uniform(0, 3) == 0) skin = colour(rng);
  cv::Mat blob;
  double lo = 0, hi = 1.5, covered = 0;
  double width = rng.uniform(0.35, 0.7);
  // Coverage grows with reach, so halving the range 0 to 1.5 twelve times closes in on the share
  // asked for. If that share is out of reach, the search ends near 1.5 and the return value tells
  // what was achieved.
  for (int it = 0; it < 12; ++it) {  // bisect the blob's reach to cover the share asked for
    double reach = 0.5 * (lo + hi);
    // This is the ellipse's full length and its centre sits on the card's edge, so about half of
    // it points inward: 1.1 times the distance to the card's centre at a reach of 1.
    float len = float(reach * cv::norm(inward) * 2.2f);
    blob = cv::Mat(frame.size(), CV_8U, cv::Scalar(0));
    cv::ellipse(blob, cv::RotatedRect(edge, cv::Size2f(len, float(len * width)), angle), cv::Scalar(255), cv::FILLED, cv::LINE_AA);
    cv::Mat onCard, both;
    cv::warpPerspective(blob, onCard, frameToSmall, small, cv::INTER_NEAREST, cv::BORDER_CONSTANT, 0);
    cv::bitwise_and(onCard, visible, both);
    covered = cv::countNonZero(both) / cardArea;
    if (covered < fraction) lo = reach; else hi = reach;
  }
  cv::Mat shade(frame.size(), CV_8UC3, skin);
  cv::Mat noise(frame.size(), CV_8UC3);
  rng.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(10));
  shade += noise;
  // Softens the outline after the coverage was measured, so the returned share refers to the sharp
  // blob.
  cv::GaussianBlur(blob, blob, {5, 5}, 1.2);
  for (int y = 0; y < frame.rows; ++y) {
    const auto* m = blob.ptr<uchar>(y);
    const auto* s = shade.ptr<cv::Vec3b>(y);
    auto* d = frame.ptr<cv::Vec3b>(y);
    for (int x = 0; x < frame.cols; ++x) {
      if (!m[x]) continue;
      for (int c = 0; c < 3; ++c) d[x][c] = uchar((s[x][c] * m[x] + d[x][c] * (255 - m[x]) + 127) / 255);
    }
  }
  return covered;
}

double drawGlare(cv::Mat& frame, const cv::Matx33d& pictureToFrame, cv::Size picture, double fraction, cv::RNG& rng) {
  if (fraction <= 0) return 0;
  // The highlight is drawn on a small image of the card, then laid onto the
  // frame through the card's homography, so it follows the card's plane.
  cv::Size small(128, std::max(8, int(128.0 * picture.height / picture.width)));
  cv::Point2d centre(rng.uniform(0.2, 0.8) * small.width, rng.uniform(0.2, 0.8) * small.height);
  double aspect = rng.uniform(0.4, 1.0), angle = rng.uniform(0.0, CV_PI), strength = rng.uniform(200.0, 320.0);
  double ca = std::cos(angle), sa = std::sin(angle);
  // A peak of 220 falls to 110 at about 1.18 radii from the centre, and card pixels within that
  // count as washed out.
  constexpr double kWashed = 110;  // added grey levels from which the print is lost
  cv::Mat light(small, CV_32F);
  double lo = 0.02, hi = 1.5, covered = 0;
  // A larger radius washes out more pixels, so bisection applies. The image kept in light is the
  // one from the last pass, the same one that covered describes. The share is of the whole card,
  // whether or not it lies inside the frame.
  for (int it = 0; it < 14; ++it) {  // bisect the highlight's size to wash out the share asked for
    double radius = 0.5 * (lo + hi) * small.width;
    int washed = 0;
    for (int y = 0; y < small.height; ++y) {
      float* l = light.ptr<float>(y);
      for (int x = 0; x < small.width; ++x) {
        double dx = x - centre.x, dy = y - centre.y;
        double u = (dx * ca + dy * sa) / radius, v = (-dx * sa + dy * ca) / (radius * aspect);
        l[x] = float(strength * std::exp(-0.5 * (u * u + v * v)));
        washed += l[x] >= kWashed;
      }
    }
    covered = double(washed) / small.area();
    if (covered < fraction) lo = 0.5 * (lo + hi); else hi = 0.5 * (lo + hi);
  }
  cv::Matx33d smallToPicture(double(picture.width) / small.width, 0, 0, 0, double(picture.height) / small.height, 0, 0, 0, 1);
  cv::Mat onFrame;
  // The small image is scaled up to picture coordinates first, then follows the card's homography.
  // Outside the card the added light is 0.
  cv::warpPerspective(light, onFrame, pictureToFrame * smallToPicture, frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
  // The same amount is added to the three channels and clipped at 255, so strong light pushes any
  // colour towards white.
  for (int y = 0; y < frame.rows; ++y) {
    const float* l = onFrame.ptr<float>(y);
    auto* d = frame.ptr<cv::Vec3b>(y);
    for (int x = 0; x < frame.cols; ++x)
      if (l[x] > 0.5f)
        for (int c = 0; c < 3; ++c) d[x][c] = cv::saturate_cast<uchar>(d[x][c] + l[x]);
  }
  return covered;
}

// The order follows a camera: blur first, then lighting, noise and compression. Noise added before
// the blur would be smoothed away, and noise added after the JPEG step would carry no compression
// artefacts.
void degrade(cv::Mat& frame, const Degradation& d, cv::RNG& rng) {
  if (d.blurSigma > 0.05) cv::GaussianBlur(frame, frame, {0, 0}, d.blurSigma);
  if (d.motionLength >= 1.5) {
    // A straight smear: the line's kernel, drawn anti-aliased and normalised.
    int n = int(std::ceil(d.motionLength)) | 1;
    // The kernel's side is made odd so that it has a middle cell: lengths of 6 and 6.3 both give
    // 7.
    cv::Mat kernel(n, n, CV_32F, cv::Scalar(0));
    double a = d.motionAngle * CV_PI / 180, half = 0.5 * (d.motionLength - 1);
    cv::Point2d c(n / 2, n / 2), dir(std::cos(a) * half, std::sin(a) * half);
    // Walks the line in 4n + 1 close steps and shares each point among its four nearest cells by
    // distance, which gives a smooth line at any angle.
    for (int i = 0; i <= 4 * n; ++i) {
      cv::Point2d p = c - dir + dir * (2.0 * i / (4 * n));
      int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y));
      double fx = p.x - x0, fy = p.y - y0;
      for (int k = 0; k < 4; ++k) {
        int x = x0 + (k & 1), y = y0 + (k >> 1);
        if (x < 0 || y < 0 || x >= n || y >= n) continue;
        kernel.at<float>(y, x) += float(((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy));
      }
    }
    // Weights that sum to 1 leave the frame's brightness unchanged.
    kernel /= cv::sum(kernel)[0];
    cv::filter2D(frame, frame, -1, kernel, {-1, -1}, 0, cv::BORDER_REPLICATE);
  }
  cv::Mat f;
  // Lighting and noise are applied in floating point, so values above 255 or below 0 are clipped
  // once, on the way back to bytes.
  frame.convertTo(f, CV_32FC3);
  if (d.gain != 1 || d.gradient != 0) {
    double angle = rng.uniform(0.0, CV_2PI), c = std::cos(angle), s = std::sin(angle);
    for (int y = 0; y < f.rows; ++y) {
      auto* p = f.ptr<cv::Vec3f>(y);
      for (int x = 0; x < f.cols; ++x) {
        // For light running along the rows, u goes from -0.5 at one side to nearly 0.5 at the
        // other. A gradient of 0.2 with gain 1 then scales brightness from 0.9 to about 1.1.
        double u = ((x - f.cols / 2.0) * c + (y - f.rows / 2.0) * s) / f.cols;
        p[x] *= float(d.gain * (1 + d.gradient * u));
      }
    }
  }
  if (d.noiseSigma > 0) {
    cv::Mat n(f.size(), CV_32FC3);
    rng.fill(n, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(d.noiseSigma));
    f += n;
  }
  f.convertTo(frame, CV_8UC3);
  if (d.jpegQuality > 0) {
    std::string error;
    const std::vector<std::uint8_t> bytes = encodeJpeg(frame, d.jpegQuality, error);
    if (bytes.empty()) throw std::runtime_error("cannot compress a synthetic view: " + error);
    // The decoded image replaces the frame's buffer, so another cv::Mat that shared the old pixels
    // does not see the compressed result.
    frame = decodePicture(bytes);
  }
}

cv::Mat bareFrame(const cv::Mat& picture, const cv::Mat& sharedMask, cv::RNG& rng) {
  cv::Mat out = makeClutter(picture.size(), rng);
  // The mask must have the picture's size, and the picture must be 8-bit BGR like the clutter;
  // otherwise copyTo could not keep the clutter outside the mask.
  picture.copyTo(out, sharedMask);
  return out;
}

// Keeps the darkest and brightest grey level of the series at each pixel. With a tolerance of 24,
// greys 100, 110 and 124 count as shared, while 100, 110 and 125 do not, so one differing picture
// is enough to clear a pixel. Colours that differ but have the same grey level count as equal.
cv::Mat sharedDesignMask(const std::vector<cv::Mat>& pictures, int tolerance) {
  CV_Assert(!pictures.empty());
  cv::Size size = pictures[0].size();
  std::vector<cv::Mat> grey;
  for (auto& p : pictures) {
    cv::Mat g, r;
    cv::cvtColor(p, g, cv::COLOR_BGR2GRAY);
    if (g.size() != size) cv::resize(g, g, size, 0, 0, cv::INTER_AREA);
    grey.push_back(g);
  }
  // Cloned, because the loop writes into both images and the list must keep its first picture
  // intact.
  cv::Mat lo = grey[0].clone(), hi = grey[0].clone();
  for (auto& g : grey) {
    cv::min(lo, g, lo);
    cv::max(hi, g, hi);
  }
  cv::Mat spread = hi - lo, mask;
  cv::compare(spread, tolerance, mask, cv::CMP_LE);
  // Every picture agreeing is only meaningful with more than one picture.
  if (pictures.size() < 2) mask.setTo(0);
  return mask;
}

}  // namespace ar
