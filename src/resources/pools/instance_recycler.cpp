#include "resources/pools/instance_recycler.h"

#include "core/application.h"
#include "core/instance_creator.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"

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
