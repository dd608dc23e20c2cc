/*
 * Tests stage items against their neighbours by surrounding each with displaced physics copies and
 * reading a frame later what those touched. OnFrame drives this as a small state machine: after
 * BeginTest the first frame sets up the rectangle and picks a target, and each later one evaluates
 * the old probes, moves on and sets out new ones until no target is left. The two probe maps,
 * keyed by the collider's object, carry the state from one frame to the next. The first step reads
 * the root and the editor, so both have to be set by then.
 */
#include "editor/tools/collision_test_helper.h"

#include <algorithm>

#include "camera/camera_util.h"
#include "debug/collider_helper.h"
#include "editor/stage/stage_editor.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/instance_creator.h"
#include "scene/game_scene.h"
#include "scene/scene_node.h"
#include "stage/records/stage_items.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

// The diagonal components are divided by the root of two so that all eight offsets have length
// `d`: for 0.5 they are about 0.354 each.
constexpr std::array<Vec3, 8> Offsets(float d) {
  const float e = d / CollisionTestHelper::CONSTANT_SQRT2;
  return {Vec3(d, 0, 0), Vec3(0, 0, d),  Vec3(-d, 0, 0),  Vec3(0, 0, -d),
          Vec3(e, 0, e), Vec3(-e, 0, e), Vec3(-e, 0, -e), Vec3(e, 0, -e)};
}

/// Each object that the probes touched, once, in the order first met.
std::vector<Handle<SceneObject>> Touched(const std::vector<Handle<CollisionCollector>>& probes) {
  std::vector<Handle<SceneObject>> touched;
  for (const Handle<CollisionCollector>& probe : probes) {
    if (!probe) continue;
    for (const Handle<SceneObject>& object : probe->CollisionInstanceList()) {
      if (std::ranges::find(touched, object) == touched.end()) touched.push_back(object);
    }
  }
  return touched;
}

/// A copy of `original`'s object and what is below it, beside it and moved by `offset`, held still and listening for
/// contacts.
Handle<CollisionCollector> MakeProbe(const Handle<SceneObject>& original, Vec3 offset) {
  const Handle<Transform> from = original->GetTransform();
  const Handle<SceneObject> copy = InstanceCreator::Instantiate(*original);
  const Handle<Transform> trans = copy->GetTransform();
  // Parent and local pose come first, so that the copy coincides with the original. The offset is
  // then added to the world position, where the parent's rotation and scale do not distort it.
  trans->SetParent(from->Parent(), false);
  trans->SetLocalPose(from->LocalPosition(), from->LocalRotation(), from->LocalScale());
  // The layer that stage data calls "EntityCollider"; the engine names no layer so.
  copy->SetLayer(LayerUtil::LAYER_ENTITY_COLLIDER);
  trans->SetPosition(from->Position() + offset);
  const Handle<PhysicsBody> body = copy->GetOrAddComponent<PhysicsBody>();
  body->usesGravity = false;
  body->frozenAxes = kFreezeAll;
  return copy->AddComponent<CollisionCollector>();
}

}  // namespace

const std::array<Vec3, 8> CollisionTestHelper::TEST_POS_MIN_OFFSET = Offsets(MIN_DISTANCE);
const std::array<Vec3, 8> CollisionTestHelper::TEST_POS_MAX_OFFSET = Offsets(MAX_DISTANCE);

void CollisionTestHelper::Init(const Handle<StageEditor>& editor, const Handle<SceneObject>& root) {
  stageEditor = editor;
  rootObj = root;
  SceneNode::FRAME_CREATE = 9999;
}

void CollisionTestHelper::BeginTest() {
  _beginTest = true;
  _firstTest = true;
}

void CollisionTestHelper::EndCollisionTest(float) { End(); }

void CollisionTestHelper::End() {
  _endTest = true;
  ClearProbes();
}

// An exception in the first step leaves `_firstTest` set, so the setup is tried again in the next
// frame. A later failure is not repeated: the next frame evaluates whatever probes exist, possibly
// none, and goes on to the following child.
void CollisionTestHelper::OnFrame() {
  if (!_beginTest || _endTest) return;
  try {
    if (_firstTest) {
      if (!FirstStep()) return;
    } else {
      // Has to run before the index moves on, because `_testTarget` and the probe maps still
      // describe the previous target.
      CollectResults();
      if (!FindNextTarget(_testTargetIndex + 1)) return End();
    }
    _testTarget = rootObj->GetTransform()->GetChild(_testTargetIndex)->GetSceneObject();
    CreateProbes();
  } catch (const std::exception&) {
    // A lost step; the test goes on in the next frame.
  }
}

