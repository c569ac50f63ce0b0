/*
 * Replays a finished ImGui frame on a Painter, turning ImGui's top-left origin into a bottom-left
 * one for vertices and clip rectangles alike.
 */
#include "engine/gui/imgui_painter.h"

#include <vector>

#include <imgui.h>

#include "engine/render/painter.h"

namespace engine {

void paintDrawData(const ImDrawData* data, Painter& painter) {
  if (!data || !data->Valid || data->CmdListsCount == 0) return;
  const float height = data->DisplaySize.y;
  const ImVec2 origin = data->DisplayPos;
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    vertices.clear();
    vertices.reserve(static_cast<size_t>(list->VtxBuffer.Size));
    for (const ImDrawVert& v : list->VtxBuffer) {
      const ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
      vertices.push_back({{v.pos.x - origin.x, height - (v.pos.y - origin.y)}, {c.x, c.y, c.z, c.w}, {v.uv.x, v.uv.y}});
    }
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      const float x0 = cmd.ClipRect.x - origin.x, y0 = cmd.ClipRect.y - origin.y;
      const float x1 = cmd.ClipRect.z - origin.x, y1 = cmd.ClipRect.w - origin.y;
      if (x1 <= x0 || y1 <= y0) continue;
      indices.assign(list->IdxBuffer.Data + cmd.IdxOffset, list->IdxBuffer.Data + cmd.IdxOffset + cmd.ElemCount);
      // Indices count from the command's own VtxOffset: with offset 100, index 3 means vertex 103
      // of the list converted above.
      for (int& i : indices) i += static_cast<int>(cmd.VtxOffset);
      // The lower edge y1 gives the rectangle's y: on a display 600 high, a clip from 50 to 90
      // below the top becomes y = 510 with height 40.
      painter.pushClip(Rect{x0, height - y1, x1 - x0, y1 - y0});
      painter.drawTriangles(static_cast<const Texture*>(cmd.GetTexID()), vertices, indices);
      painter.popClip();
    }
  }
}

}  // namespace engine
