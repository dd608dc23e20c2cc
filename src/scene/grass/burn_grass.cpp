/*
 * Burns, freezes and cuts grass by keeping one mask texture per grass node, in which each fire
 * type runs down its own color channel. `Init` must come first, as it sets the texel size and
 * builds the particle sets; `AddGrass` then gives a node a counted patch, and `AddGrassMask` tells
 * it where grass stands. `AddFire` turns a world circle into texels and hands them to the patches,
 * whose `Tick`, run from `OnFrame`, changes the texture and starts particles and sounds.
 * `RemoveGrass` returns a patch to the pool when its count reaches 0. The static mask functions
 * compute the grass bits from placed meshes.
 */
#include "scene/grass/burn_grass.h"

#include "audio/audio_engine.h"
#include "core/game_hooks.h"
#include "engine/base/math/random.h"
#include "engine/particles/particle_emitter.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "foundation/console.h"
#include "foundation/instance_creator.h"
#include "graphics/behaviours/details.h"
#include "scene/game_scene.h"
#include "scene/grass/combine_obj.h"
#include "scene/scene_config.h"
#include "stage/records/mesh_records.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

// Index of the particle set for breaking ice, one past the four fire types. It has no color
// channel, so it must not index the arrays of four below.
constexpr int kShatter = 4;

/// Shared by all patches, and emptied at the start of each patch's tick.
std::vector<int> s_dropList;
// The texels whose effect starts in the current tick, by fire type.
std::array<std::vector<int>, 4> s_newEffects;

// Texel `k` is one bit in a row of words: with 32 bits to a word, texel 70 is bit 6 of word 2.
// Texels beyond the mask count as unset, so a short or empty mask is fine.
bool HasBit(std::span<const uint32_t> mask, int k) {
  const auto word = static_cast<size_t>(k / BurnGrass::UINT_MASK_COUNT);
  return k >= 0 && word < mask.size() && (mask[word] >> (k % BurnGrass::UINT_MASK_COUNT) & 1u);
}

// The target only grows, and a bit set on either side stays set.
void Merge(std::vector<uint32_t>& target, std::span<const uint32_t> mask) {
  if (target.size() < mask.size()) target.resize(mask.size(), 0);
  for (size_t i = 0; i < mask.size(); ++i) target[i] |= mask[i];
}

// An empty name stands for grass without a usable main texture; callers then skip the cut
// particles, which are keyed by this name.
std::string MainTextureName(const Ref<Material>& material) {
  if (!material || !material->HasProperty(BurnGrass::MAIN_TEX)) return {};
  const Ref<Texture> texture = material->GetTexture(BurnGrass::MAIN_TEX);
  return texture ? texture->Name() : std::string();
}

float Channel(const Color& color, int t) { return t == 0 ? color.r : t == 1 ? color.g : t == 2 ? color.b : color.a; }
void SetChannel(Color& color, int t, float value) {
  (t == 0 ? color.r : t == 1 ? color.g : t == 2 ? color.b : color.a) = value;
}

}  // namespace

// Patches

void BurnGrassPatch::Reset(int nodeID, int size) {
  // A pooled patch still carries the state of its former node, so the count, position, texels,
  // fires and masks all start over here.
  _ref = 0;
  _nodeID = nodeID;
  _size = size;
  const Ref<SceneData> stage = GameScene::CurrentData();
  _basePos = stage ? stage->GetNodePos(nodeID) : kZero;
  // The texture is reused while the size fits, which holds for patches pooled within stages of one
  // patch size.
  if (!_maskTexture || _maskTexture->Width() != size) {
    _maskTexture = MakeRef<ImageTexture>(size, size);
    _maskTexture->SetWrapMode(TextureWrap::Clamp);
    // Each texel stands for its own spot of grass, so sampling must not blend it with its
    // neighbours.
    _maskTexture->SetFilter(TextureFilter::Point);
  }
  for (int i = 0; i < size; ++i) {
    for (int j = 0; j < size; ++j) {
      // Grass that the stage has marked as cut starts out cleared, so it does not reappear when
      // the node is loaded again.
      const bool cut =
          stage && (stage->GetAttachMask(_basePos.x + static_cast<float>(j), _basePos.z + static_cast<float>(i)) &
                    SceneData::MASK_GRASS_CUT);
      _maskTexture->SetPixelAt(j, i, cut ? CLEAR_COLOR : DEFAULT_COLOR);
    }
  }
  _maskTexture->Commit();
  _maskTexture->SetName(fmt::format("GrassBurn_{}", nodeID));
  DropFires();
  ResetGrassMask();
}

