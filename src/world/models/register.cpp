/*
 * Registers the types of nodes, models and skins with reflection and ties the size of their pools
 * to one setting. RegisterModels is the entry point; SetPoolCapacity then runs whenever the
 * setting's event fires.
 */
#include "world/models/register.h"

#include "resources/pools/resource_pool_setting.h"
#include "world/materials/renderer_controller.h"
#include "world/models/model.h"
#include "world/models/model_hooks.h"
#include "world/models/model_manager.h"
#include "world/nodes/lod_res_behavior.h"
#include "world/nodes/movable_object.h"
#include "world/nodes/node_manifest.h"
#include "world/skins/attached_gfx_behavior.h"
#include "world/skins/skeleton.h"
#include "world/skins/skin.h"
#include "world/skins/skin_manager.h"
#include "world/skins/template_expression.h"

namespace quorvel {
namespace {

// The capacity holds for each pool separately, not as a shared total: 50 lets models, skins and
// renderer controllers have 50 places each.
void SetPoolCapacity(int capacity) {
  ModelPoolManager::Instance().SetPoolMaxCacheSize(capacity);
  SkinPoolManager::Instance().SetPoolMaxCacheSize(capacity);
  RendererController::SetPoolMaxCacheSize(capacity);
}

}  // namespace

// Base classes are described before those that name them as a base: Node before MovableObject,
// ResBehavior before LodResBehavior. Keep that order when adding types.
void RegisterModels(reflect::Registry& types) {
  DescribeNode(types);
  DescribeMovableObject(types);
  DescribeResBehavior(types);
  DescribeLodResBehavior(types);
  DescribeNodeManifest(types);
  DescribeRendererController(types);
  DescribeSkeleton(types);
  DescribeSkin(types);
  DescribeAttachedGfxBehavior(types);
  DescribeTemplateExpression(types);
  DescribeModelValues(types);
  DescribeModelAction(types);
  DescribeModel(types);
  ResourcePoolSetting::OnPoolMaxCacheSize().Add(&SetPoolCapacity);
}

}  // namespace quorvel
