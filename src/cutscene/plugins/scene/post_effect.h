#pragma once

#include <array>
#include <span>

#include "cutscene/plugins/controllers.h"
#include "engine/base/math/color.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {
class Material;
class Texture;
}  // namespace quorvel

namespace quorvel::cinema::plugins {

/// The screen effects, one bit of a mask and one record each.
struct PostEffectBit {
  static constexpr int ScreenGray = 0;
  static constexpr int DepthOfField = 1;
  static constexpr int Vignetting = 2;
  static constexpr int TiltShift = 3;
  static constexpr int ScreenFade = 4;
  static constexpr int RadialBlur = 5;
  static constexpr int InvertColor = 6;
  static constexpr int ColorTwitch = 7;
  static constexpr int ColorCorrection = 8;
  static constexpr int Bloom = 9;
  static constexpr int Glow = 10;
  static constexpr int ColorCorrectLerp = 11;
  static constexpr int SimpleSharp = 12;
  static constexpr int Max = 13;
};

/// The parameters of the screen effects, addressed by their shader property names.
struct PostEffectData {
  static constexpr std::string_view LutTexPropName = "_LutTex";
  static constexpr std::string_view BlurTexPropName = "_BlurTex";
  static constexpr std::string_view FocusPropName = "_Focus";
  static constexpr std::string_view FocusLevelPropName = "_FocusLevel";
  static constexpr std::string_view ColorPropName = "_Color";
  static constexpr std::string_view ParamPropName = "_Param";
  static constexpr std::string_view SubTexPropName = "_SubTex";
  static constexpr std::string_view FadeColorPropName = "_FadeColor";
  static constexpr std::string_view GrayscalePropName = "_Grayscale";
  static constexpr std::string_view OverlayPropName = "_Overlay";
  static constexpr std::string_view GlowColorPropName = "_GlowColor";
  static constexpr std::string_view GlowFactorPropName = "_GlowFactor";
  static constexpr std::string_view PixOffsetPropName = "_PixOffset";
  static constexpr std::string_view LutAPropName = "_LutA";
  static constexpr std::string_view LutBPropName = "_LutB";
  static constexpr std::string_view WeightPropName = "_Weight";
  static constexpr std::string_view FactorPropName = "_Factor";
  static constexpr std::string_view SampleScalePropName = "_sampleScale";
  static constexpr std::string_view LerpPropName = "_lerp";

  enum class Kind { Texture, Float, Vector, Color };
  /// One field of a record: its kind, its property name, its `Default` value and, for floats, its range.
  struct Field {
    Kind kind;
    std::string_view propName;
    Vec4 initial{0};
    float min = -std::numeric_limits<float>::infinity();
    float max = std::numeric_limits<float>::infinity();
    /// Brought back into its range after a write of any float of the record, not only its own.
    bool clampedOnEveryWrite = false;
  };

  /// One effect's record. Only the kinds of field that it holds may be asked for; others throw.
  class PostEffect : public Object {
   public:
    PostEffect(int bit, bool isDefault);
    int Bit() const { return _bit; }

    Ref<quorvel::Texture> GetTexture(std::string_view propName) const;
    /// Each Set answers whether the record changed.
    bool SetTexture(std::string_view propName, Ref<quorvel::Texture> prop);
    float GetFloat(std::string_view propName) const;
    /// Clamped to the field's range; a change when `prop` differs from the value before.
    bool SetFloat(std::string_view propName, float prop);
    Vec4 GetVector(std::string_view propName) const;
    bool SetVector(std::string_view propName, Vec4 prop);
    Color GetColor(std::string_view propName) const;
    bool SetColor(std::string_view propName, Color prop);
    /// The floats, colours and vectors that the material has; textures stay out, since each effect's material brings
    /// its own. A colour the material lacks reads back as opaque black; the game reads back only the bloom record,
    /// which holds none.
    void SetToMaterial(Material* mat) const;
    void GetFromMaterial(const Material* mat);

   private:
    const Field* Find(Kind kind, std::string_view propName) const;
    int Slot(const Field* field) const;

    int _bit;
    std::span<const Field> _fields;
    std::vector<Vec4> _values;
    std::vector<Ref<quorvel::Texture>> _textures;
  };

  /// The fields of the effect `bit`, none outside 0 to 12.
  static std::span<const Field> Fields(int bit);
  /// A zero-filled record, or none outside 0 to 12.
  static Ref<PostEffect> New(int effectType);
  /// The record with the declared defaults.
  static Ref<PostEffect> Default(int effectType);
  /// The material template of each effect, in bit order.
  static const std::array<std::string_view, PostEffectBit::Max>& MaterialPaths();
};

/// What the game does with the screen effects.
class IClientPostEffectHandler {
 public:
  virtual ~IClientPostEffectHandler() = default;
  using Records = std::span<const Ref<PostEffectData::PostEffect>>;
  /// Runs the effects whose enabled bit is set, and ends those whose enabled bit is clear and disabled bit set.
  virtual void OnChangeEffect(int enableMask, int disableMask, Records effectParams) = 0;
  virtual void OnUpdateEffectParams(int enableMask, int disableMask, Records effectParams) = 0;
  virtual void Clear() = 0;
};

/// Keeps which screen effects are on and their parameters, and tells the game's handler what changed, once a frame.
class PostEffectController : public MBCinemaBehaviour {
 public:
  static bool IsMaskOn(int mask, int bit) { return (mask & (1 << (bit & 31))) != 0; }

  void OnSomePostEffectEnable(int bit, bool enable);
  bool IsEnabled(int bit) const { return IsMaskOn(_postEffectEnabled, bit); }
  int PostEffectEnabled() const { return _postEffectEnabled; }
  int PostEffectDisabled() const { return _postEffectDisibled; }
  void SetHandler(std::shared_ptr<IClientPostEffectHandler> handler) { _handler = std::move(handler); }
  const Ref<PostEffectData::PostEffect>& Record(int bit) const { return _postEffectDatas.at(bit); }

  float GetFloat(int bit, std::string_view propName) const { return Record(bit)->GetFloat(propName); }
  void SetFloat(int bit, std::string_view propName, float value);
  Vec4 GetVector(int bit, std::string_view propName) const { return Record(bit)->GetVector(propName); }
  void SetVector(int bit, std::string_view propName, Vec4 value);
  Color GetColor(int bit, std::string_view propName) const { return Record(bit)->GetColor(propName); }
  void SetColor(int bit, std::string_view propName, Color value);

  /// Stored with the component.
  int _postEffectEnabled = 0;

 protected:
  void _OnAwake() override;
  void _OnUpdate() override;
  void _OnDestroy() override;

 private:
  std::array<Ref<PostEffectData::PostEffect>, PostEffectBit::Max> _postEffectDatas;
  bool _enableChanged = false;
  bool _paramsChanged = false;
  int _postEffectDisibled = 0;
  std::shared_ptr<IClientPostEffectHandler> _handler;
};

void ListPostEffectPlugins();

void DescribePostEffectController(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