void BurnGrassPatch::ResetGrassMask() {
  // The words are zeroed and not dropped, so the mask keeps its size. Fires are left alone;
  // `Reset` drops them itself.
  std::ranges::fill(_grassMask, 0u);
  _cutMasks.clear();
  _cutCombineTypes.clear();
  _cutCombineTypeIndexs.clear();
}

bool BurnGrassPatch::HasGrass(int k) const { return HasBit(_grassMask, k); }

void BurnGrassPatch::AddGrassMask(std::span<const uint8_t> combineTypeIndex, std::span<const uint32_t> combineTypes,
                                  std::span<const uint32_t> masks, const Ref<Material>& material) {
  // Masks from several calls add up, while the type tables of a texture are replaced by those of
  // the latest call.
  if (masks.empty()) return;
  // This comes before the name check, so grass without a named texture can still catch fire; it
  // only lacks cut particles.
  Merge(_grassMask, masks);
  const std::string name = MainTextureName(material);
  if (name.empty()) return;
  Merge(_cutMasks[name], masks);
  _cutCombineTypeIndexs[name].assign(combineTypeIndex.begin(), combineTypeIndex.end());
  _cutCombineTypes[name].assign(combineTypes.begin(), combineTypes.end());
}

void BurnGrassPatch::AddFire(int x, int z, int fireType) {
  if (!CombineObj::CanGrassShow() || !SceneConfig::combineEnable() || !_maskTexture) return;
  if (x < 0 || x >= _size || z < 0 || z >= _size)
    return Console::Warning::WriteLine("GrassBurnPatchData::AddFire faild ({0},{1})", x, z);
  const int k = x + z * _size;
  // Only texels with grass burn, and the first fire on a texel holds it: a second one is ignored
  // while the first is listed, even after its channel has run out.
  if (HasGrass(k) && !_fires.Contains(k)) _fires.Add(k, {x, z, fireType, 1});
}

void BurnGrassPatch::ClearGrass(int x, int z) {
  if (!_maskTexture || x < 0 || x >= _size || z < 0 || z >= _size) return;
  _maskTexture->SetPixelAt(x, z, CLEAR_COLOR);
  // Only the flag is set here; the next `Tick` commits the texture once for all changes.
  textureMaskChange = true;
}

// Fills `_currectCombine` with the combine types present at texel `k`, or leaves it empty when the
// texture has no tables. `EmitParticles` calls this right before reading the list.
void BurnGrassPatch::GetTexRect(std::string_view texture, int k) {
  _currectCombine.clear();
  const auto indices = _cutCombineTypeIndexs.find(texture);
  const auto types = _cutCombineTypes.find(texture);
  if (indices == _cutCombineTypeIndexs.end() || types == _cutCombineTypes.end()) return;
  const auto& words = types->second;
  for (size_t i = 0; i < indices->second.size(); ++i) {
    // Each type has its own layer of bits, one after another. In a patch of 32 texels a side, a
    // layer fills 32 words: for `k` 70 and `i` 1, `w` is 34 and `bit` is 6.
    const int64_t w = static_cast<int64_t>(i) * _size + k / 32;
    const int64_t bit = (k + static_cast<int64_t>(i) * _size * _size - 32 * w) % 32;
    if (w >= 0 && static_cast<size_t>(w) < words.size() && bit >= 0 && (words[w] >> bit & 1u))
      _currectCombine.push_back(indices->second[i]);
  }
}

Vec3 BurnGrassPatch::RandomPosition(int k, int fireType) const {
  RandomSource& random = RandomSource::Shared();
  const Ref<SceneData> stage = GameScene::CurrentData();
  const float edge = stage ? stage->Data().CellSize.x * static_cast<float>(stage->Data().PatchSize) / _size : 1;
  // This undoes `k = x + z * _size`: with a size of 64, texel 131 is column 3, row 2. The random
  // part spreads the points over the texel, whose world width is `edge`.
  const float x = _basePos.x + (static_cast<float>(k % _size) + random.Range(0.0f, 1.0f)) * edge;
  const float z = _basePos.z + (static_cast<float>(k / _size) + random.Range(0.0f, 1.0f)) * edge;
  const float ground = stage ? stage->GetRealCellHeightF(x, z, 0, CellHeightType::Terrain) : 0;
  return {x, ground + _burnGrass->GetRandomHeight(fireType), z};
}

