#pragma once

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "engine/input/input_key.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "foundation/instance_creator.h"

namespace quorvel {

class Button;
class Camera;
class CharacterMover;
class StateAnimator;
namespace reflect {
class Registry;
}

namespace cinema {

class CinemaBehaviour;
namespace plugins {
class ShapeTriggerBase;
}

/// The button bits of the editing tool's input mapper.
struct VirtualButton {
  static constexpr int A = 1, B = 2, X = 4, Y = 8, LB = 16, RB = 32, LT = 64, RT = 128, LS = 256, RS = 512,
                       SELECT = 1024, START = 2048, MouseButton0 = 4096, MouseButton1 = 8192, MouseButton2 = 16384;

  static bool GetButtonState(int mask, int button) { return (mask & button) != 0; }
};

/// Turns keys, mouse and game pad into a stick direction and button bits, for trying a cutscene in the editing tool.
/// The game's own input does not come through here.
class VirtualJoystick : public Object {
 public:
  static constexpr int kButtonCount = 15;
  static constexpr std::array<int, kButtonCount> Buttons{VirtualButton::A,
                                                         VirtualButton::B,
                                                         VirtualButton::X,
                                                         VirtualButton::Y,
                                                         VirtualButton::LB,
                                                         VirtualButton::RB,
                                                         VirtualButton::LT,
                                                         VirtualButton::RT,
                                                         VirtualButton::LS,
                                                         VirtualButton::RS,
                                                         VirtualButton::SELECT,
                                                         VirtualButton::START,
                                                         VirtualButton::MouseButton0,
                                                         VirtualButton::MouseButton1,
                                                         VirtualButton::MouseButton2};
  static const std::array<InputKey, kButtonCount> JoystickKeys;
  static const std::array<InputKey, kButtonCount> KeyboardKeys;
  static const std::array<std::string_view, kButtonCount> ButtonNames;

  static VirtualJoystick& Inst();
  static Ref<VirtualJoystick> InstRef() { return &Inst(); }

  /// One input step; the events below are raised inside it.
  void Update(float deltaTime);
  /// Gives the button an extra key; a value that is not one button bit changes nothing.
  void RemappingButtonKey(int button, InputKey key);
  void ClearRemappingButtonKey() { _remappingButtonKeys.fill(InputKey::None); }

  Vec3 LeftAxisDirection() const { return _leftAxisDirection; }
  bool LeftAxisHold() const { return _leftAxisHold; }
  int ButtonHold() const { return _buttonHold; }
  int ButtonDown() const { return _buttonDown; }
  int ButtonUp() const { return _buttonUp; }
  InputKey RemappedKey(int index) const { return _remappingButtonKeys.at(static_cast<size_t>(index)); }

  Event<Vec3> OnLeftAxisChange;
  /// Pointer movement, pointer position.
  Event<Vec2, Vec2> OnMouseAxisChange;
  /// Scroll delta, pointer position.
  Event<Vec2, Vec2> OnMouseScrollChange;
  Event<int> OnButtonHoldChange;
  Event<int> OnButtonDownChange;
  Event<int> OnButtonUpChange;

 private:
  bool _leftAxisHold = false;
  Vec3 _leftAxisDirection;
  Vec2 _mouseAxisDirection;
  Vec2 _mousePosition;
  Vec2 _mouseScrollDelta;
  int _buttonHold = 0;
  int _buttonDown = 0;
  int _buttonUp = 0;
  std::array<InputKey, kButtonCount> _remappingButtonKeys{};
};

/// The part of the third-person character that does not depend on its concrete class.
class ThirdPersonControllerBase : public Component {
 public:
  Event<Vec3, Vec3> OnPositionChanged;
  Event<const Handle<Transform>&> OnCameraChanged;

  Handle<StateAnimator> AnimatorController;
  Handle<CharacterMover> Controller;
  /// No navigation-mesh agent moves characters in this system; the character controller walks.
  Handle<Component> NavAgent;
  Handle<quorvel::Camera> Camera;
  float CameraDistance = 0;
  float LookAtHeight = 0;
  float CameraFollowSpeed = 50;
  float CameraMoveSpeed = 5;
  float MoveSpeed = 30;
  bool FreeMove = true;
  Vec3 OriPosition;
  Vec3 CameraAngle{45, 0, 0};

  /// Puts the character where the camera placement would put the camera where it is.
  void DoSyncToCameraNode();
  Vec3 MoveDir() const { return _moveDir; }
  Vec3 RotaAngle() const { return _rotaAngle; }

