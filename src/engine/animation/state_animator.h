#pragma once

#include "engine/animation/humanoid.h"
#include "engine/animation/poser.h"
#include "engine/animation/state_graph.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class LayerMachine;

/// A state as a layer is playing it. Empty when there is none.
struct StateInfo {
  /// Takes "state" or "layer.state".
  bool HasName(std::string_view name) const;
  std::string Name() const;

  /// Lengths played: 1 at the end of the first loop. It does not wrap.
  float normalizedTime = 0;
  /// In seconds, at speed 1; a state without a clip lasts 1.
  float length = 0;
  float speed = 0;
  bool loops = false;

  Weak<StateGraph> graph;
  int layer = -1;
  int state = -1;
};

struct WeightedClip {
  Ref<MotionClip> clip;
  float weight = 0;
};

/// Runs a graph of layered state machines on the bones below its object. Being disabled takes it back to the start.
/// An unknown parameter, state or layer changes nothing and reads as 0; each unknown name is warned of once.
class StateAnimator : public Poser {
 public:
  static constexpr int kAnyLayer = -1;

  StateAnimator();
  ~StateAnimator() override;

  const Ref<AnimatorGraph>& Graph() const { return _graph; }
  /// States and parameters stay when the base graph is the same.
  void SetGraph(Ref<AnimatorGraph> graph) { _graph = std::move(graph); }

  std::span<const GraphParameter> Parameters();
  bool HasParameter(std::string_view name);
  float GetFloat(std::string_view name);
  void SetFloat(std::string_view name, float value);
  /// One step towards `target`, which takes about `dampSeconds` to near and is then met exactly.
  void DampFloat(std::string_view name, float target, float dampSeconds, float deltaTime);
  int GetInt(std::string_view name);
  void SetInt(std::string_view name, int value);
  bool GetBool(std::string_view name) { return GetFloat(name) != 0; }
  void SetBool(std::string_view name, bool value) { SetInt(name, value); }
  void SetTrigger(std::string_view name) { SetInt(name, 1); }
  void ClearTrigger(std::string_view name) { SetInt(name, 0); }

  int LayerCount();
  std::string LayerName(int layer);
  /// -1 when there is none.
  int FindLayer(std::string_view name);
  float LayerWeight(int layer);
  void SetLayerWeight(int layer, float weight);

  bool HasState(std::string_view state, int layer = kAnyLayer);
  /// This and `CrossFade` take effect in the next advance. Without a start (in lengths of the state), a state that is
  /// already playing alone goes on as it was.
  void Play(std::string_view state, int layer = kAnyLayer, std::optional<float> start = {});
  /// `duration` is in lengths of the current state.
  void CrossFade(std::string_view state, float duration, int layer = kAnyLayer, std::optional<float> start = {});
  bool IsInTransition(int layer);
  /// How far the layer's transition has come, from 0 to 1; 0 when there is none.
  float TransitionProgress(int layer);
  /// During a transition, the state being left.
  StateInfo CurrentState(int layer);
  StateInfo NextState(int layer);
  std::vector<WeightedClip> CurrentClips(int layer);
  std::vector<WeightedClip> NextClips(int layer);

  /// Set goals from `OnAnimatorIK`; they hold for that pass. Only a humanoid has the pass.
  LimbGoal& Goal(Limb limb) { return At(_ik.limbs, static_cast<int>(limb)); }
  LookGoal& Look() { return _ik.look; }

  void Rebind() override;

  float speed = 1;
  /// Whether the first layer's tracks of the object itself move it on from where it is, in place of setting its pose.
  bool appliesRootMotion = false;
  bool isHumanoid = false;

 protected:
  void OnDisable() override;

 private:
  friend class LayerMachine;

  struct ParameterValue {
    /// Wide enough for any float and any int.
    double value = 0;
    float velocity = 0;
  };

  void Step(float seconds, bool pose) override;
  void FetchAhead() const override;
  /// Tells the listeners of the states that were entered; false when they left nothing to pose.
  bool AnnounceEntries();
  void RunIkPasses();
  /// Brings the machines up to date with the graph, and answers whether there is one.
  bool Prepare();
  ParameterValue* FindValue(std::string_view name);
  LayerMachine* MachineAt(int layer);
  LayerMachine* MachineWith(std::string_view state, int layer);
  void WarnOnce(std::string_view kind, std::string_view name);

  // What a step reads lies within the first `kStepBytes` of the player.
  Ref<AnimatorGraph> _graph;
  Ref<StateGraph> _running;
  uint32_t _runningVersion = 0;
  bool _isInIkPass = false;
  std::vector<ParameterValue> _values;
  /// Cleared once every layer has had its look at them.
  std::vector<int> _spentTriggers;
  std::vector<LayerMachine> _machines;

 public:
  HumanoidBones humanoidBones;

 private:
  std::vector<std::string> _warnedOf;
  HumanoidIk _ik;
};

void DescribeStateRecords(reflect::Registry& types);

void DescribeStateAnimator(reflect::Registry& types);

}  // namespace quorvel