// With `once`, each texel emits a single round instead of a random number of rounds. A fire type
// without a particle set does nothing.
void BurnGrassPatch::EmitParticles(int fireType, std::span<const int> texels, bool once) {
  BurnGrass::FireParticle* set = _burnGrass->GetFireParticle(fireType);
  if (!set) return;
  RandomSource& random = RandomSource::Shared();
  for (const int k : texels) {
    for (int n = once ? 1 : _burnGrass->GetRandomCount(fireType); n > 0; --n) {
      EmitOptions options;
      options.position = RandomPosition(k, fireType);
      // The other fire types look the same on all grass, so one random emitter of the set serves.
      // Cutting and breaking go on to the copies that wear the grass's own texture.
      if (fireType != static_cast<int>(BurnGrass::EFireType::Cut) && fireType != kShatter) {
        if (set->particles.empty()) continue;
        const auto& particle = set->particles[random.Range(0, static_cast<int>(set->particles.size()))];
        if (particle) particle->Emit(1, options);
        continue;
      }
      const int count = static_cast<int>(set->cutParticles.size());
      const int first = count ? random.Range(0, count) : 0;
      // Each copy is visited once from a random start: with a count of 3 and `first` 2, the order
      // is 2, 0, 1. Every copy whose texture has grass at `k` emits, so mixed grass throws up all
      // its kinds.
      for (int visit = 0; visit < count; ++visit) {
        BurnGrass::TextureNameAndParticle& copy = set->cutParticles[(first + visit) % count];
        const auto mask = _cutMasks.find(copy.textureName);
        if (copy.textureName.empty() || !copy.particle || mask == _cutMasks.end() || !HasBit(mask->second, k)) continue;
        // The general copy is the fallback for grass without type tables and for types without an
        // emitter of their own.
        Handle<ParticleEmitter> emitter = copy.particle;
        if (_cutCombineTypeIndexs.contains(copy.textureName) && _cutCombineTypes.contains(copy.textureName)) {
          GetTexRect(copy.textureName, k);
          if (!_currectCombine.empty()) {
            const int type = _currectCombine[random.Range(0, static_cast<int>(_currectCombine.size()))];
            if (copy.particles_index) {
              if (const Handle<ParticleEmitter>* typed = copy.particles_index->Find(type)) {
                // A type that is listed with a missing emitter emits nothing, rather than falling
                // back.
                if (!*typed) continue;
                emitter = *typed;
              }
            }
          }
        }
        emitter->Emit(1, options);
      }
    }
  }
}

