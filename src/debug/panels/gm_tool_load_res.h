#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/math/geometry.h"
#include "engine/panels/gui.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class AnyAsset;
class ResourceRequest2;

/// A testers' tool: lists the game's templates but those of the UI and the stages, filters them by a text, and spawns a
/// range of them in a grid around the host player.
class GMTool_LoadRes : public Component {
 public:
  struct LoadTemplate {
    Ref<ResourceRequest2> _resReq;
    Ref<AnyAsset> _anyAsset;
    Handle<SceneObject> templateObj;
  };

  /// Any value makes a new object carrying the tool.
  static void SetCreate(const reflect::Value& value);

  /// The template names of the merged resource mapping; empty, after an error line, without one.
  static std::vector<std::string> GetAllAssets();
  /// Requests `names[start]` up to before `end`.
  void LoadTemplates(const std::vector<std::string>* names, int start, int end);
  void UnloadTemplates();
  /// Keeps the names that contain the filter, all of them when it is empty.
  void Collect();
  /// Releases what was spawned and requests the chosen range.
  void CreateRange();
  /// Where entry `i` stands.
  Vec3 PlaceOf(int i) const;

  float offset = 4;
  std::vector<std::string> allTemplates;
  std::vector<std::string> loadNames;
  std::string filterStr;
  int loadStart = 0;
  int loadEnd = 0;
  Vec3 basePos;
  /// The panel's button and text-field styles, made on first draw.
  std::optional<GuiStyle> style, styleTextField;
  std::vector<LoadTemplate> loadTemplateList;

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnGui() override;
  void OnDestroy() override;
  void TakeHostPosition();
};

void DescribeGMTools(reflect::Registry& types);

}  // namespace quorvel
