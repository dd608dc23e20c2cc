#include "resources/pools/instance_recycler.h"

#include "core/application.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "foundation/instance_creator.h"

namespace quorvel {

Handle<Transform> InstanceRecycler::RecycleRoot() {
  static Handle<Transform> recycleRoot;
  if (!recycleRoot && !MainState::IsQuiting() && !Engine::IsQuitting()) {
    const Handle<SceneObject> root = InstanceCreator::New(RECYCLE_ROOT);
    recycleRoot = root->GetTransform();
    root->SetActive(false);
  }
  return recycleRoot;
}

}  // namespace quorvel