// Advances every fire of the patch by one step. Changes to the fires and the texture are collected
// first and applied after the loop, so `_fires` is not altered while it is walked, and the texture
// is committed at most once.
void BurnGrassPatch::Tick(float deltaTime) {
  if (!_maskTexture) return;
  s_dropList.clear();
  for (std::vector<int>& list : s_newEffects) list.clear();
  for (auto& [k, fire] : _fires) {
    const int t = fire.fireType;
    const Color color = _maskTexture->PixelAt(fire.x, fire.z);
    bool untouched = true;
    // A fire keeps its texel only while the other three channels are still at 1. A texel already
    // changed by another effect therefore loses this fire.
    for (int c = 0; c < 4; ++c) untouched &= c == t || Channel(color, c) == 1;
    if (!untouched) {
      s_dropList.push_back(k);
      continue;
    }
    Color next = color;
    const float speed = _burnGrass->GetBurnSpeed(t);
    // A negative speed empties the channel at once. Otherwise it falls evenly and stops at 0: at
    // speed 0.5 and a step of 0.1 s, 1 becomes 0.95. Speed 0, also given when the settings are
    // missing, changes nothing.
    if (speed < 0) {
      SetChannel(next, t, 0);
    } else if (Channel(next, t) > 0) {
      SetChannel(next, t, std::max(0.0f, Channel(color, t) - speed * deltaTime));
    }
    if (next != color) {
      // A channel still at 1 marks the very first step of a fire, so its particles, its sound and
      // the ice timer start just once.
      if (Channel(color, t) == 1) {
        s_newEffects[t].push_back(k);
        // Each fire type keeps a single mark, so however many texels catch in one tick, one sound
        // plays, at the last of them.
        soundMark[t] = {true, k};
        if (t == static_cast<int>(BurnGrass::EFireType::Ice)) _iceTimers.Set(k, 0);
      }
      _maskTexture->SetPixelAt(fire.x, fire.z, next);
      textureMaskChange = true;
    } else if (float* timer = t == static_cast<int>(BurnGrass::EFireType::Ice) ? _iceTimers.Find(k) : nullptr) {
      *timer += deltaTime;
      // The timer advances only in ticks in which the channel no longer changes, so the delay
      // counts from the moment the texel is fully frozen.
      if (*timer >= iceBreakTimeDelay) {
        ClearGrass(fire.x, fire.z);
        // The shatter plays as one cut particle does.
        if (_burnGrass->GetFireParticle(kShatter)) EmitParticles(kShatter, std::array{k}, true);
        // Without its timer the texel cannot break a second time while its fire is still listed.
        _iceTimers.Remove(k);
      }
    }
  }
  // New effects always come with a changed texel, so testing the flag alone covers both the
  // particles and the commit.
  if (std::exchange(textureMaskChange, false)) {
    for (int t = 0; t < 4; ++t) {
      if (!s_newEffects[t].empty()) EmitParticles(t, s_newEffects[t]);
    }
    _maskTexture->Commit();
  }
  for (const int k : s_dropList) {
    _fires.Remove(k);
    _iceTimers.Remove(k);
  }
  for (int t = 0; t < 4; ++t) {
    if (!std::exchange(soundMark[t].mark, false)) continue;
    const Vec3 at = RandomPosition(soundMark[t].index, t);
    AudioEngine::Play3DSoundByPos(BurnGrass::SOUND_PATH[t], at.x, at.y, at.z);
  }
}

// The manager

void BurnGrass::Init(GameScene& scene) {
  const Ref<SceneData> stage = scene.GetSceneData();
  // Without a stage `_patchSize` keeps its former value; `AddFire` and `ClearGrass` refuse to work
  // while it is not positive.
  if (!stage) return;
  _patchSize = stage->Data().PatchSize * TEXTURE_FACTOR;
  // A texel is half a cell wide: for a cell edge of 2, the texel is 1 unit and its centre lies 0.5
  // from its edge.
  _fireSize = stage->Data().CellSize.x / 2;
  _invFireSize = 1 / _fireSize;
  _halfFireSize = _fireSize / 2;
  _fireParticles.clear();
  // Starts the clock here, so the first `OnFrame` does not burn for all the time that passed
  // before.
  _lastTime = Time::Now();
  Ref<DataAsset> settings;
  // The exported settings win; the edited ones serve only when the stage has no exported asset.
  if (const auto exported = stage->GetExportCombineAsset()) {
    settings = exported->burnGrassParticle;
  } else if (const auto edited = stage->GetCombineAsset()) {
    settings = edited->burnGrassParticle;
  }
  _burnGrassParticle = settings.As<BurnGrassParticle>();
  if (!_burnGrassParticle) return;
  for (const ParticleInfo& info : _burnGrassParticle->particleInfos) {
    // An entry is added even when its particle object is missing, because the position in this
    // list must equal the fire type that indexes `particleInfos`.
    std::optional<FireParticle>& set = _fireParticles.emplace_back();
    if (!info.particleObj) continue;
    const Handle<SceneObject> made = InstanceCreator::Instantiate(*info.particleObj);
    if (!made) continue;
    set.emplace();
    set->fireParticleObj = made;
    made->GetTransform()->SetParent(GetTransform());
    for (const Handle<ParticleEmitter>& emitter : made->GetComponentsInChildren<ParticleEmitter>(true)) {
      // In world space, particles already emitted stay where they are when `AddFire` moves their
      // emitter. The emitter is stopped because particles should come only from explicit `Emit`
      // calls.
      emitter->space = ParticleSpace::World;
      emitter->Stop(false, true);
      set->particles.push_back(emitter);
    }
  }
}

// The entry itself still holds its handles afterwards, so callers drop it right away. The typed
// copies go before the parent object that holds them.
void BurnGrass::DestroyCopy(TextureNameAndParticle& copy) {
  if (copy.particle) InstanceCreator::Destroy(copy.particle->GetSceneObject());
  if (copy.particles_index) {
    for (const auto& [type, particle] : *copy.particles_index) {
      if (particle) InstanceCreator::Destroy(particle->GetSceneObject());
    }
  }
  if (copy.particles_parent_go) InstanceCreator::Destroy(copy.particles_parent_go);
}

