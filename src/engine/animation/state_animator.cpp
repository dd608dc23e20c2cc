/*
 * Plays a state graph on an object's bones, with one machine per layer and one value per graph
 * parameter. Machines and values are built on demand: queries, setters and steps first go through
 * Prepare, which starts afresh when the base graph or its version has changed. A step advances the
 * machines, resets spent triggers, tells listeners of entered states, then mixes the layers into
 * the rig and runs the inverse kinematics passes. Listeners and components may change the graph or
 * destroy the object, so both are looked at again after calling them.
 */
#include "engine/animation/state_animator.h"

#include "engine/animation/layer_machine.h"
#include "engine/base/cache_lines.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

/// A damped float this near to its target has arrived.
constexpr float kArrived = 1e-4f;

// An info can outlive the graph it was taken from, or the graph can have changed since, so its
// indices are checked before use. The casts make a negative index huge: -1 fails the same
// comparison as one past the end.
const GraphLayer* LayerOf(const StateInfo& info) {
  if (!info.graph || static_cast<size_t>(info.layer) >= info.graph->Layers().size()) return nullptr;
  const GraphLayer& layer = info.graph->Layers()[info.layer];
  return static_cast<size_t>(info.state) < layer.states.size() ? &layer : nullptr;
}

}  // namespace

bool StateInfo::HasName(std::string_view name) const {
  const GraphLayer* found = LayerOf(*this);
  // LayerOf has ruled out a negative state, so the negative answer that FindState gives for an
  // unknown name cannot match.
  return found && found->FindState(name) == state;
}

std::string StateInfo::Name() const {
  const GraphLayer* found = LayerOf(*this);
  return found ? found->states[state].name : std::string();
}

StateAnimator::StateAnimator() = default;
StateAnimator::~StateAnimator() = default;

// Answers whether there is a graph to run. The comparison is with the base graph, so changing to
// another graph over the same base keeps the states and parameter values. A rebuild throws away
// both, and with them any pointer that FindValue or MachineAt gave out before.
bool StateAnimator::Prepare() {
  StateGraph* base = _graph ? _graph->BaseGraph() : nullptr;
  if (base == _running.Peek() && (!base || base->Version() == _runningVersion)) return base;
  _machines.clear();
  _values.clear();
  _running = base;
  if (!base) return false;
  _runningVersion = base->Version();
  for (const GraphParameter& parameter : base->Parameters()) _values.push_back({parameter.initial});
  for (size_t layer = 0; layer < base->Layers().size(); ++layer) _machines.emplace_back(*this, static_cast<int>(layer));
  return true;
}

void StateAnimator::WarnOnce(std::string_view kind, std::string_view name) {
  // Only names are compared, and each is noted before it is logged, so a missing parameter that is
  // asked for every frame fills neither the log nor the list.
  if (std::ranges::find(_warnedOf, name) != _warnedOf.end()) return;
  _warnedOf.emplace_back(name);
  Log::Warning("The animator of '{}' has no {} '{}'", Name(), kind, name);
}

std::span<const GraphParameter> StateAnimator::Parameters() {
  return Prepare() ? _running->Parameters() : std::span<const GraphParameter>();
}

bool StateAnimator::HasParameter(std::string_view name) { return Prepare() && _running->FindParameter(name) >= 0; }

// Null without a graph, silently, or with a warning when the graph lacks the name. The pointer
// goes into the list that Prepare refills, so use it at once and do not keep it.
StateAnimator::ParameterValue* StateAnimator::FindValue(std::string_view name) {
  if (!Prepare()) return nullptr;
  const int index = _running->FindParameter(name);
  if (index >= 0) return &_values[index];
  WarnOnce("parameter", name);
  return nullptr;
}

float StateAnimator::GetFloat(std::string_view name) {
  const ParameterValue* found = FindValue(name);
  return found ? static_cast<float>(found->value) : 0;
}

void StateAnimator::SetFloat(std::string_view name, float value) {
  // The whole record is replaced, which also drops the velocity that DampFloat built up. NaN and
  // infinities are ignored, and the old value stays.
  if (ParameterValue* found = FindValue(name); found && std::isfinite(value)) *found = {value};
}

