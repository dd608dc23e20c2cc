/*
 * Runs the collision test over a few box items and checks which ones it tests, which pairs it
 * reports and what it leaves behind. The fixture builds a blank stage, a root for the items and a
 * filter rectangle; Item places boxes, Run starts the helper and steps frames until it ends, and
 * Found reads the names from the editor's cache. Where a test starts the helper again, it clears
 * the end flag first. The last two tests check how the helper numbers grid cells.
 */
#include "editor/tools/collision_test_helper.h"

#include "debug/collider_helper.h"
#include "editor_test.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

class CollisionTestHelperTest : public test::EditorTest {
 public:
  CollisionTestHelperTest() {
    LoadBlank();
    root = SceneObject::Create("Items");
    // The corners go round the rectangle from the smallest x and z, so index 2 is opposite index
    // 0. A test that needs another area assigns it before BeginTest.
    editor->FilterRect = std::vector<Vec3>{{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}};
    helper = SceneObject::Create("CollisionTest")->AddComponent<CollisionTestHelper>();
    helper->Init(editor, root);
  }

  /// An item instance under the root, holding a box of edge 1 on itself or on a child.
  Handle<SceneObject> Item(std::string_view name, Vec3 at, bool onChild = false) {
    const Handle<SceneObject> item = SceneObject::Create(name, root->GetTransform());
    item->GetTransform()->SetPosition(at);
    Handle<SceneObject> holder = item;
    if (onChild) {
      holder = SceneObject::Create(std::string(name) + "Wall", item->GetTransform());
      holder->GetTransform()->SetLocalPosition(kZero);
    }
    holder->AddComponent<BoxVolume>()->SetSize(kOne);
    return item;
  }

  /// Runs the test to its end and answers the targets in the order tested.
  std::vector<int> Run() {
    std::vector<int> targets;
    helper->BeginTest();
    // The limit of 50 frames turns a helper that does not end into a failed check below instead of
    // a hang. An index is added when it differs from the last one, so a target that takes several
    // frames is listed once.
    for (int frame = 0; frame < 50 && !helper->EndTest(); ++frame) {
      Step();
      if (!helper->EndTest() && (targets.empty() || targets.back() != helper->TestTargetIndex())) {
        targets.push_back(helper->TestTargetIndex());
      }
    }
    EXPECT_TRUE(helper->EndTest());
    return targets;
  }

  /// The names of the item instances that went into the filter, in order.
  std::vector<std::string> Found() const {
    std::vector<std::string> names;
    for (const Handle<SceneObject>& object : editor->instanceCacheForCheckRepeat) names.push_back(object->Name());
    return names;
  }

  Handle<SceneObject> root;
  Handle<CollisionTestHelper> helper;
};

TEST_F(CollisionTestHelperTest, RealPhysicsFindsTheNearPairOfThreeItems) {
  Item("A", {5, 0, 5});
  Item("B", {6.4f, 0, 5});
  Item("C", {15, 0, 15});
  EXPECT_EQ(Run(), (std::vector<int>{0, 1, 2}));
  // The boxes of A and B face each other across 0.4, from x 5.5 to 5.9. The neighbour comes before
  // its target, and the pair met again from B's side adds nothing.
  EXPECT_EQ(Found(), (std::vector<std::string>{"B", "A"}));
  // The copies sit under the filter root, without the probes' collectors, and the probes are gone.
  ASSERT_EQ(editor->FilterInstanceCache.size(), 2u);
  EXPECT_EQ(editor->FilterInstanceCache[0]->GetTransform()->Parent(), editor->filterRoot->GetTransform());
  EXPECT_TRUE(editor->FilterInstanceCache[0]->GetComponentsInChildren<CollisionCollector>(true).empty());
  EXPECT_EQ(root->GetTransform()->ChildCount(), 3);
  EXPECT_EQ(helper->MinOffsetCollisionCollectorList().Count(), 0);
}

TEST_F(CollisionTestHelperTest, OnlyAGapBetweenTheTwoOffsetsIsReported) {
  const struct {
    float gap;
    bool reported;
  } cases[] = {{0.4f, true}, {0.1f, false}, {1.0f, false}};
  // The reported gap comes first, so the zero counts after it also show that no names carry over
  // from an earlier run.
  for (const auto& each : cases) {
    SCOPED_TRACE(each.gap);
    // Walks a copy, because destroying a child changes the root's own list.
    for (const Handle<Transform>& child : root->GetTransform()->CopyChildren()) DestroyNow(child->GetSceneObject());
    helper->SetEndTest(false);
    Item("Target", {5, 0, 5});
    Item("Neighbour", {6 + each.gap, 0, 5});
    Run();
    EXPECT_EQ(Found().size(), each.reported ? 2u : 0u);
  }
}

