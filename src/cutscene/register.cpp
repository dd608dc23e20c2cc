/*
 * Joins the cutscene system to the engine in two separate steps. One enters the cutscene types in
 * a reflection registry. The other lists the plug-in families, installs the animation handlers,
 * and creates the global object maker, which then installs the plug-ins. The presence of that
 * maker marks the second step as done, so repeated calls have no further effect.
 */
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

using namespace cinema;

// Passes one registry through the Describe function of each area. A Describe function may enter
// several types, as DescribeTopMaskControllers does, and one source file may have several such
// functions, as the head-top label has for its controller and its text table. A type added to an
// existing area belongs in that area's function; a new function has to be called from here to have
// any effect.
void RegisterCutscenes(reflect::Registry& types) {
  cinema::DescribeCinemaPivot(types);
  cinema::DescribeCinemaAssetLoader(types);
  cinema::DescribeCinemaBehaviours(types);
  cinema::plugins::DescribeControllerBases(types);
  cinema::plugins::DescribeShowSkipButtonController(types);
  cinema::plugins::DescribeCaptionController(types);
  cinema::plugins::DescribeSoundController(types);
  cinema::plugins::DescribeCinemaCameras(types);
  cinema::plugins::DescribeSmoothTransition(types);
  cinema::plugins::DescribeAttachActorTransition(types);
  cinema::plugins::DescribeCameraShakes(types);
  cinema::plugins::DescribeLogicJumpEvent(types);
  cinema::plugins::DescribePostEffectController(types);
  cinema::plugins::DescribeShakeGrassController(types);
  cinema::plugins::DescribeDaytimeController(types);
  cinema::plugins::DescribeNameBoardController(types);
  cinema::plugins::DescribeChatBubbleController(types);
  cinema::plugins::DescribeUIFollowController(types);
  cinema::plugins::DescribeQTEs(types);
  cinema::plugins::DescribeUIFollowI18NHelper(types);
  cinema::plugins::DescribeTopMaskControllers(types);
  cinema::plugins::DescribeCinemaAnchor(types);
  cinema::plugins::DescribeKeyFramePlayAnim(types);
  cinema::plugins::DescribeShapes(types);
  cinema::plugins::DescribeLogicJumpController(types);
  cinema::plugins::DescribeUICinemaSkipButton(types);
  cinema::plugins::DescribeClientActorRecords(types);
  cinema::plugins::DescribeClientTarget(types);
  cinema::plugins::DescribeMaterialEffector(types);
  cinema::plugins::DescribeClientExpression(types);
  cinema::plugins::DescribePlayerEquipment(types);
  cinema::plugins::DescribeAnimationController(types);
  cinema::plugins::DescribeClientActorController(types);
  cinema::plugins::DescribeClientActorChildNode(types);
  cinema::plugins::LuaDatas::DescribeAvatarTables(types);
  cinema::DescribeCinemaUnit(types);
  cinema::DescribePackaging(types);
  cinema::DescribeAuthoring(types);
  cinema::handlers::DescribeCinemaHandlers(types);
}

// Only fills the lists and installs nothing itself, so it has to run before the maker installs its
// plug-ins.
void ListCutscenePlugins() {
  // In the order of installation: of two families that use one id, the later wins. Each family enters its own
  // attribute with its top-level plug-in, so the attributes are keyed in this order too; only the order within each
  // attribute's list is read.
  plugins::ListTransformPlugins();
  plugins::ListPlayPlugins();
  plugins::ListSoundPlugins();
  // Position decides overlaps: chat bubbles are listed further down, so on an id used by both
  // families the chat bubble's entry would win over this one.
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
  // Names the attribute without a plug-in, unlike the UI follow family, which lists a sub-plug-in
  // under its own attribute. The call keeps the attribute's place in the order, just ahead of the
  // plug-in listed next.
  AssemblyUtility::List<plugins::CommonQuorvelPluginAttribute>();
  // It has no controller, so unlike the others it registers no class info.
  AssemblyUtility::List<CinemaPlugin, plugins::CommonQuorvelPlugin>();
  plugins::ListAnimationPlugins();
  plugins::ListClientTargetPlugins();
  plugins::ListClientActorPlugins();
  plugins::ListActorChildNodePlugins();
  plugins::ListChatBubblePlugins();
  plugins::ListCaptionPlugins();
  plugins::ListCameraShakePlugins();
  plugins::ListCameraPlugins();
  // Also named without a plug-in. Coming last, it leaves the order of the families above as it is.
  AssemblyUtility::List<CinemaPluginEditor>();
}

void InstallCutscenePlugins() {
  // The maker doubles as the installed flag. Without this return a second call would list the
  // families again and replace the maker that other code may already be using.
  if (GlobalObject::Instance().objectMaker) return;
  // The lists must be complete before InstallPlugins runs below; a family listed after that would
  // miss the installation.
  ListCutscenePlugins();
  plugins::InstallAnimationHandlers();

  const Ref<ClientObjectMaker> maker = MakeRef<ClientObjectMaker>();
  // The maker is published before its plug-ins are installed, so an Install that reaches it
  // through GlobalObject finds this instance. From here on a nested call of this function also
  // returns at the check above.
  GlobalObject::Instance().objectMaker = maker;
  maker->InstallPlugins();
}

}  // namespace quorvel
