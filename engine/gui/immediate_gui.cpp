#include "engine/gui/immediate_gui.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/gui/imgui_painter.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/text/font.h"

namespace engine {

namespace {

std::unordered_map<const World*, std::weak_ptr<ImmediateGui>>& installed() {
  static std::unordered_map<const World*, std::weak_ptr<ImmediateGui>> map;
  return map;
}

// The interface whose frame is open now: ImGui calls go to its context.
ImmediateGui* gOpen = nullptr;
// The interface whose onGui steps are running now, its frame not opened yet:
// the first panel that asks opens it, so a world without panels never pays
// for the context, its font atlas or a frame.
ImmediateGui* gPending = nullptr;

// Restores the context that was current, so two worlds (tests) never mix.
class ContextScope {
 public:
  explicit ContextScope(ImGuiContext* c) : saved_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
  ~ContextScope() { ImGui::SetCurrentContext(saved_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* saved_;
};

}  // namespace

ImmediateGui::ImmediateGui(World& world) : world_(&world) {}

void ImmediateGui::createContext() {
  ImGuiContext* saved = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // panels are laid out by code, nothing to remember
  io.LogFilename = nullptr;
  const std::string file = Fonts::path(false);
  if (std::filesystem::exists(file)) {
    font16_ = io.Fonts->AddFontFromFileTTF(file.c_str(), 16.0f);
    font24_ = io.Fonts->AddFontFromFileTTF(file.c_str(), 24.0f);
  }
  if (!font16_) {
    logWarning("immediate interface: the font {} could not be read; panels use ImGui's own font, without accents", file);
    io.Fonts->AddFontDefault();
  }
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  fontAtlas_ = std::make_shared<Texture>(w, h, std::vector<std::uint8_t>(pixels, pixels + static_cast<size_t>(w) * h * 4));
  io.Fonts->SetTexID(static_cast<ImTextureID>(fontAtlas_.get()));
  io.Fonts->ClearTexData();
  ImGui::SetCurrentContext(saved);
}

ImmediateGui::~ImmediateGui() {
  if (gOpen == this) gOpen = nullptr;
  if (gPending == this) gPending = nullptr;
  if (!context_) return;
  ImGuiContext* saved = ImGui::GetCurrentContext();
  ImGui::DestroyContext(context_);
  if (saved != context_) ImGui::SetCurrentContext(saved);
}

ImmediateGui& ImmediateGui::install(World& world) {
  if (auto* g = find(world)) return *g;
  std::shared_ptr<ImmediateGui> gui(new ImmediateGui(world));
  installed()[&world] = gui;
  // Draw hooks run right before the onGui steps; the frame closes at its end.
  world.addHook(Phase::Draw, [gui] { gPending = gui.get(); });
  world.addHook(Phase::EndOfFrame, [gui] { gui->endFrame(); });
  return *gui;
}

ImmediateGui* ImmediateGui::find(const World& world) {
  auto& map = installed();
  auto it = map.find(&world);
  if (it == map.end()) return nullptr;
  auto gui = it->second.lock();
  if (!gui) map.erase(it);
  return gui.get();
}

bool ImmediateGui::frameOpen() {
  if (gOpen != nullptr && ImGui::GetCurrentContext() == gOpen->context_) return true;
  if (!gPending) return false;
  gPending->beginFrame(*gPending->world_);
  return true;
}

ImFont* ImmediateGui::font(int pixelSize) const { return pixelSize >= 24 ? font24_ : font16_; }

void ImmediateGui::beginFrame(World& world) {
  if (!context_) createContext();
  if (gPending == this) gPending = nullptr;
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  const Vec2 screen = Screen::size();
  io.DisplaySize = ImVec2(std::max(1.0f, screen.x), std::max(1.0f, screen.y));
  // ImGui refuses a frame of no time; the first frame counts as a short one.
  const double now = world.unscaledTime();
  io.DeltaTime = static_cast<float>(std::max(1e-4, lastTime_ < 0 ? 1.0 / 60 : now - lastTime_));
  lastTime_ = now;
  const Input& input = world.input();
  Vec2 pointer = input.mousePosition();
  // A click whose press and release both came within one frame (a quick
  // tap on a window) is down for this frame and up the next, so ImGui,
  // which looks at the button once a frame, still sees it.
  bool down = input.mouseButton(0) || input.mouseButtonDown(0);
  // A finger is the pointer while it touches; the frame it lifts, it is up.
  if (input.touchCount() > 0) {
    const Touch& finger = input.touch(0);
    pointer = finger.position;
    down = down || (finger.phase != TouchPhase::Ended && finger.phase != TouchPhase::Cancelled);
  }
  io.MousePos = ImVec2(pointer.x, screen.y - pointer.y);
  io.MouseDown[0] = down;
  ImGui::NewFrame();
  open_ = true;
  gOpen = this;
}

// Logs what a panel left open when its onGui step ended early.
static void logUnclosed(void*, const char* fmt, ...) {
  char text[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  logWarning("immediate interface: a panel's onGui step ended early and left this open, closed now: {}", text);
}

void ImmediateGui::endFrame() {
  if (gPending == this) gPending = nullptr;
  if (!open_) {
    finished_ = false;  // no panel asked this frame: nothing to paint
    return;
  }
  ContextScope scope(context_);
  // An onGui step that threw between a Begin and its End is closed here, so
  // one failed panel never stops the interface (ImGui would abort).
  ImGui::ErrorCheckEndFrameRecover(logUnclosed);
  ImGui::Render();
  open_ = false;
  finished_ = true;
  if (gOpen == this) gOpen = nullptr;
}

void ImmediateGui::draw(Painter& painter) {
  if (!finished_) return;
  ContextScope scope(context_);
  paintDrawData(ImGui::GetDrawData(), painter);
}

}  // namespace engine
