#pragma once

#include <optional>
#include <string>

#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"
#include "engine/widgets/graphics/images.h"
#include "ui/graphics/texture_manager.h"
#include "ui/graphics/ui_image.h"

namespace quorvel {

class Material;
class Texture;

/// Shows textures by resource name: plain, gray, with a separate alpha texture, or tinted through a colour mask.
class UIRawImage : public UIMaskableGraphicWithRes, public ITextureHandler {
 public:
  /// What the colour-mask material tints the picture with; stored files and scripts pass them in this order.
  struct Tints {
    Color mainColor, colorTint1, colorTint2, colorTint3;
  };
  static constexpr std::string_view LANG_PATH_FORMAT = "language/{0}/{1}";
  /// The element's label that asks for the variant of the current language.
  enum RawImageTextImageType { TRANSLATE = 1 };

  Handle<TextureImage> RawImage() const { return _behaviour.As<TextureImage>(); }
  RawImageMaterialType MaterialType() const override { return _materialType; }
  void SetMaterialType(RawImageMaterialType type) { _materialType = type; }
  /// The material of the current type, or none.
  Ref<Material> RawImageMaterial() const { return this->*MaterialOf(_materialType); }
  /// The path last asked for, or the empty text when there is none.
  const std::string& CurrentResourceName() const;
  bool IsLoaded() const { return _isLoaded; }

  // No path is not the empty path: the empty path prepares the material and loads nothing, while no path does
  // nothing unless a path is current.
  void SetTexture(const std::optional<std::string>& resourceName) { Ask(resourceName, RawImageMaterialType::NONE); }
  void SetTextureWithMaterial(const std::optional<std::string>& resourceName) {
    Ask(resourceName, RawImageMaterialType::SINGLE_WITH_MATERIAL);
  }
  void SetTextureA(const std::optional<std::string>& resourceName) { Ask(resourceName, RawImageMaterialType::NORMAL); }
  void SetTextureAM(const std::optional<std::string>& resourceName) {
    Ask(resourceName, RawImageMaterialType::TRIPLE_WITH_COLOR_MASK);
  }
  void SetTextureAMWithMaskColor(const std::optional<std::string>& resourceName, const Tints& tints);
  void SetUnmanagedTexture(Ref<Texture> tex, bool useGray);
  /// Tints the current material without keeping the tints for the next texture.
  void SetMaskMaterialColor(const Tints& tints);

  /// Gives a pending request back, and clears the picture unless this is a sequence and not forced.
  void ClearLoadingTexture(bool isForce);
  void ClearTexture();
  void OnDestroy() override;
  void OnLoaded(Ref<Texture> main, Ref<Texture> alpha, Ref<Texture> colorMask) override;

  /// While a frame of a sequence loads, further requests are skipped.
  bool isSequence = false;
  bool _isLoaded = false;

 private:
  void OnCreate() override;
  void Ask(std::optional<std::string> resourceName, RawImageMaterialType type);
  void StartLoading(std::optional<std::string> name);
  /// The gray one, the colour mask one, or else the alpha-masked one.
  static Ref<Material> UIRawImage::*MaterialOf(RawImageMaterialType type);
  Material& EnsureMaterial();
  void PrepareMaterial();
  void ShowDirectly(Ref<Texture> texture, bool everyMaterial = false);
  void SetOwnTexture(Ref<Texture> texture);
  void GiveBack(const Ref<Texture>& texture);

  std::optional<std::string> _currentResourceName;
  RawImageMaterialType _materialType = RawImageMaterialType::NONE;
  /// Made when first needed, and owned here.
  Ref<Material> _textureGrayMaterial, _alphaMaskedMaterial, _colorMaskMaterial;
  /// What the element was given, which may be destroyed before its wrapper.
  Ref<Texture> _ownTexture;
  Tints _tints;
  bool _loading = false;
};

void DescribeUIRawImage(reflect::Registry& types);

}  // namespace quorvel
