#include "engine/animation/register.h"

#include "engine/animation/clip_player.h"
#include "engine/animation/gltf.h"
#include "engine/animation/state_animator.h"
#include "engine/animation/swing_chain.h"
#include "engine/assets/importer.h"
#include "engine/reflect/registry.h"
#include "engine/render/quality.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

using reflect::kHidden;
using reflect::kStored;

void DescribeClips(reflect::Registry& types) {
  types.Enum<ClipWrap::Once, ClipWrap::Loop, ClipWrap::PingPong, ClipWrap::Hold>("ClipWrap");
  types.Enum<BoneChannel::Position, BoneChannel::Rotation, BoneChannel::Scale>("BoneChannel");
  types.Struct<BoneTrack>("BoneTrack")
      .Field("path", &BoneTrack::path)
      .Field("channel", &BoneTrack::channel)
      .Field("times", &BoneTrack::times)
      .Field("values", &BoneTrack::values)
      .Field("stepped", &BoneTrack::stepped);
  types.Struct<ClipEvent>("ClipEvent")
      .Constructor<>()
      .Field("time", &ClipEvent::time)
      .Field("function", &ClipEvent::function)
      .Field("argument", &ClipEvent::argument);
  types.Class<MotionClip, Asset>("MotionClip")
      .Field("wrap", &MotionClip::wrap)
      .Field("isLegacy", &MotionClip::isLegacy)
      .Property("Tracks", &MotionClip::Tracks, &MotionClip::SetTracks, kStored | kHidden)
      .Property("Length", &MotionClip::Length, &MotionClip::SetLength, kStored)
      .Property("Events", &MotionClip::Events, &MotionClip::SetEvents, kStored)
      .Property("IsLooping", &MotionClip::IsLooping)
      .Method("AddEvent", &MotionClip::AddEvent)
      .Method("SampleOnto", &MotionClip::SampleOnto);
}

void DescribeClipPlayer(reflect::Registry& types) {
  types.Enum<PoseCulling::Never, PoseCulling::SkipPose, PoseCulling::SkipAll>("PoseCulling");
  types.Enum<PoseClock::Frame, PoseClock::FixedStep, PoseClock::Unscaled>("PoseClock");
  types.Enum<StopScope::SameLayer, StopScope::All>("StopScope");
  types.Class<Poser, Component>("Poser")
      .Field("culling", &Poser::culling)
      .Property("clock", &Poser::Clock, &Poser::SetClock, kStored)
      .Method("Advance", &Poser::Advance)
      .Method("Rebind", &Poser::Rebind);
  types.Class<ClipState>("ClipState")
      .Field("enabled", &ClipState::enabled)
      .Field("time", &ClipState::time)
      .Field("speed", &ClipState::speed)
      .Field("weight", &ClipState::weight)
      .Field("layer", &ClipState::layer)
      .Field("wrap", &ClipState::wrap)
      .Property("Name", &ClipState::Name)
      .Property("Clip", &ClipState::Clip)
      .Property("Length", &ClipState::Length)
      .Property("NormalizedTime", &ClipState::NormalizedTime, &ClipState::SetNormalizedTime)
      .Method("AddMixingBone", &ClipState::AddMixingBone)
      .Method("RemoveMixingBone", &ClipState::RemoveMixingBone);
  types.Struct<ClipPlayer::NamedClip>("NamedClip")
      .Field("name", &ClipPlayer::NamedClip::name)
      .Field("clip", &ClipPlayer::NamedClip::clip);
  types.Class<ClipPlayer, Poser>("ClipPlayer")
      .Field("defaultClip", &ClipPlayer::defaultClip)
      .Field("playsAutomatically", &ClipPlayer::playsAutomatically)
      .Property("Clips", &ClipPlayer::Clips, &ClipPlayer::SetClips, kStored | kHidden)
      .Property("ClipCount", &ClipPlayer::ClipCount)
      .Property("States", &ClipPlayer::States)
      .Method("AddClip", &ClipPlayer::AddClip, Defaults(""))
      .Method("RemoveClip", Overload<std::string_view>(&ClipPlayer::RemoveClip))
      .Method("RemoveClip", Overload<const MotionClip&>(&ClipPlayer::RemoveClip))
      .Method("FindClip", &ClipPlayer::FindClip)
      .Method("FindState", &ClipPlayer::FindState)
      .Method("Play", &ClipPlayer::Play, Defaults("", StopScope::SameLayer))
      .Method("CrossFade", &ClipPlayer::CrossFade, Defaults(0.3f, StopScope::SameLayer))
      .Method("QueueCrossFade", &ClipPlayer::QueueCrossFade, Defaults(0.3f, StopScope::SameLayer))
      .Method("Blend", &ClipPlayer::Blend, Defaults(1.0f, 0.3f))
      .Method("Stop", &ClipPlayer::Stop, Defaults(""))
      .Method("Rewind", &ClipPlayer::Rewind, Defaults(""))
      .Method("IsPlaying", &ClipPlayer::IsPlaying, Defaults(""))
      .Method("Sample", &ClipPlayer::Sample);
}