void CollisionTestHelper::OnDestroy() { ClearProbes(); }

bool CollisionTestHelper::FirstStep() {
  if (!rootObj || rootObj->GetTransform()->ChildCount() == 0) return End(), false;
  // Counted once for the whole test. FindNextTarget runs up to this number and skips indices that
  // no longer have a child.
  stageItemNum = rootObj->GetTransform()->ChildCount();
  filterRect = stageEditor->FilterRect;
  if (!filterRect || filterRect->size() != 4) return End(), false;
  const std::vector<Vec3>& corners = *filterRect;
  float minX = corners[0].x, minZ = corners[0].z;
  for (const Vec3& corner : corners) {
    minX = std::min(minX, corner.x);
    minZ = std::min(minZ, corner.z);
  }
  // One corner holds both minima only when the rectangle lies along the axes; a turned one ends
  // the test. Exact comparison works here because the minima were copied from the corners
  // themselves.
  const auto bottomLeft =
      std::ranges::find_if(corners, [&](const Vec3& corner) { return corner.x == minX && corner.z == minZ; });
  if (bottomLeft == corners.end()) return End(), false;
  bottomLeftPointIndex = static_cast<int>(bottomLeft - corners.begin());
  // Two steps round four corners lead to the opposite one: 1 gives 3, and 3 gives 1. This relies
  // on the corners being listed in order round the edge.
  upperRightPointIndex = (bottomLeftPointIndex + 2) % 4;
  // The first child is a target too.
  _testTargetIndex = 0;
  if (!FindNextTarget(0)) return End(), false;
  stageEditor->CreateFilterRoot();
  stageEditor->ClearItemFilterResultGizmos();
  // Keeps the view of the stage away from the probes.
  if (const Handle<Transform> camera = CameraUtil::MainTrans()) {
    camera->SetEulerAngles({90, 0, 0});
    camera->SetPosition({-10000, -10000, -10000});
  }
  // Cleared last, so that a setup that ended or threw part of the way does not count as done.
  _firstTest = false;
  return true;
}

// Judges a child by its position alone, not by its extent: the edges count as inside and the
// height is ignored.
bool CollisionTestHelper::FindNextTarget(int from) {
  const Vec3 low = (*filterRect)[bottomLeftPointIndex], high = (*filterRect)[upperRightPointIndex];
  const Handle<Transform> root = rootObj->GetTransform();
  for (_testTargetIndex = from; _testTargetIndex < stageItemNum; ++_testTargetIndex) {
    if (_testTargetIndex >= root->ChildCount()) continue;
    const Vec3 at = root->GetChild(_testTargetIndex)->Position();
    if (low.x <= at.x && at.x <= high.x && low.z <= at.z && at.z <= high.z) return true;
  }
  _testTargetIndex = stageItemNum;
  return false;
}

// Sets out sixteen copies for each collider, eight per distance. An object with two colliders gets
// both sets under its one key.
void CollisionTestHelper::CreateProbes() {
  ClearProbes();
  // Done on the target before it is copied, so that the probes made from it are convex too.
  for (const Handle<MeshVolume>& mesh : _testTarget->GetComponentsInChildren<MeshVolume>(true)) mesh->SetConvex(true);
  for (const Handle<Collider>& collider : _testTarget->GetComponentsInChildren<Collider>(true)) {
    const Handle<SceneObject> object = collider->GetSceneObject();
    for (const Vec3& offset : TEST_POS_MAX_OFFSET) {
      _maxOffsetCollisionCollectorList[object].push_back(MakeProbe(object, offset));
    }
    for (const Vec3& offset : TEST_POS_MIN_OFFSET) {
      _minOffsetCollisionCollectorList[object].push_back(MakeProbe(object, offset));
    }
  }
}

