/*
 * Runs a walkable test character inside the editor's stage. The first frame builds the character,
 * its physics body and the camera follow; every later frame reads the input, moves the body, picks
 * the action and publishes the position to the shaders, and the late frame corrects the height.
 * UpdateInput leaves the walking direction in dir, which OnFrame uses for both movement and
 * facing. OnDestroy releases the camera before it gives the character up.
 */
#include "editor/editor_character.h"

#include "animation/parameter_names.h"
#include "camera/camera_manager.h"
#include "camera/input/input_helper.h"
#include "camera/input/touch_simulator.h"
#include "camera/input/virtual_joystick.h"
#include "camera/smart_camera.h"
#include "engine/input/input.h"
#include "engine/physics/character_mover.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "graphics/game_graphics.h"
#include "stage/stage_manager.h"
#include "world/actors/character.h"
#include "world/entities/entity.h"
#include "world/models/model.h"
#include "world/nodes/movable_object.h"

namespace quorvel {
namespace {

constexpr int64_t kCharacterId = -999;

/// A template resource by its path below the templates' folder, without the extension.
std::string TemplateResource(std::string_view path) { return fmt::format("prefab/{}.prefab", path); }

}  // namespace

// Before the first frame this only stores the start, which OnFirstFrame applies once the character
// exists.
void EditorCharacter::SetPos(Vec3 pos) {
  initPos = pos;
  if (_character) _character->SetPosition(pos.x, pos.y, pos.z);
}

void EditorCharacter::OnFirstFrame() {
  // Starting from the current position keeps the first mouse difference from being measured
  // against the default value of lastMouse.
  lastMouse = Input::MousePosition();
  ParameterNames& names = ParameterNames::Instance();
  // Names are registered only while the table is empty, so names loaded elsewhere stay as they
  // are. Their order matches MOVE_FRONT = 0 and IDLE = 1.
  if (names.ParameterCount() == 0) {
    names.RegisterParameter("move_front");
    names.RegisterParameter("idle");
  }
  VirtualJoystick::Instance().Reset();

  _character = Entity::CreateCharacter(kCharacterId);
  _character->LoadModel(TemplateResource("character/dummy/dummy"));
  _character->AddSkin("hair", TemplateResource("character/player/0000m_headgear"));
  _character->AddSkin("face", TemplateResource("character/9999m_head_example"));
  _character->AddSkin("upper_body", TemplateResource("character/player/0000m_upbody"));
  _character->AddSkin("lower_body", TemplateResource("character/player/0000m_downbody"));

  const Handle<Transform> body = _character->ProtectedTransform();
  body->SetParent(GetTransform());
  body->GetSceneObject()->SetLayer(CHARACTER_LAYER);

  // The size and step settings are read here only; changing the fields later does not reach an
  // existing controller.
  if (const Handle<CharacterMover> controller = _character->Controller()) {
    controller->slopeLimit = slopeLimit;
    controller->SetRadius(radius);
    controller->SetHeight(height);
    controller->stepHeight = stepOffset;
  }
  _character->SetPhysicsCenter(center);

  const Ref<SmartCamera> camera = CameraManager::HasInstance() ? CameraManager::Instance().SmartCamera() : nullptr;
  if (camera) {
    camera->TPSFollow(body);
    if (const Ref<TPSController>& tps = camera->TPSController()) {
      tps->SetDistance(10, 6, 18);
      tps->SetRotation(15, -20, 90, 40, -180, 180, true);
    }
  }

  // Matches neither action, so the first OnFrame always starts one.
  _lastAction = -1;
  _character->ResetPhysicsMoveTimer();
  _character->SetPosition(initPos.x, initPos.y, initPos.z);
  StageManager::Instance().SetHostPlayer(_character);
  if (const Handle<SceneObject> uiCamera = SceneObject::Find("UICamera")) uiCamera->SetActive(false);
}

// Movement and action come before Tick, and the shader position is read after it, so the shaders
// get the position this frame ended with.
void EditorCharacter::OnFrame() {
  if (!_character) return;
  TouchSimulator::Update();
  const float dt = Time::Delta();
  const bool moving = UpdateInput();
  int action = IDLE;
  if (moving) {
    // Distance is speed times frame time: at speed 4, a frame of 0.02 seconds moves a unit
    // direction by 0.08.
    _character->PhysicsMove(dir * dt * speed);
    action = MOVE_FRONT;
  }
  // The action is started only on a change; starting it every frame would restart it over and
  // over.
  if (action != _lastAction) {
    _character->PlayAction(action, 1, 0.2f, 0, true, PlayActionSynType::UPPER_LOWER_ASY);
    _lastAction = action;
  }
  // dir keeps its last value while the stick is at rest, so the character goes on facing the way
  // it last walked.
  if (const Ref<MovableObject> node = _character->GetMovableObject()) node->SetRotationH(dir);
  _character->Tick(dt);
  if (GameGraphics::HasInstance()) {
    const Ref<MovableObject> node = _character->GetMovableObject();
    const Vec3 at = node ? node->GetPosition() : Vec3();
    GameGraphics::Instance().ShaderProperty().hostPos = {at.x, at.y, at.z, 1};
  }
}

// Reads the stick, then the wheel and the mouse. The camera is turned and zoomed whether or not
// the character walks, and only the stick decides the result.
bool EditorCharacter::UpdateInput() {
  VirtualJoystick& stick = VirtualJoystick::Instance();
  stick.Update();
  bool moving = false;
  if (stick.IsLeftAxis()) {
    const Vec2 a = stick.LeftAxis();
    dir = {a.x, 0, a.y};
    if (const Handle<Camera> camera = Camera::Main()) {
      // The camera's right vector is flattened so that a tilted camera does not drive the
      // character into the ground or the air. A right of (1, 0, 0) crossed with up gives a forward
      // of (0, 0, 1), so pushing the stick up walks away from the camera.
      Vec3 right = camera->GetTransform()->Right();
      right.y = 0;
      right = Normalized(right);
      const Vec3 forward = Cross(right, kUp);
      dir = Normalized(right * a.x + forward * a.y);
    }
    moving = true;
  }
  const Ref<SmartCamera> camera = CameraManager::HasInstance() ? CameraManager::Instance().SmartCamera() : nullptr;
  const Vec2 mouse = Input::MousePosition();
  const float wheel = Input::Axis(InputHelper::MOUSE_SCROLLWHEEL);
  // The wheel counts only while the pointer is inside the screen area.
  if (wheel != 0 && mouse.x >= 0 && mouse.x <= Screen::Width() && mouse.y >= 0 && mouse.y <= Screen::Height()) {
    if (camera) camera->ChangeDistance(wheel * zoomSpeed);
  }
  if (Input::IsHeld(InputKey::MouseRight)) {
    // Moving the mouse 10 pixels to the right gives d.x = -10, and so a turn of 4 in the second
    // argument.
    const Vec2 d = lastMouse - mouse;
    if (camera) camera->ChangeRotation(d.y * 0.4f, d.x * -0.4f);
  }
  // Updated on every frame, not only while the button is held; otherwise pressing it would turn
  // the camera by all the movement since the last drag.
  lastMouse = mouse;
  return moving;
}

void EditorCharacter::OnLateFrame() {
  if (_character) StageManager::Instance().FixEntityHeight(_character);
}

void EditorCharacter::OnDestroy() {
  if (!_character) return;
  // The body goes back to a pool, where the third-person camera would go on following it.
  const Ref<SmartCamera> camera = CameraManager::HasInstance() ? CameraManager::Instance().SmartCamera() : nullptr;
  // Has to come before the unloading, while the body can still be compared. A camera that follows
  // something else is left alone.
  if (camera && camera->FollowTarget() == _character->ProtectedTransform()) camera->Stay();
  _character->UnloadModel();
  _character->Dispose();
  _character = nullptr;
}

// Makes the tunable fields and SetPos known by name. The running state, such as lastMouse and the
// last action, is left out because OnFirstFrame sets it anew.
void DescribeEditorCharacter(reflect::Registry& types) {
  using T = EditorCharacter;
  types.Class<T, Component>("EditorCharacter")
      .Field("speed", &T::speed)
      .Field("rotateSpeed", &T::rotateSpeed)
      .Field("zoomSpeed", &T::zoomSpeed)
      .Field("dir", &T::dir)
      .Field("slopeLimit", &T::slopeLimit)
      .Field("stepOffset", &T::stepOffset)
      .Field("radius", &T::radius)
      .Field("height", &T::height)
      .Field("center", &T::center)
      .Field("initPos", &T::initPos)
      .Method("SetPos", &T::SetPos);
}

}  // namespace quorvel
