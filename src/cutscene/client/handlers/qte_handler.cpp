/*
 * Turns button taps into a progress bar and a tapping speed, either of which can make a cutscene
 * jump. The controller's tick advances a private clock, drains the bar and runs the speed
 * machine's idle timer; a tap adds a cell and hands the machine the speed since the previous tap.
 * Bar marks reach GoToCinema through the slider's value callback, band jumps through a relay from
 * state to machine to handler. Showing or hiding the widget restarts it all, and Destroy undoes
 * the links before it drops the controller.
 */
#include "cutscene/client/handlers/qte_handler.h"

#include "cutscene/client/handlers/caption_handlers.h"
#include "cutscene/client/proxies/cinema_unit_handle.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/core/player/cinema_unit.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/widgets/controls/button.h"
#include "engine/widgets/controls/slider.h"
#include "foundation/console.h"

namespace quorvel::cinema::handlers {

// A band of speed.

ButtonSpeedState::ButtonSpeedState(float minSpeed, float maxSpeed, std::string goTotag, int gotoFrame)
    : _minSpeed(minSpeed), _maxSpeed(maxSpeed), _gotoTag(std::move(goTotag)), _gotoFrame(gotoFrame) {}

// The two counters measure a streak: a tap inside the band clears both, a tap on one side clears
// the count of the other side. As the test is greater than 10, ten fast taps in a row still return
// false and the eleventh returns true.
bool ButtonSpeedState::OnEventButtonClick(float crtButtonSpeed) {
  if (IsSpeedInInterval(crtButtonSpeed)) {
    _cacheSpeedUpCount = 0;
    _cacheSpeedDownCount = 0;
    return false;
  }
  if (_IsSpeedFaster(crtButtonSpeed)) {
    ++_cacheSpeedUpCount;
    _cacheSpeedDownCount = 0;
    return _cacheSpeedUpCount > CACHE_TOTOAL_COUNT;
  }
  if (_IsSpeedSlower(crtButtonSpeed)) {
    ++_cacheSpeedDownCount;
    _cacheSpeedUpCount = 0;
    return _cacheSpeedDownCount > CACHE_TOTOAL_COUNT;
  }
  return false;
}

void ButtonSpeedState::_Clear() {
  _cacheSpeedUpCount = 0;
  _cacheSpeedDownCount = 0;
  _timeTimer.Reset();
}

// The speed machine.

ButtonSpeedFSM::ButtonSpeedFSM(std::vector<plugins::UIQTEContinuousClick::ButtonSpeedConfig> configs)
    : _buttonSpeedConfigs(std::move(configs)) {
  // The states keep the order of the configs, so the first config becomes the rest band.
  for (const auto& config : _buttonSpeedConfigs) {
    const auto state = MakeRef<ButtonSpeedState>(config.minSpeed, config.maxSpeed, config.gotoTag, config.gotoFrame);
    state->OnGoTo.Add(this, &ButtonSpeedFSM::_OnGoto);
    _stateList.push_back(state);
  }
  ResetCrtState();
}

// Switching raises no jump by itself: the click handler plays the one after a tap, Tick the one
// after idling.
void ButtonSpeedFSM::_SwitchTo(const Ref<ButtonSpeedState>& state) {
  if (_crtButtonSpeedState) _crtButtonSpeedState->OnLeave();
  state->OnEnter();
  _crtButtonSpeedState = state;
}

// Entering the first band again clears its streak and timer even when it is already current. With
// no configs there is no current band, and OnEvent and Tick return at once.
void ButtonSpeedFSM::ResetCrtState() {
  if (_stateList.empty()) return;
  if (_crtButtonSpeedState == _stateList.front()) {
    _crtButtonSpeedState->OnEnter();
  } else {
    _SwitchTo(_stateList.front());
  }
}

void ButtonSpeedFSM::OnEvent(float buttonSpeed) {
  if (!_crtButtonSpeedState) return;
  _crtButtonSpeedState->ResetTimer();
  if (!_crtButtonSpeedState->OnEventButtonClick(buttonSpeed)) return;
  // The tap that completes the streak alone chooses the target, so bands can be skipped: with
  // bands 0 to 3, 3 to 6 and 6 to 9, an eleventh fast tap at speed 7 leads from the first straight
  // to the third. Where bands overlap, the earlier one wins.
  const auto found =
      std::ranges::find_if(_stateList, [&](const auto& state) { return state->IsSpeedInInterval(buttonSpeed); });
  if (found == _stateList.end()) {
    Console::Error::WriteLine("找不到速度区间，请策划确认配置，buttonSpeed is=={0}", buttonSpeed);
    return;
  }
  if (*found != _crtButtonSpeedState) _SwitchTo(*found);
}

void ButtonSpeedFSM::Tick(float deltaTime) {
  if (!_crtButtonSpeedState) return;
  // The timer advances before the comparison, so it also runs in the rest band, but idling there
  // raises no jump. From another band, idling leads back to the first one and plays its jump once.
  if (!_crtButtonSpeedState->OnEventTick(deltaTime) || _crtButtonSpeedState == _stateList.front()) return;
  const Ref<ButtonSpeedState> rest = _stateList.front();
  _SwitchTo(rest);
  rest->OnGoToCinema();
}

void ButtonSpeedFSM::release() {
  for (const Ref<ButtonSpeedState>& state : _stateList) state->OnGoTo.Remove(this, &ButtonSpeedFSM::_OnGoto);
  _stateList.clear();
  _crtButtonSpeedState = nullptr;
}

// The quick-time handler.

QTEContinuousClickBehaviour::QTEContinuousClickBehaviour(const Handle<plugins::UIQTEContinuousClick>& controller,
                                                         bool isArtProject) {
  if (!controller) return;
  _QTEContinousClickController = controller;
  controller->Tick.Add(this, &QTEContinuousClickBehaviour::_Tick);
  controller->OnShowAndHide.Add(this, &QTEContinuousClickBehaviour::_ResetData);
  _tameButton = controller->TameButton();
  _progressSlider = controller->ProgressSlider();
  _buttonSpeedConfigs = controller->buttonSpeedConfigs;
  _sliderConfigs = controller->sliderConfigs;
  _isArtProject = isArtProject;
  if (_tameButton) {
    // Clearing first drops whatever listeners the button had, which leaves this handler's as the
    // one attached here.
    _tameButton->onClick->Clear();
    _tameButton->onClick->Add(Callback<void()>(this, &QTEContinuousClickBehaviour::_OnClickGoToButton));
  } else {
    Console::Error::WriteLine("_tameButton is null====");
  }
  if (_progressSlider) {
    _progressSlider->onValueChanged->Clear();
    _progressSlider->onValueChanged->Add(
        Callback<void(float)>(this, &QTEContinuousClickBehaviour::_OnSliderValueChanged));
  } else {
    Console::Error::WriteLine("_progressSlider is null====");
  }
  _InitConfig();
  _bsFSM = MakeRef<ButtonSpeedFSM>(_buttonSpeedConfigs);
  _bsFSM->GoToCinema.Add(this, &QTEContinuousClickBehaviour::_OnMachineGoTo);
  _ShowSlider();
}

void QTEContinuousClickBehaviour::_InitConfig() {
  if (_isArtProject) {
    _defaultInitCellCount = DEFAULT_INIT_CELL_COUNT;
    _totalCellCount = TOTAL_CELL_COUNT;
    _cellDecreaseSpeed = CELL_DECREASE_SPEED;
  } else {
    if (!_luaPetManager) {
      if (const ScriptTable subSystems = RequireModule(kSubSystemModule)) {
        _luaPetManager = CallScript<ScriptTable>(subSystems, "getPetManager", subSystems);
      }
    }
    const ScriptTable eggTemplate =
        _luaPetManager ? CallScript<ScriptTable>(_luaPetManager, "GetTamePetEggTemplate", _luaPetManager)
                       : ScriptTable();
    // Without a template the three values stay as they are: the built-in ones on the first run,
    // those last read on a later reset.
    if (!eggTemplate) {
      Console::Warning::WriteLine("petEggTemplate is null, please check the config,using the default settings instead");
    } else {
      const auto read = [&](std::string_view field, float builtIn, std::string_view warning) {
        const std::optional<std::string> text = ScriptFieldText(eggTemplate, field);
        if (!text || text->empty()) {
          Console::Warning::WriteLine(warning);
          return builtIn;
        }
        if (const std::optional<float> parsed = text::TryParse<float>(*text)) return *parsed;
        // A value that is no number keeps the built-in one: failing here would end the binding of the whole
        // cutscene, its camera and captions included.
        Console::Warning::WriteLine("{0} is no number: {1}, using the default settings instead", field, *text);
        return builtIn;
      };
      _defaultInitCellCount = read("default_init_cell_count", DEFAULT_INIT_CELL_COUNT,
                                   "no default_init_cell_count config ,using the default settings instead");
      _totalCellCount =
          read("total_cell_count", TOTAL_CELL_COUNT, "no total_cell_count config,using the default settings instead");
      _cellDecreaseSpeed = read("cell_decrease_speed", CELL_DECREASE_SPEED,
                                "no cell_decrease_speed config,using the default settings instead");
    }
  }
  _crtCellCount = _defaultInitCellCount;
}

// The upper bound is kept at 0 or more because std::clamp requires that the low bound not exceed
// the high one. With 100 cells in total, 99.5 plus a tap's 1 ends at 100.
void QTEContinuousClickBehaviour::_ChangeCellCount(float delta) {
  _crtCellCount = std::clamp(_crtCellCount + delta, 0.0f, std::max(_totalCellCount, 0.0f));
}

void QTEContinuousClickBehaviour::_ShowSlider() {
  const float x = std::clamp(_crtCellCount / _totalCellCount, 0.0f, 1.0f);
  if (_progressSlider) _progressSlider->SetValue(x);
}

// Between resets the clock moves only here, so taps between two ticks share one time. At the
// built-in drain of 2 cells a second, 0.5 seconds take 1 cell, as much as one tap adds.
void QTEContinuousClickBehaviour::_Tick(float deltaTime) {
  _CURRENT_TIME += deltaTime;
  _ChangeCellCount(-_cellDecreaseSpeed * deltaTime);
  _ShowSlider();
  if (_bsFSM) _bsFSM->Tick(deltaTime);
}

// Speed is the inverse of the gap: taps 0.25 seconds apart give 4 a second. The first tap after a
// reset is measured from time 0. The bar is redrawn at the next tick, not here.
void QTEContinuousClickBehaviour::_OnClickGoToButton() {
  _ChangeCellCount(_oneClickCellCount);
  // Two taps within one frame divide by zero and count as infinitely fast.
  const float speed = 1.0f / (_CURRENT_TIME - _lastClickTime);
  _lastClickTime = _CURRENT_TIME;
  if (!_bsFSM) return;
  // The machine judges the tap first, so a tap that switches bands already plays the new band's
  // jump.
  _bsFSM->OnEvent(speed);
  if (const Ref<ButtonSpeedState> state = _bsFSM->CrtButtonSpeedState()) state->OnGoToCinema();
}

void QTEContinuousClickBehaviour::_OnSliderValueChanged(float value) {
  if (!_QTEContinousClickController) return;
  for (const auto& config : _sliderConfigs) {
    // A mark matches within eps: 0.8 accepts 0.8005 but not 0.802. The first matching config wins.
    if (_isTwoFloatEqual(config.sliderPercent, value)) {
      _QTEContinousClickController->GoToCinema(config.gotoTag, config.gotoFrame);
      return;
    }
  }
}

void QTEContinuousClickBehaviour::_OnMachineGoTo(const std::string& tag, int frame) {
  if (_QTEContinousClickController) _QTEContinousClickController->GoToCinema(tag, frame);
}

// Clock and last tap return to 0 together; resetting the clock alone would make the next gap
// negative.
void QTEContinuousClickBehaviour::_ResetData() {
  _InitConfig();
  _lastClickTime = 0;
  _CURRENT_TIME = 0;
  _ShowSlider();
  if (_bsFSM) _bsFSM->ResetCrtState();
}

void QTEContinuousClickBehaviour::Destroy() {
  // This must come before the controller is set to null, since the test needs it. A second call
  // skips both blocks.
  if (_bsFSM && _QTEContinousClickController) {
    _bsFSM->GoToCinema.Remove(this, &QTEContinuousClickBehaviour::_OnMachineGoTo);
    _bsFSM->release();
  }
  if (_QTEContinousClickController) {
    _QTEContinousClickController->Tick.Remove(this, &QTEContinuousClickBehaviour::_Tick);
    _QTEContinousClickController->OnShowAndHide.Remove(this, &QTEContinuousClickBehaviour::_ResetData);
    if (_tameButton) _tameButton->onClick->Clear();
    if (_progressSlider) _progressSlider->onValueChanged->Clear();
    _QTEContinousClickController = nullptr;
  }
  _luaPetManager.Reset();
}

// Binding.

void BindQTEHandlers(const Ref<CinemaUnit>& player, std::vector<Ref<ICinemaBehaviour>>& plain) {
  if (!player) return;
  std::vector<Handle<plugins::UIQTEContinuousClick>> widgets;
  CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(player), widgets);
  for (const auto& widget : widgets) plain.push_back(MakeRef<QTEContinuousClickBehaviour>(widget, false));
}

void BindQTERow(CinemaBinding& binding) {
  std::vector<Ref<ICinemaBehaviour>> plain;
  BindQTEHandlers(binding.player, plain);
  for (const Ref<ICinemaBehaviour>& each : plain) binding.unit.AddBehaviour(each);
}

}  // namespace quorvel::cinema::handlers
