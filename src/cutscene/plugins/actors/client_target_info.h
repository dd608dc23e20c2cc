#pragma once

#include <cstdint>
#include <string>

#include "cutscene/plugins/params.h"

namespace quorvel::cinema::plugins {

/// Kinds of game objects that a cutscene acts on without owning them.
enum class ClientTargetType : int32_t {
  Nothing = 0,
  Camera = 1,
  HostPlayer = 2,
  HostRider = 3,
  CinemaActor = 4,
  NpcTemplate = 5,
  SelectTarget = 6,
};

/// Names a game object for the game to resolve: its kind, a text and a number whose meaning the kind gives (for
/// `NpcTemplate` the template id).
struct ClientTargetInfo {
  void OnRead(ByteReader& reader, const CanSaveTest& /*canSave*/) {
    ReadValue(reader, type);
    ReadValue(reader, param);
    ReadValue(reader, numberParam);
  }
  void OnWrite(ByteWriter& writer) const {
    WriteValue(writer, type);
    WriteValue(writer, param);
    WriteValue(writer, numberParam);
  }
  bool operator==(const ClientTargetInfo&) const = default;

  ClientTargetType type = ClientTargetType::Nothing;
  std::string param;
  int64_t numberParam = 0;
};

}  // namespace quorvel::cinema::plugins
