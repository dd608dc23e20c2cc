/*
 * Animates textures by changing the scale and offset of a renderer's material, either in steps
 * through a grid of frames or by steady scrolling. TextureAnimator gives the components their
 * material, their elapsed time and a checked way to write an offset. The sprite sheet components
 * ask for the material in each frame and leave the choice of cell to SpriteSheetInfo, while the
 * scrollers fetch it once and keep it. Each kind works on either the shared material or the
 * renderer's own, by a field, a template argument or a fixed choice. DescribeTextureAnimators
 * registers them for reflection.
 */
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
  /// Clamps the grid to at least one cell and fixes the sheet's size and scale.
  void Prepare() {
    // Clamping comes first because the divisions below and in ShowFrame need counts above zero.
    // With 4 columns and 2 rows, the sheet has 8 cells with a scale of 0.25 by 0.5.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    sheetSize = rows * columns;
    scaleX = 1.0f / static_cast<float>(columns);
    scaleY = 1.0f / static_cast<float>(rows);
  }
  /// Sets the offset when the frame shown `seconds` after the start lies in another cell than the last.
  void ShowFrame(Material& material, PropertyId texture, float seconds) {
    // With 4 columns, 2 rows and 12 frames a second, 0.5 s gives frame 6: x is 2 and y is 1. After
    // 1 s, 12 wraps to frame 4, the start of the second row.
    const int frame = Remainder(ToInt(seconds * fps), sheetSize);
    const int x = Remainder(frame, columns), y = Divide(frame, columns);
    if (x == lastIndexX && y == lastIndexY) return;
    lastIndexX = x;
    lastIndexY = y;
    // Texture offsets count upwards from the bottom while rows count downwards, so the row is
    // flipped: the last of 2 rows gets offset 0, the first 0.5.
    material.SetTextureOffset(texture, {scaleX * static_cast<float>(x), scaleY * static_cast<float>(rows - 1 - y)});
  }

  std::string textureName;
  int textureGUID = 0;
  int rows = 1, columns = 1;
  float fps = 0;
  float scaleX = 0, scaleY = 0;
  int sheetSize = 0;
  // No cell has this index, so the first ShowFrame writes an offset even for cell (0, 0).
  int lastIndexX = std::numeric_limits<int>::max(), lastIndexY = std::numeric_limits<int>::max();
};

struct TextureAnimator : Component {
  /// The shared material moves every object that has it, and keeps them batchable.
  Ref<Material> MaterialAt(int index, bool shared) const {
    const Handle<Renderer> renderer = GetComponent<Renderer>();
    if (!renderer || renderer->SharedMaterials().empty()) return nullptr;
    const auto& materials = shared ? renderer->SharedMaterials() : renderer->OwnMaterials();
    // An index out of range falls back to the first material: with 3 materials, 2 stays 2, while 3
    // and -1 both give 0.
    return At(materials, index > 0 && index < std::ssize(materials) ? index : 0);
  }

  // Needs `_material` to be set, which the callers check. A missing property is reported in the
  // editor only, and once per component, so of several missing textures just the first is named.
  void SetOffset(PropertyId texture, Vec2 offset) {
    if (_material->HasProperty(texture)) return _material->SetTextureOffset(texture, offset);
    if (Engine::IsEditor() && !std::exchange(_errorReported, true))
      Log::Error("Material {0} dont has property {1}", _material->Name(), texture.Name());
  }

  // Negative while `_startTime` lies in the future, which is how DelayedScroller waits.
  float Elapsed() const { return Time::Now() - _startTime; }

  Ref<Material> _material;
  float _startTime = 0;
  bool _errorReported = false;
};

struct MBSpriteSheet final : TextureAnimator {
  void OnFirstFrame() override {
    _startTime = Time::Now();
    _sheet.rows = rows;
    _sheet.columns = columns;
    _sheet.Prepare();
    // The clamped counts go back into the fields because OnFrame copies those into the sheet
    // again; a count of 0 would otherwise return there.
    rows = _sheet.rows;
    columns = _sheet.columns;
    if (const Ref<Material> material = MaterialAt(0, batch))
      material->SetTextureScale(kMainTexture, {_sheet.scaleX, _sheet.scaleY});
  }
  void OnFrame() override {
    // Asked for in each frame, so a material swapped at run time is animated too.
    const Ref<Material> material = MaterialAt(0, batch);
    if (!material) return;
    material->SetTextureScale(kMainTexture, {_sheet.scaleX, _sheet.scaleY});
    _sheet.rows = rows;
    _sheet.columns = columns;
    _sheet.fps = fps;
    _sheet.ShowFrame(*material, kMainTexture, Elapsed());
  }