// Only the particle objects and settings go; patches remain listed. Until another `Init`, burn
// speeds and counts read 0, so fires make no progress.
void BurnGrass::Final() {
  for (std::optional<FireParticle>& set : _fireParticles) {
    if (!set) continue;
    for (TextureNameAndParticle& copy : set->cutParticles) DestroyCopy(copy);
    if (set->fireParticleObj) DestroyNow(set->fireParticleObj);
  }
  _fireParticles.clear();
  _burnGrassParticle = nullptr;
}

// The patches are held by pointer, so the result stays valid while the list grows, up to the
// patch's last `RemoveGrass` and beyond, though it may then serve another node.
BurnGrassPatch* BurnGrass::FindPatch(int nodeID) {
  const auto found = std::ranges::find_if(_usingList, [&](const auto& patch) { return patch->NodeID() == nodeID; });
  return found != _usingList.end() ? found->get() : nullptr;
}

Ref<ImageTexture> BurnGrass::TryGetGrassMask(int nodeID) {
  const BurnGrassPatch* patch = FindPatch(nodeID);
  return patch ? patch->MaskTexture() : nullptr;
}

void BurnGrass::AddGrass(int nodeID, const Ref<Material>& material) {
  BurnGrassPatch* patch = FindPatch(nodeID);
  if (!patch) {
    std::unique_ptr<BurnGrassPatch> taken;
    if (!_unuseList.empty()) {
      taken = std::move(_unuseList.front());
      _unuseList.erase(_unuseList.begin());
    } else {
      taken = std::make_unique<BurnGrassPatch>(*this);
    }
    patch = _usingList.emplace_back(std::move(taken)).get();
    // Only the first grass of a node resets the patch; later calls must keep the fires and masks
    // already there.
    patch->Reset(nodeID, _patchSize);
  }
  // Every call counts once, also for a material without a texture name, and needs a matching
  // `RemoveGrass`.
  patch->SetRefCount(patch->RefCount() + 1);
  const std::string name = MainTextureName(material);
  if (name.empty()) return;
  InitCutParticle(GetFireParticle(static_cast<int>(EFireType::Cut)), name, *material, true);
  InitCutParticle(GetFireParticle(kShatter), name, *material, false);
}

void BurnGrass::InitCutParticle(FireParticle* set, const std::string& textureName, const Material& material,
                                bool cutting) {
  // The set's first emitter is the template for all copies, so a set without one gets none.
  if (!set || set->particles.empty() || !set->particles[0]) return;
  for (TextureNameAndParticle& copy : set->cutParticles) {
    // Copies are shared by texture name. A second material with the same main texture only raises
    // the count, and the copy keeps the color of the first.
    if (copy.textureName == textureName) {
      ++copy.refCount;
      return;
    }
  }
  const Handle<SceneObject> source = set->particles[0]->GetSceneObject();
  const auto dress = [&](const Handle<SceneObject>& made, const Rect* cutRect) {
    const Handle<Renderer> renderer = made->GetComponent<Renderer>();
    if (!renderer || !renderer->SharedMaterial()) return;
    // The material is copied before it is changed, since the template and other copies still use
    // the shared one.
    const Ref<Material> copy = renderer->SharedMaterial()->Copy();
    CopyTexture(material, *copy);
    if (copy->HasProperty(COLOR) && material.HasProperty(COLOR)) copy->SetColor(COLOR, material.GetColor(COLOR));
    if (cutRect) copy->SetVector(CUT_RECT, {cutRect->x, cutRect->y, cutRect->width, cutRect->height});
    renderer->SetSharedMaterial(copy);
  };
  const Handle<SceneObject> made = InstanceCreator::Instantiate(*source);
  made->SetName(textureName + "_" + source->Name());
  made->GetTransform()->SetParent(GetTransform());
  TextureNameAndParticle& entry = set->cutParticles.emplace_back();
  entry.refCount = 1;
  entry.textureName = textureName;
  entry.particle = made->GetComponent<ParticleEmitter>();
  dress(made, nullptr);
  const Ref<SceneData> stage = GameScene::CurrentData();
  const auto infos = cutting && stage ? stage->GetCutMeshInfoListByMaterialName(material.Name())
                                      : std::span<const ExportCutMeshInfo>();
  // Breaking, and grass without cut meshes, ends here: `particles_index` stays unset and
  // `EmitParticles` uses the general copy.
  if (infos.empty()) return;
  entry.particles_parent_go = InstanceCreator::New(material.Name());
  entry.particles_parent_go->GetTransform()->SetParent(GetTransform());
  entry.particles_index.emplace();
  // Each combine type gets its own emitter, whose material shows only that mesh's rectangle of the
  // texture.
  for (const ExportCutMeshInfo& info : infos) {
    const Handle<SceneObject> typed = InstanceCreator::Instantiate(*source);
    typed->SetName(fmt::format("{}_{}_{}", textureName, source->Name(), info.combineTypeIndex));
    typed->GetTransform()->SetParent(entry.particles_parent_go->GetTransform());
    dress(typed, &info.texRect);
    entry.particles_index->Set(info.combineTypeIndex, typed->GetComponent<ParticleEmitter>());
  }
}

