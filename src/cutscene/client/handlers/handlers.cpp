#include "core/scripting/script_manager.h"
#include "cutscene/client/handlers/camera_handler.h"
#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/client/handlers/post_effect_handler.h"
#include "cutscene/client/handlers/small_handlers.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/core/player/cinema_unit.h"
#include "engine/reflect/registry.h"
#include "engine/script/script_state.h"
#include "ui/core/ui_manager.h"
#include "ui/localisation/language_manager.h"

namespace quorvel::cinema::handlers {

namespace {

template <class T>
std::vector<Handle<T>> Each(const HandlerBinding& binding) {
  std::vector<Handle<T>> found;
  CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(binding.unit), found);
  return found;
}

template <class T>
Handle<T> First(const HandlerBinding& binding) {
  const std::vector<Handle<T>> found = Each<T>(binding);
  return found.empty() ? nullptr : found.front();
}

}  // namespace

HandlerServices& Services() {
  static HandlerServices services{
      .uiCamera = [] { return UIManager::FindUICamera(); },
      .bridge = [] { return RequireModule("GamePlay.Cinema.Handler.CinemaPluginHandlerCSBridge"); },
      .luaActorController = [] { return RequireModule("GamePlay.Cinema.ClientActorController"); },
      .localise = [](const std::string& key) { return LanguageManager::Instance().GetI18NText(key); },
  };
  return services;
}

ScriptTable RequireModule(std::string_view name) {
  const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
  if (!lua) return {};
  try {
    return lua->Require(name).As<ScriptTable>();
  } catch (const Failure& failure) {
    if (!std::string_view(failure.what()).starts_with("module ")) LogFailure(failure);
    return {};
  }
}

void BindCinemaHandlers(HandlerBinding& binding) {
  if (!binding.unit) return;
  const auto add = [&](Ref<ICinemaBehaviour> handler) { binding.plain.push_back(std::move(handler)); };
  for (const auto& trigger : Each<plugins::ShapeTriggerController>(binding)) {
    add(MakeRef<ShapeTriggerCinemaBehaviour>(binding.luaUnit, binding.cinemaType, trigger));
  }
  for (const auto& sound : Each<plugins::SoundController>(binding)) add(MakeRef<CinemaAudioBehaviour>(sound));
  for (const auto& jump : Each<plugins::LogicJumpController>(binding)) {
    add(MakeRef<CinemaLogicJumpBehaviour>(jump, binding.luaUnit));
  }
  for (const auto& anim : Each<plugins::KeyFramePlayAnimController>(binding)) {
    add(MakeRef<KeyFramePlayAnimBehaviour>(anim, binding.listId));
  }
  for (const auto& grass : Each<plugins::ShakeGrassController>(binding)) add(MakeRef<CinemaShakeGrassBehaviour>(grass));
  for (const auto& board : Each<plugins::NameBoardController>(binding)) add(MakeRef<NameBoardBehaviour>(board));
  if (binding.cameraRecord) {
    if (const Handle<plugins::CinemaCamera> camera = First<plugins::CinemaCamera>(binding)) {
      camera->MainCamera = binding.handleMainCamera;
      camera->UICamera = binding.handleUICamera;
      binding.updateable.push_back(MakeRef<CinemaCameraBehaviour>(camera, binding.playMode));
    }
  }
  if (const Handle<plugins::PostEffectController> effects = First<plugins::PostEffectController>(binding)) {
    add(MakeRef<CinemaPostEffectBehaviour>(effects, binding.postEffectFirstIndexs));
  }
}

std::vector<std::function<void(HandlerBinding&)>>& CinemaHandlerBinders() {
  static std::vector<std::function<void(HandlerBinding&)>> binders;
  return binders;
}

void InstallCinemaHandlers() {
  static bool installed = false;
  if (std::exchange(installed, true)) return;
  CinemaHandlerBinders().push_back(&BindCinemaHandlers);
}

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
  types.Class<CinemaCameraShakeShakeAdapter>("CinemaCameraShakeShakeAdapter")
      .Constructor<>()
      .Method("OnUpdate", &CinemaCameraShakeShakeAdapter::OnUpdate)
      .Method("OnLateUpdate", &CinemaCameraShakeShakeAdapter::OnLateUpdate)
      .Method("Destroy", &CinemaCameraShakeShakeAdapter::Destroy)
      .Method("OnShakeShakeStart", &CinemaCameraShakeShakeAdapter::OnShakeShakeStart)
      .Method("OnShakeShakeEnd", &CinemaCameraShakeShakeAdapter::OnShakeShakeEnd);
  types.Class<CinemaPostEffectBehaviour, CinemaBehaviourHandler>("CinemaPostEffectBehaviour");
  types.Class<KeyFramePlayAnimBehaviour, CinemaBehaviourHandler>("KeyFramePlayAnimBehaviour");
  types.Class<NameBoardBehaviour, CinemaBehaviourHandler>("NameBoardBehaviour");
  types.Class<ShapeTriggerCinemaBehaviour, CinemaBehaviourHandler>("ShapeTriggerCinemaBehaviour");
  types.Class<CinemaLogicJumpBehaviour, CinemaBehaviourHandler>("CinemaLogicJumpBehaviour");
  types.Class<CinemaAudioBehaviour, CinemaBehaviourHandler>("CinemaAudioBehaviour");
  types.Class<CinemaShakeGrassBehaviour, CinemaBehaviourHandler>("CinemaShakeGrassBehaviour");
}

}  // namespace quorvel::cinema::handlers
