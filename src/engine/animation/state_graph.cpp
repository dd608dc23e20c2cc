/*
 * Keeps the names in a layered state graph resolved to indices, and finds which clip plays for a
 * motion when some clips are replaced. `StateGraph` changes its data only through setters and
 * adders that end in `Link`, which raises the version and looks the names up again.
 * `OverrideGraph` lists the clips of its base in `SetBase` and later fills in replacements, by
 * clip or by name. While a graph plays, `ClipFor` tries the motion's index first, and falls back
 * on the map from clip to list place.
 */
#include "engine/animation/state_graph.h"

#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

// A linear search in which the first of several equal names wins, so a later duplicate can't be
// reached by name.
template <class Item>
int IndexOfName(const std::vector<Item>& items, std::string_view name) {
  const auto found = std::ranges::find(items, name, &Item::name);
  return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

// The returned test keeps the view and not a copy of the text, so it must not outlive `name`. An
// entry without an original matches no name, not even an empty one.
auto OriginalNamed(std::string_view name) {
  return [name](const ClipOverride& entry) { return entry.original && entry.original->Name() == name; };
}

}  // namespace

int GraphLayer::FindState(std::string_view state) const {
  // The whole text is tried as a state's name first, so a state that is itself called "base.stand"
  // wins over "stand" in the layer "base".
  const int index = IndexOfName(states, state);
  // With the layer "base", "base.stand" passes both tests and leaves "stand" to look up, while
  // "baseline" fails at the dot and returns the -1 from above.
  if (index >= 0 || !state.starts_with(name) || !state.substr(name.size()).starts_with('.')) return index;
  return IndexOfName(states, state.substr(name.size() + 1));
}

void StateGraph::SetParameters(std::vector<GraphParameter> parameters) {
  _parameters = std::move(parameters);
  // Layers that were set earlier may name parameters that exist only now. Linking everything again
  // makes the order of the two setters irrelevant.
  Link();
}

StateGraph& StateGraph::AddParameter(GraphParameter parameter) {
  _parameters.push_back(std::move(parameter));
  Link();
  return *this;
}

int StateGraph::FindParameter(std::string_view name) const { return IndexOfName(_parameters, name); }

void StateGraph::SetLayers(std::vector<GraphLayer> layers) {
  _layers = std::move(layers);
  Link();
}

StateGraph& StateGraph::AddLayer(GraphLayer layer) {
  _layers.push_back(std::move(layer));
  Link();
  return *this;
}

// Walks layers, states and motions in their stored order and keeps a clip where it is first met:
// motions with A, B, A, C give A, B, C. Motions without a clip are passed over.
std::vector<Ref<MotionClip>> StateGraph::Clips() const {
  std::vector<Ref<MotionClip>> clips;
  for (const GraphLayer& layer : _layers) {
    for (const GraphState& state : layer.states) {
      for (const GraphMotion& motion : state.motions) {
        if (motion.clip && std::find(clips.begin(), clips.end(), motion.clip) == clips.end())
          clips.push_back(motion.clip);
      }
    }
  }
  return clips;
}