// Meant to be called repeatedly with the time since the last call, as the velocity is kept beside
// the value in between. A damping time that is 0, negative or NaN sets the target at once; without
// elapsed time nothing changes.
void StateAnimator::DampFloat(std::string_view name, float target, float dampSeconds, float deltaTime) {
  ParameterValue* found = FindValue(name);
  if (!found || !std::isfinite(target)) return;
  if (!(dampSeconds > 0)) return SetFloat(name, target);
  if (!(deltaTime > 0)) return;
  const float next = SmoothDamp(static_cast<float>(found->value), target, found->velocity, dampSeconds, deltaTime);
  found->value = next;
  // The tolerance grows with targets beyond 1: it is 0.0001 for a target of 0.5 and 0.02 for one
  // of 200. Written as a negated comparison, it also holds when the result is NaN, which the
  // target then replaces.
  if (!(std::abs(next - target) > kArrived * std::max(std::abs(target), 1.0f))) *found = {target};
}

int StateAnimator::GetInt(std::string_view name) {
  const ParameterValue* found = FindValue(name);
  return found ? ToInt(found->value) : 0;
}

void StateAnimator::SetInt(std::string_view name, int value) {
  // Values are kept as doubles, which hold every 32-bit int exactly; a float would already turn
  // 16777217 into 16777216.
  if (ParameterValue* found = FindValue(name)) *found = {static_cast<double>(value)};
}

int StateAnimator::LayerCount() { return Prepare() ? static_cast<int>(_machines.size()) : 0; }

// Counting the layers prepares the graph, so after a call that gives a machine, `_machines` is up
// to date and can be indexed with the same layer.
LayerMachine* StateAnimator::MachineAt(int layer) {
  return layer >= 0 && layer < LayerCount() ? &_machines[layer] : nullptr;
}

std::string StateAnimator::LayerName(int layer) { return MachineAt(layer) ? _machines[layer].Layer().name : ""; }

int StateAnimator::FindLayer(std::string_view name) {
  for (int layer = 0, count = LayerCount(); layer < count; ++layer) {
    if (_machines[layer].Layer().name == name) return layer;
  }
  return -1;
}

float StateAnimator::LayerWeight(int layer) { return MachineAt(layer) ? _machines[layer].weight : 0; }

void StateAnimator::SetLayerWeight(int layer, float weight) {
  // Layer 0 keeps its weight whatever is asked. For the others, 1.5 becomes 1, while -0.2 and NaN
  // both fail the comparison and become 0.
  if (layer > 0 && MachineAt(layer)) _machines[layer].weight = weight > 0 ? std::min(weight, 1.0f) : 0;
}

// With kAnyLayer the lowest layer that has the state wins: a name found on layers 0 and 2 gives
// the machine of layer 0 only.
LayerMachine* StateAnimator::MachineWith(std::string_view state, int layer) {
  for (int i = 0, count = LayerCount(); i < count; ++i) {
    if ((layer == kAnyLayer || layer == i) && _machines[i].Layer().FindState(state) >= 0) return &_machines[i];
  }
  return nullptr;
}

bool StateAnimator::HasState(std::string_view state, int layer) { return MachineWith(state, layer); }

void StateAnimator::Play(std::string_view state, int layer, std::optional<float> start) {
  // A fade of no length, so looking up the state and warning of a missing one are the same for
  // both.
  CrossFade(state, 0, layer, start);
}

void StateAnimator::CrossFade(std::string_view state, float duration, int layer, std::optional<float> start) {
  if (LayerMachine* machine = MachineWith(state, layer)) {
    machine->Request(machine->Layer().FindState(state), duration, start);
  } else if (_running) {
    WarnOnce("state", state);
  }
}

bool StateAnimator::IsInTransition(int layer) { return MachineAt(layer) && _machines[layer].IsInTransition(); }
float StateAnimator::TransitionProgress(int layer) { return MachineAt(layer) ? _machines[layer].Progress() : 0; }
StateInfo StateAnimator::CurrentState(int layer) {
  return MachineAt(layer) ? _machines[layer].Info(false) : StateInfo();
}
StateInfo StateAnimator::NextState(int layer) { return MachineAt(layer) ? _machines[layer].Info(true) : StateInfo(); }

