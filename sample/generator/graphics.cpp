// The materials of the post effects, of plane shadows and of the guide line, two colour gradings, and the mirror.

#include "engine/render/assets/primitives.h"
#include "engine/render/assets/shader.h"
#include "engine/render/scene/mesh_renderer.h"
#include "graphics/lighting/shadow_manager.h"
#include "graphics/post/blur_effects.h"
#include "graphics/post/color_effects.h"
#include "graphics/targets/render_target_manager.h"
#include "steps.h"

namespace quorvel::sample {
namespace {

// One row of the table: shader is the short name that MaterialOn turns into a path, and path is
// where the material is saved. A null adjust leaves the material as MaterialOn made it.
struct MaterialRecipe {
  std::string_view path;
  std::string_view shader;
  void (*adjust)(Material&) = nullptr;
};

// Five rows share post/tone and differ in the one property their lambda sets. The lambdas have to
// stay without captures, because adjust is a plain function pointer.
constexpr MaterialRecipe kMaterials[] = {
    {CharacterSceneBloom::MATERIAL_PATH, "post/bloom"},
    {DepthOfField::MATERIAL_PATH, "post/depth_of_field"},
    {TiltShift::MATERIAL_PATH, "post/tilt_shift"},
    {Glow::MATERIAL_PATH, "post/glow"},
    {UIBackgroundEffect::MATERIAL_PATH, "post/ui_background"},
    {SimpleSharp::MATERIAL_PATH, "post/sharpen"},
    {RadialBlur::MATERIAL_PATH, "post/radial_blur"},
    {ColorCorrectBase::MATERIAL_PATH, "post/lut"},
    {ColorCorrectLerp::MATERIAL_PATH, "post/lut_lerp"},
    {ColorTwitch::MATERIAL_PATH, "post/twitch"},
    {Vignetting::MATERIAL_PATH, "post/vignette"},
    {ColorCorrection::MATERIAL_PATH, "post/tone", [](Material& m) { m.SetFloat("_Saturation", 1.4f); }},
    {DesaturateEffect::MATERIAL_PATH, "post/tone", [](Material& m) { m.SetFloat("_Saturation", 0.6f); }},
    {ScreenGray::MATERIAL_PATH, "post/tone", [](Material& m) { m.SetFloat("_Saturation", 0); }},
    {InvertColor::MATERIAL_PATH, "post/tone", [](Material& m) { m.SetFloat("_Contrast", -1); }},
    {ScreenFade::MATERIAL_PATH, "post/tone", [](Material& m) { m.SetMainColor(kBlack.WithAlpha(0.5f)); }},
    {ShadowMesh::SHADOW_MATERIAL_PATH, "plane_shadow"},
    {"materials/heat_haze.mat", "heat_haze"},
};

// The name post/bloom loads shaders/post/bloom.shader. Each call makes a new material, so
// adjusting one leaves the others on the same shader alone.
Ref<Material> MaterialOn(Content& content, std::string_view shader) {
  return MakeRef<Material>(content.Load<Shader>(fmt::format("shaders/{}.shader", shader)));
}

/// A little more contrast, under a tint.
void WriteLut(Content& content, std::string_view name, Vec3 tint) {
  constexpr int kSide = 16;
  // The 16 x 16 x 16 colour cube lies flat as 16 slices side by side: red runs across a slice,
  // green along y, and blue picks the slice. So x 37, y 15 stands for (5, 15, 2) / 15.
  content.Paint(fmt::format("textures/luts/{}.clamp.nomip.png", name), kSide * kSide, kSide, [&](int x, int y) {
    const Vec3 color = Vec3(x % kSide, y, x / kSide) / (kSide - 1.0f);
    // Moves each channel 40% of the way to its smoothstep, which leaves 0, 0.5 and 1 in place:
    // 0.25 has the smoothstep 0.156 and becomes 0.2125 before the tint.
    return Color(Vec4(Lerp(color, glm::smoothstep(0.0f, 1.0f, color), 0.4f) * tint, 1));
  });
}

void WriteDisturbance(Content& content) {
  constexpr int kSide = 64;
  // 64 pixels span 6 pi, three whole waves, so the pattern meets itself at the edges when the
  // texture repeats. The result stays from 0 to 1.
  const auto wave = [](int at) { return 0.5f + 0.5f * std::sin(static_cast<float>(at) * 6 * kPi / kSide); };
  const Ref<Material> material = MaterialOn(content, "post/disturbance");
  material->SetTexture("_NormalTex", content.Paint("textures/ripples.png", kSide, kSide,
                                                   [&](int x, int y) { return Color(wave(y), wave(x), 1); }));
  content.Save(*material, ScreenDisturbance::MATERIAL_PATH);
}

void WriteMirror(Content& content) {
  const Ref<Material> material = MaterialOn(content, "mirror");
  content.Save(*material, "materials/mirror.mat");
  const Handle<SceneObject> mirror = SceneObject::CreateDormant("Mirror");
  const Handle<MeshRenderer> renderer = mirror->AddComponent<MeshRenderer>();
  renderer->SetSharedMesh(PrimitiveMesh(Primitive::Plane));
  renderer->SetSharedMaterial(material);
  mirror->AddComponent<MirrorReflection>();
  content.SaveTemplate(mirror, "prefab/temp/mirror_reflection.prefab");
}

}  // namespace

void WriteGraphics(Content& content) {
  for (const MaterialRecipe& recipe : kMaterials) {
    const Ref<Material> material = MaterialOn(content, recipe.shader);
    // Has to come before Save, or the saved material would miss the change.
    if (recipe.adjust) recipe.adjust(*material);
    content.Save(*material, recipe.path);
  }
  WriteLut(content, "warm", {1.08f, 0.98f, 0.84f});
  WriteLut(content, "cool", {0.84f, 0.96f, 1.1f});
  WriteDisturbance(content);
  WriteMirror(content);
}

}  // namespace quorvel::sample
