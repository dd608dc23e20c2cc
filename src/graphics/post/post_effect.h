#pragma once

#include <string>

#include "engine/assets/asset.h"
#include "engine/reflect/forward.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/render_texture.h"
#include "resources/resource_request.h"

namespace quorvel {

class Mesh;

enum class EffectSortType : uint8_t {
  /// While it is active, its chain draws nothing else.
  Exclusive,
  Quene,
};

/// One full-screen operation on a camera's picture, with its own copy of a material that is loaded by path.
class PostEffect : public Object, public ILoadResourceListener {
 public:
  using Picture = const Ref<RenderTexture>&;

  // Scripts may change all of these, and effects read them at each query. They rely on the values that are shared.
  static inline bool LUA_SWITCH_FOR_ALL_GLOBAL = true;
  static inline int INDEX_0 = 0, INDEX_200 = 20, INDEX_400 = 40, INDEX_600 = 60, INDEX_700 = 80, INDEX_800 = 80;
  static inline int INDEX_900 = 90, INDEX_910 = 91, INDEX_1000 = 100, INDEX_1100 = 110;
  static inline int QUALITY_INIT = -1, QUALITY_ALWAYS = 2, QUALITY_EXTRAHIGH = 4;
  static inline int QUALITY_EXTRALOW = 3, QUALITY_LOW = 3, QUALITY_MEDIUM = 3, QUALITY_HIGH = 3;

  /// Constructs an effect and requests its material, which may arrive inside this call.
  template <class T, class... Args>
  static Ref<T> Make(Args&&... args) {
    Ref<T> effect = MakeRef<T>(std::forward<Args>(args)...);
    effect->RequestMaterial();
    return effect;
  }

  /// Exclusive effects first, then by render index: -1, 0 or 1. A missing effect ties with any.
  static int Sort(const PostEffect* a, const PostEffect* b);
  /// A shared quad that covers clip space.
  static Ref<Mesh> FullScreenMesh();

  virtual std::string_view EffectName() const { return "@PostEffect"; }
  /// These three answer stored values, which scripts may write, unless the class has its own.
  virtual std::string_view MaterialPath() const { return _storedMaterialPath; }
  virtual int RenderIndex() const { return _storedRenderIndex; }
  /// The lowest post-effect level at which it is drawn.
  virtual int Quality() const { return _storedQuality; }
  void SetStoredMaterialPath(std::string path) { _storedMaterialPath = std::move(path); }
  void SetStoredRenderIndex(int index) { _storedRenderIndex = index; }
  void SetStoredQuality(int quality) { _storedQuality = quality; }
  virtual EffectSortType SortType() const { return _sortType; }
  bool QualityOk() const;

  /// Whether it could draw now. An unsupported material is dropped.
  virtual bool CheckSupport();
  bool IsLoadingOrLoaded() const { return material || _pendingPath; }
  /// The present material stays in use until the new one arrives.
  virtual void Reload();
  /// Frees everything; the effect does not draw again.
  virtual void Final();
  void OnLoaded(ResourceRequest2& request) override;

  /// As a chain adds it and removes it.
  virtual void Begin() {}
  virtual void End() {}
  /// Only scripts call these two.
  virtual void OnBegin() {}
  virtual void OnEnd() {}
  virtual void Tick(float /*deltaTime*/) {}
  virtual void OnPreRender() {}
  /// Answers whether `destination`, the screen for none, now holds the picture.
  virtual bool OnRenderImage(Picture source, Picture destination);

  /// How often its chain has begun it and not ended it.
  int refCount = 0;
  bool SwitchLua = true;
  /// None until it has loaded.
  Ref<Material> material;

 protected:
  /// Writes the effect's parameters into a material that has just arrived.
  virtual void ApplyMaterial() {}
  /// What is loaded, and how the material is taken from it; false when it is of the wrong kind.
  virtual std::string_view ResourcePath() const { return MaterialPath(); }
  virtual bool TakeMaterial(const AnyAsset& asset);
  /// Draws through the material, and answers true.
  bool Blit(Picture source, Picture destination, int pass = -1) const;

  /// Of the effects that take their place from data.
  int _renderOrder = INDEX_800;
  int _quality = QUALITY_LOW;
  EffectSortType _sortType = EffectSortType::Quene;

 private:
  std::string _storedMaterialPath;
  int _storedRenderIndex = 0;
  int _storedQuality = 0;
  void RequestMaterial();
  void DropResource();

  std::optional<std::string> _pendingPath;
  Ref<AnyAsset> _asset;
};

/// Where a built-in effect stands in a chain. It points at the values that scripts may change.
struct EffectPlace {
  const int* index;
  const int* quality;
  int indexOffset = 0;
  EffectSortType sortType = EffectSortType::Quene;
};

/// The base of a built-in effect `T`, which has the constants `EFFECT_TYPE`, `MATERIAL_PATH` and `kPlace`.
template <class T>
class BuiltInEffect : public PostEffect {
 public:
  /// The scripts' switch for all effects of this class.
  static inline bool LUA_SWITCH_FOR_GLOBAL = true;

  static Ref<PostEffect> FactoryCreate(const std::string& /*name*/) { return Make<T>(); }

  std::string_view EffectName() const final { return T::EFFECT_TYPE; }
  std::string_view MaterialPath() const final { return T::MATERIAL_PATH; }
  int RenderIndex() const final { return ToInt(static_cast<double>(*T::kPlace.index) + T::kPlace.indexOffset); }
  int Quality() const final { return *T::kPlace.quality; }
  EffectSortType SortType() const final { return T::kPlace.sortType; }

  bool OnRenderImage(Picture source, Picture destination) override {
    return SwitchLua && LUA_SWITCH_FOR_GLOBAL && material && Render(source, destination);
  }

 protected:
  /// Runs with the switches on and the material present.
  virtual bool Render(Picture source, Picture destination) { return Blit(source, destination); }
};

/// A post effect as data.
struct PostEffectAsset : DataAsset {
  Ref<Material> material;
  int quality = 1;
  int renderIndex = 850;
  /// Whether it is drawn alone.
  bool ovanti = false;
};

/// The effect that a `PostEffectAsset` describes. They all report the name "@PostEffect", so none is shared.
class SingleMaterialPostEffect final : public PostEffect {
 public:
  /// Kept for the scripts.
  static inline bool LUA_SWITCH_FOR_GLOBAL = true;

  static Ref<PostEffect> FactoryCreate(const std::string& path) { return Make<SingleMaterialPostEffect>(path); }
  explicit SingleMaterialPostEffect(std::string path) : _path(std::move(path)) {}

  const std::string& Path() const { return _path; }
  int RenderIndex() const override { return _renderOrder; }
  int Quality() const override { return _quality; }
  EffectSortType SortType() const override { return _sortType; }
  void SetQuality(int quality) { _quality = quality; }

 private:
  std::string_view ResourcePath() const override { return _path; }
  bool TakeMaterial(const AnyAsset& asset) override;

  std::string _path;
};

void DescribePostEffect(reflect::Registry& types);
void DescribeSingleMaterialPostEffect(reflect::Registry& types);
void DescribePostEffectDebuger(reflect::Registry& types);

}  // namespace quorvel
