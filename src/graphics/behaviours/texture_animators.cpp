#include "graphics/behaviours/texture_animators.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

constexpr const char* ALPHA_TEXTURE = "_AlphaTex";

/// Frames run left to right, from the top row down.
struct SpriteSheetInfo {
  void Show(Material& material, float seconds) {
    if (textureGUID == 0) textureGUID = PropertyId(textureName).Value();
    const int64_t across = std::max(columns, 1), down = std::max(rows, 1);
    const int64_t frame = ToInt(seconds * fps) % (across * down);
    const Vec2 scale = 1.0f / Vec2(across, down);
    material.SetTextureScale(textureGUID, scale);
    if (fps == 0 || std::exchange(lastFrame, frame) == frame) return;
    material.SetTextureOffset(textureGUID, scale * Vec2(frame % across, down - 1 - frame / across));
  }

  std::string textureName;
  int rows = 1, columns = 1;
  float fps = 0;
  int textureGUID = 0;
  std::optional<int64_t> lastFrame{};
};

struct TextureAnimator : Component {
  /// The shared material moves every object that has it, and keeps them batchable.
  Ref<Material> MaterialAt(int index, bool shared) const {
    const Handle<Renderer> renderer = GetComponent<Renderer>();
    if (!renderer || renderer->SharedMaterials().empty()) return nullptr;
    const auto& materials = shared ? renderer->SharedMaterials() : renderer->OwnMaterials();
    return At(materials, index > 0 && index < std::ssize(materials) ? index : 0);
  }

  void SetOffset(PropertyId texture, Vec2 offset) {
    if (_material->HasProperty(texture)) return _material->SetTextureOffset(texture, offset);
    if (Engine::IsEditor() && !std::exchange(_errorReported, true))
      Log::Error("Material {0} dont has property {1}", _material->Name(), texture.Name());
  }

  float Elapsed() const { return Time::Now() - _startTime; }

  Ref<Material> _material;
  float _startTime = 0;
  bool _errorReported = false;
};

struct MBSpriteSheet final : TextureAnimator {
  void OnFirstFrame() override { _startTime = Time::Now(); }
  void OnFrame() override {
    _sheet.rows = rows;
    _sheet.columns = columns;
    _sheet.fps = fps;
    if (const Ref<Material> material = MaterialAt(0, batch)) _sheet.Show(*material, Elapsed());
  }

  int rows = 2, columns = 2;
  float fps = 10;
  bool batch = false;
  SpriteSheetInfo _sheet{"_MainTex"};
};

struct MBSpriteSheetEx final : TextureAnimator {
  void OnFirstFrame() override { _startTime = Time::Now(); }
  void OnFrame() override {
    const Ref<Material> material = MaterialAt(0, batch);
    for (SpriteSheetInfo& info : infos) {
      if (material && !info.textureName.empty()) info.Show(*material, Elapsed());
    }
  }

  std::vector<SpriteSheetInfo> infos;
  bool batch = false;
};

/// Adds up frame times, after a delay; its offsets keep their sign.
template <bool kShared>
struct DelayedScroller final : TextureAnimator {
  void OnEnable() override {
    _startTime = Time::Now() + startDelay;
    _material = MaterialAt(materialIndex, kShared);
    if (!_material) SetEnabled(false);
  }
  void OnFrame() override {
    if (!_material || Elapsed() <= 0) return;
    _offsets += Vec4(speed, alphaSpeed) * Time::Delta();
    _offsets -= glm::trunc(_offsets);
    _material->SetMainTextureOffset({_offsets.x, _offsets.y});
    SetOffset(ALPHA_TEXTURE, {_offsets.z, _offsets.w});
  }

  float startDelay = 0;
  int materialIndex = -1;
  Vec2 speed, alphaSpeed;
  Vec4 _offsets;
};

/// Scrolls by the time since its creation, on top of the material's own offsets.
template <bool kShared>
struct ClockScroller final : TextureAnimator {
  void OnCreate() override {
    _startTime = Time::Now();
    _material = MaterialAt(0, kShared);
    if (!_material) return;
    _mainBase = _material->MainTextureOffset();
    _alphaBase = _material->TextureOffset(ALPHA_TEXTURE);
  }
  void OnFrame() override {
    if (!_material) return;
    _material->SetMainTextureOffset(glm::fract(speed * Elapsed()) + _mainBase);
    SetOffset(ALPHA_TEXTURE, glm::fract(alphaSpeed * Elapsed()) + _alphaBase);
  }

  Vec2 speed, alphaSpeed, _mainBase, _alphaBase;
};

struct TextureOffset {
  std::string texName;
  Vec2 speed;
};

struct MBTextureUVAnimatorEx2 final : TextureAnimator {
  void OnEnable() override {
    _startTime = Time::Now();
    _material = MaterialAt(0, true);
  }
  void OnFrame() override {
    if (!_material) return;
    for (const TextureOffset& entry : offsetList) SetOffset(entry.texName, glm::fract(entry.speed * Elapsed()));
  }

  std::vector<TextureOffset> offsetList;
};

template <class T>
void DescribeScroller(reflect::Registry& types, const char* name) {
  auto type = types.Class<T, Component>(name);
  type.Field("speed", &T::speed).Field("alphaSpeed", &T::alphaSpeed);
  if constexpr (requires { &T::startDelay; })
    type.Field("startDelay", &T::startDelay).Field("materialIndex", &T::materialIndex);
}

}  // namespace

void DescribeTextureAnimators(reflect::Registry& types) {
  using Info = SpriteSheetInfo;
  using Sheet = MBSpriteSheet;
  types.Struct<Info>("SpriteSheetInfo")
      .Field("textureName", &Info::textureName)
      .Field("rows", &Info::rows)
      .Field("columns", &Info::columns)
      .Field("fps", &Info::fps);
  types.Class<Sheet, Component>("MBSpriteSheet")
      .Field("rows", &Sheet::rows)
      .Field("columns", &Sheet::columns)
      .Field("fps", &Sheet::fps)
      .Field("batch", &Sheet::batch);
  types.Class<MBSpriteSheetEx, Component>("MBSpriteSheetEx")
      .Field("infos", &MBSpriteSheetEx::infos)
      .Field("batch", &MBSpriteSheetEx::batch);
  DescribeScroller<DelayedScroller<false>>(types, "MBTextureUVAnimator");
  DescribeScroller<DelayedScroller<true>>(types, "MBTextureUVAnimatorNew");
  DescribeScroller<ClockScroller<false>>(types, "MBTextureUVAnimatorEx");
  DescribeScroller<ClockScroller<true>>(types, "MBTextureUVAnimatorExNew");
  types.Struct<TextureOffset>("TextureOffset")
      .Field("texName", &TextureOffset::texName)
      .Field("speed", &TextureOffset::speed);
  types.Class<MBTextureUVAnimatorEx2, Component>("MBTextureUVAnimatorEx2")
      .Field("offsetList", &MBTextureUVAnimatorEx2::offsetList);
}

}  // namespace quorvel
