#pragma once

#include "core/singleton.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Camera;
class Material;
class TextureImage;

/// Support for one foldable phone, once the scripts have said that this is it: the fold state, and a second camera
/// whose picture the character-creation screen shows. Angles are in degrees.
class MateX : public Singleton<MateX> {
 public:
  static constexpr int MateXWidth = 2480;
  static constexpr int MateXFoldHeight = 1298;
  static constexpr int MateXFoldRealHeight = 1148;
  static constexpr int MateXUnfoldHeight = 2200;

  void Init();
  /// Forgets the second camera without destroying it.
  void Release() { MateXBuildModelCamera.Reset(); }
  /// Every frame: keeps the second camera, while it is enabled, behind the main one.
  void Update();

  /// Makes the second camera, disabled, unless there is one.
  void LuaCheckIsMatex(bool isMateX);
  void OnGameResolutionChanged(int width, int height);

  Handle<Camera> GetMateXBuildModelCamera() const { return MateXBuildModelCamera; }
  /// Shows the second camera's picture; nothing without that camera.
  void ShowUIRT(TextureImage& image);
  /// Turns the second camera by a drag of that many pixels.
  void ChangeRotaion(float x, float y);

  /// Confines the main camera to the lower part of the screen, and gives it the whole again.
  void ChangeMainCameraViewport();
  void RecoverMainCameraViewport();

  void EnterCreateRoleState() { _enterCreateRoleState = true; }
  void LeaveCreateRoleState() { _enterCreateRoleState = false; }
  bool IsInCreateRoleState() const { return _enterCreateRoleState; }

  bool IsMateX = false;
  bool IsFold = true;
  Handle<Camera> MateXBuildModelCamera;
  Ref<Material> MateXBuildModelMaterial;
  int Fov = 40;
  /// How far above and behind the main camera the second one stands.
  float CameraPosY = 15;
  float CameraPosZ = 10;
  /// The limits of its pitch, and of its yaw against the main camera's.
  float MaxAngleX = 90;
  float MinAngleX = 0;
  float MaxAngleY = 40;
  float MinAngleY = -40;

 private:
  static constexpr float kStartPitch = 45;

  void SetUpCamera();
  void PlaceCamera();

  float angleX = kStartPitch;
  float angleY = 0;
  bool _enterCreateRoleState = false;
};

void DescribeMateX(reflect::Registry& types);

}  // namespace quorvel
