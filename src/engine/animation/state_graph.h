#pragma once

#include <unordered_map>

#include "engine/animation/motion_clip.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class StateAnimator;
class StateGraph;
struct StateInfo;

enum class ParameterKind { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct GraphParameter {
  std::string name;
  ParameterKind kind = ParameterKind::Float;
  float initial = 0;
};

/// `IsSet` and `IsClear` are for bools and triggers; a transition that is taken clears the triggers it tested.
enum class ConditionTest { IsSet, IsClear, Greater, Less, Equal, NotEqual };

struct GraphCondition {
  std::string parameter;
  ConditionTest test = ConditionTest::IsSet;
  float value = 0;

  /// Filled in by the graph, as are the other indices below; -1 for a name that it lacks.
  int parameterIndex = -1;
};

/// Taken when all its conditions hold and its exit time has come. One with neither is never taken.
struct GraphTransition {
  std::string target;
  std::vector<GraphCondition> conditions;
  float seconds = 0.2f;
  /// In lengths of the state being left; below 1 it comes round in every loop.
  std::optional<float> exitTime;

  int targetIndex = -1;
};

struct GraphMotion {
  Ref<MotionClip> clip;
  /// The value of the state's blend parameter at which this clip plays alone.
  float threshold = 0;

  /// Filled in by the graph: the clip's place in `StateGraph::Clips`.
  int clipIndex = -1;
};

/// Hears that a state is entered. Every animator that plays the graph shares it.
class StateListener : public Object {
 public:
  virtual void OnEntered(StateAnimator& animator, const StateInfo& state) = 0;
};

struct GraphState {
  std::string name;
  /// None lets the layers below show. Several are blended by `blendParameter`, keeping in step.
  std::vector<GraphMotion> motions;
  /// The first that can be taken is.
  std::vector<GraphTransition> transitions;
  std::string blendParameter;
  float speed = 1;
  /// A float that multiplies `speed`, or empty.
  std::string speedParameter;

  int blendIndex = -1;
  int speedIndex = -1;

  std::vector<Ref<StateListener>> listeners;
};

/// A state machine. A later layer covers the earlier ones as far as its weight and its mask go.
struct GraphLayer {
  std::string name;
  /// It starts in the first.
  std::vector<GraphState> states;
  /// Tried before a state's own, from any state but their target, and even during a transition.
  std::vector<GraphTransition> fromAnyState;
  /// The first layer always has weight 1.
  float weight = 1;
  /// Paths of bones, each with all that is below it. With none included, every bone is.
  std::vector<std::string> includedBones;
  std::vector<std::string> excludedBones;
  /// Whether components get `OnAnimatorIK` for this layer.
  bool hasIkPass = false;

  /// Takes "state" or "layer.state"; -1 when there is none.
  int FindState(std::string_view state) const;
};

/// What a `StateAnimator` runs: a state graph, as it is or with some clips replaced.
class AnimatorGraph : public Asset {
 public:
  /// What a frame of an animator reads of either kind of graph, apart from its type, lies within this many bytes
  /// after the members of this class.
  static constexpr size_t kStepBytes = 56;

  /// Null when there is none.
  virtual StateGraph* BaseGraph() = 0;
  /// The clip that plays where the base graph has that motion.
  virtual MotionClip* ClipFor(const GraphMotion& motion) const { return motion.clip.Get(); }
};

/// Layers of states and the parameters that steer them; stored as ".controller". Editing it restarts its animators.
///
///     graph->AddParameter({"speed"}).AddLayer({"base", {
///         {"stand", {{stand}}, {{"move", {{"speed", ConditionTest::Greater, 0.1f}}}}},
///         {.name = "move", .motions = {{walk, 0.5f}, {run, 1}}, .blendParameter = "speed"}}});
class StateGraph : public AnimatorGraph {
 public:
  const std::vector<GraphParameter>& Parameters() const { return _parameters; }
  void SetParameters(std::vector<GraphParameter> parameters);
  StateGraph& AddParameter(GraphParameter parameter);
  /// -1 when there is none.
  int FindParameter(std::string_view name) const;

  const std::vector<GraphLayer>& Layers() const { return _layers; }
  void SetLayers(std::vector<GraphLayer> layers);
  StateGraph& AddLayer(GraphLayer layer);

  /// Every clip of every state, each once.
  std::vector<Ref<MotionClip>> Clips() const;
  uint32_t Version() const { return _version; }

  StateGraph* BaseGraph() override { return this; }

 private:
  void Link();

  // What a frame reads comes first, within `kStepBytes`.
  std::vector<GraphParameter> _parameters;
  std::vector<GraphLayer> _layers;
  uint32_t _version = 1;
};

struct ClipOverride {
  Ref<MotionClip> original;
  /// None shows the original.
  Ref<MotionClip> replacement;
};

/// A state graph with some of its clips replaced; stored as ".overrides". Replacing a clip disturbs no state.
class OverrideGraph : public AnimatorGraph {
 public:
  OverrideGraph() = default;
  /// Over another override graph, it starts with that one's base and replacements.
  explicit OverrideGraph(const Ref<AnimatorGraph>& base);

  const Ref<StateGraph>& Base() const { return _base; }
  /// Drops every replacement.
  void SetBase(Ref<StateGraph> base);

  /// What plays for the original clip of that name: its replacement or itself. None when there is no such original.
  Ref<MotionClip> Shown(std::string_view originalName) const;
  /// Does nothing when there is no such original.
  void Replace(std::string_view originalName, Ref<MotionClip> replacement);
  /// One for each clip of the base graph.
  const std::vector<ClipOverride>& Overrides() const { return _overrides; }
  /// Sets those that are listed and leaves the rest. An original that is not the base's own is matched by name.
  void ApplyOverrides(const std::vector<ClipOverride>& overrides);

  StateGraph* BaseGraph() override { return _base.Get(); }
  MotionClip* ClipFor(const GraphMotion& motion) const override;

 private:
  void CountReplaced();

  // What a frame reads comes first, within `kStepBytes`.
  Ref<StateGraph> _base;
  /// How many of the overrides have a replacement; mostly none, and then the list is not read.
  size_t _replaced = 0;
  std::vector<ClipOverride> _overrides;
  std::unordered_map<const MotionClip*, size_t> _places;
};

void DescribeStateGraphs(reflect::Registry& types);

}  // namespace quorvel
