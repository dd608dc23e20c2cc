#pragma once

#include "cutscene/plugins/actors/placement/client_target.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

/// A material effect to start on a target, or to stop.
struct ClientMaterialEffector {
  void OnRead(ByteReader& reader, const CanSaveTest& canSave);
  void OnWrite(ByteWriter& writer) const;
  bool operator==(const ClientMaterialEffector&) const = default;
  int32_t GetHashCode() const;

  /// A key of the effect templates.
  std::string name;
  /// A key of the priority table.
  std::string priority;
  bool stop = false;
};

/// Announces its target and its effect whenever a key changes one of them; the game's scripts apply the effects.
class MaterialEffectorController : public MBCinemaBehaviour {
 public:
  const ClientTargetInfo& Target() const { return _target; }
  void SetTarget(const ClientTargetInfo& target);
  const ClientMaterialEffector& ClientEffector() const { return _clientEffector; }
  void SetClientEffector(const ClientMaterialEffector& effector);

  /// The type and text of the new target.
  quorvel::Event<ClientTargetType, const std::string&> onTargetChange;
  /// Name, priority and whether it stops.
  quorvel::Event<const std::string&, const std::string&, bool> onEffectorChange;

 private:
  ClientTargetInfo _target;
  ClientMaterialEffector _clientEffector;
};

void ListMaterialEffectorPlugins();

void DescribeMaterialEffector(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
