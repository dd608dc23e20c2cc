#include "cutscene/register.h"

#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/core/player/authoring.h"
#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/core/player/packaging.h"
#include "cutscene/plugins/actors/actor_proxy.h"
#include "cutscene/plugins/actors/animation/animation.h"
#include "cutscene/plugins/actors/animation/clip_players.h"
#include "cutscene/plugins/actors/animation/key_frame_anim.h"
#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "cutscene/plugins/actors/looks/equipment.h"
#include "cutscene/plugins/actors/looks/expression.h"
#include "cutscene/plugins/actors/looks/material_effector.h"
#include "cutscene/plugins/actors/placement/actor_child_node.h"
#include "cutscene/plugins/actors/placement/anchor.h"
#include "cutscene/plugins/actors/placement/attach_transition.h"
#include "cutscene/plugins/actors/placement/client_target.h"
#include "cutscene/plugins/camera/camera_shake.h"
#include "cutscene/plugins/camera/cinema_camera.h"
#include "cutscene/plugins/camera/smooth_transition.h"
#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/flow/logic_jump.h"
#include "cutscene/plugins/flow/shapes.h"
#include "cutscene/plugins/play_plugins.h"
#include "cutscene/plugins/plugin_base.h"
#include "cutscene/plugins/scene/daytime.h"
#include "cutscene/plugins/scene/post_effect.h"
#include "cutscene/plugins/scene/shake_grass.h"
#include "cutscene/plugins/sound/sound_keys.h"
#include "cutscene/plugins/transform_plugins.h"
#include "cutscene/plugins/ui/caption.h"
#include "cutscene/plugins/ui/chat_bubble.h"
#include "cutscene/plugins/ui/name_board.h"
#include "cutscene/plugins/ui/qte.h"
#include "cutscene/plugins/ui/skip_button.h"
#include "cutscene/plugins/ui/top_mask.h"
#include "cutscene/plugins/ui/ui_follow.h"
#include "engine/reflect/registry.h"

