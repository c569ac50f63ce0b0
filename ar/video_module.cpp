/*
 * Binds four C functions from a shared library at run time and hands out streams that call through
 * them. The constructor either resolves all four or leaves a message in error_, and an empty
 * error_ is what counts as loaded, so both open calls test it before using a function pointer. A
 * stream holds a reference to its module, so the module object must outlive the streams it made.
 */
#include "ar/video_module.h"

#include <dlfcn.h>

#include <type_traits>

#include "ar/video_module_abi.h"

namespace ar {
namespace {

constexpr int kErrorSize = 512;

// An unreadable link gives an empty path, which the constructor reports instead of passing it to
// dlopen.
std::filesystem::path besideExecutable() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path() / kVideoModuleName;
}

}  // namespace

const VideoModule& VideoModule::app() {
  static const VideoModule module(besideExecutable());
  return module;
}

VideoModule::VideoModule(const std::filesystem::path& file) {
  auto fail = [&](const std::string& why) {
    error_ = "the camera module " + std::string(kVideoModuleName) + " could not be loaded: " + why + "; rebuild tavi";
  };
  if (file.empty()) {
    fail("the running program's folder is unknown (/proc/self/exe cannot be read)");
    return;
  }
  // Never closed: streams and OpenCV's own threads may still run its code.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror() clears its message once read, so the result is kept before it is tested.
    const char* why = ::dlerror();
    fail(why ? why : file.string());
    return;
  }
  auto find = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(handle, name));
    // Only the first absent function is named; later ones leave the message alone.
    if (!fn && error_.empty()) fail(file.string() + " has no " + name + " (an older build?)");
  };
  find(openDevice_, "tavi_video_open_device");
  find(openFile_, "tavi_video_open_file");
  find(read_, "tavi_video_read");
  find(close_, "tavi_video_close");
}

std::unique_ptr<VideoStream> VideoModule::openDevice(int index, cv::Size size, std::string& error) const {
  if (!loaded()) {
    error = error_;
    return nullptr;
  }
  // Starts as an empty string, so it can be copied even if nothing is written to it.
  char why[kErrorSize] = "";
  tavi_video* video = openDevice_(index, size.width, size.height, why, kErrorSize);
  if (!video) {
    error = why;
    return nullptr;
  }
  return std::unique_ptr<VideoStream>(new VideoStream(*this, video));
}

std::unique_ptr<VideoStream> VideoModule::openFile(const std::filesystem::path& file, double& fps, std::string& error) const {
  if (!loaded()) {
    error = error_;
    return nullptr;
  }
  char why[kErrorSize] = "";
  fps = 0;
  tavi_video* video = openFile_(file.c_str(), &fps, why, kErrorSize);
  if (!video) {
    error = why;
    return nullptr;
  }
  return std::unique_ptr<VideoStream>(new VideoStream(*this, video));
}

VideoStream::~VideoStream() { module_.close_(video_); }

bool VideoStream::read(cv::Mat& frame) { return module_.read_(video_, &frame) == 1; }

}  // namespace ar