void BurnGrass::RemoveGrass(int nodeID, const Ref<Material>& material) {
  const std::string name = MainTextureName(material);
  if (FireParticle* set = name.empty() ? nullptr : GetFireParticle(static_cast<int>(EFireType::Cut))) {
    for (auto copy = set->cutParticles.begin(); copy != set->cutParticles.end(); ++copy) {
      if (copy->textureName != name) continue;
      if (copy->particle) --copy->refCount;
      if (copy->refCount == 0) {
        DestroyCopy(*copy);
        set->cutParticles.erase(copy);
      }
      // Names are unique in this list, and the erase has made `copy` invalid, so the walk must end
      // here.
      break;
    }
  }
  const auto found = std::ranges::find_if(_usingList, [&](const auto& patch) { return patch->NodeID() == nodeID; });
  if (found == _usingList.end())
    return Console::Warning::WriteLine("GrassBurn::RemoveGrass FindPatchData faild {0}", nodeID);
  BurnGrassPatch& patch = **found;
  patch.SetRefCount(patch.RefCount() - 1);
  if (patch.RefCount() > 0) return;
  // The fires go when the patch is pooled, but its texture and masks stay until `Reset` prepares
  // it for another node.
  patch.DropFires();
  _unuseList.push_back(std::move(*found));
  _usingList.erase(found);
}

void BurnGrass::AddGrassMask(int nodeID, std::span<const uint8_t> combineTypeIndex,
                             std::span<const uint32_t> combineTypes, std::span<const uint32_t> masks,
                             const Ref<Material>& material) {
  // Masks for a node without a patch are dropped, so `AddGrass` has to come first.
  if (BurnGrassPatch* patch = FindPatch(nodeID)) patch->AddGrassMask(combineTypeIndex, combineTypes, masks, material);
}

void BurnGrass::ResetGrassMask(int nodeID) {
  if (BurnGrassPatch* patch = FindPatch(nodeID)) patch->ResetGrassMask();
}

void BurnGrass::AddFire(Vec3 position, float height, float radius, int fireType) {
  const Ref<SceneData> stage = GameScene::CurrentData();
  if (!stage || _patchSize <= 0) return;
  const int a = FloorToInt(position.x / _fireSize), b = FloorToInt(position.z / _fireSize);
  // The radius is rounded up to whole texels, so even a tiny one reaches the neighbouring texels.
  const int r = CeilToInt(radius / _fireSize);
  for (int f = -r; f <= r; ++f) {
    for (int h = b - r; h <= b + r; ++h) {
      // Keeps the texels within a circle around the centre texel: for `r` 2, the offset (2, 0)
      // gives 4 and stays, while (2, 1) gives 5 and is skipped.
      if (f * f + (h - b) * (h - b) > r * r) continue;
      const float cx = _fireSize * static_cast<float>(a + f) + _halfFireSize;
      const float cz = _fireSize * static_cast<float>(h) + _halfFireSize;
      // A negative `height` switches this test off. Otherwise only ground no further than `height`
      // above or below the fire catches, which keeps a fire on a cliff from lighting the grass at
      // its foot.
      if (height >= 0 && height < std::abs(position.y - GameScene::Instance().GetSceneHeight(cx, cz))) continue;
      const int id = stage->GetOwnerID(cx, cz);
      BurnGrassPatch* patch = FindPatch(id);
      if (!patch) continue;
      const NodePlace node = stage->IDToXZD(id);
      // Turns stage-wide texels into those of the patch: with 64 texels a side and a node at x 2,
      // texel 131 becomes 3.
      patch->AddFire(a + f - node.x * _patchSize, h - node.z * _patchSize, fireType);
    }
  }
  const std::optional<Vec3> host = GameQuery::HostPosition();
  FireParticle* set = GetFireParticle(fireType);
  if (!host || !set) return;
  // Only the emitters' objects move; `EmitParticles` gives each particle its own position. This
  // happens even when no texel caught fire.
  if (set->fireParticleObj) set->fireParticleObj->GetTransform()->SetPosition(*host);
  for (const TextureNameAndParticle& copy : set->cutParticles) {
    if (copy.particles_parent_go) copy.particles_parent_go->GetTransform()->SetPosition(*host);
    if (copy.particle) copy.particle->GetTransform()->SetPosition(*host);
  }
}

