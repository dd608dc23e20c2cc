#pragma once

#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/plugins/actors/animation/key_frame_anim.h"
#include "cutscene/plugins/actors/looks/equipment.h"
#include "cutscene/plugins/flow/logic_jump.h"
#include "cutscene/plugins/flow/shapes.h"
#include "cutscene/plugins/scene/daytime.h"
#include "cutscene/plugins/scene/shake_grass.h"
#include "cutscene/plugins/sound/sound_keys.h"
#include "cutscene/plugins/ui/name_board.h"

namespace quorvel {
class Label;
}

namespace quorvel::cinema::handlers {

/// Plays the game's camera and scene animations that a cutscene's key frames ask for, through the scripts.
class KeyFramePlayAnimBehaviour final : public CinemaBehaviourHandler {
 public:
  static constexpr std::string_view kModule = "GamePlay.Cinema.CinemaKeyFramePlayAnim";

  KeyFramePlayAnimBehaviour(const Handle<plugins::KeyFramePlayAnimController>& controller, int cinemaId);
  void Destroy() override;

 private:
  void _OnPlayKeyFrameAnim(plugins::AnimType animType, plugins::KeyFrameAnimPlayMode playMode, const std::string& path);

  Handle<plugins::KeyFramePlayAnimController> _controller;
  ScriptTable _luaModule;
  int _cinemaId;
};

/// Writes the localised texts of a name board's keys.
class NameBoardBehaviour final : public CinemaBehaviourHandler {
 public:
  explicit NameBoardBehaviour(const Handle<plugins::NameBoardController>& controller);
  void Destroy() override;

 private:
  void _OnSetText(Handle<Label> mainText, Handle<Label> subText, const std::string& mainString,
                  const std::string& subString);

  Handle<plugins::NameBoardController> _controller;
};

/// Gives a shape trigger its candidates from the world and, in an anchor cutscene, lets the scripts take its entries.
class ShapeTriggerCinemaBehaviour final : public CinemaBehaviourHandler, public plugins::IShapeTriggerHandler {
 public:
  static constexpr int kAnchorCinema = 2;

  ShapeTriggerCinemaBehaviour(ScriptTable luaCinemaUnit, int cinemaType,
                              const Handle<plugins::ShapeTriggerController>& trigger);
  void Destroy() override;

  // The entry and exit answers keep the names of the trigger's handler interface, which is what calls them.
  bool OnShapeEnter(int regionId, plugins::GotoTagEvent enterEvent) override;
  bool OnShapeExit(int regionId, plugins::GotoTagEvent leaveEvent) override;

 private:
  void _OnCollectingTargets(int targetMask, plugins::TransformSet& targets);

  Handle<plugins::ShapeTriggerController> _trigger;
  ScriptTable _luaCinemaUnit;
};

/// Watches the game conditions of a cutscene's logic jumps through a script object.
class CinemaLogicJumpBehaviour final : public CinemaBehaviourHandler {
 public:
  static constexpr std::string_view kModule = "GamePlay.Cinema.CinemaLogicJump";

  CinemaLogicJumpBehaviour(const Handle<plugins::LogicJumpController>& controller, ScriptTable luaCinemaUnit);
  void Destroy() override;

  /// The script method for a set or a cancel key of a type; empty for none.
  static std::string_view SetMethod(plugins::LogicJumpType type);
  static std::string_view CancelMethod(plugins::LogicJumpType type);

 private:
  void _OnSetLogicJump(plugins::LogicJumpType type, const Ref<plugins::LogicJumpController::Event>& event);
  void _OnCancelLogicJump(plugins::LogicJumpType type, const Ref<plugins::LogicJumpController::Event>& event);

  Handle<plugins::LogicJumpController> _controller;
  ScriptTable _luaCinemaUnit;
  ScriptTable _logicJump;
};

/// Holds the cutscene's preload controller, which loads and gives back its resources itself.
class PreloadResourceBehaviour final : public CinemaBehaviourHandler {
 public:
  explicit PreloadResourceBehaviour(const Handle<plugins::MBPreloadResources>& controller) : _controller(controller) {}
  void Destroy() override { _controller = nullptr; }

 private:
  Handle<plugins::MBPreloadResources> _controller;
};

/// Plays a cutscene's music, sound events and 2D sounds and sets its switches and parameters.
class CinemaAudioBehaviour final : public CinemaBehaviourHandler {
 public:
  explicit CinemaAudioBehaviour(const Handle<plugins::SoundController>& controller);
  void Destroy() override;

 private:
  void _OnPlayBGM(plugins::SoundController& controller, const std::string& name);
  void _OnPostEvent(plugins::SoundController& controller, const std::string& name);
  void _OnPlay2DSound(const std::string& name);
  void _OnSwitchesChange(plugins::SoundController& controller, const std::string& group, const std::string& state);
  void _OnRtpcChange(plugins::SoundController& controller, const std::string& name, double value);

  Handle<plugins::SoundController> _controller;
};

/// Lets a camera cutscene drive the time of day: while it plays, the day clock shows a frame that the cutscene
/// animates, and the scripts switch the weather.
class CinemaDaytimeBehaviour final : public CinemaBehaviourHandler {
 public:
  explicit CinemaDaytimeBehaviour(const Handle<plugins::DaytimeController>& controller);
  void OnCinemaPlay() override;
  void Destroy() override;

 private:
  void _OnDaytimeEnable(plugins::DaytimeController& controller);
  void _OnDaytimeDisable(plugins::DaytimeController& controller);
  void _OnWeatherEnable(plugins::DaytimeController& controller, bool enable);
  void _OnChangeDaytime(plugins::DaytimeController& /*controller*/, std::string /*namePath*/) {}
  void Subscribe(bool subscribe);

  Handle<plugins::DaytimeController> _controller;
};

/// Sways the world's grass as the cutscene says, and puts the sway of the first such handler back afterwards.
class CinemaShakeGrassBehaviour final : public CinemaBehaviourHandler {
 public:
  explicit CinemaShakeGrassBehaviour(const Handle<plugins::ShakeGrassController>& controller);
  void Destroy() override;

  /// The sway that the first handler of the process found, which every handler puts back.
  static Vec4 DefaultGrassShaderVec4();

 private:
  void _OnSetShakeGrass(float frequency, float amplitude);
  void _OnPlayStart() { OnCinemaPlay(); }

  Handle<plugins::ShakeGrassController> _controller;
  Vec4 _tempVec4{0.3f, 0.15f, 0, 0};
};

}  // namespace quorvel::cinema::handlers
