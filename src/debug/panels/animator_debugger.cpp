/*
 * Wraps one animator, given by Init or found on the component's own object, for calls by name and
 * for a panel that drives it by hand. Most operations go straight to the animator, but SetFloat
 * only stores a target, and the values move when UpdateFloat is called, which OnFrame doesn't do.
 * OnFrame plays the timed list of cross-fades. DebugInfo builds the status text shared by the log,
 * the panel and the change trace.
 */
#include "debug/panels/animator_debugger.h"

#include <limits>

#include "core/scripting/script_manager.h"
#include "engine/animation/motion_clip.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/panels/gui.h"
#include "engine/reflect/registry.h"
#include "engine/scene/time.h"
#include "foundation/console.h"

namespace quorvel {
namespace {

// An absent trace becomes empty text, so the log lines can be built without a check.
std::string LuaStack() { return ScriptManager::Instance().GetLuaStackTrace().value_or(""); }

std::string Bool(bool value) { return value ? "True" : "False"; }

}  // namespace

// An item's position is the layer number passed to the animator, so the order matters.
const std::array<std::string, 7> AnimatorControllerDebuger::layers = {"0", "1", "2", "3", "4", "5", "6"};
// Offered for layer 0; the list below serves the other layers. GetStateName can name a state only
// if it stands in one of the two.
const std::array<std::string, 8> AnimatorControllerDebuger::baseStates = {
    "stand", "combat_stand", "move", "move left", "jump_start", "jumping", "jump_end", "ride"};
const std::array<std::string, 10> AnimatorControllerDebuger::otherStates = {
    "empty", "skill_0", "skill_1", "skill_2", "skill_3", "skill_4", "loop_skill_0", "cinema_1", "cinema_2", "hit"};

void AnimatorControllerDebuger::OnFirstFrame() {
  // An animator given by Init before the first frame is kept; taking the own object's would lose it.
  if (_animator) return;
  _animator = GetComponent<StateAnimator>();
  if (!_animator) Log::Error("Animator is null!");
}

void AnimatorControllerDebuger::SetBool(const std::string& name, bool value) {
  // Logged before the change, so the status shown is the one the call found. This also works
  // without an animator, as DebugInfo then answers a fixed text.
  Log::Info("[native] SetBool {},{}\n{}\n\n lua stack:\n{}", name, Bool(value), DebugInfo(), LuaStack());
  if (_animator) _animator->SetBool(name, value);
}

void AnimatorControllerDebuger::SetFloat(const std::string& name, float value) {
  const auto found = _floatValues.find(name);
  // Compared with the last target and not with the animator's present value, so repeating a target
  // doesn't start the damping again.
  if (found != _floatValues.end() && found->second == value) return;
  _floatValues[name] = value;
  _need_update = true;
}

void AnimatorControllerDebuger::UpdateFloat() {
  // Without an animator the flag stays up, so targets set early are applied once there is one.
  if (!_need_update || !_animator) return;
  bool differed = false;
  for (const auto& [name, target] : _floatValues) {
    if (_animator->GetFloat(name) == target) continue;
    differed = true;
    _animator->DampFloat(name, target, 0.2f, Time::Delta());
  }
  // The flag falls only in a pass that finds all values exactly at their targets. The pass that
  // brings the last one there still leaves it up, and one more pass clears it.
  _need_update = differed;
}

float AnimatorControllerDebuger::GetFloat(const std::string& name) {
  // Negative infinity can't be mistaken for an ordinary parameter value.
  return _animator ? _animator->GetFloat(name) : -std::numeric_limits<float>::infinity();
}

void AnimatorControllerDebuger::SetInteger(const std::string& name, int value) {
  if (_animator) _animator->SetInt(name, value);
}

void AnimatorControllerDebuger::SetTrigger(const std::string& name) {
  if (_animator) _animator->SetTrigger(name);
}

// Without an animator these answer as an idle one would.
bool AnimatorControllerDebuger::IsInTransition(int layer) { return _animator && _animator->IsInTransition(layer); }
float AnimatorControllerDebuger::PlaySpeed() const { return _animator ? _animator->speed : 0; }
void AnimatorControllerDebuger::SetPlaySpeed(float speed) {
  if (_animator) _animator->speed = speed;
}
StateInfo AnimatorControllerDebuger::GetCurrentAnimatorStateInfo(int layer) {
  return _animator ? _animator->CurrentState(layer) : StateInfo{};
}
void AnimatorControllerDebuger::TransferImmedietly() {
  if (_animator) _animator->Advance(0);
}

void AnimatorControllerDebuger::PlayCrossfadeList() {
  // An entry holds the seconds after the start, the layer and the state, split at spaces. A state
  // name with a space, such as "move left", would be cut to "move".
  _record = {"0.01 5 skill_0", "0.03 5 empty", "0.05 5 skill_0"};
  _beginTime = Time::Now();
  _recordIndex = 0;
}

void AnimatorControllerDebuger::EndRecord() {
  _record.clear();
  // kIdle is the largest int, beyond the end of any list, so OnFrame leaves at its first test.
  _recordIndex = kIdle;
}

void AnimatorControllerDebuger::Error(const std::string& message) { Console::Error::WriteLine(message); }

void AnimatorControllerDebuger::Error(float value) {
  Console::Error::WriteLine(fmt::format("{}  lua stack:\n{}", text::ToString(value), LuaStack()));
}

// The first match wins, with otherStates tried before baseStates.
std::string AnimatorControllerDebuger::GetStateName(const StateInfo& stateInfo) const {
  for (const std::string& name : otherStates) {
    if (stateInfo.HasName(name)) return name;
  }
  for (const std::string& name : baseStates) {
    if (stateInfo.HasName(name)) return name;
  }
  return "StateNoName";
}

// Gives one line per layer: its name and weight, the current state with its clips in brackets, the
// next state and the transition's progress.
std::string AnimatorControllerDebuger::DebugInfo() {
  if (!_animator) return "animator == null";
  std::string info;
  for (int layer = 0; layer < _animator->LayerCount(); ++layer) {
    info += fmt::format("Layer: {} {}", _animator->LayerName(layer), text::ToString(_animator->LayerWeight(layer)));
    std::string clips = " ";
    for (const WeightedClip& clip : _animator->CurrentClips(layer)) {
      if (clip.clip) clips += clip.clip->Name() + " ";
    }
    const StateInfo next = _animator->NextState(layer);
    const float progress = _animator->TransitionProgress(layer);
    info += fmt::format("  {}({}) nextState:{} trans:{}\n", GetStateName(_animator->CurrentState(layer)), clips,
                        GetStateName(next), text::ToString(progress));
  }
  return info;
}

// The caller must store the answer, which carries both the choice and whether the list is open.
// With item 3 chosen, a click on the header gives -97 and opens the list; a second click gives 3
// again, and a click on item 5 gives 5. Lists must stay at 100 items or fewer, since an index of
// 100 would become 0 and not open.
int AnimatorControllerDebuger::ComboList(int index, std::span<const std::string> items) {
  const int count = static_cast<int>(items.size());
  Gui::BeginColumn();
  const std::string header = index >= 0 && index < count ? items[index] : std::string();
  if (Gui::Button(header, GuiPlace::Sized(80))) index = index < 0 ? index + 100 : index - 100;
  if (index < 0) {
    for (int i = 0; i < count; ++i) {
      if (Gui::Button(items[i], GuiPlace::Sized(80))) index = i;
    }
  }
  Gui::End();
  return index;
}

void AnimatorControllerDebuger::SetRow(const std::string& name, const std::string& value) {
  if (!_animator) return;
  if (name == "speed" || name == "ride_action_arg") {
    _animator->SetFloat(name, text::Parse<float>(value));
  } else if (name == "move_dir") {
    _animator->SetInt(name, text::Parse<int>(value));
  } else {
    // Only the exact text "0" means false; empty text or "false" sets the parameter to true.
    _animator->SetBool(name, value != "0");
  }
}

void AnimatorControllerDebuger::OnFrame() {
  if (_recordIndex < 0 || _recordIndex >= static_cast<int>(_record.size())) {
    if (_recordIndex != kIdle) EndRecord();
    return;
  }
  const std::vector<std::string> parts = text::Split(_record[_recordIndex], ' ');
  // An entry with fewer than three parts throws from at().
  const float offset = text::Parse<float>(parts.at(0));
  const int layer = text::Parse<int>(parts.at(1));
  // At most one entry is played in a frame. If a frame takes 0.1 s, all three entries of the
  // built-in list are due at once but go out over three frames. The list advances even without an
  // animator.
  if (Time::Now() > _beginTime + offset) {
    if (_animator) _animator->CrossFade(parts.at(2), 0.2f, layer);
    if (++_recordIndex >= static_cast<int>(_record.size())) EndRecord();
  }
}

void AnimatorControllerDebuger::OnGui() {
  if (!_animator) return;
  StateAnimator& animator = *_animator;
  Gui::Group(Rect{100, 30, 400, 500}, [&] {
    Gui::Label(fmt::format("Animator Arg:  speed:{} move_dir:{} is_moving:{} ride_action_arg:{}",
                           text::ToString(animator.GetFloat("speed")), animator.GetInt("move_dir"),
                           Bool(animator.GetBool("is_moving")), text::ToString(animator.GetFloat("ride_action_arg"))));
    if (Gui::Button("Get current status")) Log::Info("{}", DebugInfo());
    if (Gui::Button("Trace status change. " + Bool(_autoInfo))) _autoInfo = !_autoInfo;
    if (Gui::Button("play crossfade list")) PlayCrossfadeList();
    Gui::Row([&] {
      // Drawn before the lists, so a click uses the state name worked out in the previous pass.
      if (Gui::Button("crossFade")) {
        Log::Info("cross fade to {}", _crossFadeTo);
        animator.CrossFade(_crossFadeTo, 0.2f, layer_selected);
      }
      layer_selected = ComboList(layer_selected, layers);
      // While the layer list is open its index is negative, so otherStates is offered then too.
      const std::span<const std::string> states =
          layer_selected == 0 ? std::span<const std::string>(baseStates) : std::span<const std::string>(otherStates);
      state_selected = ComboList(state_selected, states);
      // Empty while the state list is open, and also when the index doesn't fit the new layer's
      // list: 9 is "hit" on the upper layers, but layer 0 has just eight states.
      _crossFadeTo = state_selected >= 0 && state_selected < static_cast<int>(states.size()) ? states[state_selected]
                                                                                             : std::string();
    });
    Gui::Row([&] {
      if (Gui::Button("show arg")) {
        // The name is read as integer, bool and float, and the three are joined without a
        // separator, so 0 and true begin the text with "0True".
        _arg_value = std::to_string(animator.GetInt(_arg)) + Bool(animator.GetBool(_arg)) +
                     text::ToString(animator.GetFloat(_arg));
      }
      Gui::TextField(_arg, GuiPlace::Sized(120));
      Gui::Label("=" + _arg_value);
    });
    for (const auto& field :
         {std::pair{"speed", &_speed}, std::pair{"move_dir", &_move_dir}, std::pair{"is_moving", &_is_moving},
          std::pair{"ride_action_arg", &_ride_action_arg}, std::pair{"is_riding", &_is_riding}}) {
      const auto [name, value] = field;
      // The pointer is copied into the lambda, so the text field edits the member itself and the
      // text lasts between passes.
      Gui::Row([&, name = name, value = value] {
        if (Gui::Button(std::string("Set_") + name)) SetRow(name, *value);
        Gui::TextField(*value, GuiPlace::Sized(120));
      });
    }
    if (Gui::Button("hit")) animator.SetTrigger("hit");
  });
  if (_autoInfo) {
    const std::string info = DebugInfo();
    // The text includes the transition progress, so a running transition is written again whenever
    // that figure changes.
    if (info != _lastInfo) {
      _lastInfo = info;
      Console::WriteLine(info);
    }
  }
}

void DescribeAnimatorDebugger(reflect::Registry& types) {
  using T = AnimatorControllerDebuger;
  // Both forms of Error are registered under one name, and Overload picks the C++ function for
  // each.
  types.Class<T, Component>("AnimatorControllerDebuger")
      .Method("Init", &T::Init)
      .Method("SetBool", &T::SetBool)
      .Method("SetFloat", &T::SetFloat)
      .Method("UpdateFloat", &T::UpdateFloat)
      .Method("GetFloat", &T::GetFloat)
      .Method("SetInteger", &T::SetInteger)
      .Method("SetTrigger", &T::SetTrigger)
      .Method("IsInTransition", &T::IsInTransition)
      .Property("PlaySpeed", &T::PlaySpeed, &T::SetPlaySpeed)
      .Method("GetCurrentAnimatorStateInfo", &T::GetCurrentAnimatorStateInfo)
      .Method("TransferImmedietly", &T::TransferImmedietly)
      .Method("EndRecord", &T::EndRecord)
      .StaticMethod("Error", reflect::Overload<const std::string&>(&T::Error))
      .StaticMethod("Error", reflect::Overload<float>(&T::Error))
      .Method("DebugInfo", &T::DebugInfo)
      .Method("GetStateName", &T::GetStateName);
}

}  // namespace quorvel
