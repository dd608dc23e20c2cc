/*
 * Draws the screen effects that rest on shrinking or blurring a picture, along with a sharpen and
 * a scrolling distortion. The blurring effects copy the source into smaller targets, blur it back
 * and forth between two of them and hand the result to the material as a texture, which a last
 * pass combines with the untouched source. Passes are chosen by number, so the enums must agree
 * with the order of passes in each material's shader. Material values and textures have to be set
 * before the blit that reads them.
 */
#include "graphics/post/blur_effects.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/draw.h"
#include "engine/render/screen.h"
#include "engine/scene/time.h"
#include "graphics/cameras/scene_camera.h"
#include "graphics/game_graphics.h"
#include "graphics/game_quality_setting.h"
#include "graphics/post/describe_effect.h"
#include "graphics/targets/borrowed_target.h"

namespace quorvel {
namespace {

// The values are pass indices counted from 0, so the order is binding. The horizontal blur must
// directly follow the vertical one, because `BlurThrough` takes its second pass as the first plus
// one.
enum BloomPass {
  PASS_DOWNSAMPLE_LUM,
  PASS_DOWNSAMPLE,
  PASS_BLUR_VERTICAL,
  PASS_BLUR_HORIZONTAL,
  PASS_UPSAMPLE,
  FIRST_UPSAMPLE,
  UPSAMPLE_SAMPLESCALE,
};

/// Halves round up.
Vec2i Scaled(Vec2i size, float share) { return glm::max(Vec2i(Vec2(size) * share + 0.5f), 1); }

/// Two temporaries to blur back and forth between.
struct BlurPair {
  BlurPair(Vec2i size, TargetFormat format) : a(size, format), b(size, format) {}
  BlurPair(const RenderTexture& larger, float share) : BlurPair(Scaled(SizeOf(larger), share), larger.Format()) {}

