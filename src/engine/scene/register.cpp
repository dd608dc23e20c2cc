/*
 * Fills the type registry with the scene classes by calling their describe functions in turn,
 * beginning with `EngineObject`, the base that `SceneObject` names in its own description.
 */
#include "engine/scene/register.h"

#include "engine/reflect/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/engine_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace quorvel {

void RegisterSceneGraph(reflect::Registry& types) {
  DescribeEngineObject(types);
  DescribeSceneObject(types);
  DescribeComponent(types);
  DescribeTransform(types);
  DescribeTime(types);
  DescribeEngine(types);
  DescribeScenes(types);
}

}  // namespace quorvel
