/*
 * Drives a test character and its cameras from keyboard, mouse and pad while a cutscene is tried
 * out. The character's frame step updates the shared joystick, whose events write stick, pointer
 * and button state back into the character before the same step moves it and places the camera.
 * That step does nothing until the start-up routine has found a main camera. The test character
 * also listens for behaviours being added and removed, so that shape triggers can collect its
 * transform as a target. The closing functions hook this into the editing tool and the reflection
 * registry.
 */
#include "cutscene/client/test_harness.h"

#include <cmath>
#include <limits>

#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/plugins/camera/camera_shake.h"
#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/flow/shapes.h"
#include "engine/animation/state_animator.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/math/numeric.h"
#include "engine/input/input.h"
#include "engine/physics/character_mover.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "engine/widgets/controls/button.h"
#include "scene/game_scene.h"

namespace quorvel::cinema {

using K = InputKey;

// This table, the two after it and `Buttons` are parallel, so an entry must keep its index in all
// four. Index 2, for example, is bit 4, pad button 2, key J and the name "X".
const std::array<InputKey, VirtualJoystick::kButtonCount> VirtualJoystick::JoystickKeys{
    PadButton(0),  PadButton(1),  PadButton(2),   PadButton(3),   PadButton(4),
    PadButton(5),  PadButton(6),  PadButton(7),   PadButton(8),   PadButton(9),
    PadButton(10), PadButton(11), MouseButton(0), MouseButton(1), MouseButton(2)};
const std::array<InputKey, VirtualJoystick::kButtonCount> VirtualJoystick::KeyboardKeys{
    K::K, K::L, K::J, K::I, K::Q,           K::E,           K::U,          K::O,
    K::Y, K::P, K::Z, K::X, MouseButton(0), MouseButton(1), MouseButton(2)};
// These are also animator parameter names: `_OnJoystickButtonHold` sets the bool parameter of the
// same name where the animator has one.
const std::array<std::string_view, VirtualJoystick::kButtonCount> VirtualJoystick::ButtonNames{
    "A",  "B",  "X",      "Y",     "LB",           "RB",           "LT",          "RT",
    "LS", "RS", "Select", "Start", "MouseButton0", "MouseButton1", "MouseButton2"};

VirtualJoystick& VirtualJoystick::Inst() {
  static const Ref<VirtualJoystick> inst = MakeRef<VirtualJoystick>();
  return *inst;
}

// Compares the whole value, so a combined mask such as 48 (LB and RB) matches no entry. A button
// has one extra key, and a second call replaces the first.
void VirtualJoystick::RemappingButtonKey(int button, InputKey key) {
  for (size_t i = 0; i < Buttons.size(); ++i) {
    if (Buttons[i] == button) _remappingButtonKeys[i] = key;
  }
}

// Keeps the old values, works out all the new ones and raises the events last, so a listener that
// reads the getters sees one consistent step.
void VirtualJoystick::Update(float /*deltaTime*/) {
  const Vec3 lastDirection = _leftAxisDirection;
  const Vec2 lastMouseAxis = _mouseAxisDirection;
  const Vec2 lastScroll = _mouseScrollDelta;
  const int lastHold = _buttonHold, lastDown = _buttonDown, lastUp = _buttonUp;
  _leftAxisHold = false;
  Vec3 direction;
  // Opposite keys do not cancel out: W wins over S, and A over D.
  if (Input::IsHeld(K::W) || Input::IsHeld(K::Up)) {
    direction += Vec3(0, 0, 1);
  } else if (Input::IsHeld(K::S) || Input::IsHeld(K::Down)) {
    direction += Vec3(0, 0, -1);
  }
  if (Input::IsHeld(K::A) || Input::IsHeld(K::Left)) {
    direction += Vec3(-1, 0, 0);
  } else if (Input::IsHeld(K::D) || Input::IsHeld(K::Right)) {
    direction += Vec3(1, 0, 0);
  }
  // The bound is the smallest positive float, so just a zero vector falls below it and is kept
  // from being normalised. W with D gives (1, 0, 1), which becomes about (0.71, 0, 0.71), so a
  // diagonal is no faster than a straight line.
  if (SqrLength(direction) < std::numeric_limits<float>::denorm_min()) {
    direction = {};
  } else {
    _leftAxisHold = true;
    direction = Normalized(direction);
  }
  _leftAxisDirection = direction;

  const Vec2 pointer = Input::MousePosition();
  _mouseAxisDirection = pointer - _mousePosition;
  _mousePosition = pointer;
  _mouseScrollDelta = Input::WheelMotion();

  _buttonHold = _buttonDown = _buttonUp = 0;
  for (size_t i = 0; i < Buttons.size(); ++i) {
    // The pad, keyboard and extra key are alternatives for one bit. A button without an extra key
    // has `None` in the third place.
    const std::array<InputKey, 3> keys{JoystickKeys[i], KeyboardKeys[i], _remappingButtonKeys[i]};
    for (const InputKey key : keys) {
      if (key == K::None) continue;
      if (Input::IsHeld(key)) _buttonHold |= Buttons[i];
      if (Input::WasPressed(key)) _buttonDown |= Buttons[i];
      if (Input::WasReleased(key)) _buttonUp |= Buttons[i];
    }
  }

  // Events mark changes, not states: holding W raises the direction once, and listeners have to
  // remember it until the next raise.
  if (_leftAxisDirection != lastDirection && OnLeftAxisChange) OnLeftAxisChange.Raise(_leftAxisDirection);
  if (_mouseAxisDirection != lastMouseAxis && OnMouseAxisChange)
    OnMouseAxisChange.Raise(_mouseAxisDirection, _mousePosition);
  if (_mouseScrollDelta != lastScroll && OnMouseScrollChange)
    OnMouseScrollChange.Raise(_mouseScrollDelta, _mousePosition);
  if (_buttonHold != lastHold && OnButtonHoldChange) OnButtonHoldChange.Raise(_buttonHold);
  if (_buttonDown != lastDown && OnButtonDownChange) OnButtonDownChange.Raise(_buttonDown);
  if (_buttonUp != lastUp && OnButtonUpChange) OnButtonUpChange.Raise(_buttonUp);
}

void ThirdPersonControllerBase::OnFirstFrame() { StartRoutine(StartUp()); }

// Runs as a routine because the main camera may not exist yet. The subclass hook `_OnStart` comes
// last, when the transforms, camera and joystick handlers are in place.
Routine ThirdPersonControllerBase::StartUp() {
  while (!quorvel::Camera::Main()) co_await NextFrame{};
  const Handle<quorvel::Camera> main = quorvel::Camera::Main();
  _selfTrans = GetTransform();
  // Setting the cache together with the field keeps the first frame step from taking this camera
  // for a new one, so the hook is called by hand here.
  Camera = _cachedCamera = main;
  _OnCameraChanged(main);
  _cameraTrans = main->GetTransform();

  _selfTrans->SetPosition(OriPosition);
  _lastPosition = OriPosition;
  _cachedCameraDist = CameraDistance;
  _cachedCameraAngle = CameraAngle;
  // The angles go first, because `Forward()` in the next line depends on them. The camera ends up
  // `CameraDistance` behind the character along its own view.
  _cameraTrans->SetEulerAngles(CameraAngle);
  _cameraTrans->SetPosition(_selfTrans->Position() - _cameraTrans->Forward() * CameraDistance);

  // Components assigned beforehand are kept. A mover is added just when there is neither a
  // navigation agent nor a controller.
  if (!AnimatorController) AnimatorController = GetComponent<StateAnimator>();
  if (!NavAgent && !Controller) Controller = GetSceneObject()->GetOrAddComponent<CharacterMover>();
  _screenCenterPos = Vec2(static_cast<float>(Screen::Width()) / 2, static_cast<float>(Screen::Height()) / 2);

  VirtualJoystick& joystick = VirtualJoystick::Inst();
  joystick.RemappingButtonKey(VirtualButton::X, K::R);
  joystick.RemappingButtonKey(VirtualButton::LB, K::Q);
  joystick.RemappingButtonKey(VirtualButton::RB, K::E);
  joystick.OnLeftAxisChange.Add(this, &ThirdPersonControllerBase::_OnLeftAxisChange);
  joystick.OnMouseAxisChange.Add(this, &ThirdPersonControllerBase::_OnMouseAxisChange);
  joystick.OnMouseScrollChange.Add(this, &ThirdPersonControllerBase::_OnMouseScrollChange);
  joystick.OnButtonHoldChange.Add(this, &ThirdPersonControllerBase::_OnJoystickButtonHold);
  // The object can be destroyed while the routine still waits for a camera; `OnDestroy` uses this
  // flag to tell whether there are handlers to remove.
  _subscribed = true;
  _OnStart();
}

// Leaves `_moveDir.y` alone, as height belongs to the LB and RB buttons and to the free-move rule
// in `OnFrame`.
void ThirdPersonControllerBase::_OnLeftAxisChange(Vec3 direction) {
  _moveDir.x = direction.x;
  _moveDir.z = direction.z;
  if (AnimatorController) AnimatorController->SetFloat("MoveSpeed", SqrLength(direction) > 0 ? MoveSpeed : 0);
}

// Turns the pointer's place around the screen centre into the character's yaw. With the centre at
// (960, 540), a pointer at (1160, 540) gives the direction (1, 0), a dot product of 0 and so 90
// degrees; one at (760, 540) gives -90.
void ThirdPersonControllerBase::_OnMouseAxisChange(Vec2 movement, Vec2 position) {
  _mouseDir = movement;
  const Vec2 toPointer = Normalized(position - _screenCenterPos);
  // Rounding may take the product just past 1, where the arc cosine has no value.
  const float angle = std::acos(Clamp(Dot(toPointer, Vec2(0, 1)), -1.0f, 1.0f)) * 57.29578f;
  // The arc cosine yields 0 to 180 degrees and cannot tell left from right, so the side of the
  // centre decides the sign.
  _rotaAngle = Vec3(0, position.x < _screenCenterPos.x ? -angle : angle, 0);
}

void ThirdPersonControllerBase::_OnMouseScrollChange(Vec2 delta, Vec2 /*position*/) { _mouseScrollDelta = delta; }

void ThirdPersonControllerBase::_OnJoystickButtonHold(int mask) {
  _mouseLeftButtonHold = VirtualButton::GetButtonState(mask, VirtualButton::MouseButton0);
  _mouseRightButtonHold = VirtualButton::GetButtonState(mask, VirtualButton::MouseButton1);
  _mouseCenterButtonHold = VirtualButton::GetButtonState(mask, VirtualButton::MouseButton2);
  // The joystick raises pointer movement before button changes, so this drops the movement of the
  // step in which the right button goes down, and the camera does not jump as a drag begins.
  if (_mouseRightButtonHold) _mouseDir = {};
  _lbButtonHold = VirtualButton::GetButtonState(mask, VirtualButton::LB);
  _rbButtonHold = VirtualButton::GetButtonState(mask, VirtualButton::RB);
  // LB sinks and RB rises; with both held, LB wins.
  _moveDir.y = _lbButtonHold ? -1.0f : _rbButtonHold ? 1.0f : 0.0f;
  if (!AnimatorController) return;
  for (size_t i = 0; i < VirtualJoystick::Buttons.size(); ++i) {
    const std::string_view name = VirtualJoystick::ButtonNames[i];
    // Animators need not define every button; names they lack are passed over.
    if (AnimatorController->HasParameter(name))
      AnimatorController->SetBool(name, VirtualButton::GetButtonState(mask, VirtualJoystick::Buttons[i]));
  }
}

void ThirdPersonControllerBase::OnFrame() {
  if (!_cameraTrans || !_selfTrans) return;
  const float dt = Time::Delta();
  // Must come before the state below is read, since the joystick's events fill in `_moveDir`,
  // `_mouseDir` and the button flags during this call.
  VirtualJoystick::Inst().Update(dt);

  // With a frame of 0.02 s, a pointer movement of 10 across and the default speed of 5, the yaw
  // grows by 1 degree. The pitch stays within -30 to 70, which keeps the camera from tipping over
  // the character.
  if (_mouseRightButtonHold) {
    CameraAngle.x -= dt * _mouseDir.y * CameraMoveSpeed;
    CameraAngle.y += dt * _mouseDir.x * CameraMoveSpeed;
    CameraAngle.x = Clamp(CameraAngle.x, -30.0f, 70.0f);
  }
  if (NavAgent) {
    _moveDir.y = 0;
  } else if (!_lbButtonHold && !_rbButtonHold) {
    _moveDir.y = 0;
    // Free movement follows the view up and down. At a pitch of 45, going forward gives -1 and
    // going back gives 1; at -30, forward gives about 0.67.
    if (FreeMove && _moveDir.z != 0) _moveDir.y = _moveDir.z > 0 ? CameraAngle.x / -45 : CameraAngle.x / 45;
  }
  // Just the camera's yaw turns the motion, as pitch has already been dealt with through
  // `_moveDir.y`. The length is multiplied back in, so a height part adds speed: forward at pitch
  // 45 has length 1.41, not 1.
  const Vec3 motion = AngleAxis(CameraAngle.y, kUp) * Normalized(_moveDir) * Length(_moveDir) * MoveSpeed * dt;
  if (Controller) Controller->Move(motion);

  // Read after the move, so it holds where the controller really let the character go.
  const Vec3 position = _selfTrans->Position();
  if (OnPositionChanged) {
    if (position != _lastPosition) OnPositionChanged.Raise(_lastPosition, position);
    // Advances just while someone listens, so the first raise after a time without listeners
    // starts from the last recorded position.
    _lastPosition = position;
  }
  if (_mouseCenterButtonHold) LookAtHeight += dt * _mouseDir.y;
  // Pointer and scroll movement are used up once applied, so that one movement counts for one
  // frame.
  _mouseDir = {};
  CameraDistance -= dt * _mouseScrollDelta.y * CameraMoveSpeed;
  _mouseScrollDelta = {};
  const Vec3 lookAt = position + kUp * LookAtHeight;

  // `Camera` can be assigned from outside, and the change is noticed here. A camera with a parent
  // is moved through that parent. Clearing the field keeps the last transform in use, and the
  // check after the hook ends the step if that transform is gone.
  if (Camera != _cachedCamera) {
    if (Camera) {
      const Handle<Transform> own = Camera->GetTransform();
      _cameraTrans = own->Parent() ? own->Parent() : own;
    }
    _cachedCamera = Camera;
    _OnCameraChanged(Camera);
    if (!_cameraTrans) return;
  }
  // A new angle or distance places the camera at once and tells the listeners. When just the
  // character or the look-at height has moved, the blend below catches up without an event.
  if (CameraDistance != _cachedCameraDist || CameraAngle != _cachedCameraAngle) {
    _cachedCameraDist = CameraDistance;
    _cachedCameraAngle = CameraAngle;
    _cameraTrans->SetEulerAngles(CameraAngle);
    _cameraTrans->SetPosition(lookAt - _cameraTrans->Forward() * CameraDistance);
    OnCameraChanged.Raise(_cameraTrans);
  }
  _cameraFinalPosition = lookAt - _cameraTrans->Forward() * CameraDistance;
  // Covers a share of the remaining gap: at 0.016 s and the default follow speed of 50, that is
  // 0.8 of it. Right after a placement above, the gap is nil.
  _cameraTrans->SetPosition(Lerp(_cameraTrans->Position(), _cameraFinalPosition, dt * CameraFollowSpeed));
  // The character faces the pointer, while its motion follows the camera's yaw, so it can walk
  // sideways or backwards.
  _selfTrans->SetEulerAngles(_rotaAngle);
}

// Solves the camera placement for the character. A camera at (0, 10, 0) with forward (0, 0, 1),
// distance 5 and height 2 puts the character at (0, 8, 5), and placing the camera from there gives
// (0, 10, 0) again.
void ThirdPersonControllerBase::DoSyncToCameraNode() {
  if (!_selfTrans || !_cameraTrans) return;
  // The world's up, as in the placement, so that placing the camera from here gives the camera's own position.
  _selfTrans->SetPosition(_cameraTrans->Position() - kUp * LookAtHeight + _cameraTrans->Forward() * CameraDistance);
}

void ThirdPersonControllerBase::OnDestroy() {
  VirtualJoystick& joystick = VirtualJoystick::Inst();
  joystick.ClearRemappingButtonKey();
  // The joystick is shared and outlives this component, so handlers left on it would be called on
  // a destroyed object. The exchange lets them be removed once.
  if (std::exchange(_subscribed, false)) {
    joystick.OnLeftAxisChange.Remove(this, &ThirdPersonControllerBase::_OnLeftAxisChange);
    joystick.OnMouseAxisChange.Remove(this, &ThirdPersonControllerBase::_OnMouseAxisChange);
    joystick.OnMouseScrollChange.Remove(this, &ThirdPersonControllerBase::_OnMouseScrollChange);
    joystick.OnButtonHoldChange.Remove(this, &ThirdPersonControllerBase::_OnJoystickButtonHold);
  }
  // From here on `Inst()` no longer hands out this object, even while the subclass hook below
  // still runs.
  ForgetInstance();
  _OnDestroy();
}

void CinemaTestController::_OnStart() {
  CinemaBehaviourManager& manager = CinemaBehaviourManager::Inst();
  manager.OnAddBehaviour.Add(this, &CinemaTestController::_OnAddBehaviour);
  manager.OnRemoveBehaviour.Add(this, &CinemaTestController::_OnRemoveBehaviour);
}

void CinemaTestController::_OnAddBehaviour(CinemaBehaviour& behaviour) {
  // Matches the exact class, so a class derived from it is not picked up. The casts go down to
  // that class and back up to the base that `_triggers` stores.
  if (typeid(behaviour) == typeid(plugins::ShapeTriggerController))
    AddShapeTrigger(
        Handle(&static_cast<plugins::ShapeTriggerBase&>(static_cast<plugins::ShapeTriggerController&>(behaviour))));
}

void CinemaTestController::_OnRemoveBehaviour(CinemaBehaviour& behaviour) {
  if (typeid(behaviour) == typeid(plugins::ShapeTriggerController))
    RemoveShapeTrigger(
        Handle(&static_cast<plugins::ShapeTriggerBase&>(static_cast<plugins::ShapeTriggerController&>(behaviour))));
}

void CinemaTestController::AddShapeTrigger(const Handle<plugins::ShapeTriggerBase>& trigger) {
  // Empty handles and triggers already in the list are ignored.
  if (!trigger || std::ranges::find(_triggers, trigger) != _triggers.end()) return;
  // Removing first ensures the handler sits on the trigger once, even if it was attached without
  // being in the list.
  trigger->OnCollectingTargetFunc.Remove(this, &CinemaTestController::_OnCollectingTarget);
  trigger->OnCollectingTargetFunc.Add(this, &CinemaTestController::_OnCollectingTarget);
  _triggers.push_back(trigger);
}

void CinemaTestController::AddShapeTriggers(const std::vector<Handle<plugins::ShapeTriggerBase>>& triggers) {
  for (const Handle<plugins::ShapeTriggerBase>& trigger : triggers) AddShapeTrigger(trigger);
}

void CinemaTestController::RemoveShapeTrigger(const Handle<plugins::ShapeTriggerBase>& trigger) {
  // An empty handle goes straight to the end rather than being compared with the stored entries.
  const auto found = trigger ? std::ranges::find(_triggers, trigger) : _triggers.end();
  if (found == _triggers.end()) return;
  trigger->OnCollectingTargetFunc.Remove(this, &CinemaTestController::_OnCollectingTarget);
  _triggers.erase(found);
}

// Answers whatever the mask is. Before start-up has set `_selfTrans`, it adds nothing.
void CinemaTestController::_OnCollectingTarget(int /*mask*/, std::unordered_set<Transform*>& targets) {
  if (_selfTrans) targets.insert(_selfTrans.Get());
}

void CinemaTestController::_OnCameraChanged(const Handle<quorvel::Camera>& camera) {
  // The game scene is built into the same program, so it is reached directly rather than looked up by its class name.
  if (!plugins::MBCinemaBehaviour::IsEditor() || !GameScene::HasInstance()) return;
  GameScene& scene = GameScene::Instance();
  // Saves the scene's own camera on the first call alone; a later call would find the test camera
  // there and lose the one that `_OnDestroy` has to put back.
  if (!std::exchange(_sceneCameraSaved, true)) _gameSceneCamera = scene.SceneCamera();
  scene.SetSceneCamera(camera);
}

void CinemaTestController::_OnDestroy() {
  CinemaBehaviourManager& manager = CinemaBehaviourManager::Inst();
  manager.OnAddBehaviour.Remove(this, &CinemaTestController::_OnAddBehaviour);
  manager.OnRemoveBehaviour.Remove(this, &CinemaTestController::_OnRemoveBehaviour);
  for (const Handle<plugins::ShapeTriggerBase>& trigger : std::exchange(_triggers, {})) {
    // A trigger may be gone before the character, which leaves an empty handle here.
    if (trigger) trigger->OnCollectingTargetFunc.Remove(this, &CinemaTestController::_OnCollectingTarget);
  }
  if (plugins::MBCinemaBehaviour::IsEditor() && _sceneCameraSaved && GameScene::HasInstance())
    GameScene::Instance().SetSceneCamera(_gameSceneCamera);
}

void CamFly::OnCreate() { m_Trans = GetTransform(); }

void CamFly::OnFrame() {
  // Releasing the button ends the drag before anything moves in that frame.
  if (Input::WasReleased(MouseButton(1))) {
    m_Dragging = false;
    return;
  }
  if (Input::WasPressed(MouseButton(1))) {
    // The pointer and angles at the press anchor the whole drag. Later frames turn from this start
    // instead of adding up small steps, so returning the pointer restores the view.
    m_Dragging = true;
    m_InitMousePos = Input::MousePosition();
    m_InitRot = m_Trans->LocalEulerAngles();
  }
  if (!m_Dragging) return;
  const Vec2 delta = Input::MousePosition() - m_InitMousePos;
  // The turn scales with the screen: on one 1920 wide, 960 across gives 90 degrees of yaw, and
  // half the height gives 45 of pitch. Roll is kept.
  m_Trans->SetLocalEulerAngles({m_InitRot.x + delta.y / static_cast<float>(Screen::Height()) * -90,
                                m_InitRot.y + delta.x / static_cast<float>(Screen::Width()) * 180, m_InitRot.z});
  const float step = MoveSpeed * Time::Delta();
  // Read after the turn, so the keys move along the new view, with E and Q along the camera's own
  // up axis.
  const Quat rotation = m_Trans->Rotation();
  Vec3 move;
  // Separate tests let opposite keys cancel out, and two directions together add up to a longer
  // step.
  if (Input::IsHeld(K::W)) move += Vec3(0, 0, step);
  if (Input::IsHeld(K::S)) move += Vec3(0, 0, -step);
  // D goes right and A left, as on every developer's keyboard; the test scenes' users fly by that habit.
  if (Input::IsHeld(K::D)) move += Vec3(step, 0, 0);
  if (Input::IsHeld(K::A)) move += Vec3(-step, 0, 0);
  if (Input::IsHeld(K::E)) move += Vec3(0, step, 0);
  if (Input::IsHeld(K::Q)) move += Vec3(0, -step, 0);
  if (move != Vec3()) m_Trans->SetPosition(m_Trans->Position() + rotation * move);
}

void CameraHelper::OnLateFrame() {
  if (target) GetTransform()->LookAt(target->GetTransform()->Position());
}

void ClientAnimationButton::OnFirstFrame() {
  _button = GetComponent<Button>();
  if (_button) _button->onClick->Add({this, &ClientAnimationButton::OnClick});
}

// Reached from `OnDestroy` and also callable by itself; clearing the handle makes a second call do
// nothing.
void ClientAnimationButton::Destroy() {
  if (_button) _button->onClick->Remove({this, &ClientAnimationButton::OnClick});
  _button = nullptr;
}

void ClientAnimationButton::OnClick() {
  if (animationPath.empty()) {
    Log::Error("【ClientAnimationButton】==========animationPath is null, please check it===========");
    return;
  }
  // The event is shared by all these buttons, so the path is what tells listeners which animation
  // is meant. It is passed as a view, and a listener that keeps it needs its own copy.
  if (FirePlayAnimation) FirePlayAnimation.Raise(animationPath);
}

void InstallCinemaTestHarness() {
  plugins::ShapeTriggerBase::OnEditorPlay = [](plugins::ShapeTriggerBase& trigger, bool started) {
    // The first test character of the scene, whatever its object is called.
    const Handle<CinemaTestController> walker = Scene::FindFirst<CinemaTestController>();
    if (!walker) return;
    if (started) {
      walker->AddShapeTrigger(&trigger);
    } else {
      walker->RemoveShapeTrigger(&trigger);
    }
  };
  // A maker that is already set stays. The trigger hook above is assigned before this return, so
  // it is replaced on every call.
  if (plugins::ShakeCameraControllerForEitorOnly::MakeFreeFlyCamera) return;
  plugins::ShakeCameraControllerForEitorOnly::MakeFreeFlyCamera = [](SceneObject& object) -> Handle<Component> {
    // An object that already has a `CamFly` keeps it, so repeated calls do not stack several on
    // one object.
    const Handle<CamFly> own = object.GetComponent<CamFly>();
    return own ? own : object.AddComponent<CamFly>();
  };
}

void DescribeCinemaTestHarness(reflect::Registry& types) {
  types.StaticClass("VirtualButton").StaticMethod("GetButtonState", &VirtualButton::GetButtonState);
  types.Class<VirtualJoystick>("Cinema.VirtualJoystick")
      .StaticProperty("Inst", &VirtualJoystick::InstRef)
      .Method("Update", &VirtualJoystick::Update)
      .Method("RemappingButtonKey", &VirtualJoystick::RemappingButtonKey)
      .Method("ClearRemappingButtonKey", &VirtualJoystick::ClearRemappingButtonKey)
      .Property("ButtonHold", &VirtualJoystick::ButtonHold)
      .Property("ButtonDown", &VirtualJoystick::ButtonDown)
      .Property("ButtonUp", &VirtualJoystick::ButtonUp)
      .Property("LeftAxisDirection", &VirtualJoystick::LeftAxisDirection);
  using Base = ThirdPersonControllerBase;
  // The base takes the template's name here. `Camera`, `CameraDistance` and `CameraAngle` can be
  // written through these fields while running, because `OnFrame` compares them with its cached
  // copies.
  types.Class<Base, Component>("ThirdPersonController")
      .Field("CameraDistance", &Base::CameraDistance)
      .Field("LookAtHeight", &Base::LookAtHeight)
      .Field("CameraFollowSpeed", &Base::CameraFollowSpeed)
      .Field("CameraMoveSpeed", &Base::CameraMoveSpeed)
      .Field("MoveSpeed", &Base::MoveSpeed)
      .Field("FreeMove", &Base::FreeMove)
      .Field("OriPosition", &Base::OriPosition)
      .Field("CameraAngle", &Base::CameraAngle)
      .Field("AnimatorController", &Base::AnimatorController)
      .Field("Controller", &Base::Controller)
      .Field("Camera", &Base::Camera)
      .Method("DoSyncToCameraNode", &Base::DoSyncToCameraNode);
  types.Class<CinemaTestController, Base>("CinemaTestController")
      .StaticProperty("Inst", &CinemaTestController::Inst)
      .Method("AddShapeTrigger", &CinemaTestController::AddShapeTrigger)
      .Method("AddShapeTriggers", &CinemaTestController::AddShapeTriggers)
      .Method("RemoveShapeTrigger", &CinemaTestController::RemoveShapeTrigger);
  types.Class<CamFly, Component>("CamFly").Field("MoveSpeed", &CamFly::MoveSpeed);
  types.Class<CameraHelper, Component>("CameraHelper").Field("target", &CameraHelper::target);
  types.Class<ClientAnimationButton, Component>("ClientAnimationButton")
      .Field("animationPath", &ClientAnimationButton::animationPath)
      .Method("Destroy", &ClientAnimationButton::Destroy);
}

}  // namespace quorvel::cinema
