#pragma once
// Dear ImGui's renderer backend for our Painter: each draw list's triangles
// with their clip rectangles, in our screen pixels (origin bottom left).
// The texture ids are engine Texture pointers (the font atlas).

struct ImDrawData;

namespace engine {

class Painter;

void paintDrawData(const ImDrawData* data, Painter& painter);

}  // namespace engine
