#pragma once
// A true perspective picture of interface content laid out in 3D below this
// object. Card content posed by the tracker is a scaled orthographic image
// of the card (exact only at its centre); seen through a PerspectiveView on
// the object that holds the targets, it is drawn as the camera saw it.
//
// In this object's local space the eye sits at height focalLength above the
// point `center` of the plane z = 0, looking down −z. A point (x, y, z) is
// drawn where the line from the eye through it meets that plane:
//     center + ((x, y) − center) / (1 − z / focalLength)
// so points at z = 0 stay where they are and nearer ones (z > 0) grow. For a
// pose whose position is where a card's centre is seen and whose scale is
// focal length / depth, this is the camera's own pinhole projection. Points
// at or above the eye's height (z ≥ focalLength) are held just below it
// instead of being divided by (nearly) zero or turned inside out.
//
// Disabled, or with focalLength ≤ 0, content below draws as without it.
//
// In a scene file: "PerspectiveView": {"focalLength": 11.5, "center": [0, 0]}
// (the scanning scene's CameraBackdrop sets both from the camera each frame).

#include <span>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/painter.h"

namespace engine {

class RectTransform;
class SceneObject;

class PerspectiveView : public Component {
 public:
  float focalLength = 0;  // the eye's height over the plane z = 0, local units
  Vec2 center{0, 0};      // the point under the eye, local units

  // Whether content below is seen in perspective.
  bool active() const { return isActiveAndEnabled() && focalLength > 0; }
  // Where a point of this object's local space is drawn, in its plane z = 0.
  Vec2 project(Vec3 local) const;
  // The nearest active view on `o` or above it; null when there is none.
  static const PerspectiveView* above(const SceneObject& o);

  static void describe(Describe<PerspectiveView>& d) {
    d.field("focalLength", &PerspectiveView::focalLength).field("center", &PerspectiveView::center);
  }
};

// Where the points of a RectTransform's rectangle are drawn on screen:
// through the object's world matrix with z dropped, or, below an active
// PerspectiveView, in perspective. Images and labels draw through this one
// map; a projective map keeps lines straight, so edges and corners come out
// exact either way.
class RectMapping {
 public:
  explicit RectMapping(const RectTransform& rt);

  // A point in the rectangle's local units (origin at the pivot) → screen.
  Vec2 at(Vec2 local) const;
  bool projective() const { return view_ != nullptr; }

  // Draws triangles whose positions are in the rectangle's local units (no
  // indices: every three vertices are one). In perspective each triangle is
  // cut into smaller ones, as many as its departure from its flat picture
  // asks for, because texturing is affine within a triangle and would bend
  // the picture. `snapToPixels`: an upright, flat picture is moved so its
  // first vertex lands on a whole screen pixel (sharp text).
  void draw(Painter& painter, const Texture* texture, std::span<const Vertex> local, std::span<const int> indices,
            bool snapToPixels = false) const;

 private:
  int cuts(Vec2 a, Vec2 b, Vec2 c) const;

  Mat4 toWorld_;  // the rectangle's local space → world
  const PerspectiveView* view_ = nullptr;
  Mat4 toView_;      // the rectangle's local space → the view's
  Mat4 viewToWorld_;
};

}  // namespace engine
