#pragma once
// The engine's immediate-mode interface, on Dear ImGui: components draw
// their panels in onGui with ImGui calls, at screen pixels (origin top left,
// as ImGui has it).
//
// Installed on a World, it opens an ImGui frame during the onGui steps when
// the first panel asks (frameOpen(): the pointer of this frame, the Screen's
// size, the frame's unscaled time) and closes it at the end of the frame; a
// world whose scene has no panel makes no context and no frame. draw() paints the
// last closed frame through a Painter, so a screenshot taken between frames
// shows what the last onGui pass asked for. The font is the interface's
// DejaVu Sans, so French text shows.
//
// One ImGui context per installed interface; the World owns the interface
// through its hooks (hold a weak_from_this() to outlive it safely). A panel
// whose onGui step throws half way is closed at the end of the frame. onGui code checks frameOpen() (false in a world
// without the interface), so a scene still runs where nothing draws it.

#include <memory>

#include "engine/core/math.h"

struct ImGuiContext;
struct ImFont;

namespace engine {

class World;
class Painter;
class Texture;

class ImmediateGui : public std::enable_shared_from_this<ImmediateGui> {
 public:
  ~ImmediateGui();
  ImmediateGui(const ImmediateGui&) = delete;
  ImmediateGui& operator=(const ImmediateGui&) = delete;

  // The interface of `world`, installed first when there is none.
  static ImmediateGui& install(World& world);
  static ImmediateGui* find(const World& world);
  // Whether an ImGui frame is open for the panel asking (inside onGui, where
  // the first call of the frame opens it); false outside onGui.
  static bool frameOpen();

  // Paints the last finished frame (nothing before the first one).
  void draw(Painter& painter);

  // The interface font at `pixelSize` (16 and 24 are loaded), nullptr if the
  // font file could not be read (ImGui's own font is used then).
  ImFont* font(int pixelSize) const;

 private:
  explicit ImmediateGui(World& world);
  void createContext();
  void beginFrame(World& world);
  void endFrame();

  World* world_;
  ImGuiContext* context_ = nullptr;  // made when a panel first asks for a frame
  std::shared_ptr<Texture> fontAtlas_;
  ImFont* font16_ = nullptr;
  ImFont* font24_ = nullptr;
  bool open_ = false;
  bool finished_ = false;  // a frame was closed since the last open
  double lastTime_ = -1;
};

}  // namespace engine
