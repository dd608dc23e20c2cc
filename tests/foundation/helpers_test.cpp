/*
 * Covers the helpers around reflection, scripts, layers, component lookup, picking, gizmos and
 * mesh building. Several of them reach the game through replaceable hooks, which the cases fill
 * with small lambdas for the terrain, the camera ray or the units. Scene cases build a little
 * hierarchy and check how a helper walks it, upward for picks and downward for layers. Gizmo cases
 * read the recorded shapes and then confirm that the drawing state was put back.
 */
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/script/script_state.h"
#include "foundation/editing/gizmos_helper.h"
#include "foundation/foundation_test.h"
#include "foundation/helpers/assembly_helper.h"
#include "foundation/helpers/collider_controller.h"
#include "foundation/helpers/extented_component.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/helpers/mesh_utils.h"
#include "foundation/helpers/physics.h"

namespace quorvel {
namespace {

using Helpers = FoundationTest;

struct Lamp : Object {
  static inline Color tint;
  int watts = 0, serial = 0;
};
struct Dimmer : Object {};

TEST_F(Helpers, MembersAreSetAndCopiedByName) {
  // Describes Lamp by hand, so that its members can be found by name. CopyIgnore applies to
  // serial, the field described just before it.
  reflect::Types()
      .Class<Lamp>("Props.Lamp")
      .StaticField("tint", &Lamp::tint)
      .Field("watts", &Lamp::watts)
      .Field("serial", &Lamp::serial)
      .Attribute(CopyIgnore());
  // Dimmer has no member called watts; the property exists in the registry alone and is computed
  // as 40.
  reflect::Types().Class<Dimmer>("Dimmer").Property("watts", [](Dimmer&) { return 40; });
  EXPECT_TRUE(AssemblyHelper::SetStaticField("Quorvel", "Props.Lamp", "tint", "1,0,0,1"));
  // Refused in turn: a colour with three parts, an unknown assembly and a field that isn't static.
  // The tint stays red through all three.
  EXPECT_FALSE(AssemblyHelper::SetStaticField("Quorvel", "Props.Lamp", "tint", "0,1,0"));
  EXPECT_FALSE(AssemblyHelper::SetStaticField("Other", "Props.Lamp", "tint", "0,1,0,1"));
  EXPECT_FALSE(AssemblyHelper::SetStaticField("Quorvel", "Props.Lamp", "watts", "5"));
  EXPECT_EQ(Lamp::tint, kRed);

  Lamp lamp, twin;
  EXPECT_TRUE(AssemblyHelper::CopyPropertyToField(Dimmer(), lamp));
  AssemblyHelper::CopyFieldAndProperty(lamp, twin);
  EXPECT_EQ(twin.watts, 40);
  // Lamp describes fields and no properties, so there is no watts property to copy from.
  EXPECT_FALSE(AssemblyHelper::CopyPropertyToField(lamp, twin));
  EXPECT_EQ(log.TakeErrors("faild copy Lamp.watts to Lamp"), 1);
}

TEST_F(Helpers, ScriptsReachPathsRangesAndPicks) {
  // The ray starts at the screen position and the terrain is met at full reach, so the script's
  // pick at 1, 2 with reach 30 lands on (1, 2, 30).
  Physics::Hooks().screenPointToRay = [](Vec3 screenPos) { return Ray(screenPos, kForward); };
  Physics::Hooks().raycastTerrain = [](const Ray& ray, float reach) { return std::optional(ray.PointAt(reach)); };
  // A boolean as third argument of Combine is the tidy switch, a string is one more piece. In the
  // last copy one element fits at offset 4, so the 7 is written before the call fails. The range
  // value wraps: 370 becomes 10 in 0 to 360, and 10 becomes 2 in 0 to 8.
  MakeRef<ScriptState>()->DoString(R"(
    assert(PathTools.Combine("a", "b", false) == "a/b" and PathTools.Combine("a", "b", "c") == "a/b/c")
    assert(PathTools.Combine("a\\b", "c") == "a/b/c")
    assert(PathTools.cdn ~= nil and not pcall(function() PathTools.cdn = PathTools.cdn end))
    -- The script's own array is filled, offsets counting from 0; what fits is copied before a copy runs out.
    local units = {1, 2, 3, 4, 5}
    assert(PathTools.CharArrayCopy(units, 1, units, 0, 3) == units)
    assert(table.concat(units, ",") == "2,3,4,4,5")
    PathTools.CharArrayCopy_S({7, 8, 9}, 0, units, 3, 3)
    assert(table.concat(units, ",") == "2,3,4,7,8")
    assert(not pcall(PathTools.CharArrayCopy, {7, 8, 9}, 0, units, 4, 2))
    assert(table.concat(units, ",") == "2,3,4,7,7")
    local yaw = FloatRoundRangeValue(0, 360, 370)
    yaw:SetRange(0, 8, true)
    assert(yaw.Value == 2)
    local isHit, point = Physics.RaycastScene(1, 2, 30)
    assert(isHit and point == Vec3(1, 2, 30))
  )",
                                   "test");
}

TEST_F(Helpers, OnlyDefaultStopsBelowAnObjectOfAnotherLayer) {
  const Handle<SceneObject> root = SceneObject::Create("root");
  const Handle<SceneObject> effect = SceneObject::Create("effect", root->GetTransform());
  const Handle<SceneObject> spark = SceneObject::Create("spark", effect->GetTransform());
  LayerUtil::SetLayerSelf(effect, LayerUtil::LAYER_GFX);
  // The effect itself changes from GFX to UI, but the walk stops there and the spark keeps its
  // layer. On the second call the effect is already UI, so the walk passes through it.
  LayerUtil::SetLayerReal(root, LayerUtil::LAYER_UI, true, true);
  EXPECT_EQ(effect->Layer(), LayerUtil::LAYER_UI);
  EXPECT_EQ(spark->Layer(), LayerUtil::LAYER_DEFAULT);
  LayerUtil::SetLayerReal(root, LayerUtil::LAYER_UI, true, true);
  EXPECT_EQ(spark->Layer(), LayerUtil::LAYER_UI);
}

TEST_F(Helpers, AComponentIsFoundByNameAndWrapped) {
  const Handle<SceneObject> object = SceneObject::Create("object");
  EXPECT_TRUE(ExtentedInstance::GetComponentEx(*object, "Transform").As<Transform>());
  // Once a wrapper is set, lookups return what it makes of the component instead of the component
  // itself.
  ExtentedInstance::Wrapper() = [](Component&) { return MakeRef<Dimmer>(); };
  EXPECT_TRUE(ExtentedComponent::GetComponentEx(*object->GetTransform(), "Transform").As<Dimmer>());
  // Neither a name that belongs to no component nor the base class Component finds anything.
  EXPECT_FALSE(ExtentedInstance::GetComponentEx(*object, "Lamp"));
  EXPECT_FALSE(ExtentedInstance::GetComponentEx(*object, "Component"));
}

TEST_F(Helpers, PicksFindTheUnitAboveACollider) {
  const Handle<SceneObject> house = SceneObject::Create("house");
  const Handle<SceneObject> guard = SceneObject::Create("guard", house->GetTransform());
  // The parts are children of the guard, which is a child of the house, so a pick has to climb
  // from the collider to reach a unit.
  const auto addBox = [&](float z) {
    const Handle<SceneObject> part = SceneObject::Create("part", guard->GetTransform());
    part->GetTransform()->SetPosition({0, 0, z});
    part->SetLayer(LayerUtil::LAYER_ENTITY);
    return part->AddComponent<BoxVolume>();
  };
  addBox(8);
  addBox(5)->SetTrigger(true);
  const Ray ray(kZero, kForward);
  // Without a findUnit hook no object is a unit, and the pick gives -1.
  EXPECT_EQ(Physics::GetGameInfoOnRaycast(ray, 20, -1), -1);
  Physics::Hooks().findUnit = [&](int32_t id) -> std::optional<Physics::Unit> {
    if (id == house->InstanceId()) return Physics::Unit{100, 10};
    return id == guard->InstanceId() ? std::optional(Physics::Unit{7, 3}) : std::nullopt;
  };
  // The climb ends at the nearest unit, the guard. The Build variants pass over it and reach the
  // house.
  EXPECT_EQ(Physics::GetGameInfoOnRaycast(ray, 20, -1), 7);
  EXPECT_EQ(Physics::GetGameInfoOnRaycast(ray, 20, -1, 1), -1);
  EXPECT_EQ(Physics::GetGameInfoOnRaycastBuild(ray, 20, -1), 100);
  // The house appears once for each collider hit, and the trigger counts here.
  EXPECT_THAT(Physics::GetGameInfosOnRaycastBuild(ray, 20, -1), testing::ElementsAre(100, 100));
  // The solid box at 8 begins half a unit earlier, at 7.5. The trigger at 5 is skipped, or the
  // answer would be 4.5.
  EXPECT_NEAR(Physics::RaycastCollider(ray, 20), 7.5f, 1e-3f);
  // At z 5 the probe touches just the trigger and reports 0; at z 8 it is inside the solid box and
  // reports the guard.
  EXPECT_EQ(Physics::CheckEmbedded(0, 0, 5, 0, 1, 5, 0.2f, -1), 0);
  EXPECT_EQ(Physics::CheckEmbedded(0, 0, 8, 0, 1, 8, 0.2f, -1), 7);
  // Terrain at 3 now lies in front of both boxes and hides the units behind it.
  Physics::Hooks().raycastTerrain = [](const Ray& cast, float reach) {
    return reach > 3 ? std::optional(cast.PointAt(3)) : std::nullopt;
  };
  EXPECT_EQ(Physics::GetGameInfoOnRaycast(ray, 20, -1), -1);

  ColliderController<BoxVolume> colliders;
  // Gathers the colliders below the house, two levels down. The trigger is passed over again, and
  // disabling them leaves nothing to hit.
  colliders.Init(*house);
  RayHit hit;
  EXPECT_TRUE(colliders.Raycast(ray, hit, 20));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  colliders.SetEnableCollider(false);
  EXPECT_FALSE(colliders.Raycast(ray, hit, 20));
}

TEST_F(Helpers, GizmoShapesLeaveTheColourAsItWas) {
  // Held in a named variable so that blue stays the current colour while the shapes below set and
  // restore their own.
  const GizmosColor outer(kBlue);
  GizmosHelper::DrawCylinder(kZero, 2, 6, kRed);
  ASSERT_EQ(Gizmos::Recorded().size(), 51u);
  // The sides are twice the radius, 2 * 2 = 4, and the height is halved, 6 / 2 = 3.
  EXPECT_EQ(Gizmos::Recorded().back().extent, Vec3(4, 3, 4));
  EXPECT_EQ(Gizmos::Recorded().back().color, kRed.WithAlpha(0.75f));
  Gizmos::Clear();
  GizmosHelper::DrawRectange(kZero, {1, 2, 3}, kRed, true);
  ASSERT_EQ(Gizmos::Recorded().size(), 6u);
  EXPECT_EQ(Gizmos::Recorded()[4].extent, Vec3(1, -2, 3));
  EXPECT_EQ(Gizmos::CurrentColor(), kBlue);
}

TEST_F(Helpers, AModelsOutlineIsDrawnInItsPose) {
  EXPECT_FALSE(MeshUtils::CreateMesh("empty", {}, {}, {}, {}));
  const Ref<Mesh> mesh = MeshUtils::CreateMesh("sail", std::array{kZero, kUp, kRight}, {}, {}, std::array{0, 1, 2});
  // Every vertex hangs wholly on bone 0. With an identity bind pose the mesh simply follows that
  // bone.
  mesh->SetWeights(std::vector<BoneWeights>(3, {{}, {1, 0, 0, 0}}));
  mesh->SetBindPoses(std::array{Mat4(1)});
  const Handle<SceneObject> model = MeshUtils::CreateMeshObject(mesh, nullptr);
  model->GetTransform()->SetPosition({0, 0, 4});
  const Handle<SkinnedRenderer> skin =
      SceneObject::Create("skin", model->GetTransform())->AddComponent<SkinnedRenderer>();
  skin->SetSharedMesh(mesh);
  skin->bones = {model->GetTransform()};

  GizmosHelper::DrawWireInstance(model, kRed);
  ASSERT_EQ(Gizmos::Recorded().size(), 2u);
  // The skinned mesh is recorded with its vertices already posed: (0, 1, 0) moved by the bone to
  // (0, 1, 4). The plain mesh keeps its vertices and is moved by its matrix.
  EXPECT_EQ(Gizmos::Recorded()[0].mesh->Positions()[1], Vec3(0, 1, 4));
  EXPECT_EQ(MatrixPosition(Gizmos::Recorded()[1].matrix), Vec3(0, 0, 4));
  EXPECT_EQ(Gizmos::CurrentMatrix(), Mat4(1));
}

}  // namespace
}  // namespace quorvel
