#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

/// What recorded animator commands are replayed on.
class IAnimatorController {
 public:
  virtual ~IAnimatorController() = default;

  virtual void SetLayerWeight(std::string_view layerName, float weight) = 0;
  virtual void CrossFade(std::string_view stateName, float transitionDuration, int layer) = 0;
  virtual void SetFloat(std::string_view name, float value) = 0;
  virtual void SetInteger(std::string_view name, int value) = 0;
  virtual void SetBool(std::string_view name, bool value) = 0;
  virtual void SetTrigger(std::string_view name) = 0;
};

/// Numbers for the kinds of command, with their stored spellings; none for a clip replacement. A description's kind
/// is its class, so nothing here reads them.
enum class ACCommandType {
  SetFloat = 0,
  SetInterger = 1,
  SetTriggr = 2,
  SetBool = 3,
  CrossFade = 4,
  SetLayerWeight = 5
};

/// One call that an animator controller has executed.
class ACCommand : public Object {
 public:
  /// The stored form of a command. Its class tells the kind.
  struct ACDesc : Object {
    int FrameCount = 0;
  };

  /// None for a description of no known kind.
  static Ref<ACCommand> Create(const ACDesc& desc);

  virtual void Execute(IAnimatorController& target) const = 0;
  virtual Ref<ACDesc> Record() const = 0;

  /// The engine's frame in which the call was made.
  int FrameCount;

 protected:
  explicit ACCommand(int frameCount) : FrameCount(frameCount) {}
};

/// The command, and the description, whose fields are those of `Call`.
template <class Call>
class ACCommandOf final : public ACCommand, public Call {
 public:
  struct Desc final : ACDesc, Call {};

  ACCommandOf(int frameCount, Call call) : ACCommand(frameCount), Call(std::move(call)) {}
  explicit ACCommandOf(const Desc& desc) : ACCommandOf(desc.FrameCount, desc) {}

  void Execute(IAnimatorController& target) const override { Call::ApplyTo(target); }

  Ref<ACDesc> Record() const override {
    const Ref<Desc> desc = MakeRef<Desc>();
    desc->FrameCount = FrameCount;
    static_cast<Call&>(*desc) = *this;
    return desc;
  }
};

namespace animator_calls {

template <class T, void (IAnimatorController::*kSet)(std::string_view, T)>
struct SetParameter {
  std::string Name;
  T Value{};

  void ApplyTo(IAnimatorController& target) const { (target.*kSet)(Name, Value); }
};

struct SetTrigger {
  std::string Name;

  void ApplyTo(IAnimatorController& target) const { target.SetTrigger(Name); }
};

struct CrossFade {
  std::string StateName;
  float TransitionDuration = 0;
  int Layer = 0;

  void ApplyTo(IAnimatorController& target) const { target.CrossFade(StateName, TransitionDuration, Layer); }
};

struct SetLayerWeight {
  std::string LayerName;
  float Weight = 0;

  void ApplyTo(IAnimatorController& target) const { target.SetLayerWeight(LayerName, Weight); }
};

struct SetAnimationClip {
  /// The placeholder or original clip.
  std::string KeyName;
  std::string ClipName;

  /// A recording holds only the clip's name, so a replacement is not replayed.
  void ApplyTo(IAnimatorController&) const {}
};

}  // namespace animator_calls

using ACSetFloat = ACCommandOf<animator_calls::SetParameter<float, &IAnimatorController::SetFloat>>;
using ACSetInteger = ACCommandOf<animator_calls::SetParameter<int, &IAnimatorController::SetInteger>>;
using ACSetBool = ACCommandOf<animator_calls::SetParameter<bool, &IAnimatorController::SetBool>>;
using ACSetTrigger = ACCommandOf<animator_calls::SetTrigger>;
using ACCrossFade = ACCommandOf<animator_calls::CrossFade>;
using ACSetLayerWeight = ACCommandOf<animator_calls::SetLayerWeight>;
using ACSetAnimationClip = ACCommandOf<animator_calls::SetAnimationClip>;

/// The commands of every controller that records, in the order of their calls.
class ACRecorder : public Singleton<ACRecorder> {
 public:
  /// Records the command, to be replayed by `GetCommands` or saved.
  void AddCommand(const ACCommand& command) { _commands.push_back(command.Record()); }
  void ClearCommands() { _commands.clear(); }
  /// The recorded commands made afresh, in order, skipping any that cannot be.
  std::vector<Ref<ACCommand>> GetCommands() const;

  /// A failure reaches the caller; after a failed load the list is empty.
  void Save(std::string_view path) const;
  void Load(std::string_view path);

 private:
  using Commands = std::vector<Ref<ACCommand::ACDesc>>;

  Commands _commands;
};

void DescribeAnimatorCommands(reflect::Registry& types);

}  // namespace quorvel
