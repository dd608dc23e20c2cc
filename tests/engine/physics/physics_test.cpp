/*
 * Checks ray and overlap queries, character movement, trigger and contact reports and simulated
 * bodies against results worked out by hand from simple shapes. The fixture's helpers place a
 * collider or a character on a scene object of its own; a test then casts rays, moves a walker or
 * steps the simulation, and compares what comes back. A component that writes callbacks down as
 * strings shows which reports arrive and in what order. Queries and character moves answer at
 * once, while trigger and contact reports are read after steps.
 */
#include "engine/assets/asset_file.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/template.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/primitives.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"
#include "support/near.h"

namespace quorvel {
namespace {

using test::IsNear;
using testing::ElementsAre;

// Keeps the whole sequence of reports, such as "enter walker", so that a repeated or unexpected
// one fails a comparison as surely as a lost one.
struct TouchLog : Component {
  void OnTriggerEnter(Collider& other) override {
    heard.push_back("enter " + other.Name());
    // Comes after the name is recorded, because the visitor's object is destroyed right here,
    // inside the callback.
    if (destroysVisitors) DestroyNow(other.GetSceneObject());
  }
  void OnTriggerExit(Collider& other) override { heard.push_back("exit " + other.Name()); }
  void OnContactBegin(const Contact& contact) override {
    heard.push_back("begin " + contact.OtherObject()->Name());
    normal = contact.normal;
  }
  void OnContactEnd(const Contact& contact) override { heard.push_back("end " + contact.OtherObject()->Name()); }

  std::vector<std::string> heard;
  Vec3 normal;
  bool destroysVisitors = false;
};

class PhysicsTest : public test::EngineTest {
 protected:
  template <class T>
  static Handle<T> Place(std::string_view name, Vec3 position, Vec3 angles = {}, Vec3 scale = kOne) {
    const Handle<SceneObject> object = SceneObject::Create(name);
    // The new object has no parent, so this local pose is its world pose as well.
    object->GetTransform()->SetLocalPose(position, FromEuler(angles), scale);
    return object->AddComponent<T>();
  }
  static Handle<Collider> Box(Vec3 position, Vec3 size, Vec3 angles = {}) {
    const Handle<BoxVolume> box = Place<BoxVolume>("box", position, angles);
    box->SetSize(size);
    return box;
  }
  static Handle<Collider> MeshBox(Vec3 position, Vec3 size, Vec3 angles = {}, bool convex = false) {
    // The size goes in as the object's scale, as the cube mesh has sides of 1: {2, 6, 2} puts the
    // top face 3 above the centre.
    const Handle<MeshVolume> box = Place<MeshVolume>("mesh", position, angles, size);
    box->SetSharedMesh(PrimitiveMesh(Primitive::Cube));
    box->SetConvex(convex);
    return box;
  }
  // A slab 2 thick centred at -1 has its top at height 0, from which the expected heights of the
  // walkers are counted.
  static Handle<Collider> Floor() { return Box({0, -1, 0}, {1000, 2, 1000}); }