  static inline const PropertyId kMainTexture{"_MainTex"};
  int rows = 2, columns = 2;
  float fps = 10;
  bool batch = false;
  SpriteSheetInfo _sheet;
};

struct MBSpriteSheetEx final : TextureAnimator {
  // Entries without a texture name keep a `textureGUID` of 0, which tells OnFrame to pass over
  // them. If there is no material yet, that holds for all entries.
  void OnFirstFrame() override {
    _startTime = Time::Now();
    const Ref<Material> material = MaterialAt(0, batch);
    if (!material) return;
    for (SpriteSheetInfo& info : infos) {
      if (info.textureName.empty()) continue;
      info.textureGUID = PropertyId(info.textureName).Value();
      info.Prepare();
      material->SetTextureScale(info.textureGUID, {info.scaleX, info.scaleY});
    }
  }
  void OnFrame() override {
    const Ref<Material> material = MaterialAt(0, batch);
    if (!material) return;
    // The handler stands around the whole loop, so a failing entry also holds up those after it in
    // this frame.
    try {
      for (SpriteSheetInfo& info : infos) {
        if (info.textureGUID == 0 || info.fps == 0) continue;
        // Worked out anew from the present counts, so changes to them take effect at once.
        info.scaleX = 1.0f / static_cast<float>(info.columns);
        info.scaleY = 1.0f / static_cast<float>(info.rows);
        material->SetTextureScale(info.textureGUID, {info.scaleX, info.scaleY});
        info.ShowFrame(*material, info.textureGUID, Elapsed());
      }
    } catch (const std::exception& failure) {
      if (Engine::IsEditor()) Log::Error("{}", failure.what());
    }
  }

  std::vector<SpriteSheetInfo> infos;
  bool batch = false;
};

/// Adds up frame times, after a delay; its offsets keep their sign.
template <bool kShared>
struct DelayedScroller final : TextureAnimator {
  // Puts the start `startDelay` seconds ahead, and switches the component off when there is no
  // material to move. `_offsets` is not reset, so scrolling goes on from where it stopped.
  void OnEnable() override {
    _startTime = Time::Now() + startDelay;
    _material = MaterialAt(materialIndex, kShared);
    if (!_material) SetEnabled(false);
  }
  void OnFrame() override {
    if (!_material || Elapsed() <= 0) return;
    _offsets += Vec4(speed, alphaSpeed) * Time::Delta();
    // Drops whole turns, which look the same on a repeating texture, and so keeps the numbers
    // small: 1.25 becomes 0.25 and -1.25 becomes -0.25.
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
  // Reads the material's offsets before the first OnFrame overwrites them, as they are the base
  // for every later frame.
  void OnCreate() override {
    _startTime = Time::Now();
    _material = MaterialAt(0, kShared);
    if (!_material) return;
    _mainBase = _material->MainTextureOffset();
    _alphaBase = _material->TextureOffset(ALPHA_TEXTURE);
  }
  void OnFrame() override {
    if (!_material) return;
    // The offset is computed from the total time, so no rounding error builds up. fract is never
    // negative: a speed of -0.1 after 2.5 s gives 0.75 and not -0.25, which a repeating texture
    // shows alike.
    _material->SetMainTextureOffset(glm::fract(speed * Elapsed()) + _mainBase);
    SetOffset(ALPHA_TEXTURE, glm::fract(alphaSpeed * Elapsed()) + _alphaBase);
  }

  Vec2 speed, alphaSpeed, _mainBase, _alphaBase;
};

// One texture to scroll, with its speed in texture lengths a second.
struct TextureOffset {
  std::string texName;
  Vec2 speed;
};

// Scrolls any number of named textures on the shared material. Time restarts on enabling and the
// material's own offsets are not added, so each texture begins again at offset 0.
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

// Registers the fields that both scrollers have. The requires test finds `startDelay` only in
// DelayedScroller, so only that one gets the two extra fields. Component is given as the base,
// leaving TextureAnimator itself unregistered.
template <class T>
void DescribeScroller(reflect::Registry& types, const char* name) {
  auto type = types.Class<T, Component>(name);
  type.Constant("ALPHA_TEXTURE", ALPHA_TEXTURE).Field("speed", &T::speed).Field("alphaSpeed", &T::alphaSpeed);
  if constexpr (requires { &T::startDelay; })
    type.Field("startDelay", &T::startDelay).Field("materialIndex", &T::materialIndex);
}

}  // namespace

void DescribeTextureAnimators(reflect::Registry& types) {
  using Info = SpriteSheetInfo;
  using Sheet = MBSpriteSheet;
  // Only the settings are registered; scales, sheet size and last cell are derived while running.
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
  // The template argument picks the material: false moves the renderer's own, true the shared one,
  // under the names ending in New.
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
