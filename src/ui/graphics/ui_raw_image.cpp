/*
 * Shows a texture by resource name on a raw image element, either directly or through a material
 * that may add alpha and colour mask textures. Ask passes over a name that is already current and
 * otherwise hands it to StartLoading, which prepares the material and calls TextureManager; the
 * answer comes to OnLoaded, possibly within the same call. The delivered main texture rests in
 * _ownTexture or in one of three materials, and GiveBack returns its count when it is replaced.
 * Requests made before OnCreate wait until then.
 */
#include "ui/graphics/ui_raw_image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/widgets/graphics/graphic.h"
#include "graphics/shader_manager.h"
#include "resources/resource_manager.h"
#include "ui/graphics/describe_forwarded.h"
#include "ui/localisation/font_manager.h"

namespace quorvel {
namespace {

using enum RawImageMaterialType;

using Tints = UIRawImage::Tints;
constexpr std::pair<const char*, Color Tints::*> kTints[] = {{"_TintColorMain", &Tints::mainColor},
                                                             {"_TintColor1", &Tints::colorTint1},
                                                             {"_TintColor2", &Tints::colorTint2},
                                                             {"_TintColor3", &Tints::colorTint3}};

// Has to branch as MaterialOf does, so that each material field keeps to one shader. NONE does not
// get this far: PrepareMaterial and OnLoaded both turn it away before EnsureMaterial.
std::string_view ShaderOf(RawImageMaterialType type) {
  return type == SINGLE_WITH_MATERIAL     ? "UI/UI Texture Gray"
         : type == TRIPLE_WITH_COLOR_MASK ? "Game/UI/AvatarAlpha"
                                          : kAlphaTestShader;
}

}  // namespace

void UIRawImage::OnCreate() {
  IsAwake = true;
  if (!RawImage()) SetRawObject(GetComponent<TextureImage>());
  if (!IsAlareadSetTexture) return;
  const Ref<Texture> shown = RawImage()->GetTexture();
  // StartLoading is called directly, because Ask would find the stored name equal to itself and
  // load nothing.
  if (!shown || shown->Name() != CurrentResourceName()) return StartLoading(_currentResourceName);
  if (_materialType == TRIPLE_WITH_COLOR_MASK) SetMaskMaterialColor(_tints);
}

const std::string& UIRawImage::CurrentResourceName() const {
  static const std::string kNone;
  return _currentResourceName ? *_currentResourceName : kNone;
}

void UIRawImage::SetTextureAMWithMaskColor(const std::optional<std::string>& resourceName, const Tints& tints) {
  // The tints are stored before the request, because OnLoaded paints with them and may run before
  // SetTextureAM returns.
  _tints = tints;
  SetTextureAM(resourceName);
}

void UIRawImage::Ask(std::optional<std::string> name, RawImageMaterialType type) {
  _materialType = type;
  if (!IsAwake) {
    _currentResourceName = std::move(name);
    IsAlareadSetTexture = true;
    return;
  }
  if (name && RawImage()->label == TRANSLATE) {
    const std::string variant = text::Format(LANG_PATH_FORMAT, FontManager::Instance().Lang, *name);
    if (ResourceManager2::Instance().CheckResourceName(variant)) name = variant;
  }
  // Compared after translation, since the current name may itself be a variant. A sequence whose
  // frame is still loading drops a new name: if frame 2 is asked for while 1 loads, 1 is finished
  // first, and 3 is taken if it is asked for after that.
  if (name == _currentResourceName) {
    if (type == TRIPLE_WITH_COLOR_MASK) SetMaskMaterialColor(_tints);
  } else if (!isSequence || !_loading) {
    StartLoading(std::move(name));
  }
}

void UIRawImage::StartLoading(std::optional<std::string> name) {
  ClearLoadingTexture(false);
  _currentResourceName = name;
  PrepareMaterial();
  if (!name || name->empty()) return;
  // The name and both flags are set before the call, because a texture already held is delivered
  // inside it. Set afterwards, _loading would stay true for a load that has ended.
  _isLoaded = false;
  _loading = true;
  TextureManager::Instance().LoadTexture(*name, *this);
}

Ref<Material> UIRawImage::*UIRawImage::MaterialOf(RawImageMaterialType type) {
  return type == SINGLE_WITH_MATERIAL     ? &UIRawImage::_textureGrayMaterial
         : type == TRIPLE_WITH_COLOR_MASK ? &UIRawImage::_colorMaskMaterial
                                          : &UIRawImage::_alphaMaskedMaterial;
}

// Creates the material at its first use. If neither the wanted shader nor "UI/Default" is found,
// the default graphic material is copied, so that textures set here do not end up in the shared
// one.
Material& UIRawImage::EnsureMaterial() {
  Ref<Material>& material = this->*MaterialOf(_materialType);
  if (!material) {
    Ref<Shader> shader = ShaderManager::Instance().Find(ShaderOf(_materialType));
    if (!shader) shader = ShaderManager::Instance().Find("UI/Default");
    material = shader ? MakeRef<Material>(shader) : Graphic::DefaultMaterial()->Copy();
  }
  // Also an existing one, so that the element shows the material of the type it is filled for.
  RawImage()->SetMaterial(material);
  return *material;
}

// Sets what the material shows while loading: SINGLE_WITH_MATERIAL gets a black main texture,
// NORMAL no main texture and a black alpha. The old main texture is given back before it is
// overwritten. A colour mask material keeps its textures until OnLoaded replaces them.
void UIRawImage::PrepareMaterial() {
  if (_materialType == NONE) return;
  Material& material = EnsureMaterial();
  if (_materialType == TRIPLE_WITH_COLOR_MASK) return;
  GiveBack(material.MainTexture());
  material.SetMainTexture(_materialType == NORMAL ? nullptr : ImageTexture::Black());
  if (_materialType == NORMAL) material.SetTexture("_AlphaTex", ImageTexture::Black());
}

void UIRawImage::OnLoaded(Ref<Texture> main, Ref<Texture> alpha, Ref<Texture> colorMask) {
  _loading = false;
  _isLoaded = true;
  // Without a main texture the request cannot be given back by it later.
  if (!main) TextureManager::Instance().UnloadTexture(CurrentResourceName(), *this);
  // With the element gone the texture is stored nowhere, so its count has to go back at once.
  if (!RawImage()) return GiveBack(main);
  Guarded([&] {
    if (_materialType == NONE) return ShowDirectly(main);
    SetOwnTexture(nullptr);
    // Has to be read before EnsureMaterial, which creates a missing material.
    const bool isRemade = !RawImageMaterial();
    Material& material = EnsureMaterial();
    // A material destroyed while the texture loaded is made again, under the texture's name.
    if (isRemade && main) material.SetName(main->Name());
    // Any one channel gives the whole entry back, so the main texture alone is given back.
    GiveBack(material.MainTexture());
    material.SetMainTexture(main);
    if (_materialType != SINGLE_WITH_MATERIAL) material.SetTexture("_AlphaTex", alpha);
    if (_materialType == TRIPLE_WITH_COLOR_MASK) {
      material.SetTexture("_MaskTex", colorMask);
      SetMaskMaterialColor(_tints);
    }
    RawImage()->SetMaterialDirty();
  });
}

void UIRawImage::ShowDirectly(Ref<Texture> texture, bool everyMaterial) {
  const auto owned = {&_textureGrayMaterial, &_alphaMaskedMaterial, &_colorMaskMaterial};
  // The material leaves the element before its field is emptied. An empty field is passed over, so
  // that it does not match an element without a material.
  if (RawImage() && std::ranges::any_of(owned, [&](auto* own) { return *own && RawImage()->GetMaterial() == *own; }))
    RawImage()->SetMaterial(nullptr);
  // One material goes at each show, in this order; the others wait for the next.
  for (Ref<Material>* material : owned) {
    if (!*material) continue;
    GiveBack(std::exchange(*material, nullptr)->MainTexture());
    if (!everyMaterial) break;
  }
  SetOwnTexture(std::move(texture));
}

void UIRawImage::SetOwnTexture(Ref<Texture> texture) {
  // The element redraws when its texture changes, so it is not switched off and on. The texture shown before is
  // given back even when it is shown again: each request that delivered it holds its own count.
  if (RawImage()) RawImage()->SetTexture(texture);
  // The old texture is given back only after the element has the new one. When the same texture
  // was delivered again, its count falls from 2 to 1 and it stays loaded.
  GiveBack(std::exchange(_ownTexture, std::move(texture)));
}

// Accepts none and textures from elsewhere, such as ImageTexture::Black(), because the manager
// does nothing for an id missing from its table.
void UIRawImage::GiveBack(const Ref<Texture>& texture) { TextureManager::Instance().UnloadTexture(texture, *this); }

// The texture goes onto the element but not into _ownTexture, so it is not given back later. For
// gray the type is set first, since PrepareMaterial chooses the material by it.
void UIRawImage::SetUnmanagedTexture(Ref<Texture> tex, bool useGray) {
  ShowDirectly(nullptr);
  RawImage()->SetTexture(std::move(tex));
  if (!useGray) return;
  _materialType = SINGLE_WITH_MATERIAL;
  PrepareMaterial();
}

// Paints the tints without storing them, so colours passed here directly last only until OnLoaded
// paints a colour mask material with _tints again.
void UIRawImage::SetMaskMaterialColor(const Tints& tints) {
  const Ref<Material> material = RawImageMaterial();
  if (!material) return;
  for (const auto& [name, tint] : kTints) material->SetColor(name, tints.*tint);
  RawImage()->SetMaterialDirty();
}

void UIRawImage::ClearLoadingTexture(bool isForce) {
  if (!std::exchange(_loading, false)) return;
  // The load is given back by name, since no texture has arrived yet by which to find the entry. A
  // sequence then keeps its last frame on show unless forced.
  TextureManager::Instance().UnloadTexture(std::exchange(_currentResourceName, std::nullopt).value_or(""), *this);
  if (isForce || !isSequence) ShowDirectly(nullptr);
}

void UIRawImage::ClearTexture() {
  if (_loading) return ClearLoadingTexture(false);
  ShowDirectly(nullptr);
  // If the name stayed, Ask would take the next request for it as already shown and load nothing.
  _currentResourceName.reset();
}

void UIRawImage::OnDestroy() {
  // Scripts can also call OnDestroy on a wrapper that lives on, and then this is the only step
  // that applies.
  ClearTexture();
  // A sequence keeps its picture when a frame is pending, but not beyond its own end; no material outlives it.
  if (IsBeingDestroyed()) ShowDirectly(nullptr, true);
}

namespace {

template <auto kMember>
constexpr auto OfRawImage = &Forwarded<&UIRawImage::RawImage, kMember>::Call;

// Ignores its index, so expanding it over sixteen indices gives a parameter list of sixteen
// floats.
template <size_t>
using Channel = float;

/// Scripts pass the four tints as sixteen numbers.
template <size_t... kIndex>
void DescribeTints(reflect::ClassBuilder<UIRawImage>& image, std::index_sequence<kIndex...>) {
  using Channels = std::array<float, sizeof...(kIndex)>;
  image
      .Method("SetTextureAMWithMaskColor",
              [](UIRawImage& self, const std::optional<std::string>& name, Channel<kIndex>... channels) {
                // The numbers fill Tints in the order of its fields: indices 0 to 3 make the first
                // colour, 4 to 7 the second. The cast compiles only while Tints has exactly the
                // size of the array, so a field added there stops the build.
                self.SetTextureAMWithMaskColor(name, std::bit_cast<UIRawImage::Tints>(Channels{channels...}));
              })
      .Method("SetMaskMaterialColor", [](UIRawImage& self, Channel<kIndex>... channels) {
        self.SetMaskMaterialColor(std::bit_cast<UIRawImage::Tints>(Channels{channels...}));
      });
}

}  // namespace

void DescribeUIRawImage(reflect::Registry& types) {
  using enum RawImageMaterialType;
  types.Enum<NONE, SINGLE_WITH_MATERIAL, NORMAL, TRIPLE_WITH_COLOR_MASK>("RawImageMaterialType");
  auto image = types.Class<UIRawImage, UIMaskableGraphicWithRes>("UIRawImage");
  image.Property("RawImage", &UIRawImage::RawImage)
      .Property("RawImageMaterial", &UIRawImage::RawImageMaterial)
      .Property("CurrentResourceName", &UIRawImage::CurrentResourceName)
      .Property("IsLoaded", &UIRawImage::IsLoaded)
      .Property("MaterialType", &UIRawImage::MaterialType, &UIRawImage::SetMaterialType)
      .Field("isSequence", &UIRawImage::isSequence, reflect::kUnstored)
      .Field("_isLoaded", &UIRawImage::_isLoaded, reflect::kUnstored)
      .Property("uvRect", OfRawImage<&TextureImage::UvRect>, OfRawImage<&TextureImage::SetUvRect>)
      .Method("SetColor",
              [](UIRawImage& self, float r, float g, float b, float a) {
                self.RawImage()->SetColor({r, g, b, a});
              })
      .Method("SetTexture", &UIRawImage::SetTexture)
      .Method("SetTextureWithMaterial", &UIRawImage::SetTextureWithMaterial)
      .Method("SetTextureA", &UIRawImage::SetTextureA)
      .Method("SetTextureAM", &UIRawImage::SetTextureAM)
      .Method("SetUnmanagedTexture", &UIRawImage::SetUnmanagedTexture)
      .Method("ClearLoadingTexture", &UIRawImage::ClearLoadingTexture)
      .Method("ClearTexture", &UIRawImage::ClearTexture)
      .Method("OnDestroy", &UIRawImage::OnDestroy)
      .Method("OnLoaded", &UIRawImage::OnLoaded);
  DescribeTints(image, std::make_index_sequence<16>());
}

}  // namespace quorvel
