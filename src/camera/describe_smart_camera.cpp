/*
 * Registers the smart camera with the reflection registry and presents many settings of its three
 * controllers as if they were the camera's own methods. DescribeSmartCamera is the entry point: it
 * registers the enums and the gyroscope structure, then the class, and passes the class builder to
 * one helper per group of methods. Where a controller's member can be exposed as it is, the
 * Forward templates generate a callable that fetches the controller and passes the arguments on.
 * Where vectors have to be split into plain numbers, or a result returned, a lambda is written by
 * hand.
 */
#include "camera/out_values.h"
#include "camera/smart_camera.h"
#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

using Self = SmartCamera;
using Builder = reflect::ClassBuilder<Self>;

// Picks the accessor at compile time; the branches not taken are discarded, so each instance
// returns its own controller type. Any type other than the first two lands in the last branch, so
// a further controller needs a branch of its own. The accessor's result is dereferenced at once
// and must not be null.
template <class Controller>
Controller& ControllerOf(Self& self) {
  if constexpr (std::is_same_v<Controller, TPSController>) {
    return *self.TPSController();
  } else if constexpr (std::is_same_v<Controller, RTSController>) {
    return *self.RTSController();
  } else {
    return *self.FreeController();
  }
}

/// A method, or the setting of a field, of a controller as a method of the smart camera.
template <auto kMember>
struct Forward;

// Deduces the controller and the parameters from the member pointer. It matches only non-const
// methods that return nothing, which is why a getter such as GetFovStep is wrapped by hand below.
// A pointer's type carries no default arguments, so the callable for StopAutoRotate has its
// interval as an ordinary parameter.
template <class Controller, class... Args, void (Controller::*kMethod)(Args...)>
struct Forward<kMethod> {
  // The lambda captures nothing, as the member is a template argument; it can therefore be a
  // constant shared by all cameras, with the camera passed in on each call.
  static constexpr auto call = [](Self& self, Args... args) { (ControllerOf<Controller>(self).*kMethod)(args...); };
};

// Handles data members of the third-person controller only. The constraint is needed because a
// pointer to a method also fits this pattern, with a function type for T; function types are not
// object types, so methods are left to the specialization above.
template <class T, T TPSController::*kField>
requires std::is_object_v<T>
struct Forward<kField> {
  static constexpr auto call = [](Self& self, T value) { ControllerOf<TPSController>(self).*kField = value; };
};

void DescribeThirdPerson(Builder& type) {
  using Tps = TPSController;
  // The names carry a TPS prefix where the controller's own do not, since all three controllers
  // share one class here. The entries for auto_rotate_target, auto_rotate_focus and
  // enableAutoCamera name fields, and so become setters.
  type.Method("SetTPSDistance", Forward<&Tps::SetDistance>::call)
      .Method("SetTPSAutoRotateByTargetAngleThreshold", Forward<&Tps::SetAutoRotateByTargetAngleThreshold>::call)
      .Method("SetTPSElasticDistance", Forward<&Tps::SetTPSElasticDistance>::call)
      .Method("SetTPSFOV", Forward<&Tps::SetFOV>::call)
      .Method("SetTPSYaw", Forward<&Tps::SetYaw>::call)
      .Method("SetlockYaw", Forward<&Tps::SetlockYaw>::call)
      .Method("SetSkipFixCamera", Forward<&Tps::SetSkipFixCamera>::call)
      .Method("SetTPSRotation", Forward<&Tps::SetRotation>::call)
      .Method("SetTPSPositionOffsetStep", Forward<&Tps::SetPositionOffsetStep>::call)
      .Method("SetTPSFollowMode", Forward<&Tps::SetFollowMode>::call)
      .Method("SetTPSDistanceStep", Forward<&Tps::SetDistanceStep>::call)
      .Method("SetTPSFovStep", Forward<&Tps::SetFovStep>::call)
      .Method("StopAutoRotate", Forward<&Tps::StopAutoRotate>::call)
      .Method("SetAutoRotateByTarget", Forward<&Tps::auto_rotate_target>::call)
      .Method("SetAutoRotateFocus", Forward<&Tps::auto_rotate_focus>::call)
      .Method("SetAutoCamera", Forward<&Tps::enableAutoCamera>::call)
      .Method("GetTPSFovStep", [](Self& self) { return self.TPSController()->GetFovStep(); })
      .Method("SetTPSPositionOffset", [](Self& self, float x, float y, float z, float farX, float farY, float farZ) {
        // The first three numbers are the offset at the shortest distance, the last three that at
        // the longest; both are replaced in one call.
        self.TPSController()->SetPositionOffset({x, y, z});
        self.TPSController()->SetPositionOffsetFar({farX, farY, farZ});
      });
  type.Method("SetAutoRotateByMove", [](Self& self, float x, float y, float z) {
    // Passing 0, 0, 0 means no movement, on which the controller stops its automatic turn unless
    // it is focusing on a target.
    self.TPSController()->auto_rotate_move_dir = {x, y, z};
  });
  type.Method("SetCameraOffset", [](Self& self, float x, float y, float z) {
    self.TPSController()->SetCameraOffset({x, y, z});
  });
  // The reference parameters are outputs that Unpack fills from the vector.
  type.Method("GetCameraOffset",
              [](Self& self, float& x, float& y, float& z) { Unpack(self.TPSController()->CameraOffset(), x, y, z); });
}

