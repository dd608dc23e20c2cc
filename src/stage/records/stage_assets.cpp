/*
 * Copies, creates and describes the root assets of a stage. A root only refers to its sub-assets,
 * so copying starts with a duplicate of the root and then replaces its references one by one with
 * duplicates of their own. How many are replaced is what sets a working copy apart from a full
 * clone. `TakeSettings` is the narrower copy that moves only the geometry and materials between
 * existing roots.
 */
#include "engine/render/assets/material.h"
#include "stage/records/all_records.h"
#include "stage/records/describe_records.h"

namespace quorvel {
namespace {

template <class T>
Ref<T> NamedDuplicate(const T& original) {
  // The name is set explicitly, so the copy carries the original's name whatever `Instantiate`
  // gives it.
  Ref<T> copy = Instantiate(original);
  copy->SetName(original.Name());
  return copy;
}

// Takes the reference itself, so the assignment lands in the root that holds it. An absent
// sub-asset stays absent.
constexpr auto kUnshare = [](auto& subAsset) {
  if (subAsset) subAsset = NamedDuplicate(*subAsset);
};

// `ForEachSubAsset` covers only the editable sub-assets, so `stageCinema` needs its own line. The
// two texture sub-assets still point at the root's own, and an edit of them through the copy shows
// in the original.
template <class Root>
Ref<Root> WorkingCopyOf(const Root& root) {
  Ref<Root> copy = NamedDuplicate(root);
  copy->ForEachSubAsset(kUnshare);
  kUnshare(copy->stageCinema);
  return copy;
}

template <class Root>
Ref<Root> CloneOf(const Root& root) {
  Ref<Root> copy = WorkingCopyOf(root);
  kUnshare(copy->textureAsset);
  kUnshare(copy->textureRelationAsset);
  return copy;
}

// A template because `StageBaseAsset` and `StageAsset` hold the same settings and shared
// sub-assets without one deriving from the other.
template <class T>
auto DescribeRoot(reflect::Registry& types, std::string_view name) {
  return DescribeFields<T>(types, name,
                           {{"id", &T::id},
                            {"xCount", &T::xCount},
                            {"zCount", &T::zCount},
                            {"patchSize", &T::patchSize},
                            {"cellSize", &T::cellSize},
                            {"lodOverride", &T::lodOverride},
                            {"sideMaterial", &T::sideMaterial},
                            {"topMaterial", &T::topMaterial},
                            {"lodMaterials", &T::lodMaterials},
                            {"textureAsset", &T::textureAsset},
                            {"textureRelationAsset", &T::textureRelationAsset},
                            {"stageCinema", &T::stageCinema}});
}

// The names repeat the list in `ForEachSubAsset`. A new sub-asset goes into both, or it is either
// left shared by copies or left undescribed.
template <class T>
auto AddEditableSubAssets(reflect::ClassBuilder<T> type) {
  return AddFields(type, {{"stageItem", &T::stageItem},
                          {"height", &T::height},
                          {"cubeMask", &T::cubeMask},
                          {"mask", &T::mask},
                          {"cellType", &T::cellType},
                          {"water", &T::water},
                          {"combine", &T::combine},
                          {"block", &T::block},
                          {"lodMesh", &T::lodMesh},
                          {"monsterGroup", &T::monsterGroup},
                          {"cellMonster", &T::cellMonster},
                          {"cellMonsterBrush", &T::cellMonsterBrush},
                          {"copyStage", &T::copyStage},
                          {"stageArea", &T::stageArea},
                          {"stagePath", &T::stagePath},
                          {"cellTypeBrush", &T::cellTypeBrush},
                          {"combineMeshBrush", &T::combineMeshBrush},
                          {"editormask", &T::editormask},
                          {"cellPass", &T::cellPass},
                          {"taskAsset", &T::taskAsset}});
}

}  // namespace

void StageSettings::TakeSettings(const StageSettings& from) {
  // Saved before the assignment overwrites it. A source without an override thus leaves this
  // root's own in place, while the other settings are replaced.
  const OptionalList<float> ownOverride = lodOverride;
  *this = from;
  if (!lodOverride) lodOverride = ownOverride;
  // `topMaterial` is already the source's here, so absent materials become a list of that one
  // entry.
  if (!lodMaterials) lodMaterials = std::vector{topMaterial};
}

Ref<EditorStageAsset> EditorStageAsset::CreateBlank(const StageSettings& settings) {
  auto stage = MakeRef<EditorStageAsset>();
  // Qualified to assign the settings part alone. Unlike `TakeSettings`, it fills in nothing:
  // absent `lodMaterials` stay absent.
  stage->StageSettings::operator=(settings);
  const auto create = [&]<class T>(Ref<T>& subAsset) {
    subAsset = MakeRef<T>();
    // Sub-assets with a `Cells()` member hold a grid, which is sized to the stage: 64 by 32 cells
    // give `Reset(64, 32)`. The test is made at compile time, so the other types need no `Reset`.
    if constexpr (requires { subAsset->Cells(); }) subAsset->Reset(settings.xCount, settings.zCount);
  };
  stage->ForEachSubAsset(create);
  create(stage->textureAsset);
  create(stage->textureRelationAsset);
  create(stage->stageCinema);
  return stage;
}

Ref<EditorStageAsset> EditorStageAsset::Clone() const { return CloneOf(*this); }
Ref<EditorStageAsset> EditorStageAsset::WorkingCopy() const { return WorkingCopyOf(*this); }

// `CloneOf` does not know `gameArea` and `path`, which only this form has, so they are duplicated
// here.
Ref<StageAsset> StageAsset::Clone() const {
  Ref<StageAsset> copy = CloneOf(*this);
  kUnshare(copy->gameArea);
  kUnshare(copy->path);
  return copy;
}

// Changes this root itself: it lets go of two sub-assets, and later visits of its sub-assets meet
// null there.
void StageAsset::ExportData() {
  monsterGroup = nullptr;
  copyStage = nullptr;
}

void DescribeStageAssets(reflect::Registry& types) {
  using Base = StageBaseAsset;
  AddFields(DescribeRoot<Base>(types, "StageBaseAsset"), {{"topMaterialPath", &Base::topMaterialPath},
                                                          {"sideMaterialPath", &Base::sideMaterialPath},
                                                          {"topLowMaterialPath", &Base::topLowMaterialPath},
                                                          {"sideLowMaterialPath", &Base::sideLowMaterialPath}});
  // Adds only the editable sub-assets, as the settings are described on `StageBaseAsset`.
  AddEditableSubAssets(types.Class<EditorStageAsset>("EditorStageAsset"));
  using RunTime = RunTimeStageAsset;
  DescribeFields<RunTime>(types, "RunTimeStageAsset",
                          {{"combineExport", &RunTime::combineExport},
                           {"waterExport", &RunTime::waterExport},
                           {"lodExport", &RunTime::lodExport}});
  AddFields(AddEditableSubAssets(DescribeRoot<StageAsset>(types, "StageAsset")),
            {{"gameArea", &StageAsset::gameArea},
             {"path", &StageAsset::path},
             {"combineExport", &StageAsset::combineExport}});
}

}  // namespace quorvel