  BorrowedTarget a, b;
};

/// Blurs `picture` in place with `firstPass` and the pass after it.
void BlurThrough(Material& material, int firstPass, const Ref<RenderTexture>& picture,
                 const Ref<RenderTexture>& scratch) {
  scratch->Discard();
  Draw::Blit(picture, scratch, &material, firstPass);
  // The old picture may be dropped only now that its first blur is in `scratch`. The second blit
  // then brings the result back, so callers go on using `picture`.
  picture->Discard();
  Draw::Blit(scratch, picture, &material, firstPass + 1);
}

/// The passes of the materials that mix a picture with a blurred copy of it: depth of field and tilt shift.
struct MixPass {
  // Scoped in a struct because `BloomPass` uses the same names with other values: the vertical
  // blur is 1 here and 2 there.
  enum : int { PASS_DOWNSAMPLE, PASS_BLUR_VERTICAL, PASS_BLUR_HORIZONTAL, PASS_DOF };
};

/// Shrinks and blurs the source, and mixes that, as `blurredId`, with the source.
bool MixWithBlurred(Material& material, PropertyId blurredId, Vec2i size, const Ref<RenderTexture>& source,
                    const Ref<RenderTexture>& destination) {
  const BlurPair small(size, source->Format());
  Draw::Blit(source, *small.a, &material, MixPass::PASS_DOWNSAMPLE);
  BlurThrough(material, MixPass::PASS_BLUR_VERTICAL, *small.a, *small.b);
  // Bound after the blur, which leaves its result in `small.a`. The source is read again by the
  // last pass, so it must stay unchanged until then.
  material.SetTexture(blurredId, *small.a);
  Draw::Blit(source, destination, &material, MixPass::PASS_DOF);
  return true;
}

// The angles are in degrees and become slopes. The last component is the offset that makes a line
// of slope `high` meet the line of slope `low` through the origin at `threshold`. With threshold
// 0.5 and angles 0 and 45, the slopes are 0 and 1 and the offset is -0.5, so both lines give 0 at
// 0.5.
void SetBloomLook(Material& material, float threshold, float lowAngle, float highAngle, float intensity) {
  const float low = std::tan(lowAngle * kDegToRad);
  const float high = std::tan(highAngle * kDegToRad);
  material.SetVector("_Param", {threshold, low, high, threshold * low - threshold * high});
  material.SetFloat("_BloomIntensity", intensity);
}

void DrawBloom(Material& material, bool blursSmallest, const Ref<RenderTexture>& source,
               const Ref<RenderTexture>& destination) {
  static const PropertyId kSubTex("_SubTex");
  // Each level is a quarter of the one before along each side: a 1920x1080 source gives 480x270,
  // 120x68 (67.5 rounded up) and 30x17.
  const BlurPair large(*source, 0.25f), middle(**large.a, 0.25f), small(**middle.a, 0.25f);
  Draw::Blit(source, *large.a, &material, PASS_DOWNSAMPLE_LUM);
  Draw::Blit(*large.a, *middle.a, &material, PASS_DOWNSAMPLE);
  Draw::Blit(*middle.a, *small.a, &material, PASS_DOWNSAMPLE);
  if (blursSmallest) BlurThrough(material, PASS_BLUR_VERTICAL, *small.a, *small.b);
  material.SetTexture(kSubTex, *small.a);
  // Climbs from coarse to fine, so the middle level must come first. Each turn draws the level
  // into its `b` while `_SubTex` holds the coarser result, and then becomes `_SubTex` itself.
  // After the loop that is the large level, which the final pass uses with the source.
  for (const BlurPair* level : {&middle, &large}) {
    Draw::Blit(*level->a, *level->b, &material, PASS_UPSAMPLE);
    // The roles are swapped here: the picture now lies in `b`, and `a` has been read and can serve
    // as scratch.
    BlurThrough(material, PASS_BLUR_VERTICAL, *level->b, *level->a);
    material.SetTexture(kSubTex, *level->b);
  }
  Draw::Blit(source, destination, &material, PASS_UPSAMPLE);
}

// Null without a `GameGraphics` instance or a main camera control, so callers must test the
// result.
Handle<Camera> MainSceneCamera() {
  const Handle<SceneCamera> control = GameGraphics::HasInstance() ? GameGraphics::Instance().MainCamCtrl() : nullptr;
  return control ? control->Cam() : nullptr;
}

// The conversion cuts fractions off and sets no minimum, unlike `Scaled`. The result can be 0 on a
// side, which both callers guard against.
Vec2i GlowSize() { return Vec2i(Screen::Size() * Glow::BLOOM_FACTOR); }

}  // namespace

bool CharacterSceneBloom::Render(Picture source, Picture destination) {
  // Sent again for each picture, so a change to the shared look shows with the next one.
  SetBloomLook(*material, Threshold, LowAngle, HighAngle, BloomIntensity);
  if (optimized && GameQualitySetting::PostEffect() == QUALITY_MEDIUM) {
    RenderReduced(source, destination);
  } else {
    DrawBloom(*material, false, source, destination);
  }
  return true;
}

void CharacterSceneBloom::RenderReduced(Picture source, Picture destination) {
  // `_bright` stands for all three targets: they are made together on the first reduced picture
  // and kept until `Final`. Their sizes come from that picture: 1920x1080 gives 960x540 for the
  // bright parts and 480x270 for the blur.
  if (!_bright) {
    const Vec2i half = Scaled(SizeOf(*source), 0.5f);
    const Vec2i quarter = Scaled(half, 0.5f);
    _bright = MakeRef<RenderTexture>(half.x, half.y, 0, source->Format());
    _bright->SetHasMipmaps(true);
    KeepBorrowed(_blurred, "Bloom", quarter.x, quarter.y, source->Format());
    KeepBorrowed(_scratch, "Bloom", quarter.x, quarter.y, source->Format());
  }
  Blit(source, _bright, PASS_DOWNSAMPLE_LUM);
  material->SetFloat("_SampleScale", radius);
  Blit(_bright, _blurred, FIRST_UPSAMPLE);
  BlurThrough(*material, PASS_BLUR_VERTICAL, _blurred, _scratch);
  material->SetTexture("_SubTex", _blurred);
  Blit(source, destination, UPSAMPLE_SAMPLESCALE);
}

void CharacterSceneBloom::Final() {
  // Clearing `_bright` also makes the next reduced picture set up its targets again. The two
  // borrowed ones are given back rather than just dropped.
  _bright = nullptr;
  GiveBack(_blurred);
  GiveBack(_scratch);
  PostEffect::Final();
}

void MBCharacterSceneBloom::OnImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  // The camera shows the destination, so without a material the picture passes unchanged rather than lost.
  if (!material) return Draw::Blit(source, destination);
  SetBloomLook(*material, Threshold, LowAngle, HighAngle, BloomIntensity);
  DrawBloom(*material, true, source, destination);
}

