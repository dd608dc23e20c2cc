/*
 * Starts and stops the services behind the stage editor, finds or makes its scene objects, and
 * passes data queries to Lua. `OnCreate` claims the shared root slot if it is free and calls
 * `InitRoot`; `OnFrame` ticks only between a start and `ReleaseRoot`. `Instance`, `GetStageEditor`
 * and `CreateCharacter` share one pattern: a live handle first, then an object of the fixed name,
 * then a new one. The queries go through `CallHelper`, which needs the Lua table that
 * `EditorScriptHelper::Init` stores and `Final` drops.
 */
#include "editor/editor_root.h"

#include "editor/editor_character.h"

#include "camera/camera_manager.h"
#include "core/scripting/script_manager.h"
#include "cutscene/client/cinema_manager.h"
#include "editor/stage/stage_editor.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "engine/script/script_reference.h"
#include "engine/script/script_state.h"
#include "foundation/instance_creator.h"
#include "graphics/game_graphics.h"
#include "graphics/lighting/light_manager.h"
#include "resources/resource_manager.h"
#include "scene/scene_obj.h"
#include "stage/daytime/day_time_manager.h"
#include "world/models/model_manager.h"

namespace quorvel {
namespace {

constexpr std::string_view kHelperScript = "EditorUse/EditorDataHelper.lua";

struct HelperState {
  ScriptTable luaHelper;
};

HelperState& Helper() { return Global<HelperState>(); }

/// Calls one function of the helper table with text arguments and gathers every result.
std::vector<reflect::Value> CallHelper(std::string_view function, std::span<const std::string> arguments) {
  // The table is missing before the first load and after `Final`; while it stays missing, each
  // query tries to load it again.
  if (!Helper().luaHelper) {
    // A helper script that cannot run leaves no table: the queries then answer nothing, as without one.
    try {
      EditorScriptHelper::Init();
    } catch (const std::exception& failure) {
      Log::Write(LogKind::Error, failure.what());
    }
  }
  if (!Helper().luaHelper) {
    Log::Error("lua init error please play editor");
    return {};
  }
  const ScriptFunction call = Helper().luaHelper.Get<ScriptFunction>(function);
  if (!call) return {};
  std::vector<reflect::Value> values;
  for (const std::string& argument : arguments) values.emplace_back(argument);
  std::vector<reflect::Value> results = call.CallValues(values);
  // Nil results are dropped, so positions are not kept: a Lua return of `nil, 5` arrives as one
  // value, 5, at index 0. A call that returns only nils looks the same as one that returns
  // nothing.
  std::erase_if(results, [](const reflect::Value& value) { return value.IsNone(); });
  return results;
}

}  // namespace

Handle<EditorRoot>& EditorRoot::Cached() {
  // The local struct gives the slot a type of its own, so it is not shared with other code that
  // keeps a bare root handle in `Global`.
  struct Root {
    Handle<EditorRoot> root;
  };
  return Global<Root>().root;
}

Handle<EditorRoot> EditorRoot::Instance() {
  Handle<EditorRoot>& cached = Cached();
  if (cached) return cached;
  // An empty slot does not mean that there is no root: the scene may already hold the object, so
  // the name is tried before a second one is made.
  Handle<SceneObject> object = SceneObject::Find(ROOT_NAME);
  if (!object) object = InstanceCreator::New(ROOT_NAME, InstanceCreator::kNoCatalogue);
  Handle<EditorRoot> root = object->GetComponent<EditorRoot>();
  if (!root) root = object->AddComponent<EditorRoot>();
  cached = root;
  return root;
}

void EditorRoot::ResetComponent(const Handle<Component>& component) {
  if (component && Engine::IsEditor()) Guarded([&] { component->OnReset(); });
}

Handle<StageEditor> EditorRoot::GetStageEditor() {
  const Handle<EditorRoot> root = Instance();
  // The handle is kept on the root and not in a static, so another root starts with none and
  // searches its own children.
  if (root->_stageEditor) return root->_stageEditor;
  const Handle<Transform> rootTrans = root->SelfTrans();
  Handle<SceneObject> child;
  for (int i = 0; i < rootTrans->ChildCount(); ++i) {
    const Handle<SceneObject> each = rootTrans->GetChild(i)->GetSceneObject();
    if (each->Name() == StageEditor::STAGE_EDITOR) {
      child = each;
      break;
    }
  }
  if (!child) {
    child = InstanceCreator::New(StageEditor::STAGE_EDITOR, InstanceCreator::kNoCatalogue);
    child->GetTransform()->SetParent(rootTrans);
  }
  Handle<StageEditor> editor = child->GetComponent<StageEditor>();
  if (!editor) editor = child->AddComponent<StageEditor>();
  root->_stageEditor = editor;
  return editor;
}

Handle<SceneObject> EditorRoot::SelfObj() {
  if (!_selfObj) _selfObj = GetSceneObject();
  return _selfObj;
}

Handle<Transform> EditorRoot::SelfTrans() {
  if (!_selfTrans) _selfTrans = GetTransform();
  return _selfTrans;
}

void EditorRoot::OnCreate() {
  // The first root fills the slot, which spares `Instance` the search by name. A later root leaves
  // the slot alone but still runs `InitRoot`, since the started flag belongs to each object.
  if (!Cached()) Cached() = this;
  InitRoot();
}

void EditorRoot::InitRoot() {
  if (_rootInited) return;
  // Returns before the flag is set, so a later call can still start the services once another
  // scene is active.
  if (Engine::IsPlaying() && Scene::ActiveName() == "main") return;
  try {
    ResourceManager2::Instance();
    // Scripts start before the helper, whose `Init` runs a file in their Lua state.
    ScriptManager::Instance().Init(true);
    cinema::CinemaManager::Instance().Init(true);
    EditorScriptHelper::Init();
    GameGraphics::Instance();
    StageEditor::RegisterEditorObjects();
    LightManager::Instance();
    DayTimeManager::Instance();
    CameraManager::Instance();
  } catch (const std::exception& failure) {
    Log::Write(LogKind::Error, std::string("EditorRoot::InitRoot hit Exception ") + failure.what());
  }
  // Set after a failure too: the start is not repeated on the next call, and `ReleaseRoot` still
  // gets to release the services that did come up.
  _rootInited = true;
}

void EditorRoot::ReleaseRoot() {
  if (!_rootInited) return;
  try {
    // `HasInstance` keeps the release from creating a service just to shut it down, for example
    // when `InitRoot` threw before reaching the camera.
    if (CameraManager::HasInstance()) CameraManager::Instance().Release();
    cinema::CinemaManager::Instance().Release();
    if (DayTimeManager::HasInstance()) DayTimeManager::Instance().Release();
    if (LightManager::HasInstance()) LightManager::Instance().Release();
    if (GameGraphics::HasInstance()) GameGraphics::Instance().Release();
    // The helper table lives in the Lua state, so it is let go before the script manager is
    // released.
    EditorScriptHelper::Final();
    ScriptManager::Instance().Release();
    if (ResourceManager2::HasInstance()) ResourceManager2::Instance().Release();
    SceneObjFactory::allFactorys().Remove(&reflect::TypeOf<MonsterPointData>());
  } catch (const std::exception& failure) {
    Log::Write(LogKind::Error, std::string("EditorRoot::ReleaseRoot hit Exception ") + failure.what());
  }
  _rootInited = false;
}

void EditorRoot::OnFrame() {
  // Without this check models would also tick where `InitRoot` declined to start, as in play mode
  // in "main".
  if (!_rootInited) return;
  ModelManager::Instance().Tick(Time::Delta());
  if (Engine::IsPlaying()) cinema::CinemaManager::Instance().Tick(Time::Delta());
}

void EditorRoot::OnAppQuit() {
  // Uses the stored handle because `GetStageEditor` would build a new editor during shutdown when
  // none exists.
  if (_stageEditor) InstanceCreator::Destroy(_stageEditor->GetSceneObject());
  if (_character) DestroyCharacter();
}

Handle<EditorCharacter> EditorRoot::CreateCharacter(Vec3 pos) {
  // An existing character stays where it stands; `pos` applies only to one made below.
  if (_character) return _character;
  const Handle<Transform> rootTrans = SelfTrans();
  Handle<SceneObject> child;
  for (int i = 0; i < rootTrans->ChildCount(); ++i) {
    const Handle<SceneObject> each = rootTrans->GetChild(i)->GetSceneObject();
    if (each->Name() == EditorCharacter::EDITOR_CHARACTER) {
      child = each;
      break;
    }
  }
  if (!child) {
    child = InstanceCreator::New(EditorCharacter::EDITOR_CHARACTER, InstanceCreator::kNoCatalogue);
    child->GetTransform()->SetParent(rootTrans);
  }
  _character = child->AddComponent<EditorCharacter>();
  _character->SetPos(pos);
  return _character;
}

void EditorRoot::DestroyCharacter() {
  const Handle<Transform> rootTrans = SelfTrans();
  bool found = false;
  // The named child only decides whether to go on; the object destroyed is the one that
  // `_character` sits on.
  for (int i = 0; i < rootTrans->ChildCount() && !found; ++i) {
    found = rootTrans->GetChild(i)->GetSceneObject()->Name() == EditorCharacter::EDITOR_CHARACTER;
  }
  if (!found) return;
  if (_character) DestroyNow(_character->GetSceneObject());
  _character = nullptr;
}

// The script helper

void EditorScriptHelper::Init() {
  ScriptManager& scripts = ScriptManager::Instance();
  // A query can arrive before any root has started the scripts, so the Lua state is brought up
  // here when it is missing.
  if (!scripts.Lua()) scripts.Init(true);
  scripts.Lua()->DoFile(kHelperScript);
  // The script file has to run first, as the global table is read from the state right after it.
  Helper().luaHelper = scripts.Lua()->Globals().Get<ScriptTable>("EditorHelper");
}

// A query made after this loads the script again through `CallHelper`.
void EditorScriptHelper::Final() { Helper().luaHelper.Reset(); }

std::vector<reflect::Value> EditorScriptHelper::GetData(std::string_view tableName, std::string_view ID,
                                                        std::string_view Key) {
  const std::string arguments[] = {std::string(tableName), std::string(ID), std::string(Key)};
  std::vector<reflect::Value> results = CallHelper("GetData", arguments);
  // An empty list has several causes that look alike here: no helper table, no function of that
  // name, or nothing but nils returned.
  if (results.empty()) Log::Error("data is nil please check data {0},{1},{2}", tableName, ID, Key);
  return results;
}

std::vector<reflect::Value> EditorScriptHelper::GetDataRouteIDByNpcID(std::string_view ID) {
  const std::string arguments[] = {std::string(ID)};
  std::vector<reflect::Value> results = CallHelper("GetDataRouteIDByNpcID", arguments);
  if (results.empty()) Log::Error("data is nil please check data {0}", ID);
  return results;
}

std::vector<reflect::Value> EditorScriptHelper::GetDataRouteIDByMobID(std::string_view ID) {
  const std::string arguments[] = {std::string(ID)};
  std::vector<reflect::Value> results = CallHelper("GetDataRouteIDByMobID", arguments);
  if (results.empty()) Log::Error("data is nil please check data {0}", ID);
  return results;
}

void DescribeEditorRoot(reflect::Registry& types) {
  // The strings are the names that reflection looks up, so they can stay fixed when a C++ method
  // is renamed. `Instance` is registered as a property and is read without a call.
  types.Class<EditorRoot, Component>("EditorRoot")
      .StaticProperty("Instance", &EditorRoot::Instance)
      .StaticMethod("GetStageEditor", &EditorRoot::GetStageEditor)
      .StaticMethod("ResetComponent", &EditorRoot::ResetComponent)
      .Method("InitRoot", &EditorRoot::InitRoot)
      .Method("ReleaseRoot", &EditorRoot::ReleaseRoot)
      .Method("CreateCharacter", &EditorRoot::CreateCharacter)
      .Method("GetCharacter", &EditorRoot::GetCharacter)
      .Method("DestroyCharacter", &EditorRoot::DestroyCharacter);
}

}  // namespace quorvel