void BurnGrass::ClearGrass(int x, int z) {
  const Ref<SceneData> stage = GameScene::CurrentData();
  if (!stage || _patchSize <= 0) return;
  // The texel's centre is looked up, not its corner, so a rounding error at a node's border cannot
  // pick the neighbour.
  const int id = stage->GetOwnerID(_fireSize * static_cast<float>(x) + _halfFireSize,
                                   _fireSize * static_cast<float>(z) + _halfFireSize);
  BurnGrassPatch* patch = FindPatch(id);
  if (!patch) return;
  const NodePlace node = stage->IDToXZD(id);
  patch->ClearGrass(x - node.x * _patchSize, z - node.z * _patchSize);
}

void BurnGrass::ClearGrass(int lx, int lz, int rx, int rz) {
  for (int z = lz; z < rz; ++z) {
    // Each texel finds its own patch, so the rectangle may span several nodes, and those without
    // grass are skipped.
    for (int x = lx; x < rx; ++x) ClearGrass(x, z);
  }
}

void BurnGrass::OnFrame() {
  const float now = Time::Now();
  const float deltaTime = now - std::exchange(_lastTime, now);
  for (const auto& patch : _usingList) patch->Tick(deltaTime);
}

const ParticleInfo* BurnGrass::GetBurnParticleInfo(int fireType) const {
  // Unknown fire types and missing settings give null, which the three getters below turn into 0.
  if (!_burnGrassParticle || fireType < 0 || fireType >= static_cast<int>(_burnGrassParticle->particleInfos.size()))
    return nullptr;
  return &_burnGrassParticle->particleInfos[fireType];
}

float BurnGrass::GetBurnSpeed(int fireType) const {
  const ParticleInfo* info = GetBurnParticleInfo(fireType);
  return info ? info->burnSpeed : 0;
}

int BurnGrass::GetRandomCount(int fireType) const {
  const ParticleInfo* info = GetBurnParticleInfo(fireType);
  return info ? RandomSource::Shared().Range(info->min, info->max) : 0;
}

float BurnGrass::GetRandomHeight(int fireType) const {
  const ParticleInfo* info = GetBurnParticleInfo(fireType);
  return info ? RandomSource::Shared().Range(info->heightMin, info->heightMax) : 0;
}

// The pointer leads into `_fireParticles`, so it must not be kept across `Init` or `Final`. An
// entry whose particle object was missing also gives null.
BurnGrass::FireParticle* BurnGrass::GetFireParticle(int index) {
  if (index < 0 || index >= static_cast<int>(_fireParticles.size()) || !_fireParticles[index]) return nullptr;
  return &*_fireParticles[index];
}

bool BurnGrass::CheckMaterial(const Ref<Material>& material) {
  return material && material->GetShader() && material->GetShader()->Name() == GRASS_BURN_SHADER;
}

void BurnGrass::CopyTexture(const Material& from, Material& to) {
  to.SetTexture(MAIN_TEX, from.GetTexture(MAIN_TEX));
  to.SetTexture(ALPHA_TEX, from.GetTexture(ALPHA_TEX));
}

