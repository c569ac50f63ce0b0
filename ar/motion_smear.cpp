#include "ar/motion_smear.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace ar {

SmearDirection smearDirection(const cv::Mat& grey, const cv::Mat& valid) {
  if (grey.empty() || grey.channels() != 1 || grey.cols < 3 || grey.rows < 3) return {};
  cv::Mat f, gx, gy, inner;
  grey.convertTo(f, CV_32F);
  cv::Sobel(f, gx, CV_32F, 1, 0, 3);
  cv::Sobel(f, gy, CV_32F, 0, 1, 3);
  if (valid.empty())
    inner = cv::Mat(f.size(), CV_8U, cv::Scalar(255));
  else
    cv::erode(valid, inner, cv::Mat());  // the derivative reached past the edge
  double xx = 0, yy = 0, xy = 0;
  for (int y = 1; y + 1 < f.rows; ++y) {
    const float *px = gx.ptr<float>(y), *py = gy.ptr<float>(y);
    const uchar* in = inner.ptr<uchar>(y);
    for (int x = 1; x + 1 < f.cols; ++x)
      if (in[x]) xx += double(px[x]) * px[x], yy += double(py[x]) * py[x], xy += double(px[x]) * py[x];
  }
  const double spread = std::sqrt((xx - yy) * (xx - yy) + 4 * xy * xy);
  if (xx + yy <= 0) return {};
  // The structure tensor's weaker axis, across its stronger one.
  const double along = 0.5 * std::atan2(2 * xy, xx - yy) + CV_PI / 2;
  return {float(along), float((xx + yy - spread) / (xx + yy + spread))};
}

namespace {

// Each row y of `in` (CV_32F) read from column `first + slope·y` on, linearly
// between columns, the columns beyond its ends repeated.
cv::Mat shiftedRows(const cv::Mat& in, int cols, double first, double slope) {
  cv::Mat out(in.rows, cols, CV_32F);
  for (int y = 0; y < in.rows; ++y) {
    const float* src = in.ptr<float>(y);
    float* dst = out.ptr<float>(y);
    const double at = first + slope * y;
    const int whole = int(std::floor(at));
    const float f = float(at - whole);
    for (int x = 0; x < cols; ++x) {
      const int a = std::clamp(x + whole, 0, in.cols - 1), b = std::clamp(x + whole + 1, 0, in.cols - 1);
      dst[x] = src[a] + (src[b] - src[a]) * f;
    }
  }
  return out;
}

// `f` smeared along a line that runs `along` pixels down the columns and
// `drift` across them (|drift| <= |along|). The picture is sheared row by
// row so that the line lies along a column, each column averaged over
// `along` pixels, and sheared back: a kernel drawn along the line would
// cost its whole area at every pixel.
cv::Mat smearAlongColumns(const cv::Mat& f, float along, float drift) {
  const double slope = double(drift) / along, length = std::abs(along);
  const int extra = int(std::ceil(std::abs(slope) * (f.rows - 1))) + 1;
  const double first = slope > 0 ? -extra : 0;
  const cv::Mat sheared = shiftedRows(f, f.cols + extra, first, slope);
  // The mean over [y − length/2, y + length/2], each pixel constant over its cell.
  const int reach = int(std::ceil(0.5 * length - 0.5));
  std::vector<float> kernel(size_t(2 * reach + 1));
  for (int i = -reach; i <= reach; ++i) {
    const double lo = std::max(i - 0.5, -0.5 * length), hi = std::min(i + 0.5, 0.5 * length);
    kernel[size_t(i + reach)] = float(std::max(0.0, hi - lo) / length);
  }
  cv::Mat averaged;
  cv::sepFilter2D(sheared, averaged, CV_32F, cv::Mat(1, 1, CV_32F, cv::Scalar(1)), cv::Mat(kernel), {-1, -1}, 0, cv::BORDER_REPLICATE);
  return shiftedRows(averaged, f.cols, -first, -slope);
}

}  // namespace

cv::Mat smeared(const cv::Mat& picture, cv::Point2f smear) {
  cv::Mat f;
  picture.convertTo(f, CV_32F);
  if (std::hypot(smear.x, smear.y) < 1) return f;
  if (std::abs(smear.y) >= std::abs(smear.x)) return smearAlongColumns(f, smear.y, smear.x);
  cv::Mat turned = f.t();
  return cv::Mat(smearAlongColumns(turned, smear.x, smear.y).t());
}

// The dip a smear leaves in the cepstrum, against how much the cepstrum
// varies at a smear's lengths: 2.7–8 on the benchmark's smeared frames
// at half size.
constexpr float kCepstrumDip = 2.5f;