// The value is stored even without a material; `ApplyMaterial` passes it on later by calling this
// setter with the stored value.
void DepthOfField::SetFocus(float focus) {
  _focus = focus;
  if (material) material->SetFloat(FOCUS, focus);
}

void DepthOfField::SetFocusLevel(float level) {
  _focusLevel = level;
  if (material) material->SetFloat(FOCUS_LEVEL, level);
}

void DepthOfField::ApplyMaterial() {
  SetFocus(_focus);
  SetFocusLevel(_focusLevel);
}

void DepthOfField::Begin() {
  if (const Handle<Camera> camera = MainSceneCamera(); camera && Switch20190517)
    camera->extraTextures |= Camera::kDepthTexture;
}

void DepthOfField::End() {
  if (const Handle<Camera> camera = MainSceneCamera(); camera && Switch20190517) camera->extraTextures = 0;
}

bool DepthOfField::Render(Picture source, Picture destination) {
  // Integer division drops the remainder where `TiltShift` rounds: a side of 1083 becomes 270 here
  // and 271 there.
  return MixWithBlurred(*material, "_BlurTex", SizeOf(*source) / 4, source, destination);
}

Glow::Glow() {
  Vec2i size = GlowSize();
  // A screen without a size would ask for an empty texture, so a small fixed one takes its place
  // and the error is logged.
  if (size.x == 0 || size.y == 0) {
    Log::Error("GlowProcess::Init rt SizeFaild {0},{1},{2},{3}", size.x, size.y, Screen::Width(), Screen::Height());
    size = {64, 64};
  }
  blurRT = MakeRef<RenderTexture>(size.x, size.y);
  blurRT->SetName(BLUR_RT);
}

void Glow::ApplyMaterial() {
  // The lower bound of 1 prevents a division by zero. For a glow size of 400x200 and a `blurSize`
  // of 2, the vector is (0.0025, 0.005, 0.005, 0.01): one texel, then the blur step.
  const Vec2 texel = 1.0f / Vec2(glm::max(GlowSize(), 1));
  material->SetVector(GameGraphics::PIX_OFFSET, Vec4(texel, texel * blurSize));
}

bool Glow::Render(Picture source, Picture destination) {
  if (!blurRT) return false;
  Blit(source, blurRT, 0);
  material->SetTexture(GameGraphics::BLUR_TEXTURE, blurRT);
  material->SetFloat(GameGraphics::GLOW_FACTOR, glowFactor);
  // A material with a single pass cannot mix the glow in; the test then skips the blit, leaves the
  // destination undrawn and answers false.
  return material->PassCount() > 1 && Blit(source, destination, 1);
}

void Glow::Final() {
  // The field is emptied as the texture is destroyed, so a later `Render` finds none and answers
  // false.
  DestroyNow(std::exchange(blurRT, nullptr));
  PostEffect::Final();
}

bool TiltShift::Render(Picture source, Picture destination) {
  return MixWithBlurred(*material, "_SubTex", Scaled(SizeOf(*source), 0.25f), source, destination);
}

void SimpleSharp::ApplyMaterial() {
  material->SetFloat("_sampleScale", 1);
  material->SetFloat("_lerp", -1);
}

bool SimpleSharp::Render(Picture source, Picture destination) {
  // Holds the reciprocals first, then the size: (1/1920, 1/1080, 1920, 1080) on a 1920x1080
  // screen.
  material->SetVector("_ScreenSize", Vec4(1.0f / Screen::Size(), Screen::Size()));
  source->SetFilter(TextureFilter::Bilinear);
  return Blit(source, destination, 0);
}

bool ScreenDisturbance::Render(Picture source, Picture destination) {
  // Worked out from the clock rather than added up per picture, so the scroll speed does not
  // depend on the frame rate.
  material->SetTextureOffset("_NormalTex", Vec2(Time::Now() * Speed));
  return Blit(source, destination);
}

bool UIBackgroundEffect::Render(Picture source, Picture destination) {
  // `Background` gets the sharp picture and `TargetTexture` the blurred one. Each is optional and
  // is skipped when not set.
  if (Background) Draw::Blit(source, Background);
  if (TargetTexture && TargetTexture->Width() > 0 && TargetTexture->Height() > 0) {
    const BlurPair blur(SizeOf(*TargetTexture), TargetFormat::Default);
    Draw::Blit(source, *blur.a);
    // Each turn blurs in both directions and ends in `blur.a`, so any `loopCount` leaves the
    // result there. At 0 the target simply gets the resized copy.
    for (int i = 0; i < loopCount; ++i) BlurThrough(*material, 0, *blur.a, *blur.b);
    Draw::Blit(*blur.a, TargetTexture);
  }
  // The chain goes on from the destination as if it were drawn; the copy keeps the picture it would otherwise lose.
  Draw::Blit(source, destination);
  return true;
}

