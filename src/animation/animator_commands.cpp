/*
 * Converts between animator commands and the descriptions stored for them, and writes the recorded
 * list to a path or reads it back. The recorder holds only descriptions; `GetCommands` builds new
 * commands from them through `ACCommand::Create`, which picks the command type by the
 * description's class. `DescribeAnimatorCommands` gives the registry a name and the fields for
 * each description class.
 */
#include "animation/animator_commands.h"

#include "engine/reflect/registry.h"
#include "foundation/console.h"
#include "foundation/persistence/binary_serializer.h"

namespace quorvel {
namespace {

// Tries the command types in turn until a cast to one's `Desc` succeeds, and answers null when the
// list runs out. The `Desc` classes are final and distinct, so at most one matches and the order
// of the list does not matter.
template <class Command, class... Others>
Ref<ACCommand> CreateAmong(const ACCommand::ACDesc& desc) {
  if (const auto* own = dynamic_cast<const typename Command::Desc*>(&desc)) return MakeRef<Command>(*own);
  if constexpr (sizeof...(Others) > 0) return CreateAmong<Others...>(desc);
  return nullptr;
}

/// Describes the stored form of one kind of command.
template <class Command>
class DescBuilder {
 public:
  using Desc = typename Command::Desc;

  DescBuilder(reflect::Registry& types, std::string_view name) : _class(types.Class<Desc, ACCommand::ACDesc>(name)) {}

  // `&ACSetFloat::Name` is really a pointer to a member of the `Call` base. The command and its
  // `Desc` both derive from that base, so the pointer converts to a member pointer of `Desc`.
  template <class T, class Call>
  DescBuilder& Field(const char* name, T Call::*field) {
    _class.Field(name, static_cast<T Desc::*>(field));
    return *this;
  }

 private:
  reflect::ClassBuilder<Desc> _class;
};

template <class Command>
void DescribeParameterCommand(reflect::Registry& types, std::string_view name) {
  DescBuilder<Command>(types, name).Field("Name", &Command::Name).Field("Value", &Command::Value);
}

}  // namespace

Ref<ACCommand> ACCommand::Create(const ACDesc& desc) {
  return CreateAmong<ACSetFloat, ACSetInteger, ACSetBool, ACSetTrigger, ACCrossFade, ACSetLayerWeight,
                     ACSetAnimationClip>(desc);
}

std::vector<Ref<ACCommand>> ACRecorder::GetCommands() const {
  std::vector<Ref<ACCommand>> commands;
  for (const Ref<ACCommand::ACDesc>& desc : _commands) {
    if (Ref<ACCommand> command = desc ? ACCommand::Create(*desc) : nullptr) commands.push_back(std::move(command));
  }
  return commands;
}

void ACRecorder::Save(std::string_view path) const {
  try {
    BinarySerializer::Serialize(path, _commands);
  } catch (const IoFailure& failure) {
    // Only I/O failures are logged here; other exceptions pass straight to the caller.
    Console::Error::WriteLine(failure.what());
    throw;
  }
}

void ACRecorder::Load(std::string_view path) {
  // Cleared before reading, so that an exception from the next two steps leaves no earlier
  // commands behind.
  _commands.clear();
  std::optional<Commands> loaded = BinarySerializer::Deserialize<Commands>(path);
  if (!loaded) Fail<FormatFailure>("{} holds no list of animator commands", path);
  _commands = std::move(*loaded);
}

void DescribeAnimatorCommands(reflect::Registry& types) {
  types.Class<ACCommand::ACDesc>("ACCommand.ACDesc").Field("FrameCount", &ACCommand::ACDesc::FrameCount);
  DescribeParameterCommand<ACSetFloat>(types, "ACSetFloat.Desc");
  DescribeParameterCommand<ACSetInteger>(types, "ACSetInteger.Desc");
  DescribeParameterCommand<ACSetBool>(types, "ACSetBool.Desc");
  DescBuilder<ACSetTrigger>(types, "ACSetTrigger.Desc").Field("Name", &ACSetTrigger::Name);
  DescBuilder<ACCrossFade>(types, "ACCrossFade.Desc")
      .Field("StateName", &ACCrossFade::StateName)
      .Field("TransitionDuration", &ACCrossFade::TransitionDuration)
      .Field("Layer", &ACCrossFade::Layer);
  DescBuilder<ACSetLayerWeight>(types, "ACSetLayerWeight.Desc")
      .Field("LayerName", &ACSetLayerWeight::LayerName)
      .Field("Weight", &ACSetLayerWeight::Weight);
  DescBuilder<ACSetAnimationClip>(types, "ACSetAnimationClip.Desc")
      .Field("KeyName", &ACSetAnimationClip::KeyName)
      .Field("ClipName", &ACSetAnimationClip::ClipName);
}

}  // namespace quorvel
