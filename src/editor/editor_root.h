#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/value.h"
#include "engine/scene/component.h"

namespace quorvel {

class EditorCharacter;
class StageEditor;

/// The root of the editor tools, on the object "*EditorRoot" of an editor scene. It starts the services that the stage
/// editor needs, ticks models (and cutscenes in play mode), and owns the stage editor below it. The game never
/// creates it; a host editor places it or reads `Instance`.
class EditorRoot : public Component {
 public:
  static constexpr std::string_view ROOT_NAME = "*EditorRoot";
  /// Finds or makes the root.
  static Handle<EditorRoot> Instance();
  /// The one stage editor, on the root's child "*StageEditor", made on first use.
  static Handle<StageEditor> GetStageEditor();

  /// The host's reset of a component that it placed: the component fills what it can from its own object. Nothing
  /// outside the editor.
  static void ResetComponent(const Handle<Component>& component);

  /// The test character on the root's child "*EditorCharacter", placed at `pos`; the one there is when it exists.
  Handle<EditorCharacter> CreateCharacter(Vec3 pos);
  Handle<EditorCharacter> GetCharacter() const { return _character; }
  /// Destroys the character's object at once.
  void DestroyCharacter();

  /// Starts the editor services once; in the game's scene "main", in play mode, it does nothing.
  void InitRoot();
  void ReleaseRoot();
  bool RootInited() const { return _rootInited; }

  Handle<SceneObject> SelfObj();
  Handle<Transform> SelfTrans();

 private:
  void OnCreate() override;
  void OnFrame() override;
  void OnAppQuit() override;

  static Handle<EditorRoot>& Cached();

  Handle<SceneObject> _selfObj;
  Handle<Transform> _selfTrans;
  Handle<StageEditor> _stageEditor;
  Handle<EditorCharacter> _character;
  bool _rootInited = false;
};

/// The editor's queries into the game's data tables, which live in Lua ("EditorUse/EditorDataHelper.lua").
class EditorScriptHelper {
 public:
  static void Init();
  static void Final();
  /// Every result of the helper's "GetData"; empty when there is none, which is logged.
  static std::vector<reflect::Value> GetData(std::string_view tableName, std::string_view ID, std::string_view Key);
  static std::vector<reflect::Value> GetDataRouteIDByNpcID(std::string_view ID);
  static std::vector<reflect::Value> GetDataRouteIDByMobID(std::string_view ID);
};

void DescribeEditorRoot(reflect::Registry& types);

}  // namespace quorvel
