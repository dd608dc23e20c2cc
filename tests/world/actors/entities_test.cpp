/*
 * Runs entities, actors and characters in a booted client and checks their lifetime, LOD, ground
 * fitting, movement and script access. Create places an entity in the current world, Step or
 * StepSeconds lets the client act on it, and the assertions read position, visibility or counts.
 * Hooks in GameQuery and GameFunction supply the host, stage and terrain. One test ticks a
 * character by hand instead, and the last one works on CacheValue2 without a client.
 */
#include "core/game_hooks.h"
#include "core/ticking/transform_lod.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_body.h"
#include "engine/reflect/registry.h"
#include "foundation/helpers/physics.h"
#include "world/actors/actor_managers.h"
#include "world/actors/character.h"
#include "world/entities/world_entity_collector.h"
#include "world/proxies/cache_value.h"
#include "world_test.h"

namespace quorvel::test {
namespace {

// center is the middle of the box, so its top lies at center.y + size.y / 2: 4.2 with a height of
// 0.4 gives 4.4.
void AddSlab(Vec3 center, Vec3 size) {
  const Handle<SceneObject> slab = SceneObject::Create("slab");
  slab->SetLayer(LayerUtil::LAYER_SCENE);
  slab->GetTransform()->SetPosition(center);
  slab->AddComponent<BoxVolume>()->SetSize(size);
}

// Casts along +z from z = -10 at height 1 and sees only the entity layer. The result is the unit's
// id, or -1 when nothing is hit.
int64_t UnitAt(float x) {
  return Physics::GetGameInfoOnRaycast({{x, 1, -10}, kForward}, 50, 1 << LayerUtil::LAYER_ENTITY);
}

TEST_F(WorldTest, EachTypeHasItsOwnIdsAndAnnouncesChangesOnce) {
  // isClear is tested before entity.ID is read, so a clear needs no entity. A repeated create, a
  // destroy of the unknown id 8 and the character's own id 7 add nothing to the string.
  Lua(R"(
    local world, events = Game.Instance.World, ""
    world:GetEntityManager(World.ACTOR).OnEntityMapChange:Add(function(entity, isAdd, isClear)
      events = events .. (isClear and "clear" or (isAdd and "+" or "-") .. entity.ID) .. " "
    end)
    local actor = world:CreateEntity(World.ACTOR, 7)
    assert(world:CreateEntity(World.ACTOR, 7) == actor and actor.Type == World.ACTOR)
    assert(typeof(world:CreateEntity(World.CHARACTER, 7)) == Character)
    world:DestroyEntity(World.ACTOR, 8)
    world:DestroyEntity(World.ACTOR, 7)
    assert(not world:HasEntity(World.ACTOR, 7) and world:HasEntity(World.CHARACTER, 7))
    world:DestroyAllEntities()
    assert(events == "+7 -7 clear " and Entity.EntityCount == 0, events)
    assert(world:CreateEntity(World.ENTITY, 9) == nil)
  )");
  EXPECT_EQ(log.TakeErrors("type=1, id=9, ex="), 1);
}

TEST_F(WorldTest, AnEntityThatCouldNotBeRegisteredIsDisposed) {
  struct Refusing : EntityManager {
    void _OnAfterCreated(Entity&) override { Fail("refused"); }
  };
  // A throw in _OnAfterCreated undoes the creation, while a throwing listener below leaves the
  // entity registered. Each logs one error.
  EXPECT_FALSE(MakeRef<Refusing>()->CreateEntity(1));
  EXPECT_EQ(Entity::EntityCount, 0);

  World::Current()->GetActorManager()->OnEntityMapChange.Add([](Ref<Entity>, bool isAdd, bool) {
    if (isAdd) Fail("refused");
  });
  EXPECT_TRUE(World::Current()->CreateEntity(World::ACTOR, 1));
  EXPECT_TRUE(World::Current()->HasEntity(World::ACTOR, 1));
  EXPECT_EQ(log.TakeErrors("refused"), 2);
}

TEST_F(WorldTest, AFailedDisposalReachesTheCallerAndStillReleasesTheEntity) {
  struct Failing : Entity {
    void _DoDispose() override { Fail("stuck"); }
  };
  const int before = Entity::EntityCount;
  const Ref<Failing> entity = MakeRef<Failing>();
  // Dispose passes the exception on instead of logging it, yet still gives up the node and the
  // count. The second call must not throw again.
  EXPECT_THROW(entity->Dispose(), std::exception);
  EXPECT_EQ(Entity::EntityCount, before);
  EXPECT_FALSE(entity->GetMovableObject());
  EXPECT_EQ(log.TakeErrors("stuck"), 0);
  EXPECT_NO_THROW(entity->Dispose());
}

TEST_F(WorldTest, AnEntityMeasuresItsLevelsFromItsNodeWhileItHasOne) {
  const Ref<Entity> kept = World::Current()->CreateEntity(World::ACTOR, 1);
  const Ref<Entity> disposed = World::Current()->CreateEntity(World::ACTOR, 2);
  ASSERT_TRUE(kept->GetLodTransform());
  EXPECT_EQ(kept->GetLodTransform(), kept->ProtectedTransform());

  disposed->Dispose();
  EXPECT_FALSE(disposed->GetLodTransform());
  kept->GetMovableObject()->Dispose();
  EXPECT_FALSE(kept->GetLodTransform());
}

TEST_F(WorldTest, ScriptsMayDestroyEntitiesFromTheirCallbacksAndKeepThem) {
  // The callback destroys its own entity and collects garbage while it is still running, and the
  // listener destroys the entity again during its removal. world and kept are globals, so the next
  // script can still reach the dead entities.
  Lua(R"(
    world, kept = Game.Instance.World, {}
    for id, type in ipairs({ World.ACTOR, World.ACTOR, World.CHARACTER, World.PRESENT_UNIT }) do
      kept[id] = world:CreateEntity(type, id)
      kept[id].onLodChanged = function() world:DestroyEntity(type, id); collectgarbage() end
    end
    world:GetEntityManager(World.ACTOR).OnEntityMapChange:Add(function(entity, isAdd)
      if entity and not isAdd then world:DestroyEntity(World.ACTOR, entity.ID) end
    end)
  )");
  Step(4);
  EXPECT_EQ(Entity::EntityCount, 0);

  // On a disposed entity these calls do nothing or return empty results, apart from PhysicsMove,
  // which raises an error. kept[3] is the character.
  Lua(R"(
    for _, dead in ipairs(kept) do
      assert(dead.MovableObject == nil and dead.ShadowGUID == -1)
      dead:Dispose(); dead:Tick(1); dead:LateTick(1); dead:LoadModel("any"); dead:SetLayer(3)
      dead.ForceShow = true
      assert(not dead:AddChildModel("any", "bone") and dead:GetMainModel() == nil)
    end
    assert(not pcall(kept[3].PhysicsMove, kept[3], 1, 0, 0))
  )");
  EXPECT_EQ(Entity::EntityCount, 0);
}

TEST_F(WorldTest, ScriptsCanUseEveryMemberOfTheWorldsClasses) {
  for (const std::string& member : reflect::Types().UnusableMembers()) {
    // "DynamicMesh" has no dot, so it matches every class whose name begins with it, while the
    // others match one class each.
    for (const char* owner :
         {"IActor.", "Actor.", "Character.", "IEntity.", "World.", "EntityManager.", "DynamicMesh"}) {
      EXPECT_FALSE(member.starts_with(owner)) << member;
    }
  }
}

TEST_F(WorldTest, TriggerTargetsTellTheHostFromTheOthers) {
  WorldEntityCollector& collector = WorldEntityCollector::Instance();
  const auto targets = [&](int mask) {
    OrderedSet<Handle<Transform>> found;
    collector.FindListByTriggerTargetMask(mask, found);
    return found.Count();
  };
  collector.SetHostPlayer(Create(1, kZero, World::PLAYER));
  Create(2, kZero, World::PLAYER);
  Create(3, kZero, World::CHARACTER);
  Create(4, kZero, World::ACTOR);
  // Bit 1 finds the host and bit 2 the others. Mask 3 gives three of the four entities, so being
  // in the world does not by itself make a target.
  EXPECT_EQ((std::array{targets(0), targets(1), targets(2), targets(3)}), (std::array{0, 1, 2, 3}));
  World::Current()->DestroyAllEntities();
  EXPECT_EQ(targets(3), 0);
}

TEST_F(WorldTest, AGroupDrawsNoMoreThanItsBudget) {
  const Handle<Transform> host = SceneObject::Create("host")->GetTransform();
  GameQuery::Instance().funGetHostPlayer = [host] { return host; };
  TransformLod::SetRenderLODCentral(host, 5, 2.5f);
  TransformLod::SetTickLODCentral(host, 5, 2.5f);
  EntityLodGroupManager::Instance().SetLodGroupCountCountMax(3, 10);
  std::vector<Ref<Actor>> crowd;
  for (int id = 0; id < 12; ++id) {
    crowd.push_back(Create(id, kRight * (22.0f + 5 * id)));
    crowd.back()->SetLodGroupID(35);
  }
  const auto drawn = [&] { return std::ranges::count_if(crowd, [](const auto& actor) { return actor->Visible(); }); };

  Step(36 * 6);
  // Six looks, 36 steps apart, show that the budget of 10 holds over time and not just at one
  // step.
  for (int check = 0; check < 6; ++check, Step(36)) EXPECT_EQ(drawn(), 10);
  EXPECT_TRUE(crowd.front()->Visible());
  EXPECT_FALSE(crowd.back()->Visible());

  EntityLodGroupManager::Instance().SetLodGroupCountCountMax(3, 12);
  Step(36 * 6);
  EXPECT_EQ(drawn(), 12);
}

TEST_F(WorldTest, AnActorIsFittedToTheGroundBeforeItShows) {
  struct Case {
    EHeightType type;
    float from, to;
  };
  SetTerrainHeight(4);
  int id = 0;
  // With terrain at 4, OnTerrain lifts an actor 1 below it but leaves one 3 below or 5 above.
  // LockTerrain also pulls down from 13, yet leaves the one at 1.
  for (const auto& [type, from, to] : {Case{EHeightType::Free, 3, 3},
                                       {EHeightType::OnTerrain, 3, 4},
                                       {EHeightType::OnTerrain, 1, 1},
                                       {EHeightType::OnTerrain, 9, 9},
                                       {EHeightType::LockTerrain, 13, 4},
                                       {EHeightType::LockTerrain, 1, 1}}) {
    const Ref<Actor> actor = Create(++id, {1, from, 1});
    actor->SetHeightType(type);
    // The first step fits the height while the actor is still hidden; the second shows it.
    Step();
    EXPECT_FLOAT_EQ(actor->GetPosition().y, to) << id;
    EXPECT_FALSE(actor->Visible());
    Step();
    EXPECT_TRUE(actor->Visible());
  }

  AddSlab({20, 4.2f, 0}, {2, 0.4f, 2});
  const Ref<Actor> onBridge = Create(++id, {20, 6, 0});
  onBridge->SetHeightType(EHeightType::LockTerrain);
  Step();
  EXPECT_NEAR(onBridge->GetPosition().y, 4.4f, 1e-3f);
}

TEST_F(WorldTest, AFarActorStandsStill) {
  const Ref<Actor> actor = Create(1);
  actor->GetMovableObject()->TranslateTo(kRight, 1);
  // At level 29 the translation does not advance; at 28 it does, so the limit lies between them.
  actor->SetRenderLod(29);
  Step(5);
  EXPECT_EQ(actor->GetPosition(), kZero);
  actor->SetRenderLod(28);
  Step(5);
  EXPECT_GT(actor->GetPosition().x, 0);
}

TEST_F(WorldTest, TheNearestCandidatePointFollowsTheViewerAndLaterOffsets) {
  const Handle<Transform> host = SceneObject::Create("host")->GetTransform();
  GameQuery::Instance().funGetHostPlayer = [host] { return host; };
  const Ref<Actor> actor = Create(1);
  actor->AddInteractionPositionOffset(1, 0, 0);
  EXPECT_EQ(actor->GetNamePosition(false, {-5, 0, 0}), kRight);

  actor->AddInteractionPositionOffset(-1, 0, 0);
  // From -5 the new point is nearer, 4 against 6, but the answer for an unchanged viewer is kept.
  // Moving the viewer to -6 makes it choose again.
  EXPECT_EQ(actor->GetNamePosition(false, {-5, 0, 0}), kRight);
  EXPECT_EQ(actor->GetNamePosition(false, {-6, 0, 0}), -kRight);
  for (const float side : {1.0f, -1.0f}) {
    host->SetPosition(kRight * 5.0f * side);
    EXPECT_EQ(actor->GetActiveInteractionPosition(), kRight * side);
  }
}

TEST_F(WorldTest, ACharacterWalksOffALedgeLandsAndJumps) {
  AddSlab({0, -0.5f, 0}, {40, 1, 40});
  AddSlab({0, 1.5f, 0}, {2, 3, 2});
  const auto character = Create<Character>(1, {0, 4.1f, 0}, World::CHARACTER);
  // Speed 2 for 1.5 s covers about 3 units, enough to pass the ledge at x = 1. A standing
  // character's position is about 1.08 above its ground: 4.08 on the block, 1.08 on the floor.
  character->PhysicsMove(2, 0, 0, 1.5f);
  Step(8);
  EXPECT_NEAR(character->GetPosition().y, 4.08f, 0.05f);

  StepSeconds(2.5f);
  EXPECT_TRUE(character->IsGrounded());
  EXPECT_NEAR(character->GetPosition().y, 1.08f, 0.05f);
  EXPECT_EQ(character->VerticalSpeed, 0);

  character->VerticalSpeed = 5;
  StepSeconds(0.5f);
  EXPECT_GT(character->GetPosition().y, 2);
  StepSeconds(1);
  EXPECT_NEAR(character->GetPosition().y, 1.08f, 0.05f);
}

TEST_F(WorldTest, ATimedMoveCountsWholeMilliseconds) {
  const Ref<Character> character = Entity::CreateCharacter(1);
  character->HasGravity = false;
  character->PhysicsMove(1, 0, 0, 0.5f);
  // The move lasts 500 ms. If a tick counts as 33 ms, for example, fifteen ticks make 495, so a
  // sixteenth still moves and the rest do not.
  for (int tick = 0; tick < 30; ++tick) character->Tick(kFrameSeconds);
  EXPECT_NEAR(character->GetPosition().x, 16 * kFrameSeconds, 1e-4f);
  character->Dispose();
}

TEST_F(WorldTest, ACharactersNodeGoesBackWithoutItsPhysics) {
  const auto first = Create<Character>(1, kZero, World::CHARACTER);
  const Handle<SceneObject> object = first->ProtectedInstance();
  first->SetRigidbodyEnable(true);
  World::Current()->DestroyEntity(World::CHARACTER, 1);

  // The actor gets the character's old node back, so the physics body must be gone and the mover
  // switched off. The next character switches that mover on again instead of adding a second.
  ASSERT_EQ(Create(2)->ProtectedInstance(), object);
  EXPECT_FALSE(object->GetComponent<PhysicsBody>());
  EXPECT_FALSE(object->GetComponent<CharacterMover>()->IsLive());
  World::Current()->DestroyEntity(World::ACTOR, 2);

  EXPECT_TRUE(Create<Character>(3, kZero, World::CHARACTER)->Controller()->IsLive());
  EXPECT_EQ(object->GetComponents<CharacterMover>().size(), 1u);
}

TEST_F(WorldTest, ACharacterStandsOnTheGroundUntilAStageCanTellItsHeight) {
  const auto character = Create<Character>(1, {2, 5, 3}, World::CHARACTER);
  // At (2, 3) the terrain is 2 - 3 + 2.5 = 1.5, so a y of 5 is 3.5 above it; swapped coordinates
  // would give 1.5.
  GameFunction::Instance().funGetTerrainHeightSmooth = [](float x, float z) { return x - z + 2.5f; };
  EXPECT_EQ(character->HeightFromGround(), 0) << "no stage is loaded";
  GameQuery::Instance().funGetStageID = [] { return 3; };
  EXPECT_FLOAT_EQ(character->HeightFromGround(), 3.5f);
  GameFunction::Instance().funGetTerrainHeightSmooth = nullptr;
  EXPECT_EQ(character->HeightFromGround(), 0);
}

TEST_F(WorldTest, ACheapActorFollowsIsPickedAndGivesWayToItsSuccessor) {
  const Handle<Transform> leader = SceneObject::Create("leader")->GetTransform();
  leader->SetLocalPose({4, 0, 0}, FromEuler(0, 90, 0), kOne * 2.0f);
  const Ref<IActor> first = World::Current()->CreateCheapActor(5);
  first->SetGamePlayInfo(55, 1);
  // Rotation is left out of the mode, so the leader's turn of 90 degrees must not reach the actor.
  first->SetFollowTransform(leader, FollowMode::POSITION | FollowMode::SCALE);
  Step();
  EXPECT_EQ(first->GetNamePosition(true, kZero), Vec3(4, 3.5f, 0));
  EXPECT_EQ(first->ProtectedTransform()->Rotation(), kNoRotation);
  EXPECT_EQ(UnitAt(4.9f), 55);

  Lua(R"(
    local cheap = Game.Instance.World:CreateCheapActor(5)
    local added, index = cheap:AddChildModel("any", "bone")
    assert(cheap.ID == 5 and cheap.Visible and cheap.RenderLod == 20 and not added and index == -1)
    assert(not cheap:PlayAction(0) and not cheap:StrikedActionLocked() and cheap:GetModelPath() == nil)
  )");
  // The second actor with id 5 replaces the first, whose node is gone after this step, so the ray
  // at x = 4 finds nothing.
  Step();
  EXPECT_FALSE(first->GetMovableObject());
  EXPECT_EQ(UnitAt(4), -1);
}

TEST(CacheValueTest, RemembersThatItWasSetUntilItIsReadOrReset) {
  CacheValue2<int> value(5);
  // Setting the value it already has still counts as a change. GetValue(false) leaves the flag up,
  // GetValue(true) takes it down, and Reset returns to the constructor's 5.
  value.SetValue(5);
  EXPECT_EQ(value.GetValue(false), 5);
  EXPECT_TRUE(value.Changed());
  value.SetValue(9);
  EXPECT_EQ(value.GetValue(true), 9);
  EXPECT_FALSE(value.Changed());
  value.Reset();
  EXPECT_EQ(value.GetValue(false), 5);
}

}  // namespace
}  // namespace quorvel::test
