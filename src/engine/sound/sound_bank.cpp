/*
 * Turns the JSON text of a sound bank into a SoundBank, without opening any sound file. Parse
 * reads the root's four sections, of which events and triggers share one shape, a map from name to
 * a list of actions. Absent sections leave empty maps, and absent action settings get defaults.
 */
#include "engine/sound/sound_bank.h"

#include "engine/base/text/json.h"

namespace quorvel {
namespace {

/// One text stands for a list of one.
std::vector<std::string> ReadNames(const Json& json) {
  if (json.IsText()) return {json.AsText()};
  std::vector<std::string> names;
  for (const Json& name : json.ItemsOrNone()) names.push_back(name.AsText());
  return names;
}

StringMap<std::string> ReadSettings(const Json& json) {
  StringMap<std::string> settings;
  for (const auto& [group, value] : json.MembersOrNone()) settings.Set(group, value.AsText());
  return settings;
}

// The defaults repeat those of SoundAction, since each of these fields is set here whatever the
// JSON holds; change both together.
SoundAction ReadAction(const Json& json) {
  return {.when = ReadSettings(json["when"]),
          .play = ReadNames(json["play"]),
          .volume = json["volume"].FloatOr(1),
          .loops = json["loops"].BoolOr(false),
          .range = json["range"].FloatOr(0),
          .volumeBy = ReadNames(json["volumeBy"]),
          .pitchBy = ReadNames(json["pitchBy"]),
          .stop = json["stop"].TextOr(""),
          .setStates = ReadSettings(json["setStates"])};
}

StringMap<std::vector<SoundAction>> ReadActionLists(const Json& json) {
  StringMap<std::vector<SoundAction>> lists;
  for (const auto& [name, actions] : json.MembersOrNone()) {
    // Indexing makes the entry even for an empty action list, so such a name counts as known and
    // posting it gives no warning.
    std::vector<SoundAction>& list = lists[name];
    for (const Json& action : actions.AsItems()) list.push_back(ReadAction(action));
  }
  return lists;
}

}  // namespace

SoundBank SoundBank::Parse(std::string_view json) {
  const Json root = Json::Parse(json);
  if (!root.IsObject()) Fail<FormatFailure>("a sound bank is a JSON object");
  SoundBank bank{.events = ReadActionLists(root["events"]),
                 .triggers = ReadActionLists(root["triggers"]),
                 .switches = ReadSettings(root["switches"])};
  for (const auto& [name, value] : root["parameters"].MembersOrNone()) bank.parameters.Set(name, value.AsFloat());
  return bank;
}

}  // namespace quorvel