namespace quorvel {

namespace {

using namespace cinema;

void DescribeComponents(reflect::Registry& types) {
  types.Class<CinemaPivot, Component>("CinemaPivot");
  types.Class<CinemaAssetLoader, Component>("CinemaAssetLoader")
      .Property("isDone", &CinemaAssetLoader::isDone, &CinemaAssetLoader::SetIsDone)
      .Field("progress", &CinemaAssetLoader::progress, reflect::kUnstored);
  types.Class<CinemaBehaviour, Component>("CinemaBehaviour")
      .Property("cinemaUnit", &CinemaBehaviour::cinemaUnit)
      .Method("Init", &CinemaBehaviour::Init)
      .Method("OnEnable", &CinemaBehaviour::RunOnEnable)
      .Method("OnDisable", &CinemaBehaviour::RunOnDisable)
      .Method("OnDestroy", &CinemaBehaviour::RunOnDestroy);
  types.Class<CinemaController, CinemaBehaviour>("CinemaController")
      .Property("GotoFrame", &CinemaController::GotoFrame, &CinemaController::SetGotoFrame, reflect::NoPlayback)
      .Property("EvtName", &CinemaController::EvtName, &CinemaController::SetEvtName, reflect::NoPlayback)
      .Field("TagName", &CinemaController::mTagName, reflect::kUnstored);

  using plugins::MBCinemaBehaviour;
  types.Class<MBCinemaBehaviour, CinemaBehaviour>("MBCinemaBehaviour")
      .StaticProperty("IsEditor", &MBCinemaBehaviour::IsEditor)
      .Property("FullName", &MBCinemaBehaviour::FullName)
      .Method("GetActorTransform", &MBCinemaBehaviour::GetActorTransform);
  types.Class<plugins::MBCinemaEventBehaviour, MBCinemaBehaviour>("MBCinemaEventBehaviour");
}

void DescribePluginControllers(reflect::Registry& types) {
  using namespace plugins;
  types.Class<ShowSkipButtonController, MBCinemaEventBehaviour>("ShowSkipButtonController");
  types.Class<CaptionController, MBCinemaEventBehaviour>("CaptionController");
  types.Class<SoundController, MBCinemaEventBehaviour>("SoundController");
  types.Class<CinemaCamera, MBCinemaBehaviour>("CinemaCamera")
      .Field("MainCamera", &CinemaCamera::MainCamera, reflect::NoPlayback)
      .Field("UICamera", &CinemaCamera::UICamera, reflect::NoPlayback);
  types.Class<CinemaUICamera, MBCinemaBehaviour>("CinemaUICamera");
  using SmoothState = SmoothTransition::State;
  types.Enum<SmoothState::Idle, SmoothState::FirstIn, SmoothState::Always, SmoothState::LastOut, SmoothState::Overed>(
      "SmoothTransition.State");
  types.Class<SmoothTransition, MBCinemaBehaviour>("SmoothTransition")
      .Field("targetType", &SmoothTransition::targetType, reflect::NoPlayback)
      .Property("TargetType", &SmoothTransition::TargetType, &SmoothTransition::SetTargetType)
      .Method("SetTraget", &SmoothTransition::SetTraget)
      .Method("SetFollowRota", &SmoothTransition::SetFollowRota)
      .Property("SmoothState", &SmoothTransition::SmoothState)
      .Property("IsFirst", &SmoothTransition::IsFirst)
      .Property("IsLast", &SmoothTransition::IsLast)
      .Property("FirstFinishFrameIndex", &SmoothTransition::FirstFinishFrameIndex)
      .Property("LastFinishFrameIndex", &SmoothTransition::LastFinishFrameIndex);
  types.Class<AttachActorTransition, MBCinemaBehaviour>("AttachActorTransition")
      .Property("IsRelative", &AttachActorTransition::IsRelative, &AttachActorTransition::SetIsRelative,
                reflect::NoPlayback)
      .Property("LockFrame", &AttachActorTransition::LockFrame, &AttachActorTransition::SetLockFrame,
                reflect::NoPlayback)
      .Property("Transiting", &AttachActorTransition::Transiting, &AttachActorTransition::SetTransiting,
                reflect::NoPlayback)
      .Property("TargetInfo", &AttachActorTransition::TargetInfo, &AttachActorTransition::SetTargetInfo,
                reflect::NoPlayback);
  types.Class<AnimCameraShakeController, MBCinemaEventBehaviour>("AnimCameraShakeController");
  types.Class<CameraShakeShake, MBCinemaBehaviour>("CameraShakeShake")
      .Property("IsShaking", &CameraShakeShake::IsShaking, &CameraShakeShake::SetIsShaking, reflect::NoPlayback)
      .Method("OnShakeShakeStart", &CameraShakeShake::OnShakeShakeStart)
      .Method("OnShakeShakeEnd", &CameraShakeShake::OnShakeShakeEnd);
  types.Class<CameraShakeShakeForEditorOnly, Component>("CameraShakeShakeForEditorOnly");
  types.Class<ShakeCameraControllerForEitorOnly, Component>("ShakeCameraControllerForEitorOnly")
      .Field("timeduration", &ShakeCameraControllerForEitorOnly::timeduration)
      .Field("xAmplitude", &ShakeCameraControllerForEitorOnly::xAmplitude)
      .Field("yAmplitude", &ShakeCameraControllerForEitorOnly::yAmplitude)
      .Field("xCount", &ShakeCameraControllerForEitorOnly::xCount)
      .Field("yCount", &ShakeCameraControllerForEitorOnly::yCount)
      .Field("easeTye", &ShakeCameraControllerForEitorOnly::easeTye)
      .Method("Shake", &ShakeCameraControllerForEitorOnly::Shake)
      .Method("UpdateBackUp", &ShakeCameraControllerForEitorOnly::UpdateBackUp);
  using enum LogicJumpType;
  types.Enum<None, GATHER_ITEM, ACCEPT_TASK, COMMIT_TASK, NPC_DEATH, CHECK_HAS_ITEM, CHECK_NPC_DEIED>("LogicJumpType");
  types.Class<LogicJumpController::Event>("LogicJumpController.Event")
      .Field("enable", &LogicJumpController::Event::enable)
      .Field("tagName", &LogicJumpController::Event::tagName)
      .Field("param1", &LogicJumpController::Event::param1)
      .Field("param2", &LogicJumpController::Event::param2);
  types.Class<PostEffectController, MBCinemaBehaviour>("PostEffectController")
      .Field("_postEffectEnabled", &PostEffectController::_postEffectEnabled, reflect::NoPlayback | reflect::kHidden)
      .Method("OnSomePostEffectEnable", &PostEffectController::OnSomePostEffectEnable)
      .Property("PostEffectEnabled", &PostEffectController::PostEffectEnabled)
      .StaticMethod("IsMaskOn", &PostEffectController::IsMaskOn);
  types.Class<ShakeGrassController, MBCinemaEventBehaviour>("ShakeGrassController");
  auto daytime =
      types.Class<DaytimeController, MBCinemaBehaviour>("DaytimeController")
          .Field("_daytimeEnable", &DaytimeController::_daytimeEnable, reflect::NoPlayback | reflect::kHidden)
          .Field("_dayTimeFrame", &DaytimeController::_dayTimeFrame, reflect::NoPlayback | reflect::kHidden)
          .Field("_weatherEnable", &DaytimeController::_weatherEnable, reflect::NoPlayback | reflect::kHidden)
          .Field("_namePath", &DaytimeController::_namePath, reflect::NoPlayback | reflect::kHidden)
          .Property("Frame", &DaytimeController::Frame, &DaytimeController::SetFrame, reflect::NoPlayback)
          .Property("DaytimeEnable", &DaytimeController::DaytimeEnable, &DaytimeController::SetDaytimeEnable,
                    reflect::NoPlayback)
          .Property("WeatherEnable", &DaytimeController::WeatherEnable, &DaytimeController::SetWeatherEnable,
                    reflect::NoPlayback)
          .Property("NamePath", &DaytimeController::NamePath, &DaytimeController::SetNamePath, reflect::NoPlayback)
          .Property("BgTintColor", &DaytimeController::BgTintColor, &DaytimeController::SetBgTintColor,
                    reflect::NoPlayback)
          .Property("BgTintColorEnable", &DaytimeController::BgTintColorEnable,
                    &DaytimeController::SetBgTintColorEnable, reflect::NoPlayback)
          .Property("bgTexture", &DaytimeController::bgTexture);
  DescribeDaytimeValues(daytime);
  types.Class<NameBoardController, MBCinemaEventBehaviour>("NameBoardController");
  types.Class<ChatBubbleController, MBCinemaEventBehaviour>("ChatBubbleController")
      .Field("cullDistance", &ChatBubbleController::cullDistance, reflect::NoPlayback)
      .Field("zThreshold", &ChatBubbleController::zThreshold, reflect::NoPlayback)
      .Field("minTextScale", &ChatBubbleController::minTextScale, reflect::NoPlayback)
      .Field("orderInLayer", &ChatBubbleController::orderInLayer, reflect::NoPlayback)
      .Field("FollowGoName", &ChatBubbleController::FollowGoName, reflect::NoPlayback)
      .Field("findMaxTimes", &ChatBubbleController::findMaxTimes, reflect::NoPlayback);
  types.Class<UIFollowController, MBCinemaEventBehaviour>("UIFollowController")
      .Field("textTitle", &UIFollowController::textTitle, reflect::NoPlayback)
      .Field("rawImageTitle", &UIFollowController::rawImageTitle, reflect::NoPlayback)
      .Field("textLeagueName", &UIFollowController::textLeagueName, reflect::NoPlayback)
      .Field("textLevel", &UIFollowController::textLevel, reflect::NoPlayback)
      .Field("textPlayerName", &UIFollowController::textPlayerName, reflect::NoPlayback)
      .Field("rawImageTask", &UIFollowController::rawImageTask, reflect::NoPlayback)
      .Field("cullDistance", &UIFollowController::cullDistance, reflect::NoPlayback)
      .Field("zThreshold", &UIFollowController::zThreshold, reflect::NoPlayback)
      .Field("minTextScale", &UIFollowController::minTextScale, reflect::NoPlayback)
      .Field("orderInLayer", &UIFollowController::orderInLayer, reflect::NoPlayback)
      .Field("FollowGoName", &UIFollowController::FollowGoName, reflect::NoPlayback)
      .Field("findMaxTimes", &UIFollowController::findMaxTimes, reflect::NoPlayback);
  using Click = UIQTEContinuousClick;
  types.Struct<Click::ButtonSpeedConfig>("UIQTEContinuousClick.ButtonSpeedConfig")
      .Field("minSpeed", &Click::ButtonSpeedConfig::minSpeed)
      .Field("maxSpeed", &Click::ButtonSpeedConfig::maxSpeed)
      .Field("gotoTag", &Click::ButtonSpeedConfig::gotoTag)
      .Field("gotoFrame", &Click::ButtonSpeedConfig::gotoFrame);
  types.Struct<Click::SliderConfig>("UIQTEContinuousClick.SliderConfig")
      .Field("sliderPercent", &Click::SliderConfig::sliderPercent)
      .Field("gotoTag", &Click::SliderConfig::gotoTag)
      .Field("gotoFrame", &Click::SliderConfig::gotoFrame);
  types.Class<Click, CinemaBehaviour>("UIQTEContinuousClick")
      .Field("buttonSpeedConfigs", &Click::buttonSpeedConfigs, reflect::NoPlayback)
      .Field("sliderConfigs", &Click::sliderConfigs, reflect::NoPlayback)
      .Property("TameButton", &Click::TameButton)
      .Property("ProgressSlider", &Click::ProgressSlider)
      .Method("GoToCinema", &Click::GoToCinema)
      .Method("GoToFrame", &Click::GoToFrame)
      .Method("GoToTag", &Click::GoToTag);
  types.Class<UIQTESlider, MBCinemaBehaviour>("UIQTESlider")
      .Field("slider", &UIQTESlider::slider, reflect::NoPlayback)
      .Field("button", &UIQTESlider::button, reflect::NoPlayback)
      .Field("tweenGroupMgr", &UIQTESlider::tweenGroupMgr, reflect::NoPlayback)
      .Field("MaxRatio", &UIQTESlider::MaxRatio, reflect::NoPlayback)
      .Field("minIncreaseSpeed", &UIQTESlider::minIncreaseSpeed, reflect::NoPlayback)
      .Field("maxIncreaseSpeed", &UIQTESlider::maxIncreaseSpeed, reflect::NoPlayback)
      .Field("minDecreaseSpeed", &UIQTESlider::minDecreaseSpeed, reflect::NoPlayback)
      .Field("maxDecreaseSpeed", &UIQTESlider::maxDecreaseSpeed, reflect::NoPlayback)
      .Field("INIT_RATIO", &UIQTESlider::INIT_RATIO, reflect::NoPlayback)
      .Field("waitClickAfterDecrease", &UIQTESlider::waitClickAfterDecrease, reflect::NoPlayback)
      .Field("ClickCounter", &UIQTESlider::ClickCounter, reflect::NoPlayback)
      .Field("clickCountReset", &UIQTESlider::clickCountReset, reflect::NoPlayback)
      .Field("clickCountPlayTweenGroup", &UIQTESlider::clickCountPlayTweenGroup, reflect::NoPlayback)
      .Field("clickCountGotoTag", &UIQTESlider::clickCountGotoTag, reflect::NoPlayback)
      .Field("clickCountGotoFrame", &UIQTESlider::clickCountGotoFrame, reflect::NoPlayback)
      .Field("successedPlayTweenGroup", &UIQTESlider::successedPlayTweenGroup, reflect::NoPlayback)
      .Field("successedGotoTag", &UIQTESlider::successedGotoTag, reflect::NoPlayback)
      .Field("successedGotoFrame", &UIQTESlider::successedGotoFrame, reflect::NoPlayback)
      .Field("failedPlayTweenGroup", &UIQTESlider::failedPlayTweenGroup, reflect::NoPlayback)
      .Field("failedGotoTag", &UIQTESlider::failedGotoTag, reflect::NoPlayback)
      .Field("failedGotoFrame", &UIQTESlider::failedGotoFrame, reflect::NoPlayback)
      .Property("clickCount", &UIQTESlider::clickCount);
  types.Class<UIQTEButtonGfx, CinemaBehaviour>("UIQTEButtonGfx")
      .Field("gfxGoPrototype", &UIQTEButtonGfx::gfxGoPrototype, reflect::NoPlayback)
      .Field("button", &UIQTEButtonGfx::button, reflect::NoPlayback)
      .Field("maxCloneGfxGoCount", &UIQTEButtonGfx::maxCloneGfxGoCount, reflect::NoPlayback);
  types.Class<UIQTEContinuousClickTest, CinemaBehaviour>("UIQTEContinuousClickTest")
      .Field("GotoTag", &UIQTEContinuousClickTest::GotoTag, reflect::NoPlayback)
      .Field("GotoFrame", &UIQTEContinuousClickTest::GotoFrame, reflect::NoPlayback);
  types.Class<UIFollowI18NHelper>("UIFollowI18NHelper")
      .StaticField("DataFolder", &UIFollowI18NHelper::DataFolder)
      .StaticMethod("InitData", &UIFollowI18NHelper::InitData)
      .StaticMethod("ClearData", &UIFollowI18NHelper::ClearData)
      .StaticMethod("GetUIFollowI18NStr", &UIFollowI18NHelper::GetUIFollowI18NStr);
  types.Class<TopMaskController, MBCinemaEventBehaviour>("TopMaskController")
      .Field("Mask", &TopMaskController::Mask)
      .Field("Visible", &TopMaskController::Visible)
      .Field("Raycast", &TopMaskController::Raycast)
      .Field("Color", &TopMaskController::Color);
  types.Class<CinemaUII18NController, MBCinemaEventBehaviour>("CinemaUII18NController");
  types.Enum<EAnchorTime::FirstRun, EAnchorTime::Updating, EAnchorTime::LateUpdateing>("EAnchorTime");
  types.Class<CinemaAnchor, MBCinemaBehaviour>("CinemaAnchor")
      .Field("FollowAnchor", &CinemaAnchor::FollowAnchor, reflect::NoPlayback)
      .Property("AnchorTime", &CinemaAnchor::AnchorTime, &CinemaAnchor::SetAnchorTime, reflect::NoPlayback);
  types.Enum<AnimType::CAMERA, AnimType::SCENE>("AnimType");
  types.Enum<KeyFrameAnimPlayMode::INSTANT, KeyFrameAnimPlayMode::LOAD>("KeyFrameAnimPlayMode");
  types.Class<KeyFramePlayAnimController, MBCinemaEventBehaviour>("KeyFramePlayAnimController");
  types.Enum<EShapeType::Cube, EShapeType::Sphere>("EShapeType");
  types.Class<ShapeController, MBCinemaEventBehaviour>("ShapeController")
      .Property("ShapeType", &ShapeController::ShapeType, &ShapeController::SetShapeType)
      .Property("ShapeSize", &ShapeController::ShapeSize, &ShapeController::SetShapeSize)
      .Field("_shapeType", &ShapeController::_shapeType, reflect::NoPlayback | reflect::kHidden)
      .Field("_shapeSize", &ShapeController::_shapeSize, reflect::NoPlayback | reflect::kHidden)
      .Field("_drawShape", &ShapeController::_drawShape, reflect::NoPlayback | reflect::kHidden);
  types.Class<ShapeTriggerBase, ShapeController>("ShapeTriggerBase")
      .Property("TriggerTarget", &ShapeTriggerBase::TriggerTarget, &ShapeTriggerBase::SetTriggerTarget)
      .Field("_triggerTarget", &ShapeTriggerBase::_triggerTarget, reflect::NoPlayback | reflect::kHidden);
  types.Class<ShapeTriggerEventController, ShapeTriggerBase>("ShapeTriggerEventController");
  types.Struct<GotoTagEvent>("GotoTagEvent")
      .Field("tagEventName", &GotoTagEvent::tagEventName)
      .Field("backEventName", &GotoTagEvent::backEventName)
      .Field("backFrameIdx", &GotoTagEvent::backFrameIdx);
  types.Class<ShapeTriggerController, ShapeTriggerBase>("ShapeTriggerController")
      .Property("ServerCheck", &ShapeTriggerController::ServerCheck, &ShapeTriggerController::SetServerCheck);
  types.Class<LogicJumpController, MBCinemaEventBehaviour>("LogicJumpController")
      .Field("logicJumpType", &LogicJumpController::logicJumpType, reflect::NoPlayback);
  types.Class<UICinemaSkipButton, MBCinemaBehaviour>("UICinemaSkipButton")
      .Method("Execute", &UICinemaSkipButton::Execute)
      .Property("GoToFrame", &UICinemaSkipButton::GoToFrame, &UICinemaSkipButton::SetGoToFrame, reflect::NoPlayback);
}

void DescribeActorRecords(reflect::Registry& types) {
  using namespace plugins;
  types.Enum<ClientActorType::Player, ClientActorType::Npc>("ClientActorType");
  types.Struct<ClientPlayer>("ClientPlayer")
      .Field("gender", &ClientPlayer::gender)
      .Field("growstage", &ClientPlayer::growstage)
      .Field("hair", &ClientPlayer::hair)
      .Field("skin", &ClientPlayer::skin)
      .Field("face", &ClientPlayer::face)
      .Field("bindHostPlayerGender", &ClientPlayer::bindHostPlayerGender)
      .Field("bindHostPlayerGrowstage", &ClientPlayer::bindHostPlayerGrowstage)
      .Field("bindHostPlayerHair", &ClientPlayer::bindHostPlayerHair)
      .Field("bindHostPlayerSkin", &ClientPlayer::bindHostPlayerSkin)
      .Field("bindHostPlayerFace", &ClientPlayer::bindHostPlayerFace)
      .Constructor<bool>()
      .StaticMethod("Default", &ClientPlayer::Default);
  types.Struct<ClientNpc>("ClientNpc")
      .Field("npcId", &ClientNpc::npcId)
      .Field("equipItemIds", &ClientNpc::equipItemIds)
      .Field("suitItemId", &ClientNpc::suitItemId)
      .Field("colorId", &ClientNpc::colorId);
}

void DescribeActorPlugins(reflect::Registry& types) {
  using namespace plugins;
  using enum ClientTargetType;
  types.Enum<Nothing, Camera, HostPlayer, HostRider, CinemaActor, NpcTemplate, SelectTarget>("ClientTargetType");
  types.Struct<ClientTargetInfo>("ClientTargetInfo")
      .Field("type", &ClientTargetInfo::type)
      .Field("param", &ClientTargetInfo::param)
      .Field("numberParam", &ClientTargetInfo::numberParam);
  types.Struct<ClientTargetVisibleParams>("ClientTargetVisibleParams")
      .Field("visible", &ClientTargetVisibleParams::visible);
  types.Class<ClientTargetController, MBCinemaBehaviour>("ClientTargetController")
      .Field("_targetInfo", &ClientTargetController::_targetInfo, reflect::NoPlayback | reflect::kHidden)
      .Field("_visible", &ClientTargetController::_visible, reflect::NoPlayback | reflect::kHidden)
      .Method("SetTarget", &ClientTargetController::SetTarget)
      .Method("SetVisible", &ClientTargetController::SetVisible)
      .Property("TargetInfo", &ClientTargetController::TargetInfo)
      .Property("TargetVisible", &ClientTargetController::TargetVisible);
  types.Struct<ClientMaterialEffector>("ClientMaterialEffector")
      .Field("name", &ClientMaterialEffector::name)
      .Field("priority", &ClientMaterialEffector::priority)
      .Field("stop", &ClientMaterialEffector::stop);
  types.Class<MaterialEffectorController, MBCinemaBehaviour>("MaterialEffectorController")
      .Field("onTargetChange", &MaterialEffectorController::onTargetChange, reflect::kUnstored)
      .Field("onEffectorChange", &MaterialEffectorController::onEffectorChange, reflect::kUnstored)
      .Property("Target", &MaterialEffectorController::Target)
      .Property("ClientEffector", &MaterialEffectorController::ClientEffector);
  using Template = ClientActorTemplateType;
  types.Enum<Template::Monster, Template::Npc, Template::Player>("ClientActorTemplateType");
  types.Struct<ClientExpression>("ClientExpression")
      .Field("eye", &ClientExpression::eye)
      .Field("mouth", &ClientExpression::mouth)
      .Field("eyePathIndex", &ClientExpression::eyePathIndex)
      .Field("mouthPathIndex", &ClientExpression::mouthPathIndex)
      .Field("bindHostPlayer", &ClientExpression::bindHostPlayer)
      .StaticMethod("Default", &ClientExpression::Default);
  using Express = ClientExpressionController;
  types.Class<Express, MBCinemaBehaviour>("ClientExpressionController")
      .Field("TemplateType", &Express::TemplateType, reflect::NoPlayback)
      .Field("ExpressRenderer", &Express::ExpressRenderer, reflect::NoPlayback)
      .Property("Express", &Express::Express)
      .Property("EyePathIndex", &Express::EyePathIndex, &Express::SetEyePathIndex, reflect::NoPlayback)
      .Property("MouthPathIndex", &Express::MouthPathIndex, &Express::SetMouthPathIndex, reflect::NoPlayback)
      .Property("ActorID", &Express::ActorID)
      .Method("IsRobotActor", &Express::IsRobotActor)
      .Method("GetModelExpressPath", &Express::GetModelExpressPath)
      .Method("FocusChangeExpress", &Express::FocusChangeExpress);
  types.Struct<PlayerEquipInfo>("PlayerEquipInfo")
      .Field("bindHostPlayer", &PlayerEquipInfo::bindHostPlayer)
      .Field("equipItemIds", &PlayerEquipInfo::equipItemIds)
      .Constructor<bool>()
      .StaticMethod("Default", &PlayerEquipInfo::Default);
  using Equipment = PlayerEquipmentController;
  types.Class<Equipment, MBCinemaBehaviour>("PlayerEquipmentController")
      .Field("_equip", &Equipment::_equip, reflect::NoPlayback | reflect::kHidden)
      .Property("IsActorBuilding", &Equipment::IsActorBuilding)
      .Method("FocusChangeEquip", &Equipment::FocusChangeEquip)
      .Method("FocusRebuildEquips", &Equipment::FocusRebuildEquips);
  types.Class<MBPreloadResources, MBCinemaBehaviour>("MBPreloadResources")
      .Field("preloadResPathList", &MBPreloadResources::preloadResPathList, reflect::NoPlayback);
  types.Class<MBPreloadPlayerAvatarResources, MBPreloadResources>("MBPreloadPlayerAvatarResources");
  types.Class<MBPreloadRobotResources, MBPreloadResources>("MBPreloadRobotResources");
  using Body = HumanoidBodyTypes;
  types.Enum<Body::WholeBody, Body::Nothing, Body::UpbodySpine, Body::UpbodySpinea, Body::UpbodyLeftarm,
             Body::UpbodyRightarm, Body::Upbody>("HumanoidBodyTypes");
  types.Struct<AnimationParams>("AnimationParams")
      .Field("animClipPath", &AnimationParams::animClipPath)
      .Field("animClipName", &AnimationParams::animClipName)
      .Field("fadeLength", &AnimationParams::fadeLength)
      .Field("startTime", &AnimationParams::startTime)
      .Field("speed", &AnimationParams::speed)
      .Field("waitOther", &AnimationParams::waitOther)
      .Field("humanoidType", &AnimationParams::humanoidType);
  using Animation = AnimationController;
  types.Class<Animation, MBCinemaBehaviour>("AnimationController")
      .Field("OnAnimControllerLoaded", &Animation::OnAnimControllerLoaded, reflect::kUnstored)
      .Field("_animClipNames", &Animation::_animClipNames, reflect::NoPlayback | reflect::kHidden)
      .Field("_animClipPaths", &Animation::_animClipPaths, reflect::NoPlayback | reflect::kHidden)
      .Field("_animation_playAutomatically", &Animation::_animation_playAutomatically,
             reflect::NoPlayback | reflect::kHidden)
      .Field("_animation_animatePhysics", &Animation::_animation_animatePhysics, reflect::NoPlayback | reflect::kHidden)
      .Field("_animator_applyRootMotion", &Animation::_animator_applyRootMotion, reflect::NoPlayback | reflect::kHidden)
      // A component that is no settings source, or no target, counts as none.
      .Method("SetAnimController",
              [](Animation& self, Component* source) {
                self.SetAnimController(Weak<IAnimationController>(dynamic_cast<IAnimationController*>(source)));
              })
      .Method("SetTarget",
              [](Animation& self, Component* target) {
                self.SetTarget(Weak<IAnimationTarget>(dynamic_cast<IAnimationTarget*>(target)));
              })
      .Method("PlayAnimation", &Animation::PlayAnimation)
      .Method("UpdateAnimationElapse", &Animation::UpdateAnimationElapse)
      .Method("SetUsedAnimClipNames", &Animation::SetUsedAnimClipNames)
      .Method("ReSetUsedAnimClipNames", &Animation::ReSetUsedAnimClipNames)
      .Property("UsedAnimClipNames", &Animation::UsedAnimClipNames)
      .Property("PlayerGender", &Animation::PlayerGender)
      .Property("IsPlayer", &Animation::IsPlayer)
      .Property("PlayerGrowStage", &Animation::PlayerGrowStage)
      .Property("AnimClipPath", &Animation::AnimClipPath)
      .Property("HumanoidBodyType", &Animation::HumanoidBodyType)
      .Property("TargetGO", &Animation::TargetGO)
      .Method("HasResourceInPath", &Animation::HasResourceInPath)
      .Method("TryGetParams",
              [](const Animation& self) {
                AnimationParams params;
                self.TryGetParams(params);
                return params;
              })
      // The two texts that the C++ form gives back through its arguments, or none when there is no player's variant.
      .StaticMethod("TryGetAnimRealPath",
                    [](bool isPlayer, std::string defaultPath, std::string reference) {
                      std::string name, path;
                      return Animation::TryGetAnimRealPath(isPlayer, defaultPath, reference, name, path)
                                 ? std::optional(std::vector<std::string>{std::move(name), std::move(path)})
                                 : std::nullopt;
                    })
      .StaticMethod("GetAnimClipWithClips",
                    [](int gender, int growStage, std::vector<Ref<MotionClip>> clips) {
                      AnimClipSlots slots;
                      for (size_t i = 0; i < slots.size() && i < clips.size(); ++i) slots[i] = clips[i];
                      return Animation::GetAnimClipWithClips(gender, growStage, slots);
                    })
      .StaticMethod("GetFileNameWithPath",
                    [](std::string defaultPath, std::string reference, std::string exName) {
                      std::string path;
                      std::string name = Animation::GetFileNameWithPath(defaultPath, reference, exName, path);
                      return std::vector<std::string>{std::move(name), std::move(path)};
                    })
      .StaticProperty("AnimClipExName", [] { return std::string(Animation::AnimClipExName); })
      .StaticProperty("ManPrefix", [] { return std::string(Animation::ManPrefix); })
      .StaticProperty("WomanPrefax", [] { return std::string(Animation::WomanPrefax); })
      .StaticProperty("PlayerManRepPath", [] { return std::string(Animation::PlayerManRepPath); })
      .StaticProperty("PlayerWomanRepPath", [] { return std::string(Animation::PlayerWomanRepPath); })
      .StaticProperty("PlayerBoyRepPath", [] { return std::string(Animation::PlayerBoyRepPath); })
      .StaticProperty("PlayerGirlRepPath", [] { return std::string(Animation::PlayerGirlRepPath); })
      // Where `TryGetAnimRealPath` leaves its four candidate paths.
      .StaticProperty("_tempAnimClipRealPaths", [] {
        return std::vector<std::string>(Animation::_tempAnimClipRealPaths.begin(),
                                        Animation::_tempAnimClipRealPaths.end());
      });
  using Actor = ClientActorController;
  types.Class<Actor, MBCinemaBehaviour>("ClientActorController")
      .Field("IsRobot", &Actor::IsRobot, reflect::NoPlayback)
      .Field("_actorType", &Actor::_actorType, reflect::NoPlayback | reflect::kHidden)
      .Field("_player", &Actor::_player, reflect::NoPlayback | reflect::kHidden)
      .Field("_npc", &Actor::_npc, reflect::NoPlayback | reflect::kHidden)
      .Field("OnActorLoaded", &Actor::OnActorLoaded, reflect::kUnstored)
      .Property("ActorID", &Actor::ActorID)
      .Property("ActorType", &Actor::ActorType, &Actor::SetActorType, reflect::NoPlayback)
      .Property("IsPlayer", &Actor::IsPlayer)
      .Property("IsLoaded", &Actor::IsLoaded)
      .Property("AnimClipPath", &Actor::AnimClipPath)
      .Property("RealAnimName", &Actor::RealAnimName)
      .Property("TargetGO", &Actor::TargetGO)
      .Method("GetTargetActorInstance", &Actor::GetTargetActorInstance)
      .Method("SetBindToHostPlayer", &Actor::SetBindToHostPlayer)
      .Method("FocusRebuildPlayer", &Actor::FocusRebuildPlayer)
      .Method("FocusChangePlayer", &Actor::FocusChangePlayer)
      .Method("FocusChangeNpc", &Actor::FocusChangeNpc)
      .Method("SetTargetRotaAppend", &Actor::SetTargetRotaAppend)
      .Method("IsAnimNameInTemplate", &Actor::IsAnimNameInTemplate)
      .Method("SetAnimName", &Actor::SetAnimName);
  types.Class<ClientActorChildNode, MBCinemaBehaviour>("ClientActorChildNode")
      .Field("_actorId", &ClientActorChildNode::_actorId, reflect::NoPlayback | reflect::kHidden)
      .Field("_parent", &ClientActorChildNode::_parent, reflect::NoPlayback | reflect::kHidden);
}

void DescribeAvatarTables(reflect::Registry& types) {
  using namespace plugins::LuaDatas;
  using Config = PlayerAvatarConfig;
  types.Class<Config::HairColorTable>("PlayerAvatarConfig.HairColorTable")
      .Field("ID", &Config::HairColorTable::ID)
      .Field("Color", &Config::HairColorTable::Color)
      .Field("Path", &Config::HairColorTable::Path)
      .Field("Bone", &Config::HairColorTable::Bone)
      .StaticMethod("Create", &Config::HairColorTable::Create);
  types.Class<Config::HairTable>("PlayerAvatarConfig.HairTable")
      .Field("DisplayName", &Config::HairTable::DisplayName)
      .Field("DisplayIcon", &Config::HairTable::DisplayIcon)
      .Field("ColorList", &Config::HairTable::ColorList)
      .StaticMethod("Create", &Config::HairTable::Create);
  types.Class<Config::FaceTable>("PlayerAvatarConfig.FaceTable")
      .Field("ID", &Config::FaceTable::ID)
      .Field("DisplayName", &Config::FaceTable::DisplayName)
      .Field("DisplayIcon", &Config::FaceTable::DisplayIcon)
      .Field("Path", &Config::FaceTable::Path)
      .StaticMethod("Create", &Config::FaceTable::Create);
  types.Class<Config::SkinTable>("PlayerAvatarConfig.SkinTable")
      .Field("ID", &Config::SkinTable::ID)
      .Field("DisplayName", &Config::SkinTable::DisplayName)
      .Field("SkinColor", &Config::SkinTable::SkinColor)
      .Field("FaceList", &Config::SkinTable::FaceList)
      .Method("SetBody", &Config::SkinTable::SetBody)
      .StaticMethod("Create", &Config::SkinTable::Create);
  types.Class<Config::Avatar>("PlayerAvatarConfig.Avatar")
      .Field("HairList", &Config::Avatar::HairList)
      .Field("SkinList", &Config::Avatar::SkinList)
      .Field("DefaultHairId", &Config::Avatar::DefaultHairId)
      .Field("DefaultSkinId", &Config::Avatar::DefaultSkinId)
      .Field("DefaultFaceId", &Config::Avatar::DefaultFaceId)
      .StaticMethod("Create", &Config::Avatar::Create);
  types.Class<Config>("PlayerAvatarConfig")
      .StaticMethod("Clear", &Config::Clear)
      .StaticMethod("SetAvatar", &Config::SetAvatar);
  types.Class<ExpressionDef::Exp>("ExpressionDef.Exp")
      .Field("eye", &ExpressionDef::Exp::eye)
      .Field("mouth", &ExpressionDef::Exp::mouth)
      .StaticMethod("Create", &ExpressionDef::Exp::Create);
  types.Class<ExpressionDef>("ExpressionDef")
      .StaticMethod("Clear", &ExpressionDef::Clear)
      .StaticMethod("Set", &ExpressionDef::Set);
  using Face = FaceExpression::Template;
  types.Class<Face>("FaceExpression.Template")
      .Field("type", &Face::type)
      .Field("key", &Face::key)
      .Field("pathIndex", &Face::pathIndex)
      .Field("value", &Face::value)
      .StaticMethod("Create", &Face::Create);
  types.Class<FaceExpression>("FaceExpression")
      .StaticMethod("Clear", &FaceExpression::Clear)
      .StaticMethod("Set", &FaceExpression::Set);
  types.Class<GlobalDictTables>("GlobalDictTables")
      .StaticMethod("Clear", &GlobalDictTables::Clear)
      .StaticMethod("Set", &GlobalDictTables::Set)
      .StaticMethod("SetPlayerCustomizeSkinName", &GlobalDictTables::SetPlayerCustomizeSkinName);
  using Effect = MaterialEffectCfg::Template;
  types.Class<MaterialEffectCfg::IProp>("MaterialEffectCfg.IProp");
  types.Class<Effect>("MaterialEffectCfg.Template")
      .Field("mat_name", &Effect::mat_name)
      .Field("type", &Effect::type)
      .Field("effective_time", &Effect::effective_time)
      .Field("prop", &Effect::prop)
      .Field("fade_time", &Effect::fade_time)
      .Field("start_value", &Effect::start_value)
      .Field("props", &Effect::props)
      .Field("loop_time", &Effect::loop_time)
      .Field("heartbeat_time", &Effect::heartbeat_time)
      .StaticMethod("Create", &Effect::Create);
  types.Class<MaterialEffectCfg>("MaterialEffectCfg")
      .StaticMethod("Clear", &MaterialEffectCfg::Clear)
      .StaticMethod("Set", &MaterialEffectCfg::Set)
      .StaticMethod("FloatProp", &MaterialEffectCfg::FloatProp)
      .StaticMethod("ColorProp", &MaterialEffectCfg::ColorProp)
      .StaticMethod("MatrixProp", &MaterialEffectCfg::MatrixProp)
      .StaticMethod("VectorProp", &MaterialEffectCfg::VectorProp)
      .StaticMethod("ObjectProp", &MaterialEffectCfg::ObjectProp)
      .StaticMethod("AddProp", &MaterialEffectCfg::AddProp);
  types.Class<PlayerCfg::Model::Skin>("PlayerCfg.Model.Skin")
      .Field("Path", &PlayerCfg::Model::Skin::Path)
      .Field("Bone", &PlayerCfg::Model::Skin::Bone)
      .StaticMethod("Create", &PlayerCfg::Model::Skin::Create);
  types.Class<PlayerCfg::Model>("PlayerCfg.Model")
      .Field("Basic", &PlayerCfg::Model::Basic)
      .Method("SetSkin", &PlayerCfg::Model::SetSkin)
      .StaticMethod("Create", &PlayerCfg::Model::Create);
  types.Class<PlayerCfg>("PlayerCfg")
      .StaticField("DefaultExpression", &PlayerCfg::DefaultExpression)
      .StaticMethod("Clear", &PlayerCfg::Clear)
      .StaticMethod("SetModel", &PlayerCfg::SetModel)
      .StaticMethod("SetGFX", &PlayerCfg::SetGFX)
      .StaticMethod("SetPhysics", &PlayerCfg::SetPhysics);
  types.Class<RobotCfg>("RobotCfg")
      .StaticMethod("Clear", &RobotCfg::Clear)
      .StaticMethod("AddModelPath", &RobotCfg::AddModelPath)
      .StaticMethod("AddMaterialPath", &RobotCfg::AddMaterialPath);
  using Helper = PlayerAvatarConfigHelper;
  types.Class<Helper>("PlayerAvatarConfigHelper")
      .StaticMethod("SelectAvatar", &Helper::SelectAvatar)
      .StaticMethod("SelectHair", &Helper::SelectHair)
      .StaticMethod("SelectSkin", &Helper::SelectSkin)
      .StaticProperty("SelectGenderType", &Helper::SelectGenderType)
      .StaticProperty("SelectGrowStageType", &Helper::SelectGrowStageType)
      .StaticProperty("SelectHairIndex", &Helper::SelectHairIndex)
      .StaticProperty("SelectHairID", &Helper::SelectHairID)
      .StaticProperty("SelectSkinID", &Helper::SelectSkinID)
      .StaticProperty("SelectFaceID", &Helper::SelectFaceID)
      .StaticMethod("ChangeToDefault", &Helper::ChangeToDefault)
      .StaticMethod("ChangePart", &Helper::ChangePart)
      .StaticMethod("OnChangeGender", &Helper::OnChangeGender)
      .StaticMethod("OnChangeGrowStage", &Helper::OnChangeGrowStage)
      .StaticMethod("OnChangeHairIndex", &Helper::OnChangeHairIndex)
      .StaticMethod("OnChangeHair", &Helper::OnChangeHair)
      .StaticMethod("OnChangeSkin", &Helper::OnChangeSkin)
      .StaticMethod("OnChangeFace", &Helper::OnChangeFace)
      .StaticMethod("Reset", &Helper::Reset);
}

void DescribeUnit(reflect::Registry& types) {
  types.Class<CinemaUnit>("Cinema.CinemaUnit")
      .Property("frame", &CinemaUnit::frame, &CinemaUnit::SetFrame)
      .Property("isPlay", &CinemaUnit::isPlay)
      .Property("isPause", &CinemaUnit::isPause)
      .Property("isDone", &CinemaUnit::isDone)
      .Property("resName", &CinemaUnit::resName)
      .Property("root", &CinemaUnit::root);
}

void DescribeAssets(reflect::Registry& types) {
  types.Class<CinemaDataDataAsset, DataAsset>("CinemaDataDataAsset").Field("data", &CinemaDataDataAsset::data);
  types.Struct<CinemaAssetItem>("CinemaAssetItem")
      .Field("mPath", &CinemaAssetItem::mPath)
      .Field("mObj", &CinemaAssetItem::mObj);
  types.Class<CinemaDataAsset, DataAsset>("CinemaDataAsset")
      .Field("mData", &CinemaDataAsset::mData)
      .Field("mAssetList", &CinemaDataAsset::mAssetList);
  types.Struct<CharacterPreviewData>("CharacterPreviewData")
      .Field("templateName", &CharacterPreviewData::templateName)
      .Field("cinemaList", &CharacterPreviewData::cinemaList);
  types.Class<PreviewData, DataAsset>("PreviewData").Field("mData", &PreviewData::mData);
}

void DescribeUserData(reflect::Registry& types) {
  using Data = CinemaUserData;
  types.Struct<Data::Test1>("Cinema.Test1")
      .Field("a", &Data::Test1::a)
      .Property("A", &Data::Test1::A, &Data::Test1::SetA)
      .Field("aList", &Data::Test1::aList)
      .Field("c", &Data::Test1::c)
      .Field("v", &Data::Test1::v);
  types.Struct<Data::Test2>("Cinema.Test2")
      .Field("tran", &Data::Test2::tran)
      .Field("trans", &Data::Test2::trans)
      .Field("tex", &Data::Test2::tex)
      .Field("texs", &Data::Test2::texs);
  types.Struct<Data::Test3>("Cinema.Test3")
      .Field("test4", &Data::Test3::test4)
      .Field("test4List", &Data::Test3::test4List);
  types.Struct<Data::Test4>("Cinema.Test4").Field("v", &Data::Test4::v).Field("t4", &Data::Test4::t4);
  types.Struct<Data>("Cinema.CinemaUserData")
      .Field("mTest1", &Data::mTest1)
      .Field("mTest2", &Data::mTest2)
      .Field("mTest3", &Data::mTest3);
}

}  // namespace

void RegisterCutscenes(reflect::Registry& types) {
  DescribeComponents(types);
  DescribePluginControllers(types);
  DescribeActorRecords(types);
  DescribeActorPlugins(types);
  DescribeAvatarTables(types);
  DescribeUnit(types);
  DescribeAssets(types);
  DescribeUserData(types);
  cinema::handlers::DescribeCinemaHandlers(types);
}

void ListCutscenePlugins() {
  // In the order of installation: of two families that use one id, the later wins.
  plugins::ListTransformPlugins();
  plugins::ListPlayPlugins();
  plugins::ListSoundPlugins();
  plugins::ListUIFollowPlugins();
  plugins::ListSmoothTransitionPlugins();
  plugins::ListAttachActorTransitionPlugins();
  plugins::ListSkipButtonPlugins();
  plugins::ListShapePlugins();
  plugins::ListShakeGrassPlugins();
  plugins::ListPostEffectPlugins();
  plugins::ListNameBoardPlugins();
  plugins::ListMaterialEffectorPlugins();
  plugins::ListLogicJumpPlugins();
  plugins::ListKeyFramePlayAnimPlugins();
  plugins::ListExpressionPlugins();
  plugins::ListDaytimePlugins();
  AssemblyUtility::List<plugins::CommonQuorvelPluginAttribute>();
  AssemblyUtility::List<CinemaPlugin, plugins::CommonQuorvelPlugin>();
  plugins::ListAnimationPlugins();
  plugins::ListClientTargetPlugins();
  plugins::ListClientActorPlugins();
  plugins::ListActorChildNodePlugins();
  plugins::ListChatBubblePlugins();
  plugins::ListCaptionPlugins();
  plugins::ListCameraShakePlugins();
  plugins::ListCameraPlugins();
  AssemblyUtility::List<CinemaPluginEditor>();
}

void InstallCutscenePlugins() {
  if (GlobalObject::Instance().objectMaker) return;
  ListCutscenePlugins();
  plugins::InstallAnimationHandlers();

  const Ref<ClientObjectMaker> maker = MakeRef<ClientObjectMaker>();
  GlobalObject::Instance().objectMaker = maker;
  maker->InstallPlugins();
}

}  // namespace quorvel
