#pragma once

#include <functional>
#include <memory>
#include <string>

#include "editor/brushes/placement_brush.h"

namespace quorvel {

class IStageCinemaUnit;
class SceneObject;
struct item_info_template;

/// Places stage items as copies of one template instance, removes the items under the brush and sets their quality
/// level. An add stroke is one undo step under "Stage_Item_Undo"; remove and quality strokes collapse no group.
class StageItemBrush : public PatternBrush {
 public:
  enum EOperationType : int { StaticAdd, StaticRemove, StaticLow, StaticMiddle, StaticHeight };
  /// Whether a model file (the resource name after its last "/") may show at every item quality.
  using CheckItemQuality = std::function<bool(const std::string& fileName)>;
  /// Set by the host; while unset every new item takes the highest level.
  static inline CheckItemQuality checkItemQuality;

  StageItemBrush();
  using PatternBrush::SetRandomCount;

  bool BrushBegin(StageEditor* stageEditor) override;
  void DrawGizmos(StageEditor* stageEditor) override;

  bool Modify(StageEditor* stageEditor);
  /// True when at least one record was added; samples outside the stage are dropped with an error line.
  bool AddItem(StageEditor* stageEditor, const std::vector<PosData>& posList, Vec3 brushPos);
  /// Removes the items strictly inside the circle; always false.
  bool RemoveItem(StageEditor* stageEditor, Vec3 brushPos);
  /// Gives the items strictly inside the circle `quality_level`; always false.
  bool ModifyQuality(StageEditor* stageEditor, Vec3 brushPos, int quality_level);

  /// The template instance to place; its name selects the rows of `item_info_list`.
  Handle<SceneObject> seedObj;
  /// The level of detail of each template name.
  std::shared_ptr<item_info_template> item_info_list;
  /// Written into every new record.
  std::string resName;
  float itemSize = 0;

 protected:
  explicit StageItemBrush(std::string name);
  /// The records that a remove or quality stroke selects, and that the preview outlines.
  template <class Record>
  std::vector<Ref<Record>> Under(const OptionalList<Ref<Record>>& list, Vec3 brushPos) const;
  /// What a remove or quality stroke takes from the asset's list, which is recorded for undo first; none when the
  /// list is missing or empty.
  template <class Asset, class Record>
  std::vector<Ref<Record>> Take(const Ref<Asset>& asset, OptionalList<Ref<Record>> Asset::*list, Vec3 brushPos,
                                std::string_view undoGroup) const;
  void DrawRecords(StageEditor& stageEditor) const;
};

/// Places and removes stage cutscenes with the item brush's pattern. A template that carries a cutscene anchor places
/// every sample at the anchor of the template unit that the host has loaded, and the unit is destroyed afterwards.
class StageCinemaBrush : public StageItemBrush {
 public:
  StageCinemaBrush();

  bool BrushBegin(StageEditor* stageEditor) override;
  /// Destroys the template unit.
  void Clear() override;

  bool _Modify(StageEditor* stageEditor);
  bool _AddCinema(StageEditor* stageEditor, const std::vector<PosData>& posList, Vec3 brushPos);
  /// Always false.
  bool _RemoveCinema(StageEditor* stageEditor, Vec3 brushPos);

  /// The cutscene that the host has loaded for the template.
  Ref<IStageCinemaUnit> cinemaUnitTemplate;
};

}  // namespace quorvel
