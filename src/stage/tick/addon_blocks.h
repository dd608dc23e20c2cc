#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class AnyAsset;
class Material;
class Mesh;
class MeshRenderer;
class ResourceRequest2;
class SceneObject;
class Transform;

/// One dynamic block: its floor, cell, height in steps, the cell mask bits it adds and the scripts' own bits.
struct BlockInfo {
  int floor = 0;
  int x = 0, z = 0;
  uint8_t h = 0;
  uint16_t mask = 0;
  uint16_t rtmask = 0;
};

/// The dynamic blocks of one floor, by cell.
class AddonBlockManager {
 public:
  /// Merges with a block already there: the higher height, the larger mask, both run-time masks.
  void AddBlock(const BlockInfo& info);
  /// Clears the given bits; true when the cell's entry went, which it does once no run-time bit is left.
  bool RemoveBlock(const BlockInfo& info);
  void AddIgnoreBlock(int x, int z) { _ignores.insert(_Calc(x, z)); }
  void RemoveIgnoreBlocks() { _ignores.clear(); }
  bool TryGetBlockHeight(int x, int z, int& height) const;
  bool _TryGetBlockInfo(int x, int z, BlockInfo& info) const;
  bool TryCheckMask(int x, int z, int mask, bool& shares) const;
  bool TryCheckRuntimeMask(int x, int z, int rtmask, bool& shares) const;
  bool TryGetMask(int x, int z, int& mask) const;
  void OnDrawGizoms() const;
  const std::map<std::pair<int, int>, BlockInfo>& Blocks() const { return _blocks; }
  bool IsIgnored(int x, int z) const { return _ignores.contains(_Calc(x, z)); }
  /// The key of a cell, and back: the whole (x, z) pair, so that no two cells share one.
  static std::pair<int, int> _Calc(int x, int z) { return {x, z}; }
  static void _Calc(std::pair<int, int> key, int& x, int& z) { std::tie(x, z) = key; }

 private:
  const BlockInfo* Find(int x, int z) const;

  std::map<std::pair<int, int>, BlockInfo> _blocks;
  std::set<std::pair<int, int>> _ignores;
};

/// The dynamic blocks of every floor, and a stamp that changes with each change.
class MultiAddonBlockManager : public Object {
 public:
  /// A block on floor 0 also cuts the grass of its cell.
  void AddBlock(const BlockInfo& info);
  bool RemoveBlock(const BlockInfo& info);
  void AddIgnoreBlock(int floor, int x, int z);
  void RemoveIgnoreBlocks(int floor);
  int GetStamp() const { return _stamp; }
  int GetMaxFloor() const { return _maxFloor; }
  bool TryGetBlockHeight(int floor, int x, int z, int& height) { return Floor(floor).TryGetBlockHeight(x, z, height); }
  bool TryCheckMask(int floor, int x, int z, int mask, bool& shares) {
    return Floor(floor).TryCheckMask(x, z, mask, shares);
  }
  bool TryCheckRuntimeMask(int floor, int x, int z, int rtmask, bool& shares) {
    return Floor(floor).TryCheckRuntimeMask(x, z, rtmask, shares);
  }
  bool TryGetMask(int floor, int x, int z, int& mask) { return Floor(floor).TryGetMask(x, z, mask); }
  void OnDrawGizoms() const;
  /// Made on first use.
  AddonBlockManager& Floor(int floor) { return _blocks[floor]; }

 private:
  std::map<int, AddonBlockManager> _blocks;
  int _stamp = 0;
  int _maxFloor = 0;
};

/// One mesh of flat quads over the cells of a rectangle whose mask shares a bit with the render's.
class BlockRender : public Object {
 public:
  static constexpr std::string_view BLOCK_RENDER = "BlockRender";
  static constexpr float HEIGHT_OFFSET = 0.1f;

  /// Nothing without a loaded stage.
  void CreateRender(int xMin, int zMin, int xMax, int zMax, int mask, const std::string& matPath);
  void Load();
  void OnLoaded(ResourceRequest2& request);
  void Unload();
  void DestroyRenderer();
  Ref<Material> GetCurMaterial() const;
  const Ref<Material>& UserMaterial() const { return _userMaterial; }
  void SetUserMaterial(Ref<Material> material);

  const Ref<Mesh>& GetMesh() const { return _mesh; }
  Handle<MeshRenderer> Renderer() const { return _meshRenderer; }

 private:
  int _xMin = 0, _zMin = 0, _xMax = 0, _zMax = 0;
  int _mask = 0;
  Handle<SceneObject> _gameObj;
  Handle<Transform> _transform;
  Ref<Mesh> _mesh;
  Handle<MeshRenderer> _meshRenderer;
  std::string _matPath;
  Ref<Material> _material;
  Ref<AnyAsset> _anyAsset;
  Ref<Material> _userMaterial;
};

/// Kept for the scripts; nothing in the framework uses them.
class BuildingBlock : public Object {
 public:
  explicit BuildingBlock(Handle<SceneObject> gameObject) : _gameObject(std::move(gameObject)) {}
  /// Empty, kept for the scripts.
  void SetColor(Color /*color*/) {}

 private:
  Handle<SceneObject> _gameObject;
};
struct GroundBlock {
  uint16_t properties = 0;
};

void DescribeAddonBlocks(reflect::Registry& types);

}  // namespace quorvel