cv::Point2f smearOf(const cv::Mat& grey, float shortest, float longest) {
  if (grey.empty() || grey.channels() != 1 || !(longest >= shortest) || shortest < 2) return {};
  const int reach = int(std::ceil(longest)) + 1;
  if (std::min(grey.cols, grey.rows) < 2 * reach + 8) return {};
  cv::Mat f;
  grey.convertTo(f, CV_32F);
  // The picture's spectrum is the sharp picture's times the smear's,
  // which is zero on lines across the smear, a smear's length apart in
  // frequency: the spectrum's log, whose own spectrum (the cepstrum) then
  // dips at the smear, the sharp picture's part lying near the origin.
  // Tapered at its edges, so that they add no lines of their own.
  const int w = cv::getOptimalDFTSize(f.cols), h = cv::getOptimalDFTSize(f.rows);
  cv::Mat window, tapered(h, w, CV_32F, cv::Scalar(0));
  cv::createHanningWindow(window, f.size(), CV_32F);
  const cv::Scalar mean = cv::mean(f);
  cv::multiply(f - mean, window, tapered(cv::Rect(0, 0, f.cols, f.rows)));
  cv::Mat spectrum, parts[2], magnitude, correlation;
  cv::dft(tapered, spectrum, cv::DFT_COMPLEX_OUTPUT);
  cv::split(spectrum, parts);
  cv::magnitude(parts[0], parts[1], magnitude);
  cv::log(magnitude + 1, magnitude);
  // Even and real: its spectrum is real too.
  cv::dft(magnitude, spectrum, cv::DFT_COMPLEX_OUTPUT);
  cv::extractChannel(spectrum, correlation, 0);
  auto at = [&](int dx, int dy) { return correlation.at<float>((dy + h) % h, (dx + w) % w); };
  // The deepest dip at a shift of a smear's length (one half plane: the
  // cepstrum is even), against how much it varies there.
  int bx = 0, by = 0, count = 0;
  float best = 0;
  double squares = 0;
  for (int dy = 0; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      if (dy == 0 && dx <= 0) continue;
      const float r = std::hypot(float(dx), float(dy));
      if (r < shortest || r > longest) continue;
      const float c = at(dx, dy);
      squares += double(c) * c, ++count;
      if (c < best) best = c, bx = dx, by = dy;
    }
  if (count == 0) return {};
  const double spread = std::sqrt(squares / count);
  if (!(best < -kCepstrumDip * spread)) return {};
  auto vertex = [](float l, float m, float r) {
    const float bend = l - 2 * m + r;
    return bend > 0 ? std::clamp(0.5f * (l - r) / bend, -0.5f, 0.5f) : 0.f;
  };
  return {float(bx) + vertex(at(bx - 1, by), best, at(bx + 1, by)), float(by) + vertex(at(bx, by - 1), best, at(bx, by + 1))};
}

cv::Mat unsmeared(const cv::Mat& grey, cv::Point2f smear, float noise) {
  const double length = std::hypot(smear.x, smear.y);
  if (grey.empty() || length < 1) return grey.clone();
  cv::Mat f;
  grey.convertTo(f, CV_32F);
  // Mirrored beyond its edges, so that the filter sees no step where the
  // picture wraps around.
  const int pad = int(std::ceil(length)) + 8;
  const int w = cv::getOptimalDFTSize(f.cols + 2 * pad), h = cv::getOptimalDFTSize(f.rows + 2 * pad);
  cv::Mat padded, spectrum, out;
  cv::copyMakeBorder(f, padded, pad, h - f.rows - pad, pad, w - f.cols - pad, cv::BORDER_REFLECT_101);
  cv::dft(padded, spectrum, cv::DFT_COMPLEX_OUTPUT);
  // An even straight smear of length L passes a wave of frequency ν along
  // it by sinc(π ν L); the filter divides by that where it stands above
  // the noise, and fades where it nears its zeros.
  std::vector<double> fx(static_cast<size_t>(w));
  for (int u = 0; u < w; ++u) fx[size_t(u)] = double(u <= w / 2 ? u : u - w) / w;
  for (int v = 0; v < h; ++v) {
    const double fy = double(v <= h / 2 ? v : v - h) / h;
    auto* p = spectrum.ptr<cv::Vec2f>(v);
    for (int u = 0; u < w; ++u) {
      const double phase = CV_PI * (fx[size_t(u)] * smear.x + fy * smear.y);
      const double pass = std::abs(phase) < 1e-9 ? 1.0 : std::sin(phase) / phase;
      const float gain = float(pass / (pass * pass + noise));
      p[u] *= gain;
    }
  }
  cv::dft(spectrum, out, cv::DFT_INVERSE | cv::DFT_SCALE | cv::DFT_REAL_OUTPUT);
  cv::Mat result;
  out(cv::Rect(pad, pad, f.cols, f.rows)).convertTo(result, CV_8U);
  return result;
}

cv::Point2f mapSmear(const cv::Matx33d& h, cv::Point2f at, cv::Point2f smear) {
  const double x = at.x, y = at.y, w = h(2, 0) * x + h(2, 1) * y + h(2, 2);
  if (std::abs(w) < 1e-12) return {};
  const double u = (h(0, 0) * x + h(0, 1) * y + h(0, 2)) / w, v = (h(1, 0) * x + h(1, 1) * y + h(1, 2)) / w;
  // The derivative of the projection at `at`.
  const double ux = (h(0, 0) - u * h(2, 0)) / w, uy = (h(0, 1) - u * h(2, 1)) / w;
  const double vx = (h(1, 0) - v * h(2, 0)) / w, vy = (h(1, 1) - v * h(2, 1)) / w;
  return {float(ux * smear.x + uy * smear.y), float(vx * smear.x + vy * smear.y)};
}

}  // namespace ar
