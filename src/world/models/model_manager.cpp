/*
 * Creates pooled models and runs the awake ones through a shared runner, from AddModel until
 * RemoveModel or Release.
 */
#include "world/models/model_manager.h"

#include "world/models/model.h"

namespace quorvel {

Ref<Node> ResBehavior::CreateModelInner() { return CreateInner<Model>(); }

Ref<Node> ModelPoolManager::_Creator() { return ResBehavior::CreateModelInner(); }

Model& ModelManager::AddModel(Model& model) {
  // Adding a model twice has no effect, so it is not ticked twice.
  if (!_models.Contains(model)) _models.AddObject(static_cast<IFullLodObject&>(model));
  return model;
}

void ModelManager::RemoveModel(Model& model) { _models.RemoveObject(static_cast<IFullLodObject&>(model)); }

// Nothing asks whether the runner is ticking, so no flag records it.
void ModelManager::Tick(float deltaTime) { _models.Tick(deltaTime); }

void ModelManager::LateUpdate() {
  for (IFullLodObject& model : _models.LockSafeEnumerator()) static_cast<Model&>(model).LateTick();
}

// Each model is recycled under its path while the runner still lists it; the list is emptied
// afterwards.
void ModelManager::Release() {
  for (IFullLodObject& object : _models.LockSafeEnumerator()) {
    const auto& model = static_cast<Model&>(object);
    ModelPoolManager::Instance().Recycle(model.GetNode(), model.Path());
  }
  _models.RemoveAllObjects();
}

}  // namespace quorvel