void DescribeTopDown(Builder& type) {
  using Rts = RTSController;
  // This one is bound directly because it is a method of the smart camera itself; the entries
  // after it go to the controller.
  type.Method("RTSPivotTween", &Self::RTSPivotTween)
      .Method("RTSSetCamSpeed", Forward<&Rts::SetCamSpeed>::call)
      .Method("RTSStopTweenMove", Forward<&Rts::StopTweenMove>::call)
      .Method("SetRTSDistance", Forward<&Rts::SetDistance>::call);
  type.Method("SetRTSPivotOffset",
              [](Self& self, float x, float y, float z) { self.RTSController()->SetPivotOffset(Vec3(x, y, z)); });
  type.Method("SetRTSRotation", [](Self& self, float pitch, float pitchMin, float pitchMax, float yaw) {
    // The controller's method takes a fifth argument, which this form fixes at 0.
    self.RTSController()->SetRotation(pitch, pitchMin, pitchMax, yaw, 0);
  });
  type.Method("SetRTSBounds", [](Self& self, float x, float y, float z, float sizeX, float sizeY, float sizeZ) {
    // The six numbers become two vectors, the position first and the size second.
    self.RTSController()->SetBounds({x, y, z}, {sizeX, sizeY, sizeZ});
  });
}

void DescribeFreeFlight(Builder& type) {
  // Methods of the smart camera are bound directly here too, next to ones forwarded to the free
  // controller.
  type.Method("FreeMove", &Self::FreeMove)
      .Method("FreeMove2D", &Self::FreeMove2D)
      .Method("SetFreeRotation", &Self::SetFreeRotation)
      .Method("FreeCameraTween",
              [](Self& self, float x, float y, float z) { self.FreeController()->Move(Vec3(x, y, z)); })
      .Method("SetFreeHeight", Forward<&FreeController::SetHeight>::call)
      .Method("SetFreeCameraRange", Forward<&FreeController::SetCameraRange>::call);
}

void DescribeNumberForms(Builder& type) {
  // The name Shake is also registered for the member function itself. This form takes seven
  // numbers and packs three of them into the vector that the member expects.
  type.Method("Shake", [](Self& self, float amplitude, float count, float time, float x, float y, float z,
                          float factor) { self.Shake(amplitude, count, time, Vec3(x, y, z), factor); });
  type.Method("GetPitchYawEulerAngles",
              [](Self& self, float& x, float& y, float& z) { Unpack(ToEuler(self.GetPitchYaw()), x, y, z); });
  type.Method("CameraRight", [](Self& self, float& x, float& y, float& z) {
    // Without a camera the result is the zero vector, and the transform is not touched.
    Unpack(self.GetCamera() ? self.GetCameraTrans()->Right() : kZero, x, y, z);
  });
  type.Method("GetCameraPos", [](Self& self, float viewportX, float viewportY, float& x, float& y, float& z) {
    Unpack(self.GetCameraPos({viewportX, viewportY}), x, y, z);
  });
}

}  // namespace

