/*
 * Keeps a list of receiver nodes, made on first need, and registers the type for reflection.
 */
#include "actions/att_on_cast_info.h"

#include "engine/reflect/registry.h"
#include "world/actors/actor_interface.h"
#include "world/models/model.h"
#include "world/nodes/movable_object.h"

namespace quorvel {

// Takes the node of the actor's main model, or the actor's movable object when it has no model. An
// actor added twice is listed twice.
void AttOnCastInfo::AddActor(const IActor& actor) {
  const Ref<Model> model = actor.GetMainModel();
  if (!_receivers) _receivers.emplace();
  _receivers->emplace_back(model ? model->GetNode() : Ref<Node>(actor.GetMovableObject()));
}

void AttOnCastInfo::CopyFrom(const AttOnCastInfo& other) {
  *this = other;
  // The assignment also copies the absence of a list; this makes an empty one, so a copy has a
  // list in either case.
  if (!_receivers) _receivers.emplace();
}

void DescribeAttOnCastInfo(reflect::Registry& types) {
  types.Class<AttOnCastInfo>("AttOnCastInfo")
      .Constructor<>()
      .Field("FlyGfxPath", &AttOnCastInfo::FlyGfxPath)
      .Field("OnHitDelegate", &AttOnCastInfo::OnHitDelegate, reflect::kUnstored)
      .Field("SfxSwitchesKey", &AttOnCastInfo::SfxSwitchesKey)
      .Field("SkillGuid", &AttOnCastInfo::SkillGuid)
      .Property("Receivers", [](AttOnCastInfo& self) { return self.Receivers(); })
      .Method("AddActor", &AttOnCastInfo::AddActor)
      .Method("ClearNodeList", &AttOnCastInfo::ClearNodeList)
      .Method("Clear", &AttOnCastInfo::Clear)
      .Method("CopyFrom", &AttOnCastInfo::CopyFrom);
}

}  // namespace quorvel