void BurnGrass::AddMask(Vec3 pos, float invFireSize, int maskSize, std::vector<uint32_t>& masks) {
  // `pos` is relative to the patch's corner. Points on or beyond the border count for the
  // outermost texel: in a mask of 64, an x of 64 units at one texel per unit lands in 63.
  const int x = std::clamp(FloorToInt(pos.x * invFireSize), 0, maskSize - 1);
  const int z = std::clamp(FloorToInt(pos.z * invFireSize), 0, maskSize - 1);
  const int k = x + z * maskSize;
  if (static_cast<size_t>(k / UINT_MASK_COUNT) < masks.size())
    masks[k / UINT_MASK_COUNT] |= 1u << (k % UINT_MASK_COUNT);
}

std::vector<uint32_t> BurnGrass::CreateMasks(std::span<const CombinePosData> placements, Vec3 basePos) {
  const Ref<SceneData> stage = GameScene::CurrentData();
  // The empty result is harmless further on, since `AddGrassMask` ignores empty masks.
  if (placements.empty() || !stage) return {};
  return CreateMasks(placements, basePos, stage->Data().PatchSize, stage->Data().CellSize.x);
}

namespace {

/// Sets the texels of the edges A to B and A to C of each triangle of a placement, 11 points along each.
void Rasterize(const CombinePosData& placement, Vec3 basePos, float invFireSize, int size,
               std::vector<uint32_t>& masks) {
  if (!placement.mesh) return;
  const auto& positions = placement.mesh->Positions();
  const auto corner = [&](uint32_t index) {
    // The vertex is scaled, then rotated, then moved, and finally made relative to the patch's
    // corner, as `AddMask` expects.
    return placement.rot * (placement.scale * At(positions, index)) + placement.pos - basePos;
  };
  const std::vector<uint32_t> triangles = placement.mesh->Triangles();
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const Vec3 a = corner(triangles[i]), b = corner(triangles[i + 1]), c = corner(triangles[i + 2]);
    for (const Vec3& other : {b, c}) {
      if (other == a) continue;
      for (int j = 0; j <= 10; ++j)
        BurnGrass::AddMask(a + (other - a) * (static_cast<float>(j) / 10), invFireSize, size, masks);
    }
  }
}

// With 32 bits to a word, a size of 64 takes 128 words. Very small sizes would round down to 0, so
// at least one word is kept.
size_t MaskWords(int size) { return static_cast<size_t>(std::max(size * size / BurnGrass::UINT_MASK_COUNT, 1)); }

}  // namespace

std::vector<uint32_t> BurnGrass::CreateMasks(std::span<const CombinePosData> placements, Vec3 basePos, int patchSize,
                                             float cellWidth) {
  if (placements.empty() || patchSize <= 0 || cellWidth <= 0) return {};
  const int size = patchSize * TEXTURE_FACTOR;
  std::vector<uint32_t> masks(MaskWords(size), 0);
  Guarded([&] {
    // `2 / cellWidth` is the inverse of half a cell and must match `_invFireSize`, or the bits
    // would not line up with the texels that `AddFire` looks up.
    for (const CombinePosData& placement : placements) Rasterize(placement, basePos, 2 / cellWidth, size, masks);
  });
  return masks;
}

std::map<int, std::vector<uint32_t>> BurnGrass::CreateCombineTypeMask(std::span<const CombinePosData> placements,
                                                                      Vec3 basePos,
                                                                      const std::map<std::string, int>& types,
                                                                      std::string_view materialName, int patchSize,
                                                                      float cellWidth) {
  // Holds a mask only for types that occur among the placements, keyed by the type's number.
  std::map<int, std::vector<uint32_t>> masks;
  if (patchSize <= 0 || cellWidth <= 0) return masks;
  const int size = patchSize * TEXTURE_FACTOR;
  Guarded([&] {
    for (const CombinePosData& placement : placements) {
      if (!placement.mesh) continue;
      // Types are keyed by material and mesh name joined by an underscore, such as `fern_leaf`.
      // Meshes without an entry, or with a negative type, are left out.
      const auto type = types.find(fmt::format("{}_{}", materialName, placement.mesh->Name()));
      if (type == types.end() || type->second < 0) continue;
      std::vector<uint32_t>& mask = masks[type->second];
      if (mask.empty()) mask.assign(MaskWords(size), 0);
      Rasterize(placement, basePos, 2 / cellWidth, size, mask);
    }
  });
  return masks;
}

void DescribeBurnGrass(reflect::Registry& types) { types.Class<BurnGrass, Component>("BurnGrass"); }

}  // namespace quorvel