void DescribeSmartCamera(reflect::Registry& types) {
  // The enumerators are listed one by one as template arguments, so a new one has to be added here
  // to be registered.
  types.Enum<FSMStateType::Stay, FSMStateType::TPS, FSMStateType::RTS, FSMStateType::Free>(
      "Framework.Cameras.FSMStateType");
  types.Enum<ShakeEaseType::FadeIn, ShakeEaseType::FadeOut, ShakeEaseType::Constant>("ShakeEaseType");
  // The default constructor is registered along with the fields, so that a caller can create the
  // structure and fill it in piece by piece.
  types.Struct<DeviceGyroInfo>("DeviceGyroInfo")
      .Constructor<>()
      .Field("enabled", &DeviceGyroInfo::enabled)
      .Field("landscape", &DeviceGyroInfo::landscape)
      .Field("lowPassFilterFactor", &DeviceGyroInfo::lowPassFilterFactor)
      .Field("minAngle", &DeviceGyroInfo::minAngle)
      .Field("maxAngle", &DeviceGyroInfo::maxAngle);

  Builder type = types.Class<Self>("SmartCamera");
  // The controllers themselves are exposed as properties as well, so a forwarded setting can be
  // reached in two ways, and both end in the same controller object.
  type.Constructor<>()
      .Property("StateType", &Self::StateType)
      .Property("FollowTarget", &Self::FollowTarget)
      .Property("TPSController", &Self::TPSController)
      .Property("RTSController", &Self::RTSController)
      .Property("FreeController", &Self::FreeController)
      .Property("Visible", &Self::Visible, &Self::SetVisible)
      .Property("FOV", &Self::FOV, &Self::SetFOV)
      .Property("Near", &Self::Near, &Self::SetNear)
      .Property("Far", &Self::Far, &Self::SetFar)
      .Method("Init", &Self::Init)
      .Method("Tick", &Self::Tick)
      .Method("Reset", &Self::Reset)
      .Method("Final", &Self::Final)
      .Method("Stay", &Self::Stay)
      .Method("TPSFollow", &Self::TPSFollow)
      .Method("RTSPivot", &Self::RTSPivot)
      .Method("FreeCamera", &Self::FreeCamera)
      .Method("IsFreeState", &Self::IsFreeState)
      .Method("ChangeDistance", &Self::ChangeDistance)
      .Method("ChangeRotation", &Self::ChangeRotation)
      .Method("GetPitchYaw", &Self::GetPitchYaw)
      .Method("GetDisntance", &Self::GetDisntance)
      .Method("GetDisntanceR", &Self::GetDisntanceR)
      .Method("ApplyNow", &Self::ApplyNow)
      .Method("Shake", &Self::Shake)
      .Method("ShakeAnim", &Self::ShakeAnim)
      .Method("EnableGyroScope", &Self::EnableGyroScope)
      .Method("DisableGyroScope", &Self::DisableGyroScope)
      .Method("GetCamera", &Self::GetCamera)
      .Method("GetCameraTrans", &Self::GetCameraTrans)
      .Method("GetCenterTransform", &Self::GetCenterTransform)
      .Method("SetRenderTarget", &Self::SetRenderTarget);
  // The helpers add to this same builder, taken by reference, so their methods join the class
  // registered above.
  DescribeThirdPerson(type);
  DescribeTopDown(type);
  DescribeFreeFlight(type);
  DescribeNumberForms(type);
}

}  // namespace quorvel