TEST_F(CollisionTestHelperTest, ANeighboursPartStoresItsItemInstance) {
  Item("Target", {5, 0, 5});
  Item("House", {5, 0, 6.4f}, true);
  Run();
  EXPECT_EQ(Found(), (std::vector<std::string>{"House", "Target"}));
}

TEST_F(CollisionTestHelperTest, ItemsOutsideTheRectangleAreNotTargets) {
  Item("Outside", {30, 0, 5});
  Item("Inside", {5, 0, 5});
  Item("AlsoOutside", {5, 0, -3});
  // Targets are child indices under the root, so the skipped items at x 30 and z -3 still use up 0
  // and 2.
  EXPECT_EQ(Run(), (std::vector<int>{1}));
}

TEST_F(CollisionTestHelperTest, TheBottomLeftCornerIsFoundWhereverTheListStarts) {
  Item("A", {5, 0, 5});
  editor->FilterRect = std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  helper->BeginTest();
  Step();
  EXPECT_EQ(helper->bottomLeftPointIndex, 0);
  EXPECT_EQ(helper->upperRightPointIndex, 2);
  helper->EndCollisionTest(0);
  helper->SetEndTest(false);
  // The same square listed from another corner: (0, 0, 0) now has index 2 and (10, 0, 10) index 0.
  editor->FilterRect = std::vector<Vec3>{{10, 0, 10}, {0, 0, 10}, {0, 0, 0}, {10, 0, 0}};
  helper->BeginTest();
  Step();
  EXPECT_EQ(helper->bottomLeftPointIndex, 2);
  EXPECT_EQ(helper->upperRightPointIndex, 0);
}

TEST_F(CollisionTestHelperTest, ABadStartEndsTheTestWithoutResults) {
  Item("A", {5, 0, 5});
  Item("B", {6.4f, 0, 5});
  const OptionalList<Vec3> rects[] = {std::nullopt, std::vector<Vec3>{{0, 0, 0}, {20, 0, 0}, {20, 0, 20}},
                                      // No corner holds both the smallest x and the smallest z.
                                      std::vector<Vec3>{{0, 0, 10}, {10, 0, 0}, {20, 0, 10}, {10, 0, 20}}};
  for (const OptionalList<Vec3>& rect : rects) {
    editor->FilterRect = rect;
    helper->SetEndTest(false);
    helper->BeginTest();
    Step();
    EXPECT_TRUE(helper->EndTest());
    EXPECT_EQ(root->GetTransform()->ChildCount(), 2);
  }
  Step(2);
  EXPECT_TRUE(Found().empty());
}

TEST_F(CollisionTestHelperTest, ItemsAfterTheTargetAreGroupedBySnakeOrderedCells) {
  editor->FilterRect = std::vector<Vec3>{{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}};
  Item("A", {5, 0, 5});
  helper->BeginTest();
  Step();
  ASSERT_EQ(helper->TestTargetIndex(), 0);
  std::vector<Ref<StageItemTarget>>& items = editor->stageDataItemAsset()->stageItems.emplace();
  // In a grid of two columns the three kept positions get the keys 3, 2 and 1 in this order, as
  // the second row is numbered backwards. The map then gives them back by rising key.
  for (const Vec3& at : {Vec3(5, 0, 5), Vec3(5, 0, 40), Vec3(40, 0, 40), Vec3(40, 0, 5), Vec3(80, 0, 5)}) {
    items.push_back(StageItemTarget::CreateTarget());
    items.back()->SetPos(at);
  }
  std::map<int, std::vector<Ref<StageItemTarget>>> groups;
  // The first record is at the target's position and is left out, as is the one outside.
  EXPECT_EQ(helper->GetFilterStageItems(groups), 3);
  std::vector<std::pair<int, Vec3>> found;
  for (const auto& [key, group] : groups) {
    for (const Ref<StageItemTarget>& item : group) found.emplace_back(key, item->pos());
  }
  EXPECT_EQ(found, (std::vector<std::pair<int, Vec3>>{{1, {40, 0, 5}}, {2, {40, 0, 40}}, {3, {5, 0, 40}}}));
}

TEST_F(CollisionTestHelperTest, CellKeysRunBackwardsOnOddRows) {
  // Row 1 of five columns holds 9 down to 5, so column 2 gets 7; row 2 holds 10 to 14, so it gets
  // 12. Row -1 is numbered forwards from -5, which makes column 1 -4.
  EXPECT_EQ(CollisionTestHelper::XZToID(2, 1, 5), 7);
  EXPECT_EQ(CollisionTestHelper::XZToID(2, 2, 5), 12);
  EXPECT_EQ(CollisionTestHelper::XZToID(1, -1, 5), -4);
}

}  // namespace
}  // namespace quorvel
