/*
 * Connects the plug-in controllers of a cutscene unit to the handlers that react to its playback.
 * AddCinemaHandlerRows enters one function per numbered step in the binding table, and each
 * function takes a CinemaBinding and makes handlers for what it finds there. Two steps differ from
 * the rest: the shake-shake adapter goes to its controller instead of the unit, and the
 * material-effect handler is a script object fed through proxies. RequireModule looks up script
 * modules, and DescribeCinemaHandlers enters the handler types in the reflection registry.
 */
#include "core/scripting/script_manager.h"
#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/handlers/actor_handler.h"
#include "cutscene/client/handlers/attach_handler.h"
#include "cutscene/client/handlers/camera_handler.h"
#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/client/handlers/post_effect_handler.h"
#include "cutscene/client/handlers/small_handlers.h"
#include "cutscene/client/handlers/target_handler.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/core/player/cinema_unit.h"
#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"
#include "engine/script/script_state.h"
#include "foundation/console.h"

namespace quorvel::cinema::handlers {

namespace {

void Add(CinemaBinding& binding, const Ref<ICinemaBehaviour>& handler) { binding.unit.AddBehaviour(handler); }

/// Step 1.
void BindShapeTriggers(CinemaBinding& binding) {
  for (const auto& trigger : Each<plugins::ShapeTriggerController>(binding)) {
    Add(binding, MakeRef<ShapeTriggerCinemaBehaviour>(binding.unit.LuaCinemaUnit(),
                                                      static_cast<int>(binding.entry.type), trigger));
  }
}

/// Step 2.
void BindSounds(CinemaBinding& binding) {
  for (const auto& sound : Each<plugins::SoundController>(binding)) Add(binding, MakeRef<CinemaAudioBehaviour>(sound));
}

/// Step 3: the first actor of the cutscene is its main actor, and the unit waits for every actor's model.
void BindClientActors(CinemaBinding& binding) {
  // Kept in a vector because the position matters: with three actors, index 0 passes true for the
  // main actor, and indexes 1 and 2 pass false. The order in which Each returns them therefore
  // decides who is main.
  const std::vector<Handle<plugins::ClientActorController>> actors = Each<plugins::ClientActorController>(binding);
  for (size_t i = 0; i < actors.size(); ++i) {
    Add(binding, MakeRef<ClientActorBehaviour>(actors[i], i == 0));
    binding.unit.WaitForActor(actors[i]);
  }
}

/// Step 10.
void BindLogicJumps(CinemaBinding& binding) {
  for (const auto& jump : Each<plugins::LogicJumpController>(binding)) {
    Add(binding, MakeRef<CinemaLogicJumpBehaviour>(jump, binding.unit.LuaCinemaUnit()));
  }
}

/// Step 11.
void BindKeyFrameAnims(CinemaBinding& binding) {
  for (const auto& anim : Each<plugins::KeyFramePlayAnimController>(binding)) {
    Add(binding, MakeRef<KeyFramePlayAnimBehaviour>(anim, binding.entry.id));
  }
}

/// Step 12.
void BindCameraShakes(CinemaBinding& binding) {
  for (const auto& shake : Each<plugins::AnimCameraShakeController>(binding)) {
    Add(binding, MakeRef<CinemaCameraShakeBehaviour>(shake));
  }
}

/// Step 13.
void BindShakeGrass(CinemaBinding& binding) {
  for (const auto& grass : Each<plugins::ShakeGrassController>(binding)) {
    Add(binding, MakeRef<CinemaShakeGrassBehaviour>(grass));
  }
}

/// Step 14: the controller owns its adapter.
void BindShakeShakes(CinemaBinding& binding) {
  for (const auto& shake : Each<plugins::CameraShakeShake>(binding)) {
    // The adapter is not added to the unit. The local Ref ends with this iteration, and the Ref
    // captured in Share's deleter keeps the adapter alive for as long as a copy of the shared_ptr
    // exists.
    const auto adapter = MakeRef<CinemaCameraShakeShakeAdapter>();
    shake->SetAdapter(Share<plugins::ICinemaCameraShakeShakeAdapter>(*adapter));
  }
}

/// Step 15.
void BindNameBoards(CinemaBinding& binding) {
  for (const auto& board : Each<plugins::NameBoardController>(binding)) {
    Add(binding, MakeRef<NameBoardBehaviour>(board));
  }
}

/// Step 17, after the unit's own row has set the camera's switches.
void BindCameraBehaviour(CinemaBinding& binding) {
  // Both are needed: the record supplies the play mode, and the handler is built around the
  // camera. A cutscene that lacks either gets no handler from this step.
  if (!binding.cameraRecord || !binding.cinemaCamera) return;
  binding.unit.AddUpdateableBehaviour(MakeRef<CinemaCameraBehaviour>(
      binding.cinemaCamera, binding.cameraRecord->playMode, Each<plugins::SmoothTransition>(binding)));
}

/// Step 21, only with the real root.
void BindAttachTransitions(CinemaBinding& binding) {
  // RealRoot() is dereferenced below without a further test, so the flag has to be checked first.
  if (!binding.hasRealRoot) return;
  const Handle<Transform> root = binding.unit.RealRoot();
  for (const auto& attach : Each<plugins::AttachActorTransition>(binding)) {
    Add(binding, MakeRef<AttachActorTransitionBehaviour>(attach, root->Position(), root->Forward()));
  }
}

/// Step 22: only a camera cutscene may drive the time of day.
void BindDaytime(CinemaBinding& binding) {
  const Handle<plugins::DaytimeController> daytime = First<plugins::DaytimeController>(binding);
  // Tested before the camera so that a unit with no daytime controller leaves quietly; the error
  // below is only for one that has a controller but no camera.
  if (!daytime) return;
  if (!binding.cinemaCamera) return Console::Error::WriteLine("只有镜头动画可以控制DayTime");
  Add(binding, MakeRef<CinemaDaytimeBehaviour>(daytime));
}

/// Step 23.
void BindPostEffects(CinemaBinding& binding) {
  const Handle<plugins::PostEffectController> effects = First<plugins::PostEffectController>(binding);
  if (!effects) return;
  // Stays without a value when the unit has no record. The handler's constructor then skips the
  // first-frame keys but still registers itself with the controller.
  std::optional<std::vector<int>> firstIndexs;
  if (binding.record) firstIndexs = binding.record->extend.postEffectFirstIndexs;
  Add(binding, MakeRef<CinemaPostEffectBehaviour>(effects, firstIndexs));
}

/// Step 24: the scripts' material-effect handler hears the controllers through one proxy each.
void BindMaterialEffectors(CinemaBinding& binding) {
  const std::vector<Handle<plugins::MaterialEffectorController>> effectors =
      Each<plugins::MaterialEffectorController>(binding);
  if (effectors.empty()) return;
  std::vector<Ref<MaterialEffectorInfoLuaProxy>> proxies;
  for (const auto& effector : effectors) {
    // Copied out of the vector as a Ref, because emplace_back returns a reference that the next
    // growth would invalidate. The lambdas capture this copy by value, so each event keeps its
    // proxy alive by itself.
    const auto proxy = proxies.emplace_back(MakeRef<MaterialEffectorInfoLuaProxy>());
    // Clearing first leaves the proxy as the sole listener. If the same controller were bound
    // twice, adding alone would report each change to the old proxy as well.
    effector->onTargetChange.Clear();
    effector->onTargetChange.Add(
        [proxy](plugins::ClientTargetType type, const std::string& param) { proxy->OnTargetChange(type, param); });
    effector->onEffectorChange.Clear();
    effector->onEffectorChange.Add([proxy](const std::string& name, const std::string& priority, bool stop) {
      proxy->OnEffectorChange(name, priority, stop);
    });
  }
  const ScriptTable bridge = CinemaManager::Instance().LuaBridge();
  if (!bridge) return;
  // CallScript yields an empty table when the script function is missing or fails, and the test
  // keeps that out of the unit. The script gets the proxies as one list, in the same order as the
  // controllers.
  if (const auto handler = CallScript<ScriptTable>(bridge, "new", std::string("MaterialEffectorHandler"), proxies)) {
    binding.unit.AddLuaHandler(handler);
  }
}

/// Step 25.
void BindClientTargets(CinemaBinding& binding) {
  for (const auto& target : Each<plugins::ClientTargetController>(binding)) {
    Add(binding, MakeRef<ClientTargetBehaviour>(target));
  }
}

/// Step 26.
void BindPreload(CinemaBinding& binding) {
  if (const auto preload = First<plugins::MBPreloadResources>(binding)) {
    Add(binding, MakeRef<PreloadResourceBehaviour>(preload));
  }
}

}  // namespace

ScriptTable RequireModule(std::string_view name) {
  const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
  // Without a script state the caller gets the same empty table as for a missing module, and
  // CallScript accepts that table and does nothing.
  if (!lua) return {};
  try {
    return lua->Require(name).As<ScriptTable>();
  } catch (const Failure& failure) {
    // A failure text that begins with the word module and a space counts as a missing module and
    // stays silent. For example, a text starting with "module x" is ignored, while one starting
    // with "syntax error" is logged; both return the empty table.
    if (!std::string_view(failure.what()).starts_with("module ")) LogFailure(failure);
    return {};
  }
}

// The first argument is the step number given above each function. Numbers 4 to 9, 16 and 18 to 20
// are not used here, but a new row must not assume that they are free, because the table also
// holds the unit handle's own rows.
void AddCinemaHandlerRows() {
  CinemaHandlerTable::Add(1, &BindShapeTriggers);
  CinemaHandlerTable::Add(2, &BindSounds);
  CinemaHandlerTable::Add(3, &BindClientActors);
  CinemaHandlerTable::Add(10, &BindLogicJumps);
  CinemaHandlerTable::Add(11, &BindKeyFrameAnims);
  CinemaHandlerTable::Add(12, &BindCameraShakes);
  CinemaHandlerTable::Add(13, &BindShakeGrass);
  CinemaHandlerTable::Add(14, &BindShakeShakes);
  CinemaHandlerTable::Add(15, &BindNameBoards);
  CinemaHandlerTable::Add(17, &BindCameraBehaviour);
  CinemaHandlerTable::Add(21, &BindAttachTransitions);
  CinemaHandlerTable::Add(22, &BindDaytime);
  CinemaHandlerTable::Add(23, &BindPostEffects);
  CinemaHandlerTable::Add(24, &BindMaterialEffectors);
  CinemaHandlerTable::Add(25, &BindClientTargets);
  CinemaHandlerTable::Add(26, &BindPreload);
}

// Parents are described before the types that name them, so a new handler type goes below its
// base. The strings are the names that the registry knows, and they do not follow a rename in C++.
void DescribeCinemaHandlers(reflect::Registry& types) {
  types.Class<ICinemaBehaviour>("ICinemaBehaviour")
      .Method("Destroy", [](ICinemaBehaviour& self) { self.Destroy(); })
      .Method("OnCinemaPlay", [](ICinemaBehaviour& self) { self.OnCinemaPlay(); })
      .Method("OnCinemaPlayEnd", [](ICinemaBehaviour& self) { self.OnCinemaPlayEnd(); });
  types.Class<IUpdateableCinemaBehaviour, ICinemaBehaviour>("IUpdateableCinemaBehaviour")
      .Method("Update", [](IUpdateableCinemaBehaviour& self, float dt) { self.Update(dt); });
  types.Class<CinemaBehaviourHandler, ICinemaBehaviour>("CinemaBehaviourHandler");
  types.Class<UpdateableCinemaBehaviourHandler, IUpdateableCinemaBehaviour>("UpdateableCinemaBehaviourHandler");
  types.Class<CinemaCameraBehaviour, UpdateableCinemaBehaviourHandler>("CinemaCameraBehaviour")
      .Method("GetCameraOriFov", &CinemaCameraBehaviour::GetCameraOriFov)
      .Method("OnResetCamera", &CinemaCameraBehaviour::OnResetCamera);
  // Has no ICinemaBehaviour parent, in line with step 14, where it is given to its controller and
  // not to the unit.
  types.Class<CinemaCameraShakeShakeAdapter>("CinemaCameraShakeShakeAdapter")
      .Constructor<>()
      .Method("OnUpdate", &CinemaCameraShakeShakeAdapter::OnUpdate)
      .Method("OnLateUpdate", &CinemaCameraShakeShakeAdapter::OnLateUpdate)
      .Method("Destroy", &CinemaCameraShakeShakeAdapter::Destroy)
      .Method("OnShakeShakeStart", &CinemaCameraShakeShakeAdapter::OnShakeShakeStart)
      .Method("OnShakeShakeEnd", &CinemaCameraShakeShakeAdapter::OnShakeShakeEnd);
  using Actor = ClientActorBehaviour;
  types.Class<Actor, CinemaBehaviourHandler>("ClientActorBehaviour")
      .Method("SetRotationY", &Actor::SetRotationY)
      .Method("SetClientActorRotationY", &Actor::SetClientActorRotationY)
      .Method("SetClientActorScale", &Actor::SetClientActorScale)
      .Method("GetActorId", &Actor::GetActorId)
      .Method("ChangePlayerGender", &Actor::ChangePlayerGender)
      .Method("ChangePlayerGrowStage", &Actor::ChangePlayerGrowStage)
      .Method("ChangePlayerFace", &Actor::ChangePlayerFace)
      .Method("ChangePlayerHair", &Actor::ChangePlayerHair)
      .Method("ChangePlayerSkin", &Actor::ChangePlayerSkin)
      .Method("ChangePlayerAppearance", &Actor::ChangePlayerAppearance)
      .Method("ChangeNpcId", &Actor::ChangeNpcId)
      .Method("ChangeNpcColor", &Actor::ChangeNpcColor)
      .Method("ChangeNpcAppearance", &Actor::ChangeNpcAppearance)
      .Property("ActorInfo", &Actor::ActorInfo)
      .StaticMethod("SetMainActorInfo", &Actor::SetMainActorInfo)
      .StaticMethod("SetMainEquipItems", &Actor::SetMainEquipItems);
  using Avatar = PlayerAvatarConfigAdapter;
  // One name covers two signatures, five ints or a ClientPlayer. Overload picks the function for
  // each row, since the bare address of an overloaded method is ambiguous.
  types.Class<Avatar>("PlayerAvatarConfigAdapter")
      .StaticMethod("ChangeAvatar", Overload<int, int, int, int, int>(&Avatar::ChangeAvatar))
      .StaticMethod("ChangeAvatar", Overload<const plugins::ClientPlayer&>(&Avatar::ChangeAvatar))
      .StaticMethod("ChangeEquip", &Avatar::ChangeEquip);
  types.Class<ClientTargetBehaviour, CinemaBehaviourHandler>("ClientTargetBehaviour")
      .Method("DoAttachedTargetFromLua", &ClientTargetBehaviour::DoAttachedTargetFromLua);
  types.Class<ClientTargetInfoLuaProxy>("ClientTargetInfoLuaProxy")
      .Constructor<>()
      .Field("onTargetChange", &ClientTargetInfoLuaProxy::onTargetChange)
      .Method("OnTargetChange", &ClientTargetInfoLuaProxy::OnTargetChange);
  // Derives from the target proxy because step 24 sends it both kinds of report: OnTargetChange
  // comes from the parent, and OnEffectorChange is its own.
  types.Class<MaterialEffectorInfoLuaProxy, ClientTargetInfoLuaProxy>("MaterialEffectorInfoLuaProxy")
      .Constructor<>()
      .Field("onEffectorChange", &MaterialEffectorInfoLuaProxy::onEffectorChange)
      .Method("OnEffectorChange", &MaterialEffectorInfoLuaProxy::OnEffectorChange);
  // From here on the rows give only a type and its parent, without members of their own.
  types.Class<CinemaCameraShakeBehaviour, CinemaBehaviourHandler>("CinemaCameraShakeBehaviour");
  types.Class<AttachActorTransitionBehaviour, CinemaBehaviourHandler>("AttachActorTransitionBehaviour");
  types.Class<CinemaPostEffectBehaviour, CinemaBehaviourHandler>("CinemaPostEffectBehaviour");
  types.Class<CinemaDaytimeBehaviour, CinemaBehaviourHandler>("CinemaDaytimeBehaviour");
  types.Class<PreloadResourceBehaviour, CinemaBehaviourHandler>("PreloadResourceBehaviour");
  types.Class<KeyFramePlayAnimBehaviour, CinemaBehaviourHandler>("KeyFramePlayAnimBehaviour");
  types.Class<NameBoardBehaviour, CinemaBehaviourHandler>("NameBoardBehaviour");
  types.Class<ShapeTriggerCinemaBehaviour, CinemaBehaviourHandler>("ShapeTriggerCinemaBehaviour");
  types.Class<CinemaLogicJumpBehaviour, CinemaBehaviourHandler>("CinemaLogicJumpBehaviour");
  types.Class<CinemaAudioBehaviour, CinemaBehaviourHandler>("CinemaAudioBehaviour");
  types.Class<CinemaShakeGrassBehaviour, CinemaBehaviourHandler>("CinemaShakeGrassBehaviour");
}

}  // namespace quorvel::cinema::handlers
