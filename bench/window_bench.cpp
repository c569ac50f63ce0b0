// What a window showing the still main menu costs, drawn in software (no
// graphics card): the CPU time of a frame whose picture is unchanged (the
// world's steps and the frame written down, neither drawn nor shown) and of
// a frame drawn again in full, and what each costs as a share of one core at
// the window's paces (15 frames a second while still, 60 while moving).
// The window is SDL's offscreen one, so no display is needed; a real window
// also pays for showing a drawn frame, which the still frames skip.
//
// Usage: bench_window_bench [--benchmark_min_time=S]  (a small S runs fewer frames)

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "engine/base/log.h"

namespace {

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Milliseconds of CPU per frame over `frames` frames; `redraw` makes every
// frame draw (the window says its picture was lost).
double msPerFrame(tavi::App& app, int frames, bool redraw) {
  double start = cpuSeconds();
  for (int i = 0; i < frames; ++i) {
    if (redraw) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_EXPOSED;
      SDL_PushEvent(&e);
    }
    app.world().frame(1.0 / 60);
  }
  return (cpuSeconds() - start) * 1000 / frames;
}

}  // namespace

int main(int argc, char** argv) {
  double minTime = 2;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0) minTime = std::atof(argv[i] + 21);
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_RENDER_DRIVER", "software", 0);
  ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::setLogEcho(false);
  char tmpl[] = "/tmp/tavi-bench-XXXXXX";
  std::filesystem::path data = ::mkdtemp(tmpl);
  int frames = std::max(10, static_cast<int>(minTime * 60));
  double still = 0, drawn = 0;
  {
    tavi::Options options;
    options.dataDir = data;
    options.screenWidth = 540, options.screenHeight = 960, options.screenGiven = true;  // a laptop's window
    tavi::App app(options);
    app.store().setString("Plicity", "true");
    app.store().setString("Tutorial", "true");
    app.world().loadScene("MainMenu");
    app.runFrames(30);
    still = msPerFrame(app, frames, false);
    drawn = msPerFrame(app, frames, true);
  }
  std::filesystem::remove_all(data);
  std::printf("still main menu, 540x960 window, %d frames each\n", frames);
  std::printf("  unchanged frame   %7.3f ms CPU  -> %5.1f %% of a core at 15 frames/s\n", still, still * 15 / 10);
  std::printf("  frame drawn again %7.3f ms CPU  -> %5.1f %% of a core at 60 frames/s\n", drawn, drawn * 60 / 10);
  return 0;
}
