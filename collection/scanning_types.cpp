/*
 * Fills the global type registry with the scanning components, each under the name that scene
 * files use for it, after the tracking and card record types have been registered through their
 * own functions.
 */
#include "collection/scanning_types.h"

#include "ar/ar_types.h"
#include "collection/camera_backdrop.h"
#include "collection/card_records.h"
#include "collection/extension_image_target.h"
#include "collection/notif_open_card.h"
#include "collection/save_card.h"
#include "collection/sequential_load.h"
#include "engine/core/reflect.h"

namespace collection {

void registerScanningTypes() {
  ar::registerArTypes();
  registerCardRecordTypes();
  auto& r = engine::TypeRegistry::global();
  r.addComponent<ExtensionImageTarget>("ExtensionImageTarget");
  r.addComponent<SequentialLoad>("SequentialLoad");
  r.addComponent<LoadingTarget>("LoadingTarget");
  // The registered name leaves out the namespace, so a scene file says "SaveCard" alone.
  r.addComponent<Brindle::Analytics::SaveCard>("SaveCard");
  r.addComponent<Brindle::Analytics::NotifOpenCard>("NotifOpenCard");
  r.addComponent<CameraBackdrop>("CameraBackdrop");
}

}  // namespace collection
