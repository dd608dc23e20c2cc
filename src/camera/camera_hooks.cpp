/*
 * Keeps the single set of camera hooks in global storage.
 */
#include "camera/camera_hooks.h"

#include "engine/base/lifetime/global.h"

namespace quorvel {

CameraHooks& CameraHooks::Get() { return Global<CameraHooks>(); }

}  // namespace quorvel
