#include "world/models/att_on_cast_info.h"

#include "engine/reflect/registry.h"
#include "world/actors/actor_interface.h"
#include "world/entities/entity.h"
#include "world/models/model.h"
#include "world/nodes/movable_object.h"

namespace quorvel {

void AttOnCastInfo::AddActor(const IActor& actor) {
  const Ref<Model> model = actor.GetMainModel();
  if (!_receivers) _receivers.emplace();
  _receivers->emplace_back(model ? model->GetNode() : Ref<Node>(actor.GetMovableObject()));
}

void AttOnCastInfo::CopyFrom(const AttOnCastInfo& other) {
  *this = other;
  if (!_receivers) _receivers.emplace();
}

std::vector<Ref<Entity>> AttOnCastInfo::ReportHit(const Ref<Node>& target) const {
  if (!OnHitDelegate) return {};
  // Copies, as the script may clear this info.
  const ScriptFunction report = OnHitDelegate;
  const int64_t skill = SkillGuid;
  using Entities = std::vector<Ref<Entity>>;
  return GuardedOr({}, [&] {
    try {
      return report.Call<std::optional<Entities>>(target, skill).value_or(Entities());
    } catch (const CastFailure&) {
      // An answer that is no list of entities hits nothing; only an error in the script is logged.
      return Entities();
    }
  });
}

void DescribeAttOnCastInfo(reflect::Registry& types) {
  types.Class<AttOnCastInfo>("AttOnCastInfo")
      .Constructor<>()
      .Field("FlyGfxPath", &AttOnCastInfo::FlyGfxPath)
      .Property(
          "OnHitDelegate", [](AttOnCastInfo& self) { return self.OnHitDelegate; },
          [](AttOnCastInfo& self, const ScriptFunction& report) { self.OnHitDelegate = report; }, reflect::kUnstored)
      .Field("SfxSwitchesKey", &AttOnCastInfo::SfxSwitchesKey)
      .Field("SkillGuid", &AttOnCastInfo::SkillGuid)
      // Lists reach scripts by value, so each read is a new table with the same nodes.
      .Property("Receivers", [](AttOnCastInfo& self) { return self.Receivers(); })
      .Method("AddActor", &AttOnCastInfo::AddActor)
      .Method("ClearNodeList", &AttOnCastInfo::ClearNodeList)
      .Method("Clear", &AttOnCastInfo::Clear)
      .Method("CopyFrom", &AttOnCastInfo::CopyFrom);
}

}  // namespace quorvel