// A neighbour is close when some probe at 0.5 touched it and none at 0.25 did, compared per
// collider object over all eight directions. One that both distances touched is dropped.
void CollisionTestHelper::CollectResults() {
  try {
    const Handle<Transform> root = rootObj ? rootObj->GetTransform() : nullptr;
    for (const auto& [object, nearProbes] : _minOffsetCollisionCollectorList) {
      const std::vector<Handle<SceneObject>> nearer = Touched(nearProbes);
      const auto far = _maxOffsetCollisionCollectorList.Find(object);
      std::vector<Handle<SceneObject>> reached = far ? Touched(*far) : std::vector<Handle<SceneObject>>{};
      std::erase_if(reached,
                    [&](const Handle<SceneObject>& each) { return std::ranges::find(nearer, each) != nearer.end(); });
      bool stored = false;
      for (const Handle<SceneObject>& touched : reached) {
        // The copies lie close around their original and one another, so contacts with either say
        // nothing about a neighbour.
        if (!touched || touched == object || touched->GetComponent<CollisionCollector>()) continue;
        // The item instance that owns what was touched: the ancestor right below the root.
        for (Handle<Transform> at = touched->GetTransform(); at && root; at = at->Parent()) {
          // An object outside the root never meets this condition: the walk ends at a null parent
          // and nothing is stored.
          if (at->Parent() == root) {
            stageEditor->SaveInstanceToItemFilter(at->GetSceneObject());
            stored = true;
            break;
          }
        }
      }
      // The item under test is stored only along with at least one item found here, so one without
      // close neighbours stays out of the filter.
      if (stored) stageEditor->SaveInstanceToItemFilter(_testTarget);
    }
  } catch (...) {
    // Clearing before the rethrow leaves the maps empty, so the next frame does not evaluate the
    // same probes again.
    ClearProbes();
    throw;
  }
  ClearProbes();
}

void CollisionTestHelper::ClearProbes() {
  for (ProbeMap* probes : {&_minOffsetCollisionCollectorList, &_maxOffsetCollisionCollectorList}) {
    for (const auto& [object, list] : *probes) {
      for (const Handle<CollisionCollector>& probe : list) {
        // Destroyed at once, because OnFrame sets out the next target's probes in the same call
        // and the old ones must not meet them.
        if (probe) DestroyNow(probe->GetSceneObject());
      }
    }
    probes->Clear();
  }
}

// With a width of 4, row 0 runs from 0 to 3 and row 1 back from 7 to 4, so cell (1, 1) gets 4 + 4
// - 1 - 1 = 6. Neighbouring keys thus stay next to each other at the row ends.
int CollisionTestHelper::XZToID(int x, int z, int step_x) { return z * step_x + (z % 2 != 1 ? x : step_x - 1 - x); }

// The map is emptied first, so it is also empty when 0 is answered for want of item data or a
// rectangle of four corners.
int CollisionTestHelper::GetFilterStageItems(std::map<int, std::vector<Ref<StageItemTarget>>>& filterStageItems) const {
  filterStageItems.clear();
  const Ref<SceneData> data = GameScene::CurrentData();
  const Ref<StageDataItemAsset> asset = data ? data->GetStageItemAsset() : nullptr;
  if (!asset || !asset->stageItems || !filterRect || filterRect->size() != 4) return 0;
  const std::vector<Vec3>& corners = *filterRect;
  // Corners 0 and 2 are opposite, so their x distance is the full width. It is rounded up to whole
  // cells: 100 units over 32 give 4.
  const int w = CeilToInt(std::abs(corners[0].x - corners[2].x) / CELL_WIDTH);
  const Vec3 low = corners[bottomLeftPointIndex], high = corners[upperRightPointIndex];
  int count = 0;
  const std::vector<Ref<StageItemTarget>>& items = *asset->stageItems;
  for (size_t i = static_cast<size_t>(std::max(0, _testTargetIndex + 1)); i < items.size(); ++i) {
    const Vec3 at = items[i]->pos();
    if (!(low.x <= at.x && at.x <= high.x && low.z <= at.z && at.z <= high.z)) continue;
    // Rounding down keeps cells the same size on both sides of zero: x = -1 falls in cell -1. With
    // a width of 4, an item at x = 70, z = 40 lies in cell (2, 1) and gets key 5.
    const int cx = FloorToInt(at.x / CELL_WIDTH), cz = FloorToInt(at.z / CELL_WIDTH);
    filterStageItems[XZToID(cx, cz, w)].push_back(items[i]);
    ++count;
  }
  return count;
}

void DescribeCollisionTestHelper(reflect::Registry& types) {
  using H = CollisionTestHelper;
  types.Class<H, Component>("CollisionTestHelper")
      .Field("stageEditor", &H::stageEditor)
      .Field("rootObj", &H::rootObj)
      .Method("Init", &H::Init)
      .Method("BeginTest", &H::BeginTest)
      .Method("EndCollisionTest", &H::EndCollisionTest)
      .Method("BeginOnceCollisionTest", &H::BeginOnceCollisionTest)
      .Method("StopOnceCollisionTest", &H::StopOnceCollisionTest)
      .Property("EndTest", &H::EndTest, &H::SetEndTest)
      .Property("TestTargetIndex", &H::TestTargetIndex)
      .Property("TestTarget", &H::TestTarget)
      .StaticMethod("XZToID", &H::XZToID);
}

}  // namespace quorvel
