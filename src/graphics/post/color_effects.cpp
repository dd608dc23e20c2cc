/*
 * Draws the single-texture and two-texture gradings, the day's vignette and the desaturation, and
 * registers the colour effects for scripts. Setters keep their values in fields, and ApplyMaterial
 * copies them to the material once there is one. Each Render here returns false without drawing
 * when its switch is off or its texture is absent. The single-texture grading also keeps its
 * texture in one global slot, which every instance compares with its own before it draws.
 */
#include "graphics/post/color_effects.h"

#include "camera/mate_x.h"
#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "graphics/post/describe_effect.h"
#include "graphics/shader_globals.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

using Ids = ShaderPropertyIds;

struct SharedLut {
  Ref<Texture> texture;
};

}  // namespace

void ColorCorrectBase::SetTexture(Ref<Texture> texture) {
  CancleLutLoading();
  UseLut(std::move(texture));
}

// Writes the global slot and this instance's copy together; other instances take the texture over
// at their next Render. A null texture ends the grading for them too.
void ColorCorrectBase::UseLut(Ref<Texture> texture) {
  Global<SharedLut>().texture = _lut = std::move(texture);
  ApplyMaterial();
}

void ColorCorrectBase::LoadLutTex(const std::string& path) {
  // Must come before _lutPath changes, because the callback is removed by the path it was
  // requested with.
  CancleLutLoading();
  _lutPath = path;
  if (path.empty()) return UseLut(nullptr);
  _isLutLoading = ResourceManager2::Instance().LoadResourceCallback(path, {this, &ColorCorrectBase::LutLoaded});
}

// A load that yields no texture leaves the current one in use.
void ColorCorrectBase::LutLoaded(ResourceRequest2& request) {
  _isLutLoading = false;
  _lutAsset = request.ToAnyAsset();
  if (_lutAsset && _lutAsset->texture()) UseLut(_lutAsset->texture());
}

// Also releases the asset of a finished load. Both members are cleared as they are read, so a
// second call does nothing.
void ColorCorrectBase::CancleLutLoading() {
  if (_lutAsset) std::exchange(_lutAsset, nullptr)->Release();
  if (std::exchange(_isLutLoading, false) && ResourceManager2::HasInstance()) {
    ResourceManager2::Instance().RemoveResourceCallback(_lutPath, {this, &ColorCorrectBase::LutLoaded});
  }
}

// The check matters: without it, CancleLutLoading would release an asset that has already loaded.
void ColorCorrectBase::Reload() {
  if (_isLutLoading) CancleLutLoading();
  PostEffect::Reload();
}

void ColorCorrectBase::Final() {
  CancleLutLoading();
  PostEffect::Final();
}

void ColorCorrectBase::ApplyMaterial() {
  if (material) material->SetTexture(Ids::LutTex, _lut);
}

bool ColorCorrectBase::Render(Picture source, Picture destination) {
  if (const Ref<Texture>& shared = Global<SharedLut>().texture; _lut != shared) UseLut(shared);
  return _lut && PostEffect::OnRenderImage(source, destination);
}

void ColorCorrectLerp::SetTextue(Ref<Texture> lutA, Ref<Texture> lutB, float weight, float factor) {
  weight = Clamp01(weight);
  std::array<Ref<Texture>, 2> luts{std::move(lutA), std::move(lutB)};
  // A single texture always stands in the first slot, at full weight.
  if (weight == 0 || weight == 1) {
    // At weight 0, lutA and lutB become lutB and none. A weight of 1.4 was clamped to 1 and keeps
    // lutA.
    luts = {luts[weight == 0 ? 1 : 0], nullptr};
    weight = 1;
  }
  // Comparing after the reordering also catches calls that differ only in the unused texture: A
  // with B and A with C, both at 1, reduce to A alone.
  if (luts == _luts && weight == _weight && factor == _factor) return;
  _luts = std::move(luts);
  _weight = weight;
  _factor = factor;
  ApplyMaterial();
}

void ColorCorrectLerp::ApplyMaterial() {
  if (!material) return;
  material->SetTexture(Ids::LUT_A, _luts[0]);
  material->SetTexture(Ids::LUT_B, _luts[1]);
  material->SetFloat(Ids::WEIGHT, _weight);
  material->SetFloat(Ids::FACTOR, _factor);
}

void ColorCorrectLerp::Final() {
  _luts = {};
  PostEffect::Final();
}

bool ColorCorrectLerp::Render(Picture source, Picture destination) {
  if (!LutTextureEnable || (!_luts[0] && !_luts[1])) return false;
  // The single-texture pass reads the first slot.
  if (!_luts[0]) material->SetTexture(Ids::LUT_A, _luts[1]);
  // At weight 0.5 without lutA the slots hold none and lutB, so lutB has just been bound as LUT_A
  // and pass 0 draws it.
  return Blit(source, destination, _luts[0] && _luts[1] ? 1 : 0);
}

bool VignettingDayTime::Render(Picture source, Picture destination) {
  if (!VignettingDayTimeEnable || Vignetting::VignettingPlaying) return false;
  material->SetMainColor(Color);
  // The last component is the ring's width: the defaults 1 and 2 give 2 - 1 = 1.
  material->SetVector("_Param", {CenterX, CenterY, InnerRing, OuterRing - InnerRing});
  return Blit(source, destination, 0);
}

bool DesaturateEffect::Render(Picture source, Picture destination) {
  return MateX::Instance().IsMateX && Blit(source, destination);
}

void DescribeColorEffects(reflect::Registry& types) {
  DescribeEffect<ColorCorrectBase>(types, "ColorCorrectBase")
      .Method("SetTexture", &ColorCorrectBase::SetTexture)
      .Method("SetTexture", &ColorCorrectBase::LoadLutTex);
  DescribeEffect<ColorCorrectLerp>(types, "ColorCorrectLerp")
      .StaticField("LutTextureEnable", &ColorCorrectLerp::LutTextureEnable)
      .Method("SetTextue", &ColorCorrectLerp::SetTextue);
  DescribeEffect<Vignetting>(types, "Vignetting").StaticField("VignettingPlaying", &Vignetting::VignettingPlaying);
  DescribeEffect<VignettingDayTime>(types, "VignettingDayTime")
      .StaticField("VignettingDayTimeEnable", &VignettingDayTime::VignettingDayTimeEnable)
      .StaticField("Color", &VignettingDayTime::Color)
      .StaticField("CenterX", &VignettingDayTime::CenterX)
      .StaticField("CenterY", &VignettingDayTime::CenterY)
      .StaticField("InnerRing", &VignettingDayTime::InnerRing)
      .StaticField("OuterRing", &VignettingDayTime::OuterRing);
  DescribeEffect<DesaturateEffect>(types, "DesaturateEffect");
  DescribeEffect<ColorCorrection>(types, "ColorCorrection");
  DescribeEffect<ColorTwitch>(types, "ColorTwitch");
  DescribeEffect<InvertColor>(types, "InvertColor");
  DescribeEffect<ScreenFade>(types, "ScreenFade");
  DescribeEffect<ScreenGray>(types, "ScreenGray");
}

}  // namespace quorvel
