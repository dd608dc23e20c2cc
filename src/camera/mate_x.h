#pragma once

#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

class Camera;
class CameraControl;
class Material;
class TextureImage;

/// Support for one foldable phone, once the scripts have said that this is it: the fold state, and a second camera
/// whose picture the character-creation screen shows. Angles are in degrees.
class MateX : public Singleton<MateX> {
 public:
  /// The foldable phone's screen, in pixels: its width, two heights when folded, and its height unfolded.
  static constexpr int MateXWidth = 2480;
  static constexpr int MateXFoldHeight = 1298;
  static constexpr int MateXFoldRealHeight = 1148;
  static constexpr int MateXUnfoldHeight = 2200;

  /// Leaves character creation and listens to the screen's changes; the client's start-up calls it.
  void Init();
  /// Forgets the second camera without destroying it.
  void Release() { MateXBuildModelCamera.Reset(); }
  /// Every frame: keeps the second camera, while it is enabled, behind the main one.
  void Update();

  /// The scripts say whether the device is the foldable phone. On it, the entity layer's cull distance becomes 150 and
  /// the second camera is made, disabled, unless there is one.
  void LuaCheckIsMatex(bool isMateX);
  /// Only on the foldable phone: a height below the unfolded one is folded, that height unfolded, and a greater one
  /// changes nothing.
  void OnGameResolutionChanged(int width, int height);

  /// The engine camera of the scene camera below.
  Handle<Camera> GetMateXBuildModelCamera() const;
  /// Shows the second camera's picture; nothing without that camera.
  void ShowUIRT(TextureImage& image);
  /// Turns the second camera by a drag of that many pixels.
  void ChangeRotaion(float x, float y);

  /// Confines the main camera to the lower part of the screen, and gives it the whole again.
  void ChangeMainCameraViewport();
  void RecoverMainCameraViewport();

  /// While in character creation, wide-screen cameras follow the screen's shape even on the foldable phone.
  void EnterCreateRoleState() { _enterCreateRoleState = true; }
  void LeaveCreateRoleState() { _enterCreateRoleState = false; }
  bool IsInCreateRoleState() const { return _enterCreateRoleState; }

  /// False until the scripts report the device.
  bool IsMateX = false;
  bool IsFold = true;
  /// The second camera as a scene camera of the graphics, which drives its engine camera.
  Handle<CameraControl> MateXBuildModelCamera;
  Ref<Material> MateXBuildModelMaterial;
  /// Degrees of the second camera's view.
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
