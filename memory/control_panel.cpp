// The control panel of the memory game, drawn by the immediate interface at
// fixed screen rectangles (pixels from the top left): a box down the left
// side holding "Play", the pair count and its slider, the moves and the best.

#include <algorithm>
#include <string>

#include <imgui.h>

#include "engine/gui/immediate_gui.h"
#include "engine/core/world.h"
#include "memory/game_controller.h"

namespace memo {

namespace {

constexpr float kGroupX = 32, kGroupY = 32, kGroupWidth = 160;
constexpr float kLabelFont = 16;

void label(const std::string& text, float x, float y) {
  ImGui::SetCursorPos({x, y});
  ImGui::TextUnformatted(text.c_str());
}

}  // namespace

void GameController::onGui() {
  if (engine::ImmediateGui::frameOpen()) drawPanel();
}

void GameController::drawPanel() {
  if (skin) skin->apply();
  const float height = ImGui::GetIO().DisplaySize.y - 64;
  ImGui::SetNextWindowPos({kGroupX, kGroupY});
  ImGui::SetNextWindowSize({kGroupWidth, height});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  // The window's background is the group's empty box (0, 0, 160, height).
  bool playPressed = false;
  if (ImGui::Begin("##memory-panel", nullptr, flags)) {
    ImFont* font = engine::ImmediateGui::find(engine::World::current())->font(static_cast<int>(kLabelFont));
    if (font) ImGui::PushFont(font);

    ImGui::SetCursorPos({16, 16});
    playPressed = ImGui::Button("Play", {128, 48});

    label("Pairs " + std::to_string(pairCount), 16, 80);

    ImGui::SetCursorPos({16, 112});
    ImGui::SetNextItemWidth(128);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {4, (32 - ImGui::GetFontSize()) / 2});
    float value = static_cast<float>(pairCount);
    const float most = static_cast<float>(std::max(2, faceCount()));
    ImGui::SliderFloat("##pairs", &value, 2, most, "", ImGuiSliderFlags_AlwaysClamp);
    ImGui::PopStyleVar();
    takePairCount(static_cast<int>(value));

    label("Moves: " + std::to_string(totalMoves), 16, 160);
    label("Best: " + std::to_string(bestMoves), 16, 192);
    if (font) ImGui::PopFont();
  }
  ImGui::End();
  ImGui::PopStyleVar(2);
  // The board is built once the panel is closed, so nothing it does can
  // leave the panel half drawn.
  if (playPressed && !isDealing && !isUncovering) {
    play(soundButtonClick);
    CreateDeck();
  }
}

}  // namespace memo
