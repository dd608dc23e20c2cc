/*
 * Gathers the camera module's describing functions behind one call, so that whoever fills a
 * registry needs to know only RegisterCameras. Each function adds its own types to the registry
 * passed in; a new scripted type in this module needs its call added to the list.
 */
#include "camera/register.h"

#include "camera/camera_manager.h"
#include "camera/camera_states.h"
#include "camera/camera_util.h"
#include "camera/input/input_helper.h"
#include "camera/input/pointer_triggers.h"
#include "camera/input/touch_simulator.h"
#include "camera/mate_x.h"
#include "camera/smart_camera.h"
#include "foundation/helpers/engine_gyro_scope.h"
#include "foundation/values/shake_ease_type.h"

namespace quorvel {

void RegisterCameras(reflect::Registry& types) {
  DescribeCameraManager(types);
  DescribeCameraUtil(types);
  DescribeFSMStateType(types);
  DescribeShakeEaseType(types);
  DescribeDeviceGyroInfo(types);
  DescribeSmartCamera(types);
  DescribeTPSController(types);
  DescribeRTSController(types);
  DescribeFreeController(types);
  DescribeMateX(types);
  DescribeInputHelper(types);
  DescribeTouchSimulator(types);
  DescribePointerTriggers(types);
}

}  // namespace quorvel