void DescribeBlurEffects(reflect::Registry& types) {
  using Bloom = CharacterSceneBloom;
  // The look is registered as static fields, so a script's change reaches every bloom of this
  // class, while `radius` belongs to a single effect.
  DescribeEffect<Bloom>(types, "CharacterSceneBloom")
      .StaticField("Threshold", &Bloom::Threshold)
      .StaticField("LowAngle", &Bloom::LowAngle)
      .StaticField("HighAngle", &Bloom::HighAngle)
      .StaticField("BloomIntensity", &Bloom::BloomIntensity)
      .StaticField("optimized", &Bloom::optimized)
      .Field("radius", &Bloom::radius)
      .Constant("PASS_DOWNSAMPLE_LUM", int{PASS_DOWNSAMPLE_LUM})
      .Constant("PASS_DOWNSAMPLE", int{PASS_DOWNSAMPLE})
      .Constant("PASS_BLUR_VERTICAL", int{PASS_BLUR_VERTICAL})
      .Constant("PASS_BLUR_HORIZONTAL", int{PASS_BLUR_HORIZONTAL})
      .Constant("PASS_UPSAMPLE", int{PASS_UPSAMPLE})
      .Constant("FIRST_UPSAMPLE", int{FIRST_UPSAMPLE})
      .Constant("UPSAMPLE_SAMPLESCALE", int{UPSAMPLE_SAMPLESCALE});
  // Templates set the camera component's look; scripts do not reach it.
  types.Class<MBCharacterSceneBloom, Component>("MBCharacterSceneBloom")
      .Field("Threshold", &MBCharacterSceneBloom::Threshold, reflect::kHidden)
      .Field("LowAngle", &MBCharacterSceneBloom::LowAngle, reflect::kHidden)
      .Field("HighAngle", &MBCharacterSceneBloom::HighAngle, reflect::kHidden)
      .Field("BloomIntensity", &MBCharacterSceneBloom::BloomIntensity, reflect::kHidden)
      .Field("Material", &MBCharacterSceneBloom::material, reflect::kHidden);
  // These pass numbers come from `MixPass` and differ from those that the bloom registers under
  // the same names. Focus is registered through its setters, so a script's write also reaches the
  // material.
  DescribeEffect<DepthOfField>(types, "DepthOfField")
      .StaticField("Switch20190517", &DepthOfField::Switch20190517)
      .Constant("PASS_DOWNSAMPLE", int{MixPass::PASS_DOWNSAMPLE})
      .Constant("PASS_BLUR_VERTICAL", int{MixPass::PASS_BLUR_VERTICAL})
      .Constant("PASS_BLUR_HORIZONTAL", int{MixPass::PASS_BLUR_HORIZONTAL})
      .Constant("PASS_DOF", int{MixPass::PASS_DOF})
      .Constant("FOCUS", std::string(DepthOfField::FOCUS))
      .Constant("FOCUS_LEVEL", std::string(DepthOfField::FOCUS_LEVEL))
      .Property("Focus", &DepthOfField::Focus, &DepthOfField::SetFocus)
      .Property("FocusLevel", &DepthOfField::FocusLevel, &DepthOfField::SetFocusLevel);
  DescribeEffect<Glow>(types, "Glow")
      .Constant("BLUR_RT", std::string(Glow::BLUR_RT))
      .Constant("BLOOM_FACTOR", Glow::BLOOM_FACTOR)
      .Field("blurRT", &Glow::blurRT)
      .Field("blurSize", &Glow::blurSize)
      .Field("glowFactor", &Glow::glowFactor);
  DescribeEffect<TiltShift>(types, "TiltShift");
  DescribeEffect<SimpleSharp>(types, "SimpleSharp");
  DescribeEffect<RadialBlur>(types, "RadialBlur");
  types.Class<ScreenDisturbance, PostEffect>("ScreenDisturbance");
  types.Class<UIBackgroundEffect, PostEffect>("UIBackgroundEffect");
}

}  // namespace quorvel
