#pragma once

#include <map>

#include "engine/base/math/color.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/render/assets/property_set.h"
#include "foundation/singleton_component.h"

namespace quorvel {

class BurnGrass;
class GameScene;
class ImageTexture;
class Material;
class Mesh;
class ParticleEmitter;
struct BurnGrassParticle;
struct CombinePosData;
struct ParticleInfo;

/// The burn state of one node's grass: a texel for each half cell, one channel for each kind of effect, 1 untouched.
class BurnGrassPatch {
 public:
  static constexpr Color DEFAULT_COLOR{1, 1, 1, 1}, CLEAR_COLOR{1, 1, 1, 0};
  static constexpr float iceBreakTimeDelay = 1.0f;

  struct BurnFire {
    int x = 0, z = 0;
    int fireType = 0;
    float burnTime = 1;
  };

  explicit BurnGrassPatch(BurnGrass& owner) : _burnGrass(&owner) {}

  void Reset(int nodeID, int size);
  void ResetGrassMask();
  void AddGrassMask(std::span<const uint8_t> combineTypeIndex, std::span<const uint32_t> combineTypes,
                    std::span<const uint32_t> masks, const Ref<Material>& material);
  void AddFire(int x, int z, int fireType);
  void ClearGrass(int x, int z);
  void Tick(float deltaTime);
  void DropFires() { _fires.Clear(), _iceTimers.Clear(); }

  int NodeID() const { return _nodeID; }
  int RefCount() const { return _ref; }
  void SetRefCount(int ref) { _ref = ref; }
  const Ref<ImageTexture>& MaskTexture() const { return _maskTexture; }
  bool HasFire(int k) const { return _fires.Contains(k); }
  bool HasGrass(int k) const;

 private:
  void GetTexRect(std::string_view texture, int k);
  /// `GetRandomCount` particles at each texel, or one when `once`.
  void EmitParticles(int fireType, std::span<const int> texels, bool once = false);
  Vec3 RandomPosition(int k, int fireType) const;

  BurnGrass* _burnGrass;
  int _ref = 0;
  int _nodeID = -1;
  Vec3 _basePos;
  Ref<ImageTexture> _maskTexture;
  int _size = 0;
  OrderedMap<int, BurnFire> _fires;
  std::vector<uint32_t> _grassMask;
  std::map<std::string, std::vector<uint32_t>, std::less<>> _cutMasks;
  std::map<std::string, std::vector<uint32_t>, std::less<>> _cutCombineTypes;
  std::map<std::string, std::vector<uint8_t>, std::less<>> _cutCombineTypeIndexs;
  std::vector<uint8_t> _currectCombine;
  bool textureMaskChange = false;
  struct SoundMark {
    bool mark = false;
    int index = 0;
  };
  std::array<SoundMark, 4> soundMark;
  /// Ice effects whose texel has frozen, with the time for which it has not changed since.
  OrderedMap<int, float> _iceTimers;

  friend class BurnGrass;
};

/// Burns, freezes, poisons and cuts the grass of the combined grass batches, node by node, with particles and sounds.
class BurnGrass final : public SingletonComponent<BurnGrass> {
 public:
  /// The kinds of effect, which are also the channels of a patch's texture: red, green, blue and alpha. None of the
  /// grass burning is bound for the scripts.
  enum class EFireType { Fire, Ice, Toxin, Cut };

  /// A particle set dressed in one grass texture.
  struct TextureNameAndParticle {
    int refCount = 0;
    std::string textureName;
    Handle<ParticleEmitter> particle;
    Handle<SceneObject> particles_parent_go;
    std::optional<OrderedMap<int, Handle<ParticleEmitter>>> particles_index;
  };
  /// One particle set, by effect type; index 4 is the shatter of frozen grass.
  struct FireParticle {
    Handle<SceneObject> fireParticleObj;
    std::vector<Handle<ParticleEmitter>> particles;
    std::vector<TextureNameAndParticle> cutParticles;
  };

  static constexpr std::string_view BURN_GRASS = "BurnGrass", GRASS_BURN_SHADER = "Game/Unlit/GrassBurn";
  static constexpr int TEXTURE_FACTOR = 2, UINT_MASK_COUNT = 32;
  static inline const PropertyId BURN_GRASS_MASK{"_BurnGrassMask"}, NODE_RECT{"_NodeRect"}, MAIN_TEX{"_MainTex"},
      ALPHA_TEX{"_AlphaTex"}, CUT_RECT{"_CutRect"}, COLOR{"_Color"};
  static constexpr std::array<std::string_view, 4> SOUND_PATH{"Play_fire_hit", "Play_ice_hit", "Play_Poison_hit",
                                                              "Play_grass_hit"};

