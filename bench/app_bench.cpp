// Figures of the whole app: how fast it starts, what an idle main-menu
// frame costs and how much memory the main menu holds.
//
//   start to first frame   spawn `tavi --headless`, ask for a screenshot of
//                          the first frame, wait for the reply (median of runs)
//   idle main-menu frame   CPU time of one headless frame (layout, pointer,
//                          steps; no drawing) with the main menu loaded
//   main menu, drawn       one frame drawn into the offscreen renderer, read
//                          back and written as a PNG file (a screenshot)
//   PNG encoding           of that screenshot alone: the larger part of both
//                          the figure above and the start to first frame
//   peak resident memory   after loading the main menu and drawing it
//
// Usage: bench_app_bench [--benchmark_min_time=S]  (a small S runs fewer repetitions)

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "app/app.h"
#include "engine/base/log.h"
#include "engine/render/png_file.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::filesystem::path tempDir() {
  char tmpl[] = "/tmp/tavi-bench-XXXXXX";
  return ::mkdtemp(tmpl);
}

// Milliseconds to encode the PNG file's picture again, averaged over `runs`.
double pngEncodingMs(const std::string& file, int runs) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  SDL_FreeSurface(loaded);
  if (!rgba) return -1;
  std::vector<std::uint8_t> px(size_t(rgba->w) * size_t(rgba->h) * 4);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(px.data() + size_t(y) * size_t(rgba->w) * 4, static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                size_t(rgba->w) * 4);
  const int w = rgba->w, h = rgba->h;
  SDL_FreeSurface(rgba);
  std::string error;
  auto t0 = Clock::now();
  for (int i = 0; i < runs; ++i)
    if (engine::encodePng(px.data(), w, h, error).empty()) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / runs;
}

// Milliseconds from spawning the program to its reply for a first-frame screenshot.
double startToFirstFrameMs(const std::filesystem::path& data) {
  auto script = data / "first-frame.jsonl";
  std::ofstream(script) << R"({"op":"screenshot","file":")" << (data / "first.png").string() << "\"}\n";
  int out[2];
  if (::pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string exe = TAVI_EXE, dataArg = data.string(), scriptArg = script.string();
  std::vector<char*> argv = {exe.data(),       const_cast<char*>("--headless"), const_cast<char*>("--data-dir"),
                             dataArg.data(),   const_cast<char*>("--script"),   scriptArg.data(), nullptr};
  auto start = Clock::now();
  pid_t pid = 0;
  if (::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  char buf[4096];
  std::string reply;
  while (reply.find('\n') == std::string::npos) {
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    reply.append(buf, static_cast<size_t>(n));
  }
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (reply.find("\"ok\":true") == std::string::npos) return -1;
  return ms;
}

long peakResidentKb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0) quick = std::atof(argv[i] + 21) < 0.1;
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::setLogEcho(false);

  auto data = tempDir();
  std::vector<double> starts;
  for (int i = 0; i < (quick ? 2 : 9); ++i) {
    double ms = startToFirstFrameMs(data);
    if (ms < 0) {
      std::fprintf(stderr, "app_bench: tavi did not answer the first-frame screenshot\n");
      return 1;
    }
    starts.push_back(ms);
  }

  // The main menu as a returning user sees it.
  tavi::Options options;
  options.headless = true;
  options.dataDir = data;
  double idleMs = 0, drawnMs = 0, encodingMs = 0;
  long rssKb = 0;
  {
    tavi::App app(options);
    app.store().setString("Plicity", "true");
    app.store().setString("Tutorial", "true");
    app.world().loadScene("MainMenu");
    app.runFrames(30);
    int frames = quick ? 60 : 600;
    double c0 = cpuSeconds();
    app.runFrames(frames);
    idleMs = (cpuSeconds() - c0) * 1000 / frames;
    int draws = quick ? 3 : 30;
    auto shot = (data / "menu.png").string();
    auto t0 = Clock::now();
    for (int i = 0; i < draws; ++i) app.screenshot(shot);
    drawnMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / draws;
    rssKb = peakResidentKb();
    encodingMs = pngEncodingMs(shot, draws);
  }
  std::filesystem::remove_all(data);

  std::printf("start to first drawn frame (headless, median of %zu): %.1f ms   target <= 150 ms  %s\n", starts.size(),
              median(starts), median(starts) <= 150 ? "met" : "MISSED");
  std::printf("idle main-menu frame, CPU time:                     %.3f ms  target <= 1 ms    %s\n", idleMs,
              idleMs <= 1 ? "met" : "MISSED");
  std::printf("main-menu frame drawn and read back (1080x1920):     %.1f ms\n", drawnMs);
  std::printf("  of which encoding the PNG file:                    %.1f ms\n", encodingMs);
  std::printf("peak resident memory in the main menu:               %.1f MB  target <= 110 MB  %s\n", rssKb / 1024.0,
              rssKb / 1024.0 <= 110 ? "met" : "MISSED");
#ifndef NDEBUG
  std::printf("(unoptimised build: these figures mean nothing; use the bench preset)\n");
#endif
  return 0;
}
