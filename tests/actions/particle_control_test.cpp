/*
 * Checks which emitters and which drawer a controller reaches through its list when one entry is
 * already destroyed and a child is left off the list.
 */
#include "actions/effects/particle_control.h"
#include "actions/action_test.h"
#include "engine/particles/particle_drawer.h"

namespace quorvel::test {
namespace {

TEST_F(ActionTest, TheParticleControllerPlaysItsOwnSystemsAndSkipsThoseThatAreGone) {
  const Handle<ParticleEmitter> listed = SceneObject::Create("listed")->AddComponent<ParticleEmitter>();
  const Handle<ParticleEmitter> child =
      SceneObject::Create("child", listed->GetTransform())->AddComponent<ParticleEmitter>();
  const Handle<ParticleEmitter> gone = SceneObject::Create("gone")->AddComponent<ParticleEmitter>();
  // Stopped first, so that a later IsPlaying can come from the controller alone.
  for (const auto& emitter : {listed, child, gone}) emitter->Stop(false);
  const auto drawer = listed->GetSceneObject()->AddComponent<ParticleDrawer>();
  DestroyNow(gone->GetSceneObject());

  // The destroyed emitter stands first, so the second is reached just if the dead handle is passed
  // over.
  ParticalSystemController controller({gone, listed});
  controller.Play(2);
  EXPECT_TRUE(listed->IsPlaying());
  EXPECT_EQ(listed->simulationSpeed, 2);
  EXPECT_FALSE(child->IsPlaying());
  controller.SetActive(false);
  EXPECT_FALSE(drawer->Enabled());
  EXPECT_TRUE(listed->IsPlaying());
  controller.Stop();
  controller.Emit({}, 3);
  EXPECT_EQ(listed->ParticleCount(), 3);
}

}  // namespace
}  // namespace quorvel::test
