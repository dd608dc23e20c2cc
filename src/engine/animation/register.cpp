/*
 * Ties animation into the engine: one call describes its types to the reflection registry,
 * registers importers for its file extensions and adds its steps to the phases of the frame.
 */
#include "engine/animation/register.h"

#include "engine/animation/clip_player.h"
#include "engine/animation/gltf.h"
#include "engine/animation/humanoid.h"
#include "engine/animation/motion_clip.h"
#include "engine/animation/poser.h"
#include "engine/animation/state_animator.h"
#include "engine/animation/state_graph.h"
#include "engine/animation/swing_chain.h"
#include "engine/assets/importer.h"
#include "engine/reflect/registry.h"
#include "engine/render/quality.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"

namespace quorvel {

void RegisterAnimation(reflect::Registry& types) {
  DescribeMotionClip(types);
  DescribePoseSettings(types);
  DescribeStopScope(types);
  // StateAnimator, described further down, names Poser as its base class.
  DescribePoser(types);
  DescribeClipPlayer(types);
  DescribeStateGraphs(types);
  DescribeStateRecords(types);
  DescribeHumanoidBones(types);
  DescribeStateAnimator(types);
  DescribeSwingChain(types);

  for (const char* extension : {".anim", ".controller", ".overrides"}) Importers::RegisterDescribed(extension);
  // A model holds all that it needs, so it refers to no other file.
  const auto noReferences = [](std::string_view, std::span<const uint8_t>) { return std::vector<std::string>(); };
  for (const char* extension : {".glb", ".gltf"}) Importers::Register(extension, {ImportGltf, noReferences});

  Engine::AddStep(FramePhase::Input, SwingChain::RestAll);
  Engine::AddStep(FramePhase::Physics, [] {
    // The switch is read whenever the step runs, so flipping it during play halts or resumes the
    // players; the steps of the swing chains go on regardless.
    if (!QualitySwitches::enableSkipAnimationFrame) Poser::AdvanceAll(true);
  });
  Engine::AddStep(FramePhase::Animation, [] {
    // False takes in the players on unscaled time as well as those on the frame's clock.
    if (!QualitySwitches::enableSkipAnimationFrame) Poser::AdvanceAll(false);
  });
  Engine::AddStep(FramePhase::Effects, SwingChain::SwingAll);
}

}  // namespace quorvel
