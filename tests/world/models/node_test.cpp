/*
 * Checks scene nodes, their timed moves and sounds, and the manifest that sorts the parts of an
 * object. A node's moves are started with a duration and advanced by Tick, so the expected values
 * are points on the way. Further tests take the node through pooling, disposal and the loss of its
 * engine object, where getters must still answer with neutral values. The manifest tests build
 * small hierarchies by hand and compare the collected lists.
 */
#include "audio/audio_engine.h"
#include "core/game_hooks.h"
#include "engine/animation/clip_player.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/sound/sound_components.h"
#include "engine/sound/sound_events.h"
#include "support/core_test.h"
#include "support/near.h"
#include "world/nodes/movable_object.h"
#include "world/nodes/node_manifest.h"

namespace quorvel {
namespace {

using test::IsNear;
using testing::ElementsAre;

class Nodes : public test::CoreTest {
 protected:
  // googletest makes a new fixture for each test, so each starts with its own node. As a member it
  // is created after the CoreTest base and released before it.
  const Ref<MovableObject> node = MakeRef<MovableObject>();
};

TEST_F(Nodes, WorldScaleIsDividedByTheParentsAndRefusedUnlessPositive) {
  const auto parent = MakeRef<Node>();
  parent->SetScale(Vec3(2, 4, 1));
  parent->AttachChild(Ref<Node>(node));
  // Each axis is divided by the parent's: 4/2 = 2, 4/4 = 1 and 4/1 = 4.
  node->SetScale(Vec3(4), Space::World);
  EXPECT_THAT(node->GetScale(), IsNear({2, 1, 4}));

  // One axis that is not positive refuses the whole vector, so x does not become 0.5 either.
  node->SetScale(Vec3(0.5f, 0, 1));
  node->SetScale(-1.0f);
  // The zero is written straight to the transform because SetScale would refuse it. With it, a
  // world scale has no local value on y.
  parent->ProtectedTransform()->SetLocalScale({1, 0, 1});
  node->SetScale(kOne, Space::World);
  EXPECT_THAT(node->GetScale(), IsNear({2, 1, 4}));
}

TEST_F(Nodes, ComesBackFromThePoolAtRestAndDisposesOnce) {
  node->SetPosition({1, 2, 3});
  node->SetAngleH(-90);
  EXPECT_NEAR(node->GetAngleH(), -90, 1e-3f);
  node->TranslateTo({9, 9, 9}, 1);
  node->Recycle();
  EXPECT_FALSE(node->ProtectedInstance()->ActiveInHierarchy());
  node->Reuse();
  // The move started before Recycle must be forgotten, or this tick would carry the node towards
  // (9, 9, 9).
  node->Tick(0.5f);
  EXPECT_EQ(node->GetParent(), Node::GetNodeRoot());
  EXPECT_EQ(node->GetLocalToWorldMatrix(), Mat4(1));

  const int count = Node::ObjectCount;
  node->Dispose();
  node->Dispose();
  Step();
  EXPECT_EQ(Node::ObjectCount, count - 1);
  node->SetPosition(kOne);
  EXPECT_EQ(node->GetScale(), kZero);
  EXPECT_EQ(node->GetLocalToWorldMatrix(), Mat4(0));
  EXPECT_FALSE(node->PlaySFX("step"));
}

TEST_F(Nodes, AJumpFollowsGravityAndEndsOnItsTarget) {
  node->SetVerticle(true, 10, -20, 0);
  node->TranslateTo({4, 7, 0}, 1);
  // Height follows 10t - 10t², from speed 10 and gravity -20: 1.875 at 0.25, 2.5 at 0.5 and 0 at
  // 1. The target's own height of 7 plays no part, and the extra tick shows that the node stays.
  for (const Vec3& expected :
       {Vec3(1, 1.875f, 0), Vec3(2, 2.5f, 0), Vec3(3, 1.875f, 0), Vec3(4, 0, 0), Vec3(4, 0, 0)}) {
    node->Tick(0.25f);
    EXPECT_THAT(node->GetPosition(), IsNear(expected));
  }
}

TEST_F(Nodes, ACurveRisesFromTheSceneGroundNotTheSmoothedTerrain) {
  GameFunction& heights = GameFunction::Instance();
  heights.funGetTerrainHeight = [](float, float) { return 10.0f; };
  heights.funGetTerrainHeightSmooth = [](float, float) { return -50.0f; };
  // From ground at 10 the target (0, 10, 0) is no distance away, so the middle point (0, 5, 0) does not rise.
  node->BezierTo(0, 10, 0, 2, 0.5f, 1);
  // GameFunction is a singleton, so the hooks are emptied for later tests. The move has read the
  // ground by now, and Tick runs without them.
  heights.funGetTerrainHeight = {};
  heights.funGetTerrainHeightSmooth = {};
  node->Tick(1);
  // After one of two seconds, halfway to the middle point is 2.5, and halfway from there to the
  // target at 10 is 6.25.
  EXPECT_THAT(node->GetPosition(), IsNear({0, 6.25f, 0}));
}

TEST_F(Nodes, EachSetterStopsOnlyItsOwnMove) {
  node->BezierTo(10, 0, 0, 2, 0.5f, 0.5f);
  node->RotateToH(90, 2);
  // This direction has no horizontal part and gives no heading, so the turn to 90 goes on and
  // stands at 45 after half its time.
  node->RotateToH(0, 5, 0, 1);
  node->ScaleTo(3, 2);
  node->SetPositionNoReset(kOne);
  // The scale is refused for its zero, yet it still ends the ScaleTo; otherwise the node would be
  // growing towards 3.
  node->SetScale(Vec3(0, 1, 1));
  node->Tick(1);
  // The middle point is (5, 5, 0). Halfway to it is (2.5, 2.5, 0), and halfway from there to (10,
  // 0, 0) is the expected point, untouched by SetPositionNoReset.
  EXPECT_THAT(node->GetPosition(), IsNear({6.25f, 1.25f, 0}));
  EXPECT_NEAR(node->GetAngleH(), 45, 1e-3f);
  EXPECT_EQ(node->GetScale(), kOne);
}

TEST_F(Nodes, TheTransformInterfaceEndsInTheSubclassSetters) {
  ITransformController& controller = *node;
  node->TranslateTo({9, 9, 9}, 1);
  node->ScaleTo(3, 1);
  controller.SetPosition({1, 2, 3});
  controller.SetScale(2.0f);
  controller.SetEulerAngles({0, 90, 0});
  node->Tick(0.5f);
  EXPECT_THAT(controller.GetPosition(), IsNear({1, 2, 3}));
  EXPECT_EQ(controller.GetScale(), Vec3(2));
  EXPECT_NEAR(controller.GetAngleH(), 90, 1e-3f);

  const Handle<Transform> child = SceneObject::Create("child")->GetTransform();
  child->SetLocalScale(Vec3(5));
  controller.AttachChild(child, {0, 1, 0}, AngleAxis(30, kUp));
  EXPECT_EQ(controller.GetChildCount(), 1);
  EXPECT_EQ(child->LocalPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(child->LocalRotation(), AngleAxis(30, kUp));
  EXPECT_EQ(child->LocalScale(), kOne);
  controller.DetachChild(child);
  EXPECT_EQ(controller.GetChildCount(), 0);
}

TEST_F(Nodes, AnswerNeutrallyOnceTheEngineDestroyedTheirObject) {
  // A layer other than 0 is set first, so the 0 read at the end is the neutral answer and not the
  // old value.
  node->SetLayer(3);
  DestroyNow(node->ProtectedInstance());
  const ITransformController& controller = *node;
  EXPECT_EQ(controller.GetInstanceID(), 0);
  EXPECT_FALSE(controller.GetActive());
  EXPECT_EQ(controller.GetPosition(Space::Self), kZero);
  EXPECT_EQ(controller.GetRotation(), kNoRotation);
  EXPECT_EQ(controller.GetScale(Space::World), kZero);
  EXPECT_EQ(controller.GetForward(), kZero);
  EXPECT_EQ(controller.GetWorldToLocalMatrix(), Mat4(0));
  EXPECT_EQ(controller.GetParent(), nullptr);
  EXPECT_EQ(controller.GetChildCount(), 0);
  EXPECT_EQ(controller.GetLayer(), 0);
}

TEST_F(Nodes, TheCharacterMarkComesBeforeTheActorMark) {
  AudioEngine::Init();
  const Handle<SceneObject> object = node->ProtectedInstance();
  const auto playedAs = [&](std::optional<bool> isCharacter, std::optional<bool> isActor) {
    // The switch is overwritten before each play, so the value read back comes from this play. An
    // empty optional leaves that mark as an earlier call set it.
    SoundEvents::SetSwitch(SFXController::SelfOrOthersSwitchGroup, "", object);
    if (isCharacter) node->SfxController()->SetIsCharacter(*isCharacter);
    if (isActor) node->SfxController()->SetIsActor(*isActor);
    EXPECT_TRUE(node->PlaySFX("step"));
    return SoundEvents::Switch(SFXController::SelfOrOthersSwitchGroup, object);
  };
  // The calls depend on their order, as the marks stay on the node. An actor mark of false changes
  // nothing while the character mark is true, and the last call gives "He" only after that mark
  // went from true to false.
  EXPECT_EQ(playedAs({}, {}), "");
  EXPECT_EQ(playedAs(true, {}), "Me");
  EXPECT_EQ(playedAs({}, false), "Me");
  EXPECT_EQ(playedAs(false, {}), "");
  EXPECT_EQ(playedAs(true, {}), "Me");
  EXPECT_EQ(playedAs(false, {}), "He");

  Node::SetSFXSwitchWhoseState(node, false, true);
  EXPECT_EQ(playedAs({}, {}), "He");
  Node::ResetSFXSwitchWhoseState(node);
  EXPECT_EQ(playedAs({}, {}), "");
}

TEST_F(Nodes, SoundParametersAndSwitchesReachTheObjectAndStoppingMarksItSilent) {
  AudioEngine::Init();
  const Handle<SceneObject> object = node->ProtectedInstance();
  node->SetSFXRTPCValue("speed", 0.25);
  EXPECT_FLOAT_EQ(SoundEvents::Parameter("speed", object), 0.25f);
  node->ResetSFXRTPCValue("speed");
  EXPECT_FLOAT_EQ(SoundEvents::Parameter("speed", object), 1);
  node->SetSFXSwitch("Surface", "Grass");
  EXPECT_EQ(SoundEvents::Switch("Surface", object), "Grass");
  node->SetSFXSwitch("Surface", "");
  EXPECT_EQ(SoundEvents::Switch("Surface", object), "Grass");

  EXPECT_TRUE(node->IsSFXEnable());
  node->StopSFX();
  EXPECT_FALSE(node->IsSFXEnable());
  // Setting a parameter is enough to make a stopped node count as sounding again.
  node->SetSFXRTPCValue("speed", 2);
  EXPECT_TRUE(node->IsSFXEnable());
}

using Manifests = test::CoreTest;

template <class T>
Handle<T> AddBelow(const Handle<SceneObject>& root, std::string_view name) {
  return SceneObject::Create(name, root->GetTransform())->AddComponent<T>();
}

TEST_F(Manifests, SortsRenderersByTheirRole) {
  const Handle<SceneObject> root = SceneObject::Create("npc_noanim");
  root->AddComponent<ClipPlayer>();
  const auto caster = AddBelow<SkinnedRenderer>(root, "shadow");
  caster->shadowCasting = ShadowCasting::ShadowsOnly;
  const auto head = AddBelow<SkinnedRenderer>(root, "npc_head");
  const auto lowHead = AddBelow<MeshRenderer>(root, "npc_head_low");
  const auto hair = AddBelow<MeshRenderer>(root, "npc_headgear");
  hair->GetSceneObject()->SetActive(false);
  const auto nested = AddBelow<NodeManifest>(root, "prop");

  const Handle<NodeManifest> manifest = NodeManifest::Build(root);
  // The address of the bone array is kept to show that a second Build returns the existing
  // manifest without allocating the list anew.
  const Handle<Transform>* kept = manifest->bones.data();
  EXPECT_EQ(NodeManifest::Build(root), manifest);
  EXPECT_EQ(manifest->bones.data(), kept);
  EXPECT_FALSE(nested);
  EXPECT_FALSE(manifest->animation);
  // The caster is left out of both lists, while the inactive hair is still included. Of the two
  // heads, the low one becomes the ExpressionRenderer.
  EXPECT_THAT(manifest->renderers, ElementsAre(head, lowHead, hair));
  EXPECT_THAT(manifest->skinnedRenderers, ElementsAre(head));
  EXPECT_EQ(manifest->casterRenderer, caster);
  EXPECT_EQ(manifest->ExpressionRenderer, lowHead);
  EXPECT_EQ(manifest->hairRender, hair);
}

TEST_F(Manifests, KeepsComponentsByKey) {
  const Handle<SceneObject> root = SceneObject::Create("well");
  const auto emitter = AddBelow<SoundEmitter>(root, "splash");
  const reflect::TypeInfo* type = &reflect::TypeOf<SoundEmitter>();
  EXPECT_TRUE(NodeManifest::CollectComponents(root, type, true));
  EXPECT_FALSE(NodeManifest::CollectComponents(root, type, true));
  NodeManifest& manifest = *NodeManifest::Get(root);

  root->GetTransform()->SetPosition(kOne);
  manifest.UpdateEmitterPositions();
  // The emitter is heard where it was at the last update, so this later move must not show.
  root->GetTransform()->SetPosition(kUp);
  EXPECT_EQ(emitter->HeardPosition(), kOne);

  NodeManifest::CollectComponents(root, {emitter}, "QualityLow");
  EXPECT_THAT(*manifest.GetNodeCompnents("QualityLow"), ElementsAre(emitter));
  // Collecting an empty list under a key removes the key.
  NodeManifest::CollectComponents(root, NodeManifest::Components(), "QualityLow");
  EXPECT_EQ(manifest.GetNodeCompnents("QualityLow"), nullptr);
}

TEST_F(Manifests, AttachPointsTurnByQuarters) {
  NodeManifest::TerrainAttach attach;
  attach.relativePos = {1, 2, 2};
  // The forward vector is added first, giving (1, 2, 3). A yaw of 45 is less than a quarter and
  // leaves it so. One quarter turns it to (3, 0, -1), two to (-1, 0, -3) and three to (-3, 0, 1),
  // each with height 0. The sign of the yaw does not count, and full turns drop out: -450 acts as
  // 90.
  const std::pair<float, Vec3> cases[] = {{45, {1, 2, 3}},    {90, {3, 0, -1}},  {-90, {3, 0, -1}},
                                          {540, {-1, 0, -3}}, {270, {-3, 0, 1}}, {-450, {3, 0, -1}}};
  for (const auto& [yaw, expected] : cases) EXPECT_EQ(attach.GetPosition(kUp * yaw, kForward), expected) << yaw;
}

}  // namespace
}  // namespace quorvel