void DescribeGraphs(reflect::Registry& types) {
  types.Enum<ParameterKind::Float, ParameterKind::Int, ParameterKind::Bool, ParameterKind::Trigger>("ParameterKind");
  types.Enum<ConditionTest::IsSet, ConditionTest::IsClear, ConditionTest::Greater, ConditionTest::Less,
             ConditionTest::Equal, ConditionTest::NotEqual>("ConditionTest");
  types.Struct<GraphParameter>("GraphParameter")
      .Field("name", &GraphParameter::name)
      .Field("kind", &GraphParameter::kind)
      .Field("initial", &GraphParameter::initial);
  types.Struct<GraphCondition>("GraphCondition")
      .Field("parameter", &GraphCondition::parameter)
      .Field("test", &GraphCondition::test)
      .Field("value", &GraphCondition::value);
  types.Struct<GraphTransition>("GraphTransition")
      .Field("target", &GraphTransition::target)
      .Field("conditions", &GraphTransition::conditions)
      .Field("seconds", &GraphTransition::seconds)
      .Field("exitTime", &GraphTransition::exitTime);
  types.Struct<GraphMotion>("GraphMotion")
      .Field("clip", &GraphMotion::clip)
      .Field("threshold", &GraphMotion::threshold);
  types.Class<StateListener>("StateListener");
  types.Struct<GraphState>("GraphState")
      .Field("name", &GraphState::name)
      .Field("motions", &GraphState::motions)
      .Field("transitions", &GraphState::transitions)
      .Field("blendParameter", &GraphState::blendParameter)
      .Field("speed", &GraphState::speed)
      .Field("speedParameter", &GraphState::speedParameter)
      .Field("listeners", &GraphState::listeners);
  types.Struct<GraphLayer>("GraphLayer")
      .Field("name", &GraphLayer::name)
      .Field("states", &GraphLayer::states)
      .Field("fromAnyState", &GraphLayer::fromAnyState)
      .Field("weight", &GraphLayer::weight)
      .Field("includedBones", &GraphLayer::includedBones)
      .Field("excludedBones", &GraphLayer::excludedBones)
      .Field("hasIkPass", &GraphLayer::hasIkPass);
  types.Struct<ClipOverride>("ClipOverride")
      .Field("original", &ClipOverride::original)
      .Field("replacement", &ClipOverride::replacement);

  types.Class<AnimatorGraph, Asset>("AnimatorGraph");
  types.Class<StateGraph, AnimatorGraph>("StateGraph")
      .Property("Parameters", &StateGraph::Parameters, &StateGraph::SetParameters, kStored | kHidden)
      .Property("Layers", &StateGraph::Layers, &StateGraph::SetLayers, kStored | kHidden)
      .Property("Clips", &StateGraph::Clips);
  types.Class<OverrideGraph, AnimatorGraph>("OverrideGraph")
      .Constructor<const Ref<AnimatorGraph>&>()
      .Property("Base", &OverrideGraph::Base, &OverrideGraph::SetBase, kStored)
      .Property("Overrides", &OverrideGraph::Overrides, &OverrideGraph::ApplyOverrides, kStored)
      .Method("Shown", &OverrideGraph::Shown)
      .Method("Replace", &OverrideGraph::Replace);
}

