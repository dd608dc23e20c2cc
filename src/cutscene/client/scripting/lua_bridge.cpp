/*
 * Gives the cutscene scripts access to actors, material properties, camera rendering,
 * anti-aliasing and translated text. Its stateful part is the wait for actor models: starting a
 * wait files a record both in a map by actor and in a list of updaters, and `Update` polls that
 * list once a call. When the models are there, or the frame limit is passed, the record is removed
 * from both and its callback runs. The remaining functions mostly forward to engine singletons and
 * do nothing when those don't exist.
 */
#include "cutscene/client/scripting/lua_bridge.h"

#include "core/defines.h"
#include "cutscene/client/scripting/script_modules.h"
#include "cutscene/core/player/cinema_unit.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/transform.h"
#include "graphics/game_graphics.h"
#include "resources/resource_request.h"
#include "ui/core/ui_manager.h"
#include "ui/localisation/language_file.h"
#include "world/actors/actor.h"
#include "world/models/model.h"
#include "world/nodes/node_manifest.h"
#include "world/world.h"

namespace quorvel::cinema {

namespace {
// Creating and destroying must use the same kind, or `ReleaseActor` would not find what
// `CreateActor` made.
constexpr uint8_t kActorEntity = 2;
}

// The module is required on first use and then kept. If that gave an empty table, the next call
// tries again.
const ScriptTable& CinemaLuaBridge::Bridge() {
  if (!_bridge) _bridge = RequireScriptModule(kBridgeModule);
  return _bridge;
}

void CinemaLuaBridge::Update(float deltaTime) {
  if (_updaterActions.empty()) return;
  // An updater removes itself when its actor has loaded, and a callback may stop the wait of another actor, which
  // then no longer runs.
  const std::vector<Ref<WaitActorLoadedCallback>> updaters = _updaterActions;
  for (const Ref<WaitActorLoadedCallback>& updater : updaters)
    if (std::ranges::find(_updaterActions, updater) != _updaterActions.end()) updater->Update(deltaTime);
}

// Without a world, or when the world gives no actor, a free-standing one is made that has only its
// id set. `ReleaseActor` goes through the world by id, so such an actor is not destroyed there and
// lasts as long as its references.
Ref<Actor> CinemaLuaBridge::CreateActor(int actorId) {
  Ref<Actor> actor;
  if (const Ref<World> world = World::Current()) actor = world->CreateEntity(kActorEntity, actorId).As<Actor>();
  if (!actor) {
    actor = MakeRef<Actor>();
    actor->SetID(actorId);
  }
  actor->SetModelLoadMask(ResourceMask::HIGH_RES_ONLY);
  return actor;
}

void CinemaLuaBridge::ReleaseActor(int actorId) {
  if (const Ref<World> world = World::Current()) world->DestroyEntity(kActorEntity, actorId);
}

// An actor has one record, so a second call while the first wait is running replaces the index
// list and the callback; the earlier callback is then never called. The frame count runs on, so
// calling again doesn't extend the time limit.
void CinemaLuaBridge::StartWaitActorLoadedCallback(const Ref<Actor>& actor, std::optional<std::vector<int>> modelIndexs,
                                                   Callback<void()> callback) {
  if (!actor) return;
  Ref<WaitActorLoadedCallback>& record = _waitActorLoadedCallback[actor.Get()];
  if (record && record->_actor.Lock() != actor) {
    // The record of an actor that has gone since, now found again at the same place: it starts afresh.
    record->_actor = actor;
    record->frameCount = 0;
  }
  if (!record) {
    record = MakeRef<WaitActorLoadedCallback>();
    record->_actor = actor;
    _updaterActions.push_back(record);
  }
  record->modelIndexs = std::move(modelIndexs);
  record->onLoaded = std::move(callback);
}

// Ends the wait without running its callback, and returns true only if there was one. Map and list
// must change together, as a record left in the list would still be polled.
bool CinemaLuaBridge::StopWaitActorLoadedCallback(const Ref<Actor>& actor) {
  if (!actor) return false;
  const std::optional<Ref<WaitActorLoadedCallback>> record = _waitActorLoadedCallback.Take(actor.Get());
  if (!record) return false;
  std::erase(_updaterActions, *record);
  return true;
}

void CinemaLuaBridge::WaitActorLoadedCallback::Update(float) {
  const Ref<Actor> actor = _actor.Lock();
  if (!actor) return;
  bool loaded = actor->IsModelLoaded();
  if (modelIndexs) {
    // The call stands before the `&&` so that each index is asked, even after an earlier one was
    // found not loaded.
    for (const int index : *modelIndexs) loaded = actor->IsChildModelLoaded(index) && loaded;
  }
  // Frames are counted only while the timeout is allowed. With a limit of 180, the 181st counted
  // update ends the wait and runs the callback although the models may be incomplete.
  const bool timedOut = ALLOW_TIMEOUT_DO_SKIP_LOAD && ++frameCount > MAX_WAITING_FRAME_COUNT;
  if (!loaded && !timedOut) return;
  // Stopping drops the references in the map and the list, so this one keeps the record alive
  // until the callback returns. Stopping comes first so that the callback can start a new wait for
  // the same actor without it being removed here.
  const Ref<WaitActorLoadedCallback> self(this);
  StopWaitActorLoadedCallback(actor);
  if (onLoaded) std::exchange(onLoaded, nullptr)();
}

Handle<Transform> CinemaLuaBridge::OnActorLoaded(const Ref<Model>& model) {
  if (!model || !model->Manifest) return nullptr;
  return model->Manifest->GetTransform();
}

Ref<plugins::LuaDatas::MaterialEffectCfg::IProp> CinemaLuaBridge::CreateMaterialEffectProp(
    const std::string& name, const reflect::Value& value) {
  using Cfg = plugins::LuaDatas::MaterialEffectCfg;
  // All four number types end up as a float, so large integers lose precision: 16777217 becomes
  // 16777216. A value matching none of the types tested below is passed on as an object property.
  if (value.Is<double>() || value.Is<float>() || value.Is<int>() || value.Is<int64_t>())
    return Cfg::FloatProp(name, value.As<float>());
  if (const Vec4* vector = value.TryGet<Vec4>()) return Cfg::VectorProp(name, *vector);
  if (const Color* color = value.TryGet<Color>()) return Cfg::ColorProp(name, *color);
  if (const Mat4* matrix = value.TryGet<Mat4>()) return Cfg::MatrixProp(name, *matrix);
  if (Texture* texture = value.TryGet<Texture>()) return MakeRef<Cfg::Prop<Ref<Texture>>>(name, Ref<Texture>(texture));
  return Cfg::ObjectProp(name, value);
}

std::vector<Ref<plugins::LuaDatas::MaterialEffectCfg::IProp>> CinemaLuaBridge::AddMaterialEffectPropToProps(
    const std::optional<std::vector<Ref<plugins::LuaDatas::MaterialEffectCfg::IProp>>>& props, const std::string& name,
    const reflect::Value& value) {
  // Works on a copy, so the caller's list is unchanged and only the returned one has the new
  // property. A name already present is added a second time, not replaced.
  std::vector<Ref<plugins::LuaDatas::MaterialEffectCfg::IProp>> longer =
      props.value_or(std::vector<Ref<plugins::LuaDatas::MaterialEffectCfg::IProp>>());
  longer.push_back(CreateMaterialEffectProp(name, value));
  return longer;
}

void CSCinemaManagerAdapter::EnabledGraphicsRender() {
  if (GameGraphics::HasInstance()) GameGraphics::Instance().SetMainCameraRenderEnable(true);
}

// Only ever switches the camera off, and only while at least one full-screen UI is open; otherwise
// the current state stays.
void CSCinemaManagerAdapter::ResetGraphicsRenderEnable() {
  if (UIManager::HasInstance() && UIManager::Instance().FullScreenRef() >= 1 && GameGraphics::HasInstance())
    GameGraphics::Instance().SetMainCameraRenderEnable(false);
}

// A count below 1 selects the default: 0 gives 180, while 60 stays 60. Both values are static and
// read on each update, so they also apply to waits already running.
void CSCinemaManagerAdapter::SetAllowWaitActorTimeOutSkipLoadEnable(bool enable, int frameCount) {
  CinemaLuaBridge::ALLOW_TIMEOUT_DO_SKIP_LOAD = enable;
  CinemaLuaBridge::MAX_WAITING_FRAME_COUNT = frameCount < 1 ? 180 : frameCount;
}

void CSCinemaManagerAdapter::SetAllowCinemaUnitTimeOutSkipLoadEnable(bool enable, int frameCount) {
  CinemaUnit::ALLOW_TIMEOUT_DO_SKIP_LOAD = enable;
  CinemaUnit::MAX_WAITING_FRAME_COUNT = frameCount < 1 ? 450 : frameCount;
}

namespace {
void SetAA(int mask, bool open) {
  // A setting made before the graphics exist is dropped, not remembered for later.
  if (!GameGraphics::HasInstance()) return;
  GameGraphics& graphics = GameGraphics::Instance();
  graphics.SetAAEnable(graphics.MainCamCtrl(), mask, open);
}
}  // namespace

void CSCinemaManagerAdapter::SetMSAAOpen(bool open) { SetAA(GameGraphics::AAType_MSAA, open); }
void CSCinemaManagerAdapter::SetTAAOpen(bool open) { SetAA(GameGraphics::AAType_TAA, open); }
void CSCinemaManagerAdapter::SetAAALLOpen(bool open) {
  SetAA(GameGraphics::AAType_MSAA | GameGraphics::AAType_TAA, open);
}

// Falls back to the key itself, so a missing translation shows up on screen as its key. An empty
// result counts as missing in both branches, and only an empty key gives empty text.
std::string CinemaI18NHelper::LocaleCinemaI18NText(std::string_view key) {
  if (key.empty()) return {};
  std::string text;
  if (Defines::using_binary_i18n) {
    std::optional<std::string> found;
    text = I18NTemplate::Instance().GetI18NByKey(key, found) == GetI18NRetCode::NOT_FOUND ? std::string(key)
                                                                                          : found.value_or("");
  } else {
    // The table is asked for again on each call, so a table replaced by the module is picked up
    // without a reset here.
    _I18NTextLuaTable = AskModule<ScriptTable>(RequireScriptModule("i18n.Init"), "GetStringTable", {});
    if (!_I18NTextLuaTable) {
      Console::Error::WriteLine("_I18NTextLuaTable is null, please check the config");
    } else {
      try {
        // An absent entry gives empty text, and a read that throws is treated the same way, so
        // both end in the key.
        text = _I18NTextLuaTable.Get<std::optional<std::string>>(key).value_or("");
      } catch (const std::exception&) {
        text.clear();
      }
    }
  }
  return text.empty() ? std::string(key) : text;
}

void DescribeCinemaLuaBridge(reflect::Registry& types) {
  using Bridge = CinemaLuaBridge;
  types.Class<Bridge>("CinemaLuaBridge")
      .StaticField("ALLOW_TIMEOUT_DO_SKIP_LOAD", &Bridge::ALLOW_TIMEOUT_DO_SKIP_LOAD)
      .StaticField("MAX_WAITING_FRAME_COUNT", &Bridge::MAX_WAITING_FRAME_COUNT)
      .StaticMethod("CreateActor", &Bridge::CreateActor)
      .StaticMethod("ReleaseActor", &Bridge::ReleaseActor)
      .StaticMethod("StartWaitActorLoadedCallback", &Bridge::StartWaitActorLoadedCallback)
      .StaticMethod("StopWaitActorLoadedCallback", &Bridge::StopWaitActorLoadedCallback)
      .StaticMethod("OnActorLoaded", &Bridge::OnActorLoaded)
      .StaticMethod("CreateMaterialEffectProp", &Bridge::CreateMaterialEffectProp)
      .StaticMethod("AddMaterialEffectPropToProps", &Bridge::AddMaterialEffectPropToProps);
  using Adapter = CSCinemaManagerAdapter;
  types.Class<Adapter>("CSCinemaManagerAdapter")
      .StaticField("Debug_Dump_CinemaRes_Tag", &Adapter::Debug_Dump_CinemaRes_Tag)
      .StaticMethod("InitCinemaManager", &Adapter::InitCinemaManager)
      .StaticMethod("ReleaseCinemaManager", &Adapter::ReleaseCinemaManager)
      .StaticMethod("EnabledGraphicsRender", &Adapter::EnabledGraphicsRender)
      .StaticMethod("ResetGraphicsRenderEnable", &Adapter::ResetGraphicsRenderEnable)
      .StaticMethod("LoadNeedCacheCinemaRes", &Adapter::LoadNeedCacheCinemaRes)
      .StaticMethod("SetCacheCinemaResEnable", &Adapter::SetCacheCinemaResEnable)
      .StaticMethod("SetAllowPostBlackGraduallyEnable", &Adapter::SetAllowPostBlackGraduallyEnable)
      .StaticMethod("SetAllowWaitActorTimeOutSkipLoadEnable", &Adapter::SetAllowWaitActorTimeOutSkipLoadEnable)
      .StaticMethod("SetAllowCinemaUnitTimeOutSkipLoadEnable", &Adapter::SetAllowCinemaUnitTimeOutSkipLoadEnable)
      .StaticMethod("DebugDumpCinemaRes", &Adapter::DebugDumpCinemaRes)
      .StaticMethod("SetMSAAOpen", &Adapter::SetMSAAOpen)
      .StaticMethod("SetTAAOpen", &Adapter::SetTAAOpen)
      .StaticMethod("SetAAALLOpen", &Adapter::SetAAALLOpen);
  // The lambda spells out `auto&` because a plain `auto` return would yield a copy instead of the
  // shared instance.
  types.Class<CinemaI18NHelper>("CinemaI18NHelper")
      .StaticProperty(
          "Instance", []() -> auto& { return CinemaI18NHelper::Instance(); })
      .Method("LocaleCinemaI18NText", &CinemaI18NHelper::LocaleCinemaI18NText);
}

}  // namespace quorvel::cinema
