/*
 * Copies a skin's colours and rounding into the current Dear ImGui style, where they stay for
 * everything drawn afterwards until something overwrites them.
 */
#include "memory/panel_skin.h"

#include <imgui.h>

namespace memo {

namespace {
ImVec4 im(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

void PanelSkin::apply() const {
  ImGuiStyle& style = ImGui::GetStyle();
  style.Colors[ImGuiCol_WindowBg] = im(box);
  style.Colors[ImGuiCol_Button] = im(button);
  style.Colors[ImGuiCol_ButtonHovered] = im(buttonHovered);
  style.Colors[ImGuiCol_ButtonActive] = im(buttonActive);
  // The slider's track keeps one colour when idle, hovered and pressed, since the skin has no
  // separate shades for it.
  style.Colors[ImGuiCol_FrameBg] = im(slider);
  style.Colors[ImGuiCol_FrameBgHovered] = im(slider);
  style.Colors[ImGuiCol_FrameBgActive] = im(slider);
  style.Colors[ImGuiCol_SliderGrab] = im(sliderGrab);
  style.Colors[ImGuiCol_SliderGrabActive] = im(sliderGrab);
  style.Colors[ImGuiCol_Text] = im(text);
  style.WindowRounding = rounding;
  style.FrameRounding = rounding;
  style.GrabRounding = rounding;
}

}  // namespace memo