std::vector<WeightedClip> StateAnimator::CurrentClips(int layer) {
  return MachineAt(layer) ? _machines[layer].Clips(false) : std::vector<WeightedClip>();
}

std::vector<WeightedClip> StateAnimator::NextClips(int layer) {
  return MachineAt(layer) ? _machines[layer].Clips(true) : std::vector<WeightedClip>();
}

void StateAnimator::Rebind() {
  Poser::Rebind();
  // The masks of the layers refer to bones too, so they are bound again along with the clips.
  if (Prepare()) std::ranges::for_each(_machines, &LayerMachine::BindMask);
}

void StateAnimator::OnDisable() {
  Poser::OnDisable();
  // A graph whose version is not 0 no longer matches, so the next Prepare builds new machines and
  // gives the parameters their initial values.
  _runningVersion = 0;
}

void StateAnimator::FetchAhead() const {
  Poser::FetchAhead();
  // Either kind of graph keeps what a step reads first among its own members.
  if (const auto* graph = reinterpret_cast<const char*>(_graph.Peek())) {
    FetchLines(graph, sizeof(void*));
    // The members that a kind of graph adds lie behind its AnimatorGraph part, hence the offset.
    FetchLines(graph + sizeof(AnimatorGraph), AnimatorGraph::kStepBytes);
  }
  FetchLines(_values.data(), _values.size() * sizeof(ParameterValue));
  // What a layer at rest reads lies on a machine's first line; its mask and its states beyond the first are read only
  // while clips are mixed or fades overlap.
  for (const LayerMachine& machine : _machines) __builtin_prefetch(&machine);
}

void StateAnimator::Step(float seconds, bool pose) {
  if (!Prepare()) return;
  // The bones are set last, so their memory has the steps and the mixing to arrive in.
  if (pose) _rig.FetchBones();
  // A speed that is NaN or infinite counts as 0, so the machines still step but no time passes for
  // them.
  for (LayerMachine& machine : _machines) machine.Step(std::isfinite(speed) ? seconds * speed : 0);
  // Triggers are reset only once all machines have stepped, so a trigger spent by one layer can
  // still be seen by the layers after it.
  for (int trigger : _spentTriggers) _values[trigger] = {};
  _spentTriggers.clear();
  // Listeners are told even when the bones are not posed. The step ends here if they left no
  // object or no graph.
  if (!AnnounceEntries() || !pose) return;
  // The last layer goes first, since the rig gives each layer only what those before it left. If a
  // full upper layer has weight 0.25, a full base layer of weight 1 takes the remaining 0.75.
  std::for_each(_machines.rbegin(), _machines.rend(), std::mem_fn(&LayerMachine::Mix));
  _rig.Apply(Rig::Remainder::RestPose);
  // A component may advance this animator from within its OnAnimatorIK; the flag keeps that inner
  // step from starting the passes again.
  if (isHumanoid && !_isInIkPass) RunIkPasses();
}

bool StateAnimator::AnnounceEntries() {
  // Entries are gathered before anyone is told, because a listener may change the graph and so
  // clear the machines being walked. The copies stay valid through that, and the references keep
  // the listeners alive.
  std::vector<std::pair<Ref<StateListener>, StateInfo>> entries;
  for (LayerMachine& machine : _machines) {
    if (!machine.TakeEntry()) continue;
    // During a transition the state just entered is the one being faded to, not the current one.
    const StateInfo state = machine.Info(machine.IsInTransition());
    for (const auto& listener : machine.Layer().states[state.state].listeners) entries.emplace_back(listener, state);
  }
  for (const auto& entry : entries) {
    // Empty listener slots are skipped, and so are the remaining listeners once one of them has
    // destroyed the object.
    if (entry.first && GetSceneObject()) Guarded([&] { entry.first->OnEntered(*this, entry.second); });
  }
  // With no entries nobody was called, so there is nothing to check again. Otherwise Prepare also
  // rebuilds the machines if a listener changed the graph, and the mixing goes on with the new
  // ones.
  return entries.empty() || (GetSceneObject() && Prepare());
}

