#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/lifetime/object.h"
#include "engine/base/lifetime/ref.h"
#include "engine/base/math/geometry.h"
#include "scene/game_scene.h"

namespace quorvel {

class Camera;
class SceneData;
class StageEditor;

enum class EBrushShape : int { Rect = 0, Round = 1 };

/// The base of the stage editor's paint tools. A brush turns one stroke over the loaded stage into edits of one kind
/// of stage data, records them for undo through `EditorAdapter` and has the scene nodes under it rebuilt.
///
/// The host selects a brush, sets its shape, size, operation and position from the pointer, and calls `BrushBegin`
/// once, `BrushUpdate` any number of times and `BrushEnd` once per stroke.
class BrushBase : public Object {
 public:
  using TypeList = OptionalList<GameScene::ObjType>;

  ~BrushBase() override = default;

  /// One instance of each brush, always in the same order; built on first read and kept to the end of the process.
  static const std::vector<Ref<BrushBase>>& AllBrush();
  /// The first brush whose class is exactly `type`; none when there is none.
  static Ref<BrushBase> GetBrush(const std::type_info& type);
  template <class T>
  static Ref<T> GetBrush() {
    return GetBrush(typeid(T)).template As<T>();
  }

  virtual EBrushShape BrushShape() const { return _brushShape; }
  virtual void SetBrushShape(EBrushShape shape);
  virtual int OperType() const { return _operType; }
  virtual void SetOperType(int type);
  virtual Vec3 BrushPos() const { return _brushPos; }
  virtual void SetBrushPos(Vec3 pos) { _brushPos = pos; }
  virtual void Update() {}
  /// Each returns true when it changed stage data, unless the brush says otherwise.
  virtual bool BrushBegin(StageEditor* stageEditor);
  virtual bool BrushEnd(StageEditor* stageEditor);
  virtual bool BrushUpdate(StageEditor* stageEditor);
  virtual void RebuildBrush() {}
  virtual void OnOperTypeChanged() {}
  virtual void OnSceneGUI(StageEditor* stageEditor, const Handle<Camera>& viewCam, Rect rect);
  virtual void Clear() {}
  virtual void DrawGizmos(StageEditor* stageEditor);
  /// Rebuilds the objects of the listed types in the live nodes under the brush rectangle.
  virtual void RebuildNodes(SceneData& sceneData, const TypeList& typeList);
  virtual void RebuildNodes(const Rect& rect, const TypeList& typeList);

  int SizeX() const { return _sizeX; }
  int SizeZ() const { return _sizeZ; }
  /// At least 1; a round brush sets both sizes.
  void SetSizeX(int value);
  /// A round brush keeps SizeZ equal to SizeX.
  void SetSizeZ(int value);
  int SizeXMin() const { return -(_sizeX / 2); }
  int SizeXMax() const { return (_sizeX + 1) / 2; }
  int SizeZMin() const { return -(_sizeZ / 2); }
  int SizeZMax() const { return (_sizeZ + 1) / 2; }
  bool EditOnce() const { return _editOnce; }
  void SetEditOnce(bool once) { _editOnce = once; }
  const std::vector<int>& BrushData() const { return _brushData; }
  const std::string& GetName() const { return _name; }
  const std::string& GetIconName() const { return _iconName; }

  /// The mask entry of a footprint offset; 0 outside the footprint.
  int MaskAt(int ix, int iz) const;
  /// The brush rectangle in world units, from the raw brush position.
  Rect BrushRect(const SceneData& sceneData) const;
  /// The cell under the brush centre.
  std::pair<int, int> CenterCell(const SceneData& sceneData) const;
  /// Calls `visit(x, z, ix, iz)` for each footprint cell inside the grid, row by row; a round brush skips the offsets
  /// that its mask leaves out unless `wholeRect` is set.
  template <class Visit>
  void ForEachCell(const SceneData& sceneData, Visit&& visit, bool wholeRect = false) const;

  /// Whether the Control key of the editor's current input is held.
  static bool ControlHeld();

 protected:
  BrushBase(std::string name, std::string iconName);
  /// The footprint mask: every entry of a `Rect`, the entries within the circle of a `Round`, each `marker`.
  void BuildMask(int marker);
  /// The scene's terrain objects under the rectangle, as undo targets.
  static std::vector<Ref<EngineObject>> TerrainObjects(const Rect& rect);

  EBrushShape _brushShape = EBrushShape::Rect;
  int _operType = 0;
  std::vector<int> _brushData;
  Vec3 _brushPos;
  int _sizeX = 0, _sizeZ = 0;
  bool _editOnce = true;
  std::string _name = "空笔刷", _iconName = "DefaultIcon";
};

/// The grid counts and cell size that a footprint visit needs.
struct BrushGrid {
  int xCount = 0, zCount = 0;
  float cellSize = 1, invCellSize = 1;
};
BrushGrid GridOf(const SceneData& sceneData);

template <class Visit>
void BrushBase::ForEachCell(const SceneData& sceneData, Visit&& visit, bool wholeRect) const {
  const BrushGrid grid = GridOf(sceneData);
  const auto [cx, cz] = CenterCell(sceneData);
  for (int iz = SizeZMin(); iz < SizeZMax(); ++iz) {
    for (int ix = SizeXMin(); ix < SizeXMax(); ++ix) {
      if (!wholeRect && _brushShape == EBrushShape::Round && MaskAt(ix, iz) == 0) continue;
      const int x = cx + ix, z = cz + iz;
      if (x < 0 || z < 0 || x >= grid.xCount || z >= grid.zCount) continue;
      visit(x, z, ix, iz);
    }
  }
}

}  // namespace quorvel