void DescribeAnimator(reflect::Registry& types) {
  types.Struct<StateInfo>("StateInfo")
      .Field("normalizedTime", &StateInfo::normalizedTime)
      .Field("length", &StateInfo::length)
      .Field("speed", &StateInfo::speed)
      .Field("loops", &StateInfo::loops)
      .Property("Name", &StateInfo::Name)
      .Method("HasName", &StateInfo::HasName);
  types.Struct<WeightedClip>("WeightedClip").Field("clip", &WeightedClip::clip).Field("weight", &WeightedClip::weight);
  types.Struct<HumanoidBones>("HumanoidBones")
      .Field("spine", &HumanoidBones::spine)
      .Field("head", &HumanoidBones::head)
      .Field("limbEnds", &HumanoidBones::limbEnds);
  types.Class<StateAnimator, Poser>("StateAnimator")
      .Property("Graph", &StateAnimator::Graph, &StateAnimator::SetGraph, kStored)
      .Field("speed", &StateAnimator::speed)
      .Field("appliesRootMotion", &StateAnimator::appliesRootMotion)
      .Field("isHumanoid", &StateAnimator::isHumanoid)
      .Field("humanoidBones", &StateAnimator::humanoidBones)
      .Property("Parameters", &StateAnimator::Parameters)
      .Property("LayerCount", &StateAnimator::LayerCount)
      .Method("HasParameter", &StateAnimator::HasParameter)
      .Method("GetFloat", &StateAnimator::GetFloat)
      .Method("SetFloat", &StateAnimator::SetFloat)
      .Method("DampFloat", &StateAnimator::DampFloat)
      .Method("GetInt", &StateAnimator::GetInt)
      .Method("SetInt", &StateAnimator::SetInt)
      .Method("GetBool", &StateAnimator::GetBool)
      .Method("SetBool", &StateAnimator::SetBool)
      .Method("SetTrigger", &StateAnimator::SetTrigger)
      .Method("ClearTrigger", &StateAnimator::ClearTrigger)
      .Method("LayerName", &StateAnimator::LayerName)
      .Method("FindLayer", &StateAnimator::FindLayer)
      .Method("LayerWeight", &StateAnimator::LayerWeight)
      .Method("SetLayerWeight", &StateAnimator::SetLayerWeight)
      .Method("HasState", &StateAnimator::HasState, Defaults(StateAnimator::kAnyLayer))
      .Method("Play", &StateAnimator::Play, Defaults(StateAnimator::kAnyLayer, nullptr))
      .Method("CrossFade", &StateAnimator::CrossFade, Defaults(StateAnimator::kAnyLayer, nullptr))
      .Method("IsInTransition", &StateAnimator::IsInTransition)
      .Method("TransitionProgress", &StateAnimator::TransitionProgress)
      .Method("CurrentState", &StateAnimator::CurrentState)
      .Method("NextState", &StateAnimator::NextState)
      .Method("CurrentClips", &StateAnimator::CurrentClips)
      .Method("NextClips", &StateAnimator::NextClips);
}

void DescribeSwinging(reflect::Registry& types) {
  types.Class<SwingObstacle, Component>("SwingObstacle")
      .Field("center", &SwingObstacle::center)
      .Field("radius", &SwingObstacle::radius)
      .Field("height", &SwingObstacle::height)
      .Field("axis", &SwingObstacle::axis)
      .Field("keepsInside", &SwingObstacle::keepsInside);
  types.Struct<AlongChain>("AlongChain").Field("value", &AlongChain::value).Field("profile", &AlongChain::profile);
  types.Class<SwingChain, Component>("SwingChain")
      .Field("root", &SwingChain::root)
      .Field("exclusions", &SwingChain::exclusions)
      .Field("obstacles", &SwingChain::obstacles)
      .Field("stepRate", &SwingChain::stepRate)
      .Field("clock", &SwingChain::clock)
      .Field("damping", &SwingChain::damping)
      .Field("elasticity", &SwingChain::elasticity)
      .Field("stiffness", &SwingChain::stiffness)
      .Field("carry", &SwingChain::carry)
      .Field("radius", &SwingChain::radius)
      .Field("tipLength", &SwingChain::tipLength)
      .Field("tipOffset", &SwingChain::tipOffset)
      .Field("gravity", &SwingChain::gravity)
      .Field("force", &SwingChain::force)
      .Field("frozenAxis", &SwingChain::frozenAxis)
      .Field("restsWhenFar", &SwingChain::restsWhenFar)
      .Field("viewer", &SwingChain::viewer)
      .Field("restDistance", &SwingChain::restDistance)
      .Field("detailParent", &SwingChain::detailParent)
      .Method("Rebuild", &SwingChain::Rebuild);
}

}  // namespace

void RegisterAnimation(reflect::Registry& types) {
  DescribeClips(types);
  DescribeClipPlayer(types);
  DescribeGraphs(types);
  DescribeAnimator(types);
  DescribeSwinging(types);

  for (const char* extension : {".anim", ".controller", ".overrides"}) Importers::RegisterDescribed(extension);
  // A model holds all that it needs, so it refers to no other file.
  const auto noReferences = [](std::string_view, std::span<const uint8_t>) { return std::vector<std::string>(); };
  for (const char* extension : {".glb", ".gltf"}) Importers::Register(extension, {ImportGltf, noReferences});

  Engine::AddStep(FramePhase::Input, SwingChain::RestAll);
  Engine::AddStep(FramePhase::Physics, [] {
    if (!QualitySwitches::enableSkipAnimationFrame) Poser::AdvanceAll(true);
  });
  Engine::AddStep(FramePhase::Animation, [] {
    if (!QualitySwitches::enableSkipAnimationFrame) Poser::AdvanceAll(false);
  });
  Engine::AddStep(FramePhase::Effects, SwingChain::SwingAll);
}

}  // namespace quorvel
