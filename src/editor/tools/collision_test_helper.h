#pragma once

#include <array>
#include <map>
#include <vector>

#include "engine/base/math/geometry.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "stage/records/editor_data.h"

namespace quorvel {

class CollisionCollector;
class StageEditor;
struct StageItemTarget;

/// Checks the stage items inside the stage editor's filter rectangle, one a frame, for neighbours that come close
/// without touching. Displaced copies of the item's colliders (probes) are set out around it in eight horizontal
/// directions, at a smaller and a larger offset; an item that the larger probes touch and the smaller ones do not goes
/// into the editor's item filter, together with the item under test. Contacts are reported by the physics between two
/// frames, so a target's results are read in the frame after its probes were set out.
class CollisionTestHelper : public Component {
 public:
  using ProbeMap = OrderedMap<Handle<SceneObject>, std::vector<Handle<CollisionCollector>>>;

  static constexpr float MIN_DISTANCE = 0.25f;
  static constexpr float MAX_DISTANCE = 0.5f;
  static constexpr float CONSTANT_SQRT2 = 1.41421f;
  /// The cell size of the item grouping, in world units.
  static constexpr int CELL_WIDTH = 32;
  static const std::array<Vec3, 8> TEST_POS_MIN_OFFSET, TEST_POS_MAX_OFFSET;

  /// Also lets the scene create all the nodes it wants in a frame; that is not set back.
  void Init(const Handle<StageEditor>& editor, const Handle<SceneObject>& root);
  void BeginTest();
  /// Ends the test; `progress` is not used.
  void EndCollisionTest(float progress);
  void BeginOnceCollisionTest() { beginOnceCollision = true; }
  void StopOnceCollisionTest() { beginOnceCollision = false; }

  /// Groups the item records inside the rectangle, after the current target, by the snake-ordered cell of
  /// `CELL_WIDTH` that holds them; answers how many were grouped.
  int GetFilterStageItems(std::map<int, std::vector<Ref<StageItemTarget>>>& filterStageItems) const;
  /// The key of a cell in a grid `step_x` wide whose odd rows run backwards.
  static int XZToID(int x, int z, int step_x);

  /// A further test needs this cleared first.
  bool EndTest() const { return _endTest; }
  void SetEndTest(bool ended) { _endTest = ended; }
  int TestTargetIndex() const { return _testTargetIndex; }
  const Handle<SceneObject>& TestTarget() const { return _testTarget; }
  ProbeMap& MinOffsetCollisionCollectorList() { return _minOffsetCollisionCollectorList; }
  ProbeMap& MaxOffsetCollisionCollectorList() { return _maxOffsetCollisionCollectorList; }

  Handle<StageEditor> stageEditor;
  /// The parent of the item instances to test.
  Handle<SceneObject> rootObj;
  OptionalList<Vec3> filterRect;
  int bottomLeftPointIndex = 0, upperRightPointIndex = 0;
  int stageItemNum = 0;
  /// Set and cleared by two operations; nothing reads it.
  bool beginOnceCollision = false;

 private:
  void OnFrame() override;
  void OnDestroy() override;

  /// False when the test ended.
  bool FirstStep();
  /// Checks the children from `from` on; false, with the index past the last, when none lies in the rectangle.
  bool FindNextTarget(int from);
  void CreateProbes();
  void CollectResults();
  void ClearProbes();
  void End();

  bool _beginTest = false;
  bool _firstTest = true;
  bool _endTest = false;
  int _testTargetIndex = 0;
  Handle<SceneObject> _testTarget;
  ProbeMap _minOffsetCollisionCollectorList;
  ProbeMap _maxOffsetCollisionCollectorList;
};

void DescribeCollisionTestHelper(reflect::Registry& types);

}  // namespace quorvel