void StateGraph::Link() {
  // Goes up on each call, even if the new data equals the old, so a reader that remembers the
  // number can tell that its indices may be stale.
  ++_version;
  // In the order of `Clips`, which an override graph's list follows.
  std::vector<const MotionClip*> clips;
  // Numbers clips as they are first met, so motions with A, B, A get 0, 1, 0. A motion without a
  // clip gets -1 and takes up no number.
  const auto placeOf = [&](const Ref<MotionClip>& clip) {
    if (!clip) return -1;
    const auto found = std::ranges::find(clips, clip.Peek());
    if (found != clips.end()) return static_cast<int>(found - clips.begin());
    clips.push_back(clip.Peek());
    return static_cast<int>(clips.size()) - 1;
  };
  for (GraphLayer& layer : _layers) {
    for (GraphState& state : layer.states) {
      for (GraphMotion& motion : state.motions) motion.clipIndex = placeOf(motion.clip);
    }
  }
  for (GraphLayer& layer : _layers) {
    const auto link = [&](GraphTransition& transition) {
      // The target is sought in the transition's own layer alone, so a transition can't lead into
      // another layer. A name that isn't found leaves -1 and does not stop the linking.
      transition.targetIndex = layer.FindState(transition.target);
      for (GraphCondition& condition : transition.conditions) {
        condition.parameterIndex = FindParameter(condition.parameter);
      }
    };
    std::ranges::for_each(layer.fromAnyState, link);
    for (GraphState& state : layer.states) {
      std::ranges::for_each(state.transitions, link);
      // Puts neighbours in the blend next to each other: thresholds 1, 0, 0.5 become 0, 0.5, 1.
      // Being stable, it leaves motions with equal thresholds in the order they were given.
      std::ranges::stable_sort(state.motions, {}, &GraphMotion::threshold);
      state.blendIndex = FindParameter(state.blendParameter);
      state.speedIndex = FindParameter(state.speedParameter);
    }
  }
}

OverrideGraph::OverrideGraph(const Ref<AnimatorGraph>& base) {
  // The base comes first because `SetBase` empties the list that `ApplyOverrides` then fills. An
  // override graph answers `BaseGraph` with its own base, so override graphs are not stacked on
  // each other.
  SetBase(base ? base->BaseGraph() : nullptr);
  if (const Ref<OverrideGraph> other = base.As<OverrideGraph>()) ApplyOverrides(other->_overrides);
}

void OverrideGraph::SetBase(Ref<StateGraph> base) {
  _base = std::move(base);
  _overrides.clear();
  _places.clear();
  _replaced = 0;
  if (!_base) return;
  for (const Ref<MotionClip>& clip : _base->Clips()) {
    // The size before the push is the index that the new entry is about to get. `Clips` has no
    // duplicates, so no place is overwritten.
    _places[clip.Get()] = _overrides.size();
    _overrides.push_back({clip});
  }
}

Ref<MotionClip> OverrideGraph::Shown(std::string_view originalName) const {
  const auto found = std::ranges::find_if(_overrides, OriginalNamed(originalName));
  if (found == _overrides.end()) return nullptr;
  return found->replacement ? found->replacement : found->original;
}

void OverrideGraph::Replace(std::string_view originalName, Ref<MotionClip> replacement) {
  const auto found = std::ranges::find_if(_overrides, OriginalNamed(originalName));
  if (found == _overrides.end()) return;
  // An empty replacement brings the original back. If two originals share a name, only the first
  // is changed.
  found->replacement = std::move(replacement);
  CountReplaced();
}

void OverrideGraph::ApplyOverrides(const std::vector<ClipOverride>& overrides) {
  for (const ClipOverride& entry : overrides) {
    // Matching by the clip itself comes first, since it is exact even where names repeat. The name
    // serves for lists made over another base; entries that match neither way are dropped.
    if (const auto place = _places.find(entry.original.Peek()); place != _places.end()) {
      _overrides[place->second].replacement = entry.replacement;
    } else if (entry.original) {
      Replace(entry.original->Name(), entry.replacement);
    }
  }
  CountReplaced();
}

// Must run after any change to a replacement: with a count left at 0, `ClipFor` would go on
// returning originals.
void OverrideGraph::CountReplaced() {
  _replaced = static_cast<size_t>(std::ranges::count_if(
      _overrides, [](const ClipOverride& entry) { return static_cast<bool>(entry.replacement); }));
}

MotionClip* OverrideGraph::ClipFor(const GraphMotion& motion) const {
  MotionClip* original = motion.clip.Get();
  if (_replaced == 0) return original;
  // The motion knows its place, unless the base has changed since this list was made.
  if (motion.clipIndex >= 0 && static_cast<size_t>(motion.clipIndex) < _overrides.size()) {
    const ClipOverride& entry = _overrides[static_cast<size_t>(motion.clipIndex)];
    // The index is only trusted if the entry there holds the very same clip. After an edit of the
    // base it may point at another entry, and the map below then decides.
    if (entry.original.Peek() == original) {
      MotionClip* replacement = entry.replacement.Get();
      return replacement ? replacement : original;
    }
  }
  // A clip that joined the base after the list was made is in neither place, and plays as it is.
  const auto place = _places.find(original);
  MotionClip* replacement = place == _places.end() ? nullptr : _overrides[place->second].replacement.Get();
  return replacement ? replacement : original;
}

