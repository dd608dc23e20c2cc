#include "foundation/singleton_component.h"

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "foundation/instance_creator.h"

namespace quorvel {
namespace {

std::string ShortName(const std::type_info& type) {
  const std::string name = DemangledName(type);
  return name.substr(name.rfind(':') + 1);
}

}  // namespace

std::string SingletonComponentBase::InstanceNameOf(const std::type_info& type) { return "!_" + ShortName(type); }

// Made also while the application quits: `Instance` answers a reference, which its callers never test for none.
Handle<SceneObject> SingletonComponentBase::MakeHost(const std::type_info& type) {
  const Handle<SceneObject> host = InstanceCreator::New();
  host->SetName(InstanceNameOf(type));
  host->GetTransform()->SetLocalPose(kZero, kNoRotation);
  return host;
}

void SingletonComponentBase::OnInstanceMade(Component& instance) {
  if (Engine::IsEditor()) Log::Info("<color=green> Create Instance {0} </color>", ShortName(typeid(instance)));
  if (Engine::IsPlaying()) instance.GetSceneObject()->SurviveSceneLoads();
}

void SingletonComponentBase::ReleaseHost(bool hasInstance) {
  // Set first, because outside play mode the destruction happens inside the call.
  _isRelease = true;
  if (hasInstance) Destroy(GetSceneObject());
}

void SingletonComponentBase::OnDestroy() {
  if (_isRelease || !Engine::IsEditor() || Engine::IsPlaying()) return;
  Log::Error("<color=yellow>{0} is destory but not call Release</color>", DemangledName(typeid(*this)));
}

}  // namespace quorvel
