#pragma once

#include <string>
#include <vector>

#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/plugins/ui/qte.h"
#include "engine/base/lifetime/event.h"
#include "foundation/values/timer.h"

namespace quorvel::cinema {
struct CinemaBinding;
}

namespace quorvel::cinema::handlers {

/// One band of tapping speed, from `_minSpeed` up to but not including `_maxSpeed`, with the jump that it makes.
class ButtonSpeedState final : public Object {
 public:
  static constexpr int CACHE_TOTOAL_COUNT = 10;
  static constexpr float TIME = 2.0f;

  ButtonSpeedState(float minSpeed, float maxSpeed, std::string goTotag, int gotoFrame);

  /// Whether the taps have left the band often enough in a row for a switch.
  bool OnEventButtonClick(float crtButtonSpeed);
  /// Whether the band has seen no tap for `TIME` seconds.
  bool OnEventTick(float deltaTime) { return _timeTimer.Increase(deltaTime); }
  void OnGoToCinema() { OnGoTo.Raise(_gotoTag, _gotoFrame); }
  void OnEnter() { _Clear(); }
  void OnLeave() { _Clear(); }
  void ResetTimer() { _timeTimer.Reset(); }
  bool IsSpeedInInterval(float speed) const { return speed >= _minSpeed && speed < _maxSpeed; }
  bool _IsSpeedFaster(float speed) const { return speed >= _maxSpeed; }
  bool _IsSpeedSlower(float speed) const { return speed < _minSpeed; }
  void release() {}

  int SpeedUpCount() const { return _cacheSpeedUpCount; }
  int SpeedDownCount() const { return _cacheSpeedDownCount; }
  const std::string& GotoTag() const { return _gotoTag; }
  int GotoFrame() const { return _gotoFrame; }

  Event<const std::string&, int> OnGoTo;

 private:
  void _Clear();

  int _cacheSpeedUpCount = 0;
  int _cacheSpeedDownCount = 0;
  float _minSpeed;
  float _maxSpeed;
  std::string _gotoTag;
  int _gotoFrame;
  Timer _timeTimer{TIME};
};

/// Follows the tapping speed through the bands; the first band is the rest state.
class ButtonSpeedFSM final : public Object {
 public:
  explicit ButtonSpeedFSM(std::vector<plugins::UIQTEContinuousClick::ButtonSpeedConfig> configs);

  void OnEvent(float buttonSpeed);
  void Tick(float deltaTime);
  void ResetCrtState();
  const Ref<ButtonSpeedState>& CrtButtonSpeedState() const { return _crtButtonSpeedState; }
  const std::vector<Ref<ButtonSpeedState>>& States() const { return _stateList; }
  void release();

  Event<const std::string&, int> GoToCinema;

 private:
  void _OnGoto(const std::string& tag, int frame) { GoToCinema.Raise(tag, frame); }
  void _SwitchTo(const Ref<ButtonSpeedState>& state);

  Ref<ButtonSpeedState> _crtButtonSpeedState;
  std::vector<plugins::UIQTEContinuousClick::ButtonSpeedConfig> _buttonSpeedConfigs;
  std::vector<Ref<ButtonSpeedState>> _stateList;
};

/// Plays a continuous-click quick-time event: taps fill a bar that drains by itself, the bar's positions and the
/// tapping speed decide where the cutscene jumps.
class QTEContinuousClickBehaviour final : public CinemaBehaviourHandler {
 public:
  static constexpr float eps = 0.001f;
  static constexpr float DEFAULT_INIT_CELL_COUNT = 50;
  static constexpr float TOTAL_CELL_COUNT = 100;
  static constexpr float CELL_DECREASE_SPEED = 2;
  static constexpr std::string_view kSubSystemModule = "GamePlay.HostSubSystem.SubSystemManager";

  QTEContinuousClickBehaviour(const Handle<plugins::UIQTEContinuousClick>& controller, bool isArtProject);
  void Destroy() override;

  void _ChangeCellCount(float delta);
  float _GetCrtCellCount() const { return _crtCellCount; }
  static bool _isTwoFloatEqual(float a, float b) { return std::abs(a - b) < eps; }

  float TotalCellCount() const { return _totalCellCount; }
  float CellDecreaseSpeed() const { return _cellDecreaseSpeed; }
  const Ref<ButtonSpeedFSM>& SpeedMachine() const { return _bsFSM; }

 private:
  void _Tick(float deltaTime);
  void _ResetData();
  void _OnClickGoToButton();
  void _OnSliderValueChanged(float value);
  void _OnMachineGoTo(const std::string& tag, int frame);
  void _InitConfig();
  void _ShowSlider();

  Handle<plugins::UIQTEContinuousClick> _QTEContinousClickController;
  Handle<Button> _tameButton;
  Handle<Slider> _progressSlider;
  float _defaultInitCellCount = DEFAULT_INIT_CELL_COUNT;
  float _crtCellCount = DEFAULT_INIT_CELL_COUNT;
  float _totalCellCount = TOTAL_CELL_COUNT;
  float _cellDecreaseSpeed = CELL_DECREASE_SPEED;
  float _oneClickCellCount = 1;
  float _lastClickTime = 0;
  float _CURRENT_TIME = 0;
  Ref<ButtonSpeedFSM> _bsFSM;
  std::vector<plugins::UIQTEContinuousClick::ButtonSpeedConfig> _buttonSpeedConfigs;
  std::vector<plugins::UIQTEContinuousClick::SliderConfig> _sliderConfigs;
  bool _isArtProject = false;
  ScriptTable _luaPetManager;
};

/// Adds a quick-time handler per continuous-click widget of the player to `plain`.
void BindQTEHandlers(const Ref<CinemaUnit>& player, std::vector<Ref<ICinemaBehaviour>>& plain);
/// The binding table's row.
void BindQTERow(CinemaBinding& binding);

}  // namespace quorvel::cinema::handlers