void DescribeStateGraphs(reflect::Registry& types) {
  types.Enum<ParameterKind::Float, ParameterKind::Int, ParameterKind::Bool, ParameterKind::Trigger>("ParameterKind");
  types.Enum<ConditionTest::IsSet, ConditionTest::IsClear, ConditionTest::Greater, ConditionTest::Less,
             ConditionTest::Equal, ConditionTest::NotEqual>("ConditionTest");
  types.Struct<GraphParameter>("GraphParameter")
      .Field("name", &GraphParameter::name)
      .Field("kind", &GraphParameter::kind)
      .Field("initial", &GraphParameter::initial);
  types.Struct<GraphCondition>("GraphCondition")
      .Field("parameter", &GraphCondition::parameter)
      .Field("test", &GraphCondition::test)
      .Field("value", &GraphCondition::value);
  types.Struct<GraphTransition>("GraphTransition")
      .Field("target", &GraphTransition::target)
      .Field("conditions", &GraphTransition::conditions)
      .Field("seconds", &GraphTransition::seconds)
      .Field("exitTime", &GraphTransition::exitTime);
  types.Struct<GraphMotion>("GraphMotion")
      .Field("clip", &GraphMotion::clip)
      .Field("threshold", &GraphMotion::threshold);
  types.Class<StateListener>("StateListener");
  types.Struct<GraphState>("GraphState")
      .Field("name", &GraphState::name)
      .Field("motions", &GraphState::motions)
      .Field("transitions", &GraphState::transitions)
      .Field("blendParameter", &GraphState::blendParameter)
      .Field("speed", &GraphState::speed)
      .Field("speedParameter", &GraphState::speedParameter)
      .Field("listeners", &GraphState::listeners);
  types.Struct<GraphLayer>("GraphLayer")
      .Field("name", &GraphLayer::name)
      .Field("states", &GraphLayer::states)
      .Field("fromAnyState", &GraphLayer::fromAnyState)
      .Field("weight", &GraphLayer::weight)
      .Field("includedBones", &GraphLayer::includedBones)
      .Field("excludedBones", &GraphLayer::excludedBones)
      .Field("hasIkPass", &GraphLayer::hasIkPass);
  types.Struct<ClipOverride>("ClipOverride")
      .Field("original", &ClipOverride::original)
      .Field("replacement", &ClipOverride::replacement);

  types.Class<AnimatorGraph, Asset>("AnimatorGraph");
  // The linked indices are not described as fields. Writing goes through the setters, which work
  // them out again.
  types.Class<StateGraph, AnimatorGraph>("StateGraph")
      .Property("Parameters", &StateGraph::Parameters, &StateGraph::SetParameters, reflect::kStored | reflect::kHidden)
      .Property("Layers", &StateGraph::Layers, &StateGraph::SetLayers, reflect::kStored | reflect::kHidden)
      .Property("Clips", &StateGraph::Clips);
  // Setting `Base` clears the overrides, so `Overrides` has to be set after it to last.
  types.Class<OverrideGraph, AnimatorGraph>("OverrideGraph")
      .Constructor<const Ref<AnimatorGraph>&>()
      .Property("Base", &OverrideGraph::Base, &OverrideGraph::SetBase, reflect::kStored)
      .Property("Overrides", &OverrideGraph::Overrides, &OverrideGraph::ApplyOverrides, reflect::kStored)
      .Method("Shown", &OverrideGraph::Shown)
      .Method("Replace", &OverrideGraph::Replace);
}

}  // namespace quorvel