  /// The scene's stage load and unload call these two.
  void Init(GameScene& scene);
  void Final();

  /// A burnable grass batch of the node comes, or goes; the node's patch lives while it has one.
  void AddGrass(int nodeID, const Ref<Material>& material);
  void RemoveGrass(int nodeID, const Ref<Material>& material);
  /// Adds a batch's texel masks to the node's patch.
  void AddGrassMask(int nodeID, std::span<const uint8_t> combineTypeIndex, std::span<const uint32_t> combineTypes,
                    std::span<const uint32_t> masks, const Ref<Material>& material);
  void ResetGrassMask(int nodeID);
  /// The patch's burn texture, or none without a patch.
  Ref<ImageTexture> TryGetGrassMask(int nodeID);
  /// The node's patch in use, or none.
  BurnGrassPatch* FindPatch(int nodeID);
  /// Starts an effect of `EFireType` on the grass within `radius` world units; what effects call through the scene.
  void AddFire(Vec3 position, float height, float radius, int fireType);
  /// Texels lx to rx - 1 by lz to rz - 1, in the stage's texel grid.
  void ClearGrass(int lx, int lz, int rx, int rz);
  /// One texel.
  void ClearGrass(int x, int z);

  /// The stage's particle settings of the type; none without settings or for a type beyond them. The four below
  /// answer 0 (or none) then.
  const ParticleInfo* GetBurnParticleInfo(int fireType) const;
  /// How much of a texel's channel goes each second, from 1 to 0; below 0 it goes at once.
  float GetBurnSpeed(int fireType) const;
  /// In [min, max).
  int GetRandomCount(int fireType) const;
  /// World units, in [min, max].
  float GetRandomHeight(int fireType) const;
  FireParticle* GetFireParticle(int index);

  /// Whether the material's shader is `GRASS_BURN_SHADER`; the stage editor marks the batches that can burn by it.
  static bool CheckMaterial(const Ref<Material>& material);
  /// The main and alpha textures.
  static void CopyTexture(const Material& from, Material& to);
  /// The texels of a node's patch that hold the placements, one bit each.
  static std::vector<uint32_t> CreateMasks(std::span<const CombinePosData> placements, Vec3 basePos);
  /// The same for a stage that the scene need not hold.
  static std::vector<uint32_t> CreateMasks(std::span<const CombinePosData> placements, Vec3 basePos, int patchSize,
                                           float cellWidth);
  /// One mask for each grass type; a placement's type is that of "material_mesh", and one without is skipped.
  static std::map<int, std::vector<uint32_t>> CreateCombineTypeMask(std::span<const CombinePosData> placements,
                                                                    Vec3 basePos,
                                                                    const std::map<std::string, int>& types,
                                                                    std::string_view materialName, int patchSize,
                                                                    float cellWidth);
  static void AddMask(Vec3 pos, float invFireSize, int maskSize, std::vector<uint32_t>& masks);

  /// Texels along a patch's side.
  int PatchSize() const { return _patchSize; }
  /// World units of a texel's side.
  float FireSize() const { return _fireSize; }
  /// Patches in use, and kept for reuse.
  int UsingCount() const { return static_cast<int>(_usingList.size()); }
  int UnusedCount() const { return static_cast<int>(_unuseList.size()); }

 private:
  friend class BurnGrassPatch;

  void OnFrame() override;
  void InitCutParticle(FireParticle* set, const std::string& textureName, const Material& material, bool cutting);
  static void DestroyCopy(TextureNameAndParticle& copy);

  int _patchSize = 0;
  float _fireSize = 1, _invFireSize = 1, _halfFireSize = 0.5f;
  Ref<BurnGrassParticle> _burnGrassParticle;
  std::vector<std::unique_ptr<BurnGrassPatch>> _usingList, _unuseList;
  std::vector<std::optional<FireParticle>> _fireParticles;
  float _lastTime = 0;
};

void DescribeBurnGrass(reflect::Registry& types);

}  // namespace quorvel