 protected:
  virtual void _OnStart() {}
  virtual void _OnCameraChanged(const Handle<quorvel::Camera>& /*camera*/) {}
  virtual void _OnDestroy() {}
  virtual void ForgetInstance() = 0;

  void OnFirstFrame() override;
  void OnDestroy() override;

  Handle<Transform> _selfTrans;

 private:
  Routine StartUp();
  void OnFrame() override;

  void _OnLeftAxisChange(Vec3 direction);
  void _OnMouseAxisChange(Vec2 movement, Vec2 position);
  void _OnMouseScrollChange(Vec2 delta, Vec2 position);
  void _OnJoystickButtonHold(int mask);

  Handle<Transform> _cameraTrans;
  Vec3 _cameraFinalPosition;
  Handle<quorvel::Camera> _cachedCamera;
  float _cachedCameraDist = 0;
  Vec3 _cachedCameraAngle;
  Vec3 _moveDir;
  Vec3 _lastPosition;
  Vec2 _screenCenterPos;
  Vec3 _rotaAngle;
  Vec2 _mouseDir;
  Vec2 _mouseScrollDelta;
  bool _mouseLeftButtonHold = false;
  bool _mouseRightButtonHold = false;
  bool _mouseCenterButtonHold = false;
  bool _lbButtonHold = false;
  bool _rbButtonHold = false;
  bool _subscribed = false;
};

/// A third-person character of which there is one per concrete class `T`, which names its object by `T::kClassName`.
template <class T>
class ThirdPersonController : public ThirdPersonControllerBase {
 public:
  /// The stored one, else the one on the object named after the class, else one made on a new object of that name.
  static Handle<T> Inst() {
    if (_inst) return _inst;
    if (const Handle<SceneObject> named = SceneObject::Find(T::kClassName)) {
      if (const Handle<T> found = named->GetComponent<T>()) return _inst = found;
    }
    return _inst = InstanceCreator::New(T::kClassName, "no_catalogue")->template AddComponent<T>();
  }

 protected:
  void OnCreate() override { _inst = static_cast<T*>(this); }
  void ForgetInstance() override {
    if (_inst.Get() == this) _inst = nullptr;
  }

 private:
  static inline Handle<T> _inst;
};

/// The editing tool's test character: it walks through the cutscene's shape triggers, which take it as their target,
/// and the game scene streams around its camera.
class CinemaTestController : public ThirdPersonController<CinemaTestController> {
 public:
  static constexpr std::string_view kClassName = "CinemaTestController";

  void AddShapeTrigger(const Handle<plugins::ShapeTriggerBase>& trigger);
  void AddShapeTriggers(const std::vector<Handle<plugins::ShapeTriggerBase>>& triggers);
  void RemoveShapeTrigger(const Handle<plugins::ShapeTriggerBase>& trigger);
  const std::vector<Handle<plugins::ShapeTriggerBase>>& Triggers() const { return _triggers; }

 private:
  void _OnStart() override;
  void _OnCameraChanged(const Handle<quorvel::Camera>& camera) override;
  void _OnDestroy() override;
  void _OnAddBehaviour(CinemaBehaviour& behaviour);
  void _OnRemoveBehaviour(CinemaBehaviour& behaviour);
  void _OnCollectingTarget(int mask, std::unordered_set<Transform*>& targets);

  std::vector<Handle<plugins::ShapeTriggerBase>> _triggers;
  Handle<quorvel::Camera> _gameSceneCamera;
  bool _sceneCameraSaved = false;
};

/// A camera that flies while the right mouse button is held: the pointer turns it and W, S, A, D, E, Q move it.
class CamFly : public Component {
 public:
  float MoveSpeed = 3;
  bool Dragging() const { return m_Dragging; }

 private:
  void OnCreate() override;
  void OnFrame() override;

  bool m_Dragging = false;
  Vec2 m_InitMousePos;
  Vec3 m_InitRot;
  Handle<Transform> m_Trans;
};

/// Turns its object towards `target` late in every frame.
class CameraHelper : public Component {
 public:
  Handle<SceneObject> target;

 private:
  void OnLateFrame() override;
};

/// A button that hands `animationPath` to the listeners of `FirePlayAnimation` when clicked.
class ClientAnimationButton : public Component {
 public:
  static inline Event<std::string_view> FirePlayAnimation;

  std::string animationPath;
  void Destroy();

 private:
  void OnFirstFrame() override;
  void OnDestroy() override { Destroy(); }
  void OnClick();

  Handle<Button> _button;
};

/// Lets the editing tool's camera-shake preview add a `CamFly`.
void InstallCinemaTestHarness();
void DescribeCinemaTestHarness(reflect::Registry& types);

}  // namespace cinema
}  // namespace quorvel