// The components that are told may change the graph or destroy the object, so nothing is held across the call.
void StateAnimator::RunIkPasses() {
  _isInIkPass = true;
  // Clears the flag however the function is left, even by an exception; otherwise no later step
  // would run the passes.
  const ScopeExit done([&] { _isInIkPass = false; });
  // The object and the layer are checked anew each turn, so a graph with fewer layers, set during
  // a pass, ends the loop early.
  for (int layer = 0; GetSceneObject() && MachineAt(layer); ++layer) {
    if (!_machines[layer].Layer().hasIkPass) continue;
    GetSceneObject()->Notify([layer](Component& component) { component.OnAnimatorIK(layer); });
    if (GetSceneObject()) _ik.Solve(*GetTransform(), humanoidBones, _rig);
  }
}

void DescribeStateRecords(reflect::Registry& types) {
  types.Struct<StateInfo>("StateInfo")
      .Field("normalizedTime", &StateInfo::normalizedTime)
      .Field("length", &StateInfo::length)
      .Field("speed", &StateInfo::speed)
      .Field("loops", &StateInfo::loops)
      .Property("Name", &StateInfo::Name)
      .Method("HasName", &StateInfo::HasName);
  types.Struct<WeightedClip>("WeightedClip").Field("clip", &WeightedClip::clip).Field("weight", &WeightedClip::weight);
}

// The defaults stand for the last parameters, so Play can be called with just a state, while
// CrossFade still needs its duration. Graph goes through its setter, unlike the plain fields.
void DescribeStateAnimator(reflect::Registry& types) {
  types.Class<StateAnimator, Poser>("StateAnimator")
      .Property("Graph", &StateAnimator::Graph, &StateAnimator::SetGraph, reflect::kStored)
      .Field("speed", &StateAnimator::speed)
      .Field("appliesRootMotion", &StateAnimator::appliesRootMotion)
      .Field("isHumanoid", &StateAnimator::isHumanoid)
      .Field("humanoidBones", &StateAnimator::humanoidBones)
      .Property("Parameters", &StateAnimator::Parameters)
      .Property("LayerCount", &StateAnimator::LayerCount)
      .Method("HasParameter", &StateAnimator::HasParameter)
      .Method("GetFloat", &StateAnimator::GetFloat)
      .Method("SetFloat", &StateAnimator::SetFloat)
      .Method("DampFloat", &StateAnimator::DampFloat)
      .Method("GetInt", &StateAnimator::GetInt)
      .Method("SetInt", &StateAnimator::SetInt)
      .Method("GetBool", &StateAnimator::GetBool)
      .Method("SetBool", &StateAnimator::SetBool)
      .Method("SetTrigger", &StateAnimator::SetTrigger)
      .Method("ClearTrigger", &StateAnimator::ClearTrigger)
      .Method("LayerName", &StateAnimator::LayerName)
      .Method("FindLayer", &StateAnimator::FindLayer)
      .Method("LayerWeight", &StateAnimator::LayerWeight)
      .Method("SetLayerWeight", &StateAnimator::SetLayerWeight)
      .Method("HasState", &StateAnimator::HasState, Defaults(StateAnimator::kAnyLayer))
      .Method("Play", &StateAnimator::Play, Defaults(StateAnimator::kAnyLayer, nullptr))
      .Method("CrossFade", &StateAnimator::CrossFade, Defaults(StateAnimator::kAnyLayer, nullptr))
      .Method("IsInTransition", &StateAnimator::IsInTransition)
      .Method("TransitionProgress", &StateAnimator::TransitionProgress)
      .Method("CurrentState", &StateAnimator::CurrentState)
      .Method("NextState", &StateAnimator::NextState)
      .Method("CurrentClips", &StateAnimator::CurrentClips)
      .Method("NextClips", &StateAnimator::NextClips);
}

}  // namespace quorvel
