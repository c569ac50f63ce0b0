#include "collection/camera_backdrop.h"

#include <algorithm>

#include "ar/pose.h"
#include "ar/tracking_worker.h"
#include "collection/scene_checks.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/text/label.h"
#include "engine/ui/image.h"
#include "engine/ui/perspective_view.h"
#include "engine/ui/rect_transform.h"

namespace collection {

engine::Vec2 aspectFill(engine::Vec2 picture, engine::Vec2 area) {
  if (picture.x <= 0 || picture.y <= 0) return area;
  float scale = std::max(area.x / picture.x, area.y / picture.y);
  return picture * scale;
}

void CameraBackdrop::describe(engine::Describe<CameraBackdrop>& d) {
  d.field("session", &CameraBackdrop::session)
      .field("content", &CameraBackdrop::content)
      .field("message", &CameraBackdrop::message)
      .field("messagePanel", &CameraBackdrop::messagePanel)
      .field("advice", &CameraBackdrop::advice)
      .field("hint", &CameraBackdrop::hint)
      .field("idleColor", &CameraBackdrop::idleColor);
}

void CameraBackdrop::onCreate() {
  auto& image = needComponent<engine::Image>(*this, object(), "Image to show the camera picture in");
  needComponent<engine::RectTransform>(*this, object(), "RectTransform to size the camera picture with");
  image_ = engine::Ref<engine::Image>(&image);
  image.setSprite(nullptr);
  image.color = idleColor;
  image.raycastTarget = false;
  if (auto* panel = messageObject()) panel->setActive(false);
}

void CameraBackdrop::onLateFrame() {
  auto* s = session.get();
  if (s) {
    // The session keeps its last picture when the camera goes away (pictures
    // fed by a script are taken back, a webcam is unplugged): a still frame
    // with cards in it, under "Aucune caméra trouvée", would look live.
    auto frame = cameraLive(*s) ? s->frameTexture() : nullptr;
    if (frame)
      showPicture(frame);
    else if (shown_)
      showIdle();
    if (s->poseSpace != "view" && !warnedSpace_) {
      warnedSpace_ = true;
      engine::logWarning("CameraBackdrop on {}: the session's poseSpace is \"{}\"; card content follows the picture "
                         "only with \"view\"",
                         object().path(), s->poseSpace);
    }
  }
  showStatus();
}

void CameraBackdrop::showPicture(const std::shared_ptr<engine::Texture>& frame) {
  auto* image = image_.get();
  auto* rt = image ? image->rectTransform() : nullptr;
  if (!rt) return;
  // The session keeps one texture while the frame size stays and updates
  // its pixels in place: a new sprite only for a new texture.
  if (frame != shown_) {
    shown_ = frame;
    image->setSprite(std::make_shared<engine::Sprite>(shown_));
    image->color = {1, 1, 1, 1};
  }
  engine::Rect area = rt->parentRect();
  if (area.width <= 0 || area.height <= 0) return;
  engine::Vec2 size = aspectFill({static_cast<float>(frame->width()), static_cast<float>(frame->height())},
                                 {area.width, area.height});
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = size;
  rt->setAnchoredPosition({0, 0});
  float viewHeight = session->viewHeight > 0 ? session->viewHeight : 10.0f;
  contentScale_ = size.y / viewHeight;
  if (auto* c = content.get()) {
    c->setLocalScale(engine::Vec3(contentScale_));
    if (auto* view = c->getComponent<engine::PerspectiveView>()) placeEye(*view, *frame, viewHeight);
  }
}

void CameraBackdrop::placeEye(engine::PerspectiveView& view, const engine::Texture& frame, float viewHeight) const {
  // The camera the tracker measured the poses with, in view units: the
  // picture's height spans viewHeight. "view" poses are measured from the
  // principal point, which is also the view's origin.
  if (session->poseSpace != "view" || frame.height() <= 0) {
    view.focalLength = 0;
    return;
  }
  auto k = ar::CameraIntrinsics::fromFieldOfView({frame.width(), frame.height()}, session->fieldOfView);
  view.focalLength = static_cast<float>(k.fy * viewHeight / frame.height());
  view.center = {0, 0};
}

bool CameraBackdrop::cameraLive(const ar::ArSession& s) {
  if (!s.running()) return false;
  if (s.status().empty()) return true;
  // Still preparing the cards: the camera itself already gives pictures.
  return s.worker() && s.worker()->cameraState() == ar::CameraState::Running;
}

void CameraBackdrop::showIdle() {
  shown_ = nullptr;
  if (auto* image = image_.get()) {
    image->setSprite(nullptr);
    image->color = idleColor;
  }
}

engine::SceneObject* CameraBackdrop::messageObject() const {
  if (auto* panel = messagePanel.get()) return panel;
  auto* label = message.get();
  return label ? &label->object() : nullptr;
}

void CameraBackdrop::showStatus() {
  auto* label = message.get();
  if (!label) return;
  auto* s = session.get();
  std::string status = s && s->running() ? s->status() : std::string();
  bool show = !status.empty();
  if (show && label->text != status) label->setText(status);
  engine::SceneObject* panel = messageObject();
  if (panel->activeSelf() != show) panel->setActive(show);
  // Asking for a card while one is on screen would only puzzle the child.
  const bool askForCard = !show && !(s && s->anyTracked());
  if (auto* h = hint.get(); h && h->activeSelf() != askForCard) h->setActive(askForCard);
  if (auto* a = advice.get()) {
    const auto state = s && s->worker() ? s->worker()->cameraState() : ar::CameraState::Closed;
    const bool noCamera = show && (state == ar::CameraState::NoCamera || state == ar::CameraState::Unreadable ||
                                   state == ar::CameraState::Stopped);
    if (a->object().activeSelf() != noCamera) a->object().setActive(noCamera);
  }
}

}  // namespace collection
