/*
 * Registers Model with the reflection registry and so fixes the names by which scripts reach it.
 * DescribeModel is the way in: it describes the enums and the message struct, opens one class
 * builder and hands that to a helper for each area, from lifetime and bones to materials and
 * effects. Entries bind straight to Model's members except where a script needs another shape,
 * such as no value for an empty path or twenty floats for five colours. The quoted strings are the
 * script-side names, so changing one, even an oddly spelled one, breaks the scripts that use it.
 */
#include "actions/att_on_cast_info.h"
#include "animation/animator_controller.h"
#include "world/materials/describe_material_values.h"
#include "world/materials/renderer_controller.h"
#include "world/models/model.h"
#include "world/models/model_hooks.h"
#include "world/skins/skeleton.h"
#include "world/skins/skin.h"

namespace quorvel {
namespace {

using ModelClass = reflect::ClassBuilder<Model>;
using Name = Model::Name;
using reflect::kUnstored;

// Turns an empty text into no value, so a script can test whether a path exists instead of
// comparing strings. The text is taken by value and moved into the result, which spares a second
// copy.
std::optional<std::string> NilIfEmpty(std::string text) {
  return text.empty() ? std::nullopt : std::optional(std::move(text));
}

// The using declarations stay inside this function, so short enumerator names such as NONE do not
// spill into the rest of the namespace.
void DescribeValues(reflect::Registry& types) {
  using enum Model::MessageType;
  using enum PlayActionSynType;
  using Message = Model::Message;
  types.Enum<NONE, HIDE_IN_HAND_EQUIPMENT, SHOW_IN_HAND_EQUIPMENT>("MessageType");
  types.Enum<UPPER_LOWER_ASY, UPPER_LOWER_SYN, UPPER_LOWER_COVER>("PlayActionSynType");
  // A script can fill this struct and post it whole, or call the other PostMessage overload with
  // the type, a float and three ints.
  types.Struct<Message>("ModelMessage")
      .Field("Type", &Message::Type)
      .Field("Param1", &Message::Param1)
      .Field("Param2", &Message::Param2)
      .Field("Param3", &Message::Param3)
      .Field("Param4", &Message::Param4);
  // Registered with no members of its own, so a script can hold an action and pass it on, but this
  // entry gives it nothing to read or call.
  types.Class<ModelAction>("ModelAction");
}

void DescribeLife(ModelClass model) {
  // The defaults stand for path, sleepOnCreate and loadMask in that order. A script that calls
  // CreateModel with no arguments therefore gets an awake model with nothing loaded, to be filled
  // later through ChangeModel.
  model.StaticMethod("CreateModel", &Model::CreateModel, Defaults(std::string(), false, 0u))
      .StaticMethod("DestroyModel", &Model::DestroyModel)
      .Field("CreateForEditor", &Model::CreateForEditor)
      .Field("IsSkillFakeActor", &Model::IsSkillFakeActor)
      .Field("onGetChainRelayAttTargets", &Model::onGetChainRelayAttTargets)
      .Field("onAttReceiversClear", &Model::onAttReceiversClear)
      .Field("onAttHitDamageProcess", &Model::onAttHitDamageProcess)
      .Field("OnMessage", &Model::OnMessage)
      .Property(
          "AttOnCastInfo", [](Model& self) { return &self.GetAttOnCastInfo(); }, &Model::SetAttOnCastInfo)
      .Property("hostLightTransofrm", [](Model&) { return Handle<Transform>(); })
      .Property("Sleeping", &Model::Sleeping, &Model::SetSleeping)
      .Method("LateTick", &Model::LateTick)
      .Method("ChangeModel", &Model::ChangeModel)
      .Method("SetVisible", &Model::SetVisible)
      .Method("SwitchDynamicMeshEnable", &Model::SwitchDynamicMeshEnable)
      .Method("PostMessage", Overload<Model::MessageType, float, int, int, int>(&Model::PostMessage))
      .Method("PostMessage", Overload<const Model::Message&>(&Model::PostMessage));
}

void DescribeBones(ModelClass model) {
  // Pairs the script-side name of each constant with its value, so a new bone name needs just one
  // more row here.
  constexpr std::pair<const char*, Name> kNames[] = {
      {"BIP_ROOT_BONE", Model::BIP_ROOT_BONE},
      {"UP_ROOT_BONE", Model::UP_ROOT_BONE},
      {"GROUND_BONE", Model::GROUND_BONE},
      {"CENTER_BONE", Model::CENTER_BONE},
      {"HIT_BONE", Model::HIT_BONE},
      {"CUSTOM_HIT_BONE", Model::CUSTOM_HIT_BONE},
      {"ATTACK_BENCHMARK", Model::ATTACK_BENCHMARK},
      {"DEFAULT_UPPER_BODY_BONE", Model::DEFAULT_UPPER_BODY_BONE},
      {"NAME_TRANSFORM", Model::NAME_TRANSFORM},
      {"HANGING", Model::HANGING},
  };
  // The name is copied into a std::string, so the value handed to the registry owns its text.
  for (const auto& [constant, name] : kNames) model.Constant(constant, std::string(name));
  // GetBoneTransform and GetBonetTransform are two different methods, not two spellings of one.
  // With returnNull left at false, the first falls back to the node's transform for a bone that
  // the skeleton lacks, while the second returns what the skeleton gives.
  model.Property("Skeleton", &Model::GetSkeleton)
      .Property("upperBodyRotation", &Model::upperBodyRotation)
      .Method("SetUpperBodyBoneLocalRotation", &Model::SetUpperBodyBoneLocalRotation)
      .Method("GetBoneTransform", &Model::GetBoneTransform, Defaults(false))
      .Method("GetBonetTransform", &Model::GetBonetTransform)
      .Method("CreateHangingPoint", &Model::CreateHangingPoint)
      .Method("RemoveHangingPoint", &Model::RemoveHangingPoint)
      .Method("UpdateHangingPointPos", &Model::UpdateHangingPointPos)
      .Method("EnableHandIK", &Model::EnableHandIK);
}

void DescribeClips(ModelClass model) {
  // The three path getters go through NilIfEmpty, so a path that cannot be found reaches scripts
  // as no value. The others bind directly. PlayAnimation and CrossFadeAnimation may be called
  // without their last argument, which then limits the stop to the same layer; BlendAnimation has
  // no such default.
  model.StaticMethod("SetModelAnimPath", &Model::SetModelAnimPath)
      .StaticMethod("ConvertModelPathToAnimationPath", &Model::ConvertModelPathToAnimationPath)
      .StaticMethod("GetAnimationPathStatic", [](Name path) { return NilIfEmpty(Model::GetAnimationPathStatic(path)); })
      .StaticMethod("GetAnimationFullPathStatic",
                    [](Name path, Name clip) { return NilIfEmpty(Model::GetAnimationFullPathStatic(path, clip)); })
      .Method("GetAnimationPath", [](Model& self, Name clip) { return NilIfEmpty(self.GetAnimationPath(clip)); })
      .Method("AddAnimationClip", &Model::AddAnimationClip)
      .Method("IsLoadingAnimation", &Model::IsLoadingAnimation)
      .Method("HasAnimation", &Model::HasAnimation)
      .Method("IsPlayingAnimation", &Model::IsPlayingAnimation)
      .Method("PlayAnimation", &Model::PlayAnimation, Defaults(StopScope::SameLayer))
      .Method("CrossFadeAnimation", &Model::CrossFadeAnimation, Defaults(StopScope::SameLayer))
      .Method("BlendAnimation", &Model::BlendAnimation)
      .Method("StopAnimation", &Model::StopAnimation)
      .Method("RewindAnimation", &Model::RewindAnimation)
      .Method("SampleAnimation", &Model::SampleAnimation)
      .Method("GetAnimationClipCount", &Model::GetAnimationClipCount)
      .Method("GetAnimationNameList", &Model::GetAnimationNameList)
      .Method("GetAnimationLength", &Model::GetAnimationLength)
      .Method("IsAnimationLoop", &Model::IsAnimationLoop)
      .Method("SetAnimationSpeed", &Model::SetAnimationSpeed)
      .Method("GetAnimationTime", &Model::GetAnimationTime)
      .Method("SetAnimationTime", &Model::SetAnimationTime)
      .Method("GetAnimationLayer", &Model::GetAnimationLayer)
      .Method("SetAnimationLayer", &Model::SetAnimationLayer)
      .Method("GetAnimatorController", &Model::GetAnimatorController)
      .Method("SetIsExternalAnimatorController", &Model::SetIsExternalAnimatorController)
      .Method("AnimatorPlayGfxAction", &Model::AnimatorPlayGfxAction)
      .Method("LoadAnimationClipForAnimator", &Model::LoadAnimationClipForAnimator);
}

void DescribeActions(ModelClass model) {
  // AddAction and PrepareAnimation are overloaded in Model, so a plain member pointer would be
  // ambiguous; Overload picks the signature that scripts get. Adding an overload to another method
  // in this list means naming its signature in the same way.
  model.Method("AddAction", Overload<Name>(&Model::AddAction))
      .Method("HasAction", &Model::HasAction)
      .Method("RemoveAction", &Model::RemoveAction)
      .Method("PrepareAnimation", Overload<Name, Ref<ModelAction>&>(&Model::PrepareAnimation))
      .Method("PresetAnimation", &Model::PresetAnimation)
      .Method("PlayAction", &Model::PlayAction)
      .Method("PlayQueuedAction", &Model::PlayQueuedAction)
      .Method("StopAction", &Model::StopAction)
      .Method("StopLayer", &Model::StopLayer)
      .Method("IsPlayingAction", &Model::IsPlayingAction)
      .Method("GetCurrentActions", &Model::GetCurrentActions)
      .Method("HasCacheAction", &Model::HasCacheAction)
      .Method("GetActionLength", &Model::GetActionLength)
      .Method("IsActionLoop", &Model::IsActionLoop)
      .Method("SetActionSpeed", &Model::SetActionSpeed)
      .Method("StrikedActionLocked", &Model::StrikedActionLocked);
}

void DescribeSkins(ModelClass model) {
  // Skins and SkinCombined are read-only as fields, so scripts change skins through AddSkin,
  // ChangeSkin, RemoveSkin and ClearSkins, where Model can keep its own state in step.
  model.Field("Skins", &Model::Skins, kUnstored | reflect::kReadOnly)
      .Field("SkinCombined", &Model::SkinCombined, reflect::kReadOnly)
      .Property("SkinCount", &Model::SkinCount)
      .Method("HasSkin", &Model::HasSkin)
      .Method("GetSkin", &Model::GetSkin)
      .Method("GetCurrentSkinPath", &Model::GetCurrentSkinPath)
      .Method("AddSkin", &Model::AddSkin)
      .Method("ChangeSkin", &Model::ChangeSkin)
      .Method("RemoveSkin", &Model::RemoveSkin)
      .Method("ClearSkins", &Model::ClearSkins)
      .Method("ApplySkinMaterial", &Model::ApplySkinMaterial)
      .Method("CombineDynSkins", &Model::CombineDynSkins);
}

// Groups twenty floats into the five colours of Model::SetHairColor, four at a time and in red,
// green, blue, alpha order. Arguments five to eight, for example, make the second hair colour, and
// the last four make the shadow colour. Taking the model as first parameter lets this free
// function be registered like a method.
void SetHairChannels(Model& self, float r1, float g1, float b1, float a1, float r2, float g2, float b2, float a2,
                     float r3, float g3, float b3, float a3, float specR, float specG, float specB, float specA,
                     float shadowR, float shadowG, float shadowB, float shadowA) {
  self.SetHairColor({r1, g1, b1, a1}, {r2, g2, b2, a2}, {r3, g3, b3, a3}, {specR, specG, specB, specA},
                    {shadowR, shadowG, shadowB, shadowA});
}

void DescribeMaterials(ModelClass model) {
  // DescribeMaterialValues gives the builder back, so the chain goes on from it. SetHairColor is
  // registered twice under one name: once with whole colours and once with separate channels
  // through SetHairChannels.
  DescribeMaterialValues(model, &Model::SetMaterialProperty)
      .Field("RendererControllers", &Model::RendererControllers, kUnstored)
      .Method("SetMaterial", &Model::SetMaterial)
      .Method("RevertMaterial", &Model::RevertMaterial)
      .Method("EnableKeyword", &Model::EnableKeyword)
      .Method("DisableKeyword", &Model::DisableKeyword)
      .Method("SetMaterialRenderQueue", &Model::SetMaterialRenderQueue)
      .Method("CopyMaterialProperty", &Model::CopyMaterialProperty)
      .Method("RevertMaterialProperty", &Model::RevertMaterialProperty)
      .Method("ImmediatelyApplayMaterials", &Model::ImmediatelyApplayMaterials)
      .Method("PlayMaterialPropertyEffect", &Model::PlayMaterialPropertyEffect)
      .Method("CopyMaterialEffectCatch", &Model::CopyMaterialEffectCatch)
      .Method("SetDynShaow", &Model::SetDynShaow)
      .Method("SetHairColor", &Model::SetHairColor)
      .Method("SetHairColor", &SetHairChannels);
}

void DescribeEffects(ModelClass model) {
  // These reach the effects that ClearModelGFXs removes. Effects that belong to actions are a
  // separate set, which Model drops through _RemoveAllGFXAction.
  model.Method("PlayModelGFX", &Model::PlayModelGFX)
      .Method("RemoveModelGFX", &Model::RemoveModelGFX)
      .Method("SetModelGFXScale", &Model::SetModelGFXScale)
      .Method("SetModelGFXLocalPosition", &Model::SetModelGFXLocalPosition)
      .Method("SetModelGFXLineRenderer", &Model::SetModelGFXLineRenderer)
      .Method("ClearModelGFXs", &Model::ClearModelGFXs);
}

}  // namespace

// The values come first because Model's methods take them as parameters. The helpers receive the
// builder by value, so this relies on its copies all adding to the same "Model" class entry.
void DescribeModel(reflect::Registry& types) {
  DescribeValues(types);
  const ModelClass model = types.Class<Model, LodResBehavior>("Model");
  DescribeLife(model);
  DescribeBones(model);
  DescribeClips(model);
  DescribeActions(model);
  DescribeSkins(model);
  DescribeMaterials(model);
  DescribeEffects(model);
}

}  // namespace quorvel
