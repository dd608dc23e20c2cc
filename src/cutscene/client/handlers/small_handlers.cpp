/*
 * Connects cutscene controllers to the game's systems: scripted animations, name boards, shape
 * triggers, logic jumps, sound, time of day and grass. The handlers do not depend on one another
 * but follow one pattern: the constructor subscribes to a controller's events, the callbacks pass
 * them on to a script module or engine service, and Destroy removes the same subscriptions and
 * drops the references. The daytime and grass handlers also change global state, which their
 * Destroy puts back.
 */
#include "cutscene/client/handlers/small_handlers.h"

#include "audio/audio_engine.h"
#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/scripting/lua_bridge.h"
#include "engine/base/log.h"
#include "engine/render/assets/shader.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/text/label.h"
#include "graphics/shader_globals.h"
#include "stage/daytime/day_time_manager.h"
#include "world/entities/world_entity_collector.h"

namespace quorvel::cinema::handlers {

using plugins::AnimType;
using plugins::KeyFrameAnimPlayMode;
using plugins::LogicJumpType;

KeyFramePlayAnimBehaviour::KeyFramePlayAnimBehaviour(const Handle<plugins::KeyFramePlayAnimController>& controller,
                                                     int cinemaId)
    : _cinemaId(cinemaId) {
  // Loaded before the controller is checked. If the module is missing, the handler still
  // subscribes, and the callback ignores what it receives.
  _luaModule = RequireModule(kModule);
  if (!controller) return;
  _controller = controller;
  controller->OnPlayKeyFrameAnim_New.Add(this, &KeyFramePlayAnimBehaviour::_OnPlayKeyFrameAnim);
}

void KeyFramePlayAnimBehaviour::_OnPlayKeyFrameAnim(AnimType animType, KeyFrameAnimPlayMode playMode,
                                                    const std::string& path) {
  if (path.empty() || !_luaModule) return;
  // LOAD is tested first and therefore overrides the animation type: a CAMERA key in LOAD mode
  // calls LoadAnimAndPlay, not PlayCameraAnim. A negative id is logged and the call still goes
  // out. In the other modes, types besides SCENE and CAMERA do nothing.
  if (playMode == KeyFrameAnimPlayMode::LOAD) {
    if (_cinemaId < 0) Log::Error("_cinemaId is less than 0");
    CallScript(_luaModule, "LoadAnimAndPlay", path, _cinemaId);
  } else if (animType == AnimType::SCENE) {
    CallScript(_luaModule, "PlaySceneAnim", path);
  } else if (animType == AnimType::CAMERA) {
    CallScript(_luaModule, "PlayCameraAnim", path);
  }
}

void KeyFramePlayAnimBehaviour::Destroy() {
  if (_controller) _controller->OnPlayKeyFrameAnim_New.Remove(this, &KeyFramePlayAnimBehaviour::_OnPlayKeyFrameAnim);
  _controller = nullptr;
  _luaModule.Reset();
}

NameBoardBehaviour::NameBoardBehaviour(const Handle<plugins::NameBoardController>& controller) {
  if (!controller) return;
  _controller = controller;
  controller->OnSetText.Add(this, &NameBoardBehaviour::_OnSetText);
}

void NameBoardBehaviour::_OnSetText(Handle<Label> mainText, Handle<Label> subText, const std::string& mainString,
                                    const std::string& subString) {
  // The strings pass through the localisation lookup at the moment they are set. The two labels
  // are independent, so a board with just one of them still works.
  if (mainText) mainText->SetText(CinemaI18NHelper::Instance().LocaleCinemaI18NText(mainString));
  if (subText) subText->SetText(CinemaI18NHelper::Instance().LocaleCinemaI18NText(subString));
}

void NameBoardBehaviour::Destroy() {
  if (_controller) _controller->OnSetText.Remove(this, &NameBoardBehaviour::_OnSetText);
  _controller = nullptr;
}

// Collecting targets works for a cutscene of whatever type, but enter and leave events are handled
// only for an anchor cutscene. For other types the script unit is not kept and no handler is set
// on the trigger.
ShapeTriggerCinemaBehaviour::ShapeTriggerCinemaBehaviour(ScriptTable luaCinemaUnit, int cinemaType,
                                                         const Handle<plugins::ShapeTriggerController>& trigger) {
  if (!trigger) return;
  _trigger = trigger;
  trigger->OnCollectingTargetFunc.Add(this, &ShapeTriggerCinemaBehaviour::_OnCollectingTargets);
  if (cinemaType == kAnchorCinema) {
    _luaCinemaUnit = std::move(luaCinemaUnit);
    trigger->SetHandler(Share<plugins::IShapeTriggerHandler>(*this));
  }
}

// Adds to the caller's set without clearing it, so targets already there remain. The set takes
// plain pointers, hence the null check before Get.
void ShapeTriggerCinemaBehaviour::_OnCollectingTargets(int targetMask, plugins::TransformSet& targets) {
  if (!_trigger) return;
  OrderedSet<Handle<Transform>> found;
  WorldEntityCollector::Instance().FindListByTriggerTargetMask(targetMask, found);
  for (const Handle<Transform>& target : found) {
    if (target) targets.insert(target.Get());
  }
}

// Region ids count from 1; a smaller id, or a missing script unit, returns false without asking
// the scripts. Otherwise the scripts' answer is passed back to the trigger.
bool ShapeTriggerCinemaBehaviour::OnShapeEnter(int regionId, plugins::GotoTagEvent enterEvent) {
  if (regionId < 1 || !_luaCinemaUnit) return false;
  return CallScript<bool>(_luaCinemaUnit, "OnShapeTriggerEnter", _luaCinemaUnit, regionId, enterEvent.tagEventName);
}

// Uses the same id rule as entering, but the scripts are only told: the result is false whether or
// not they were called.
bool ShapeTriggerCinemaBehaviour::OnShapeExit(int regionId, plugins::GotoTagEvent leaveEvent) {
  if (regionId > 0 && _luaCinemaUnit) {
    CallScript(_luaCinemaUnit, "OnShapeTriggerLeave", _luaCinemaUnit, regionId, leaveEvent.tagEventName);
  }
  return false;
}

void ShapeTriggerCinemaBehaviour::Destroy() {
  if (_trigger) {
    _trigger->OnCollectingTargetFunc.Remove(this, &ShapeTriggerCinemaBehaviour::_OnCollectingTargets);
    // The trigger may outlive this handler; it jumps by itself from then on rather than ask a handler that is gone.
    _trigger->SetHandler(nullptr);
  }
  _trigger = nullptr;
  _luaCinemaUnit.Reset();
}

// The events are subscribed before the script unit is checked. If the unit or the module is
// missing, _logicJump stays empty and both callbacks drop their events.
CinemaLogicJumpBehaviour::CinemaLogicJumpBehaviour(const Handle<plugins::LogicJumpController>& controller,
                                                   ScriptTable luaCinemaUnit) {
  if (controller) {
    _controller = controller;
    controller->OnSetLogicJump.Add(this, &CinemaLogicJumpBehaviour::_OnSetLogicJump);
    controller->OnCancelLogicJump.Add(this, &CinemaLogicJumpBehaviour::_OnCancelLogicJump);
  }
  if (!luaCinemaUnit) {
    Log::Error("luaCinemaUnit is null=====");
    return;
  }
  _luaCinemaUnit = std::move(luaCinemaUnit);
  if (const ScriptTable module = RequireModule(kModule)) {
    _logicJump = CallScript<ScriptTable>(module, "new", _luaCinemaUnit);
  }
}

// Maps a jump type to the script method that arms it. The two CHECK types call a method that tests
// at once, while the others start a monitor that stays until it is cancelled or released. An empty
// name means that there is nothing to call.
std::string_view CinemaLogicJumpBehaviour::SetMethod(LogicJumpType type) {
  switch (type) {
    case LogicJumpType::GATHER_ITEM:
      return "StartMonitorGatherItem";
    case LogicJumpType::COMMIT_TASK:
      return "StartMonitorCommitedTask";
    case LogicJumpType::NPC_DEATH:
      return "StartMonitorNPCDeath";
    case LogicJumpType::CHECK_HAS_ITEM:
      return "JumpInstantlyIfHasItem";
    case LogicJumpType::CHECK_NPC_DEIED:
      return "JumpInstantlyIfNpcDied";
    default:
      return {};
  }
}

// Only the three monitoring types have a counterpart here. Cancelling a CHECK type gives an empty
// name, and _OnCancelLogicJump then makes no call.
std::string_view CinemaLogicJumpBehaviour::CancelMethod(LogicJumpType type) {
  switch (type) {
    case LogicJumpType::GATHER_ITEM:
      return "CancelMonitorGatherItem";
    case LogicJumpType::COMMIT_TASK:
      return "CancelMonitorCommitedTask";
    case LogicJumpType::NPC_DEATH:
      return "CancelMonitorNPCDeath";
    default:
      return {};
  }
}

void CinemaLogicJumpBehaviour::_OnSetLogicJump(LogicJumpType type,
                                               const Ref<plugins::LogicJumpController::Event>& event) {
  // The method name is chosen by type, but the call has the same form for all of them: the script
  // object as self, then the event. A new type therefore needs an entry in SetMethod and, if it
  // keeps a monitor, one in CancelMethod.
  const std::string_view method = SetMethod(type);
  if (_logicJump && !method.empty()) CallScript(_logicJump, method, _logicJump, event);
}

void CinemaLogicJumpBehaviour::_OnCancelLogicJump(LogicJumpType type,
                                                  const Ref<plugins::LogicJumpController::Event>& event) {
  const std::string_view method = CancelMethod(type);
  if (_logicJump && !method.empty()) CallScript(_logicJump, method, _logicJump, event);
}

// The script object is released first, with the unit still held. An event that arrived after the
// reset would find _logicJump empty and be ignored.
void CinemaLogicJumpBehaviour::Destroy() {
  if (_logicJump) {
    CallScript(_logicJump, "release", _logicJump);
    _logicJump.Reset();
  }
  if (_controller) {
    _controller->OnSetLogicJump.Remove(this, &CinemaLogicJumpBehaviour::_OnSetLogicJump);
    _controller->OnCancelLogicJump.Remove(this, &CinemaLogicJumpBehaviour::_OnCancelLogicJump);
  }
  _controller = nullptr;
  _luaCinemaUnit.Reset();
}

CinemaAudioBehaviour::CinemaAudioBehaviour(const Handle<plugins::SoundController>& controller) {
  if (!controller) return;
  _controller = controller;
  controller->OnPlayBGM.Add(this, &CinemaAudioBehaviour::_OnPlayBGM);
  controller->OnPostEvent.Add(this, &CinemaAudioBehaviour::_OnPostEvent);
  controller->OnPlay2DSound.Add(this, &CinemaAudioBehaviour::_OnPlay2DSound);
  controller->OnSwtichesChange.Add(this, &CinemaAudioBehaviour::_OnSwitchesChange);
  controller->OnRtpcChange.Add(this, &CinemaAudioBehaviour::_OnRtpcChange);
}

// Background music and 2D sounds are played by name alone, with no scene object.
void CinemaAudioBehaviour::_OnPlayBGM(plugins::SoundController& /*controller*/, const std::string& name) {
  AudioEngine::PlayBGM(name);
}

void CinemaAudioBehaviour::_OnPostEvent(plugins::SoundController& controller, const std::string& name) {
  // Events, switches and RTPC values go out with the controller's scene object, so that a switch
  // or value set here applies to the same object that posts the events.
  AudioEngine::PostEvent(name, controller.GetSceneObject());
}

void CinemaAudioBehaviour::_OnPlay2DSound(const std::string& name) { AudioEngine::Play2DSound(name); }

void CinemaAudioBehaviour::_OnSwitchesChange(plugins::SoundController& controller, const std::string& group,
                                             const std::string& state) {
  AudioEngine::SetSwitch(group, state, controller.GetSceneObject());
}

void CinemaAudioBehaviour::_OnRtpcChange(plugins::SoundController& controller, const std::string& name, double value) {
  AudioEngine::SetRTPCValue(name, value, controller.GetSceneObject());
}

void CinemaAudioBehaviour::Destroy() {
  if (_controller) {
    _controller->OnPlayBGM.Remove(this, &CinemaAudioBehaviour::_OnPlayBGM);
    _controller->OnPostEvent.Remove(this, &CinemaAudioBehaviour::_OnPostEvent);
    _controller->OnPlay2DSound.Remove(this, &CinemaAudioBehaviour::_OnPlay2DSound);
    _controller->OnSwtichesChange.Remove(this, &CinemaAudioBehaviour::_OnSwitchesChange);
    _controller->OnRtpcChange.Remove(this, &CinemaAudioBehaviour::_OnRtpcChange);
  }
  _controller = nullptr;
}

CinemaDaytimeBehaviour::CinemaDaytimeBehaviour(const Handle<plugins::DaytimeController>& controller) {
  if (!controller) return;
  _controller = controller;
  // Removing before adding leaves this handler registered once, even if it was subscribed already.
  Subscribe(false);
  Subscribe(true);
}

// One function holds both directions, so that the lists of added and removed events can be
// compared side by side. It dereferences _controller without a check; the callers make sure that
// it is set.
void CinemaDaytimeBehaviour::Subscribe(bool subscribe) {
  using Self = CinemaDaytimeBehaviour;
  plugins::DaytimeController& controller = *_controller;
  if (subscribe) {
    controller.OnDaytimeEnable.Add(this, &Self::_OnDaytimeEnable);
    controller.OnDaytimeDisable.Add(this, &Self::_OnDaytimeDisable);
    controller.OnWeatherEnable.Add(this, &Self::_OnWeatherEnable);
    controller.OnChangeDaytime.Add(this, &Self::_OnChangeDaytime);
  } else {
    controller.OnDaytimeEnable.Remove(this, &Self::_OnDaytimeEnable);
    controller.OnDaytimeDisable.Remove(this, &Self::_OnDaytimeDisable);
    controller.OnWeatherEnable.Remove(this, &Self::_OnWeatherEnable);
    controller.OnChangeDaytime.Remove(this, &Self::_OnChangeDaytime);
  }
}

// Applies the override as soon as the cutscene plays, without waiting for an enable event from the
// controller.
void CinemaDaytimeBehaviour::OnCinemaPlay() {
  if (_controller) _OnDaytimeEnable(*_controller);
}

// The controller gets a copy of the current frame, and that same copy becomes the override, so
// changes made through the controller's frame do not touch the frame it was cloned from. Enabling
// again replaces it with a fresh copy.
void CinemaDaytimeBehaviour::_OnDaytimeEnable(plugins::DaytimeController& controller) {
  if (!DayTimeManager::HasInstance()) return;
  DayTimeManager& days = DayTimeManager::Instance();
  controller.SetFrame(days.CloneFrame());
  days.SetOverrideFrame(controller.Frame());
}

void CinemaDaytimeBehaviour::_OnDaytimeDisable(plugins::DaytimeController& controller) {
  if (!DayTimeManager::HasInstance()) return;
  DayTimeManager& days = DayTimeManager::Instance();
  // An override that someone else set stays.
  if (days.OverrideFrame() && days.OverrideFrame() == controller.Frame()) days.SetOverrideFrame(nullptr);
}

void CinemaDaytimeBehaviour::_OnWeatherEnable(plugins::DaytimeController& /*controller*/, bool enable) {
  CallScript(CinemaManager::Instance().LuaBridge(), "setWeatherEnable", enable);
}

// Turns the weather on whatever its state was before the cutscene. The controller is cleared last,
// because the steps before it need it: unsubscribing dereferences it, and the override is removed
// only if it is this controller's frame.
void CinemaDaytimeBehaviour::Destroy() {
  if (!_controller) return;
  Subscribe(false);
  _OnWeatherEnable(*_controller, true);
  _OnDaytimeDisable(*_controller);
  _controller = nullptr;
}

namespace {

// The initial vector stands in until the first grass handler reads the real one from the shader
// globals.
struct GrassDefault {
  Vec4 _defaultGrassShaderVec4{0.3f, 0.15f, 0, 0};
  bool _inited = false;
};

// A function-local static, so the grass handlers share one stored default, created at first use.
GrassDefault& Grass() {
  static GrassDefault grass;
  return grass;
}

}  // namespace

Vec4 CinemaShakeGrassBehaviour::DefaultGrassShaderVec4() { return Grass()._defaultGrassShaderVec4; }

CinemaShakeGrassBehaviour::CinemaShakeGrassBehaviour(const Handle<plugins::ShakeGrassController>& controller) {
  // std::exchange returns the old flag, so the global is read once per run, by the first handler
  // and before it can write a wave of its own. Reading it again later could store a cutscene's
  // values as the default.
  if (!std::exchange(Grass()._inited, true)) {
    Grass()._defaultGrassShaderVec4 = Shader::Globals().GetVector(ShaderPropertyIds::GRASS_WAVE_CYCLE);
  }
  if (!controller) return;
  _controller = controller;
  controller->OnSetShakeGrass.Add(this, &CinemaShakeGrassBehaviour::_OnSetShakeGrass);
  controller->OnControllerPlayStart.Add(this, &CinemaShakeGrassBehaviour::_OnPlayStart);
}

// Frequency goes into x and amplitude into y; z and w are sent as _tempVec4 holds them.
void CinemaShakeGrassBehaviour::_OnSetShakeGrass(float frequency, float amplitude) {
  _tempVec4.x = frequency;
  _tempVec4.y = amplitude;
  Shader::Globals().SetVector(ShaderPropertyIds::GRASS_WAVE_CYCLE, _tempVec4);
}

void CinemaShakeGrassBehaviour::Destroy() {
  // Restores the stored default even when the handler had no controller or never changed the
  // grass.
  Shader::Globals().SetVector(ShaderPropertyIds::GRASS_WAVE_CYCLE, DefaultGrassShaderVec4());
  if (_controller) {
    _controller->OnSetShakeGrass.Remove(this, &CinemaShakeGrassBehaviour::_OnSetShakeGrass);
    _controller->OnControllerPlayStart.Remove(this, &CinemaShakeGrassBehaviour::_OnPlayStart);
  }
  _controller = nullptr;
}

}  // namespace quorvel::cinema::handlers
