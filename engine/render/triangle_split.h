#pragma once
// SDL's software rasteriser (windows without a GPU, headless screenshots)
// interpolates texture coordinates in 32-bit fixed point: a triangle whose
// doubled area in pixels, times 4, times the texels it spans, passes 2^31
// samples the wrong texels or reads outside the texture and crashes. Such
// triangles are cut here, before they reach SDL, into pieces along a pixel
// grid, after dropping what lies outside the surface. Pieces meeting along an
// edge share exactly the same vertices, so no seam shows between them.
//
// Positions are in the surface's pixels (either y direction); texture
// coordinates 0..1 across the texture.

#include <span>
#include <vector>

#include "engine/render/painter.h"

namespace engine {

struct RasterTarget {
  Vec2 size;                                // pixels; nothing outside shows
  int textureWidth = 0, textureHeight = 0;  // 0 x 0: untextured
};

// Whether some triangle of the mesh is beyond what the rasteriser draws exactly
// (too large for its texture, or reaching far outside the surface). Indices
// may be empty: then the vertices come three by three.
bool needsSplitting(std::span<const Vertex> vertices, std::span<const int> indices, const RasterTarget& target);

// The visible part of every triangle, cut into pieces the rasteriser draws
// exactly, as a new mesh (replacing the contents of the two lists). Every
// triangle of the mesh is cut along the same grid, so edges shared between
// triangles stay shared.
void splitForRaster(std::span<const Vertex> vertices, std::span<const int> indices, const RasterTarget& target,
                    std::vector<Vertex>& outVertices, std::vector<int>& outIndices);

}  // namespace engine