  /// With its origin at its feet.
  static Handle<CharacterMover> Walker(Vec3 feet) {
    const Handle<CharacterMover> walker = Place<CharacterMover>("walker", feet);
    // Half the walker's height of 2, which brings its feet to the origin.
    walker->SetCenter(kUp);
    walker->stepHeight = 0.5f;
    return walker;
  }
  static Vec3 Walk(CharacterMover& walker, Vec3 stride, int strides) {
    // The small push down in each move keeps the walker on the ground, so that the last move also
    // reports contact below.
    for (int i = 0; i < strides; ++i) walker.Move(stride - kUp * 0.1f);
    return walker.GetTransform()->Position();
  }
  template <class T>
  static Handle<T> Add(const Handle<Component>& to) {
    return to->GetSceneObject()->AddComponent<T>();
  }
};

TEST_F(PhysicsTest, RaysMeetEveryShapeAtItsSurface) {
  // Turned by 90 degrees, the capsule lies along x. Height 4 and radius 0.5 leave a straight part
  // 1.5 to either side of 20, so at 21.4 the ray still meets the flank, at height 0.5.
  const auto capsule = Place<CapsuleVolume>("capsule", {20, 0, 0}, {0, 0, 90});
  capsule->SetHeight(4);
  const float root2 = std::sqrt(2.0f);
  // An uneven scale keeps a sphere round and takes the largest factor: radius 0.5 * 2 = 1, so 0.6
  // off the centre the surface is at 0.8. The box of height 0 is a tilted sheet that must still be
  // hit. The convex cube stands on its edge with the ridge at root2, so 0.5 to the side it is 0.5
  // lower.
  const struct {
    Handle<Collider> collider;
    Vec3 point, normal;
  } cases[] = {
      {Box({0, 0, 0}, {2, 4, 2}), {0.5f, 2, 0}, kUp},
      {Place<SphereVolume>("sphere", {10, 0, 0}, {}, {1, 2, 1}), {10.6f, 0.8f, 0}, {0.6f, 0.8f, 0}},
      {capsule, {21.4f, 0.5f, 0}, kUp},
      {Box({30, 0, 0}, {4, 0, 4}, {0, 0, 45}), {31, 1, 0}, Vec3(-1, 1, 0) / root2},
      {MeshBox({40, 0, 0}, {2, 6, 2}), {40.3f, 3, 0}, kUp},
      {MeshBox({50, 0, 0}, {2, 2, 8}, {0, 0, 45}, true), {50.5f, root2 - 0.5f, 0}, Vec3(1, 1, 0) / root2},
  };
  for (const auto& [collider, point, normal] : cases) {
    SCOPED_TRACE(point.x);
    const Ray down({point.x, 100, 0}, -kUp);
    const std::optional<RayHit> hit = PhysicsWorld::Raycast(down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, collider);
    EXPECT_THAT(hit->point, IsNear(point));
    EXPECT_THAT(hit->normal, IsNear(normal));
    EXPECT_NEAR(hit->distance, 100 - point.y, 1e-3);
    EXPECT_FALSE(collider->Raycast(down, hit->distance - 0.01f));
    // Starts 0.1 beneath the surface, so a far side met from behind must not count as a hit.
    EXPECT_FALSE(collider->Raycast({point - normal * 0.1f, -kUp})) << "from inside";
  }
}

TEST_F(PhysicsTest, QueriesHonourMasksTriggersAndBufferSizes) {
  std::vector<Handle<Collider>> row;
  // Boxes are created from far to near, so an answer in creation order would fail. row[i] stands
  // at z = 2 * (i + 1), with its near face 0.5 before that.
  for (int i = 200; i >= 1; --i) row.insert(row.begin(), Box({0, 0, i * 2}, kOne));
  row[0]->SetTrigger(true);
  row[1]->GetSceneObject()->SetLayer(31);
  const Ray ray(kZero, kForward);

  std::array<RayHit, 3> hits;
  // Of the 200 boxes on the ray the buffer must get the nearest three, sorted by distance.
  ASSERT_EQ(PhysicsWorld::RaycastInto(hits, ray), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(hits[i].collider, row[i]);
  // The near faces are at 1.5, 3.5 and 5.5, so a length of 4 reaches two.
  EXPECT_EQ(PhysicsWorld::RaycastInto(hits, ray, 4), 2);
  EXPECT_EQ(PhysicsWorld::Raycast(ray, 99, 1 << 31)->collider, row[1]);
  // Mask 1 is layer 0 alone, which passes over row[1], and the policy passes over the trigger
  // row[0].
  EXPECT_EQ(PhysicsWorld::Raycast(ray, 99, 1, TriggerPolicy::Ignore)->collider, row[2]);
  PhysicsWorld::SetQueriesHitTriggers(false);
  EXPECT_EQ(PhysicsWorld::Raycast(ray)->collider, row[1]);
  EXPECT_FALSE(PhysicsWorld::Raycast(ray, 0));

  std::array<Handle<Collider>, 2> found;
  EXPECT_EQ(PhysicsWorld::OverlapInto(found, {{0, 0, 0}, {0, 0, 50}, 0.1f}), 2);
  // The capsule's axis is 0.4 from the box's edge in both x and y, and hypot(0.4, 0.4) = 0.57 is
  // more than the radius of 0.5. At 0.3 each, as in the next query, it is 0.42 and they touch.
  EXPECT_EQ(PhysicsWorld::OverlapInto(found, {{0.9f, 0.9f, 6}, {0.9f, 5, 6}, 0.5f}), 0) << "only the bounds meet";
  ASSERT_EQ(PhysicsWorld::OverlapInto(found, {{0.8f, 0.8f, 6}, {0.8f, 5, 6}, 0.5f}), 1);
  EXPECT_EQ(found[0], row[2]);
  MeshBox({50, 0, 0}, Vec3(10), {}, true);
  EXPECT_EQ(PhysicsWorld::OverlapInto(found, {{50, 0, 0}, {50, 1, 0}, 0.5f}), 1) << "wholly inside a hull";
}

TEST_F(PhysicsTest, QueriesSeeChangesAtOnce) {
  const Handle<Transform> parent = SceneObject::Create()->GetTransform();
  const auto box = Place<BoxVolume>("box", kZero);
  box->GetTransform()->SetParent(parent);
  // A miss reads as height 0, so the tops expected of a hit are kept away from 0.
  const auto heightAt = [](float x) { return PhysicsWorld::Raycast({{x, 9, 0}, -kUp}).value_or(RayHit()).point.y; };
  EXPECT_EQ(heightAt(0), 0.5f);
  parent->SetPosition({5, 1, 0});
  EXPECT_EQ(heightAt(0), 0);
  EXPECT_EQ(heightAt(5), 1.5f);
  box->SetSize({1, 4, 1});
  // The box's centre is at 1 and half its new height is 2. No step runs in this test, so the query
  // itself has to see the change.
  EXPECT_EQ(heightAt(5), 3);
  box->SetEnabled(false);
  EXPECT_EQ(heightAt(5), 0);
  box->SetEnabled(true);
  EXPECT_EQ(heightAt(5), 3);
  parent->SetPosition({5, 2, 0});
  // Destroying the parent must take the child's collider along; left behind, it would answer 4
  // here.
  DestroyNow(parent->GetSceneObject());
  EXPECT_EQ(heightAt(5), 0);
}

TEST_F(PhysicsTest, ACharacterClimbsAStepAndStopsAtAWall) {
  Floor();
  for (const bool asMesh : {false, true}) {
    for (const float stride : {0.02f, 0.3f}) {
      SCOPED_TRACE(testing::Message() << asMesh << ' ' << stride);
      // Puts the four runs in lanes at z = 1, 15, 41 and 55, so that solids 6 deep do not meet.
      const float z = asMesh * 40 + stride * 50;
      const auto solid = [&](Vec3 center, Vec3 size) { return asMesh ? MeshBox(center, size) : Box(center, size); };
      // The top at 0.45 is within the step height of 0.5. The next solid rises to 1.1, which is
      // 0.65 above this one and so a wall.
      solid({6, 0.225f, z}, {8, 0.45f, 6});
      solid({7, 0.55f, z}, {2, 1.1f, 6});
      const auto walker = Walker({0, 0.5f, z});
      // The wall's face is at x = 6, less the radius of 0.5 and a gap of 0.08 gives 5.42; the
      // height is the step's 0.45 plus the same gap.
      EXPECT_THAT(Walk(*walker, kRight * stride, 400), IsNear({5.42f, 0.53f, z}, 0.1f));
      EXPECT_EQ(walker->Blocked(), kBlockedAtSides | kBlockedBelow);
      EXPECT_NEAR(Walk(*walker, {0.1f, 0, 0.1f}, 10).z, z + 1, 0.01f) << "it slides along the wall";
    }
  }
}

TEST_F(PhysicsTest, TheSlopeLimitDecidesWhichSheetsAreClimbed) {
  Floor();
  const struct {
    float run, slopeLimit;
    bool climbs;
  } cases[] = {{2, 45, true}, {0.25f, 45, false}, {0.25f, 80, true}, {2, 20, false}};
  float z = 0;
  for (const auto& [run, slopeLimit, climbs] : cases) {
    // The trace also moves the lane on, so it has to come before the boxes are placed.
    SCOPED_TRACE(z += 10);
    // The sheet runs from (4 - run, 0) up to (4, 1), where the next box carries on at height 1. A
    // run of 2 is a slope of about 27 degrees and a run of 0.25 one of 76, which are compared with
    // the limit.
    Box({4 - run / 2, 0.5f, z}, {0, std::hypot(run, 1.0f), 2}, {0, 0, -std::atan2(run, 1.0f) * kRadToDeg});
    Box({14, 0.5f, z}, {20, 1, 2});
    const auto walker = Walker({0, 0.1f, z});
    walker->slopeLimit = slopeLimit;
    const Vec3 end = Walk(*walker, kRight * 0.1f, 80);
    EXPECT_NEAR(end.y, climbs ? 1.08f : 0.08f, 0.01f);
    EXPECT_EQ(end.x > 7, climbs);
    EXPECT_TRUE(walker->IsGrounded());
  }
}

TEST_F(PhysicsTest, ACharacterIsStoppedAboveAndBelowButNotByWhatItMayPass) {
  Floor();
  Box({0, 3.5f, 0}, kOne);
  const auto walker = Walker({0, -0.2f, 0});
  EXPECT_EQ(walker->Move(kUp * 50.0f), kBlockedAbove);
  // The underside of the box is at 3, less the height of 2 and the gap of 0.08. The start is
  // slightly sunk into the floor, which must not hold the walker back.
  EXPECT_NEAR(walker->GetTransform()->Position().y, 0.92f, 1e-3);
  EXPECT_EQ(walker->Move(kUp * -500.0f), kBlockedBelow);
  EXPECT_NEAR(walker->GetTransform()->Position().y, 0.08f, 1e-3);

  Box({2, 1, 0}, kOne)->SetTrigger(true);
  Box({4, 1, 0}, kOne)->GetSceneObject()->SetLayer(9);
  PhysicsWorld::SetLayersCollide(0, 9, false);
  Walker({6, 0.08f, 0})->blocksOthers = false;
  Walker({10, 0.08f, 0});
  // The trigger, the box on the layer that does not collide and the walker that blocks nobody are
  // all passed. The last walker stops this one at 10 less two radii of 0.5 and one gap of 0.08.
  EXPECT_NEAR(Walk(*walker, kRight * 0.2f, 60).x, 8.92f, 0.01f);
}

TEST_F(PhysicsTest, TriggersHearCharactersComeAndGo) {
  const auto zone = Box({5, 1, 0}, {2, 2, 2});
  zone->SetTrigger(true);
  // A trigger within the zone, to show that triggers do not report each other. The walker passes
  // at z = 0.8 and reaches in to 0.3, so it misses this one and hears a single "enter box".
  Box({5, 1, 0}, {0.1f, 0.1f, 0.1f})->SetTrigger(true);
  const auto heard = Add<TouchLog>(zone);
  const auto walker = Walker({0, 0, 0.8f});
  const auto felt = Add<TouchLog>(walker);
  for (int i = 0; i < 20; ++i, Step()) walker->Move(kRight * 0.5f);
  EXPECT_THAT(heard->heard, ElementsAre("enter walker", "exit walker"));
  EXPECT_THAT(felt->heard, ElementsAre("enter box", "exit box"));

  heard->destroysVisitors = true;
  walker->Move(kRight * -5.0f);
  Step(3);
  EXPECT_FALSE(walker);
  // Two reports from the first pass and one new "enter walker": a visitor destroyed while entering
  // leaves no exit behind.
  EXPECT_EQ(heard->heard.size(), 3u);
}

TEST_F(PhysicsTest, BodiesLandRestAndFallWhenTheFloorGoes) {
  const auto floor = MeshBox({0, -1, 0}, {20, 2, 20});
  const auto ball = Add<PhysicsBody>(Place<SphereVolume>("ball", {0, 3, 0}));
  const auto heard = Add<TouchLog>(ball);
  const auto crate = Place<PhysicsBody>("crate", {4, 2, 1});
  // The collider sits on a child, and the body above it must still use it: the box is 2 high, so
  // the crate comes to rest at height 1.
  Box({4, 2, 1}, {1, 2, 1})->GetTransform()->SetParent(crate->GetTransform());
  StepSeconds(6);
  EXPECT_THAT(ball->GetTransform()->Position(), IsNear({0, 0.5f, 0}, 0.05f));
  EXPECT_THAT(crate->GetTransform()->Position(), IsNear({4, 1, 1}, 0.1f));
  // One begin for the whole rest on the floor, not one per step.
  EXPECT_THAT(heard->heard, ElementsAre("begin mesh"));
  EXPECT_THAT(heard->normal, IsNear(kUp));

  floor->SetEnabled(false);
  StepSeconds(1);
  EXPECT_NEAR(ball->velocity.y, -9.81f, 0.3f);
  EXPECT_THAT(heard->heard, ElementsAre("begin mesh", "end mesh"));
}

TEST_F(PhysicsTest, FrozenAxesHoldWhileAWallPushesBack) {
  Box({3, 0, 0}, {2, 9, 9});
  const auto body = Add<PhysicsBody>(Place<CapsuleVolume>("body", kZero));
  // Nothing lies below, so the frozen y axis alone holds the body up against gravity. Turning
  // about y stays free, as the turn to the right needs it.
  body->frozenAxes = kFreezeMoveY | kFreezeTurnX | kFreezeTurnZ;
  body->TurnTo(FromEuler(0, 90, 0));
  for (int i = 0; i < 60; ++i, Step()) body->MoveTo(body->GetTransform()->Position() + kRight * 0.04f);
  Step(5);
  // Unhindered, 60 moves of 0.04 would reach 2.4. The wall's face at 2 less the capsule's radius
  // leaves 1.5.
  EXPECT_THAT(body->GetTransform()->Position(), IsNear({1.5f, 0, 0}, 0.15f));
  EXPECT_THAT(body->GetTransform()->Forward(), IsNear(kRight, 0.01f));
}

TEST_F(PhysicsTest, FrozenBodiesReportWhatTheyOverlap) {
  Box({0, 0, 0}, kOne);
  MeshBox({0, 0, 1.2f}, kOne);
  // Its bounds come up to the probe's, but its centre is about 0.62 from the probe and its radius
  // is 0.5, so it must not be reported.
  Place<SphereVolume>("far", {1.5f, 0.95f, 0});
  for (const bool asMesh : {false, true}) {
    const auto probe = asMesh ? MeshBox({0.5f, 0.1f, 0.6f}, kOne, {}, true) : Box({0.5f, 0.1f, 0.6f}, kOne);
    const auto body = Add<PhysicsBody>(probe);
    body->usesGravity = false;
    body->frozenAxes = kFreezeAll;
    const auto heard = Add<TouchLog>(probe);
    Step();
    EXPECT_THAT(heard->heard, ElementsAre("begin box", "begin mesh"));
    // Compared exactly: the overlap is reported without pushing the frozen body out.
    EXPECT_EQ(probe->GetTransform()->Position(), Vec3(0.5f, 0.1f, 0.6f));
    // The next probe takes the same place and would otherwise overlap this one.
    DestroyNow(probe->GetSceneObject());
  }
}

TEST_F(PhysicsTest, ASavedTemplateKeepsItsColliders) {
  const auto box = Place<BoxVolume>("crate", kZero);
  box->SetCenter(kUp);
  box->SetSize({1, 3, 1});
  box->SetTrigger(true);
  SaveTemplate(*box->GetSceneObject(), folder.Path(), "crate.prefab");
  // With the original gone, a later hit can come only from the spawned copy.
  DestroyNow(box->GetSceneObject());
  const Ref<Template> crate = MakeRef<FolderStore>(folder.Path())->Load<Template>("crate.prefab");
  const Ray down({0, 9, 0}, -kUp);
  EXPECT_FALSE(PhysicsWorld::Raycast(down)) << "a template is outside the scene";
  crate->Spawn();
  const RayHit hit = PhysicsWorld::Raycast(down).value();
  // The centre at 1 plus half the height of 3, so both values survived the saving.
  EXPECT_EQ(hit.point.y, 2.5f);
  EXPECT_TRUE(hit.collider->IsTrigger());
}

}  // namespace
}  // namespace quorvel
