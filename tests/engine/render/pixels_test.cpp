/*
 * Draws small scenes on the off-screen device and compares single pixels with colours worked out
 * by hand. Tests share the helpers for lights, a four-colour texture and image steps, and take
 * cameras, quads and materials from RenderTest. A test sets up objects or global state such as
 * Atmosphere, Shader::Globals or QualitySwitches, calls Step, and reads with Seen; targets of
 * their own are read back directly. The expected colours follow from distances, blend factors and
 * view sizes, so moving an object or changing the default view means working them out again.
 */
#include "engine/base/files.h"
#include "engine/render/gizmos.h"
#include "engine/render/quality.h"
#include "engine/render/rendering.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/command_buffer.h"
#include "engine/render/scene/draw_list.h"
#include "engine/render/scene/light.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "render_test.h"

namespace quorvel::test {
namespace {

using Pixels = RenderTest;

Handle<Light> AddLight(LightKind kind, Vec3 position, Vec3 direction = kForward) {
  const Handle<Light> light = SceneObject::Create()->AddComponent<Light>();
  light->kind = kind;
  // Position matters to point lights and direction to directional ones; both are set so that one
  // helper serves either kind.
  light->GetTransform()->SetLocalPose(position, LookRotation(direction));
  return light;
}

/// Red at the lower left, green right of it, blue above it, and white.
Ref<ImageTexture> Corners() {
  const Ref<ImageTexture> texture = MakeRef<ImageTexture>(2, 2, PixelFormat::Rgb24);
  for (int i = 0; const Color color : {kRed, kGreen, kBlue, kWhite}) texture->SetPixelAt(i % 2, i / 2, color), ++i;
  // Without filtering between texels each quarter stays one flat colour, and a test may sample
  // anywhere inside it.
  texture->SetFilter(TextureFilter::Point);
  texture->Commit();
  return texture;
}

// Passes the camera's picture through one material. Several on one object form a chain, each
// reading what the step before it wrote.
class BlitStep : public Component, public ImageStep {
 public:
  explicit BlitStep(Ref<Material> material) : _material(std::move(material)) {}
  void OnImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) override {
    Draw::Blit(source, destination, &*_material);
  }

 private:
  Ref<Material> _material;
};

// The fragment may use names such as v_Uv, SceneEyeDepth and SceneMotion without declaring them,
// because the common section includes "image" and "depth".
Ref<Material> ImageShader(std::string_view fragment) {
  return MakeRef<Material>(
      Shader::Parse(fmt::format("@shader Image\n@property _MainTex texture\n@common\n#include \"image\"\n#include "
                                "\"depth\"\n@pass\n@fragment\n{}",
                                fragment)));
}

TEST_F(Pixels, ALitSkinnedMeshFollowsItsBoneAndCastsItsShadow) {
  Atmosphere::Current().SetFlatAmbient({0.2f, 0.2f, 0.2f});
  AddLight(LightKind::Directional, kZero, {3, 0, 4})->shadows = LightShadows::Soft;
  const Handle<MeshRenderer> wall = AddQuad({0, 0, 4}, Material::Default(), 8);

  const Ref<Mesh> mesh = MakeRef<Mesh>();
  mesh->CopyFrom(*PrimitiveMesh(Primitive::Cube));
  // Each vertex hangs half on bone 0 and half on bone 1. Bone 0 is null and leaves its share at
  // the origin, bone 1 stands at (-4, 4, 0), so the cube is drawn halfway, at (-2, 2, 0).
  mesh->SetWeights(std::vector(mesh->VertexCount(), BoneWeights{{0, 1}, {0.5f, 0.5f, 0, 0}}));
  mesh->SetBindPoses(std::vector<Mat4>(2));
  const Handle<SkinnedRenderer> skin = SceneObject::Create()->AddComponent<SkinnedRenderer>();
  skin->SetSharedMesh(mesh);
  skin->SetSharedMaterial(Material::Default());
  skin->OwnMaterial()->SetMainColor(kRed);
  skin->bones = {nullptr, SceneObject::Create()->GetTransform()};
  skin->bones[1]->SetPosition({-4, 4, 0});
  skin->boundsFollowBones = true;

  // The same picture must come out with a few bones and with one more than kMaxDeviceBones.
  for (const size_t boneCount : {size_t{2}, SkinnedRenderer::kMaxDeviceBones + 1}) {
    mesh->SetBindPoses(std::vector<Mat4>(boneCount));
    Step();
    EXPECT_THAT(Seen(-2, 2), LooksLike(kRed));
    // The light moves 3 to the right for 4 in depth, so the cube's shadow falls on the wall at -2
    // + 3 = 1, where the ambient 0.2 alone is left. Lit wall gets 0.2 plus the slant 4/5, which is
    // white.
    EXPECT_THAT(Seen(1, 2), LooksLike(Color(0.2f, 0.2f, 0.2f)));
    EXPECT_THAT(Seen(0, 0), LooksLike(kWhite));
  }

  // The cube itself vanishes and shows the lit wall behind it, but its shadow stays until the wall
  // stops receiving shadows.
  skin->shadowCasting = ShadowCasting::ShadowsOnly;
  Step();
  EXPECT_THAT(Seen(-2, 2), LooksLike(kWhite));
  EXPECT_THAT(Seen(1, 2), LooksLike(Color(0.2f, 0.2f, 0.2f)));
  wall->receivesShadows = false;
  Step();
  EXPECT_THAT(Seen(1, 2), LooksLike(kWhite));
}

TEST_F(Pixels, AFlatAmbientLightsWithTheSkyColourAlone) {
  Atmosphere& air = Atmosphere::Current();
  air.ambientSky = kRed;
  air.ambientEquator = kGreen;
  air.ambientGround = kBlue;
  AddQuad(kZero, Material::Default(), 8);
  Step();
  // The quad stands upright and faces the camera, so until the mode is Flat the sky colour is not
  // what lights it.
  EXPECT_THAT(Seen(0, 0), testing::Not(LooksLike(kRed)));
  air.ambientMode = AmbientMode::Flat;
  Step();
  EXPECT_THAT(Seen(0, 0), LooksLike(kRed));
  air.ambientMode = AmbientMode::Trilight;
}

TEST_F(Pixels, LightsKeepToTheirRangeAndMaskAndLightmapsReplaceTheAmbient) {
  Atmosphere::Current().SetFlatAmbient(kBlack);
  const Handle<MeshRenderer> wall = AddQuad(kZero, Material::Default(), 8);
  const Handle<Light> lamp = AddLight(LightKind::Point, {2, 0, -1});
  lamp->range = 2;
  lamp->color = kGreen;
  Step();
  // The lamp is 1 away from the wall with a range of 2, and (1 - (1/2)^2)^2 is 0.5625. The point
  // at x = -2 is more than 4 away and gets nothing.
  EXPECT_THAT(Seen(2, 0), LooksLike(Color(0, 0.5625f, 0)));
  EXPECT_THAT(Seen(-2, 0), LooksLike(kBlack));

  lamp->detail = LightDetail::PerVertex;  // No corner of the wall is in range.
  Step();
  EXPECT_THAT(Seen(2, 0), LooksLike(kBlack));
  // Now the wall's corner at (4, 4) is 1 away from the lamp. Its light is spread across the
  // triangle, so some green still reaches (3, 3).
  lamp->GetTransform()->SetPosition({4, 4, -1});
  Step();
  EXPECT_GT(Seen(3, 3).g, 0.3f);

  // The mask drops layer 0, and the ambient is black, so the blue can come only from the lightmap,
  // whose upper left texel the tiling picks.
  lamp->cullingMask = ~1;
  Atmosphere::Current().lightmaps = {Corners()};
  wall->lightmapIndex = 0;
  wall->lightmapTiling = {0, 0, 0.25f, 0.75f};
  Step();
  EXPECT_THAT(Seen(3, 3), LooksLike(kBlue));
}

TEST_F(Pixels, FogFollowsItsMode) {
  Atmosphere& air = Atmosphere::Current();
  air.SetFlatAmbient(kWhite);
  air.fog = true;
  air.fogColor = kRed;
  air.fogEnd = 40;
  air.fogDensity = 0.05f;
  AddQuad(kZero, Material::Default());
  // The quad is 10 away. Linear fog leaves (40 - 10) / 40 = 0.75 of the white; the others use
  // density times distance, 0.05 * 10 = 0.5, plain or squared. Red fog keeps the red channel at 1
  // throughout.
  for (const auto& [mode, clarity] : {std::pair{FogMode::Linear, 0.75f},
                                      {FogMode::Exponential, std::exp(-0.5f)},
                                      {FogMode::ExponentialSquared, std::exp(-0.25f)}}) {
    air.fogMode = mode;
    Step();
    EXPECT_THAT(Seen(0, 0), LooksLike(Color(1, clarity, clarity)));
  }
}

TEST_F(Pixels, TheSkyShowsAboveAndBelowAndCubeFacesAreUpright) {
  camera->orthographic = false;
  const Ref<Material> sky = Atmosphere::Current().sky = Material::WithShader("Quorvel/Sky");
  sky->SetColor("_SkyColor", kBlue);
  camera->GetTransform()->SetEulerAngles({-90, 0, 0});
  Step();
  EXPECT_THAT(Seen(0, 0), LooksLike(kBlue));

  Bitmap strip(12, 2);
  // The strip holds six faces of 2 by 2, so x = 8 is the fifth, the one seen straight ahead. Blue
  // at the upper left and green at the lower right show that it is neither mirrored nor upside
  // down.
  strip.Paste(Corners()->Pixels(), 8, 0);
  const Ref<CubeTexture> cube = CubeTexture::FromStrip(strip);
  cube->SetFilter(TextureFilter::Point);
  sky->SetTexture("_Cube", cube);
  sky->SetKeyword("CUBE", true);
  camera->GetTransform()->SetRotation(kNoRotation);
  Step();
  EXPECT_THAT(Seen(-3, 3), LooksLike(kBlue));
  EXPECT_THAT(Seen(3, -3), LooksLike(kGreen));
}

TEST_F(Pixels, OnlyFrontFacesShowAlsoWhenMirrored) {
  for (const Primitive shape : {Primitive::Sphere, Primitive::Capsule, Primitive::Cylinder, Primitive::Cube,
                                Primitive::Plane, Primitive::Quad}) {
    const Ref<Mesh> mesh = PrimitiveMesh(shape);
    const std::vector<uint32_t>& corners = mesh->Indices();
    for (size_t i = 0; i < corners.size(); i += 3) {
      const auto at = [&](size_t k) { return mesh->Positions()[corners[i + k]]; };
      // The winding must agree with the normal of the first corner. The small negative limit lets
      // triangles without area pass, whose cross product is zero.
      ASSERT_GT(Dot(Cross(at(1) - at(0), at(2) - at(0)), mesh->Normals()[corners[i]]), -1e-6f) << mesh->Name();
    }
  }
  // A negative scale reverses the winding on screen, so the renderer has to make up for it or the
  // quad would vanish. The other quad is turned by 180 degrees and really shows its back.
  AddQuad({-2, 0, 0}, Unlit(kRed))->GetTransform()->SetLocalScale({-2, 2, 2});
  AddQuad({2, 0, 0}, Unlit(kGreen))->GetTransform()->SetEulerAngles({0, 180, 0});
  Step();
  EXPECT_THAT(Seen(-2, 0), LooksLike(kRed));
  EXPECT_THAT(Seen(2, 0), LooksLike(kBlack));
  // Inverting swaps which side is culled, so the two quads trade places.
  Draw::SetCullingInverted(true);
  Step();
  EXPECT_THAT(Seen(-2, 0), LooksLike(kBlack));
  EXPECT_THAT(Seen(2, 0), LooksLike(kGreen));
}

TEST_F(Pixels, TexturesStartAtTheLowerLeftAndFollowEdits) {
  const Ref<Material> material = Unlit(kWhite);
  const Ref<ImageTexture> texture = Corners();
  material->SetMainTexture(texture);
  AddQuad(kZero, material, 8);
  Step();
  EXPECT_THAT(Seen(-2, -2), LooksLike(kRed));
  EXPECT_THAT(Seen(-2, 2), LooksLike(kBlue));

  // Half a texture to the right, the lower left of the screen samples texel (1, 0), the one that
  // is edited next.
  material->SetMainTextureOffset({0.5f, 0});
  texture->SetPixelAt(1, 0, kGray);
  texture->Commit(false);
  Step();
  EXPECT_THAT(Seen(-2, -2), LooksLike(kGray));
  // Commit(false) gives up the readable copy, so reading a pixel afterwards throws.
  EXPECT_THROW(texture->PixelAt(0, 0), Failure);

  // A material whose texture was destroyed draws as if it had none, in its plain white.
  DestroyNow(texture);
  Step();
  EXPECT_THAT(Seen(-2, -2), LooksLike(kWhite));
}

TEST_F(Pixels, BlocksBeatMaterialsAndLeakToNoOtherRenderer) {
  const Ref<Material> material = Custom("@property _Red float 1\n@keywords BLUE", "", R"(
    uniform float _Green;
    void main() {
      o_Color = vec4(_Red, _Green, 0.0, 1.0);
    #ifdef BLUE
      o_Color.b = 1.0;
    #endif
    })");
  // The global _Red of 0 must lose to the material's 1, and that to the block's 0.25. _Green is no
  // property of the shader, so the global 0.5 reaches both quads.
  Shader::Globals().SetFloat("_Red", 0);
  Shader::Globals().SetFloat("_Green", 0.5f);
  AddQuad({-2, 0, 0}, material)->Properties().SetFloat("_Red", 0.25f);
  AddQuad({2, 0, 0}, material);
  Step();
  EXPECT_THAT(Seen(-2, 0), LooksLike(Color(0.25f, 0.5f, 0)));
  EXPECT_THAT(Seen(2, 0), LooksLike(Color(1, 0.5f, 0)));
  // The keyword is switched on globally, so the material gets the BLUE branch without being
  // touched itself.
  Shader::SetGlobalKeyword("BLUE", true);
  Step();
  EXPECT_THAT(Seen(2, 0), LooksLike(Color(1, 0.5f, 1)));
}

TEST_F(Pixels, TransparentThingsDrawFarToNearAndExtraMaterialsRepaint) {
  const auto veil = [](Color color) {
    const Ref<Material> material = Material::WithShader("Quorvel/Particle");
    material->SetMainColor(color.WithAlpha(0.5f));
    return material;
  };
  AddQuad({-2, 0, 0}, veil(kRed));
  const Handle<MeshRenderer> far = AddQuad({-2, 0, 1}, veil(kBlue));
  const Ref<Material> adding = Custom("", "@blend one one", "void main() { o_Color = vec4(0, 0, 1, 1); }");
  AddQuad({2, 0, 0}, nullptr)->SetSharedMaterials({Unlit(kGreen), adding});
  Step();
  // The far blue veil goes first, leaving 0.5 blue on black; the red one then halves it: (0.5, 0,
  // 0.25). On the other quad the second material adds blue to green, giving cyan.
  EXPECT_THAT(Seen(-2, 0), LooksLike(Color(0.5f, 0, 0.25f)));
  EXPECT_THAT(Seen(2, 0), LooksLike(kCyan));
  // A later queue beats distance, so the far veil is now blended last and the two colours swap
  // their shares.
  far->SharedMaterial()->SetQueue(RenderQueue::kTransparent + 1);
  Step();
  EXPECT_THAT(Seen(-2, 0), LooksLike(Color(0.25f, 0, 0.5f)));

  // The quality switch and the camera's own leave the transparent queue out; the opaque one stays.
  for (bool* skip : {&QualitySwitches::skipTransparentRender, &camera->skipTransparentRender}) {
    *skip = true;
    Step();
    EXPECT_THAT(Seen(-2, 0), LooksLike(kBlack));
    EXPECT_THAT(Seen(2, 0), LooksLike(kCyan));
    *skip = false;
  }
}

TEST_F(Pixels, ABrokenShaderNamesItsLineOnceAndDrawsMagenta) {
  const Ref<Material> broken = Custom("", "", "#include \"lighting\"\nvoid main() { o_Color = missing; }");
  AddQuad(kZero, broken);
  Step(2);
  EXPECT_THAT(Seen(0, 0), LooksLike(kMagenta));
  EXPECT_FALSE(broken->GetShader()->IsSupported());
  // The line is counted in the whole text that Custom builds: seven lines come before the
  // fragment, and the include counts as one, so the second fragment line is 9. Two frames must
  // still log it once.
  EXPECT_EQ(log.TakeErrors("\"Test\" (pass 0) does not compile: line 9"), 1);
}

TEST_F(Pixels, AReplacementShaderDrawsWhatSharesItsTag) {
  AddQuad({-2, 0, 0}, Unlit(kRed));
  AddQuad({2, 0, 0}, Material::WithShader("Quorvel/Particle"));
  // Unlit carries the same RenderType value as the replacement and is drawn with it. The particle
  // material does not match, so its quad is left out.
  camera->SetReplacementShader(
      Custom("@tag RenderType Opaque", "", "void main() { o_Color = vec4(0, 1, 0, 1); }")->GetShader(), "RenderType");
  Step();
  EXPECT_THAT(Seen(-2, 0), LooksLike(kGreen));
  EXPECT_THAT(Seen(2, 0), LooksLike(kBlack));
}

TEST_F(Pixels, CamerasStackByDepthInsideTheirViewports) {
  const Handle<Camera> inset = AddCamera();
  inset->viewport = {0, 0, 0.5f, 0.5f};
  inset->backgroundColor = kBlue;
  inset->depth = 1;
  AddQuad(kZero, Unlit(kRed));
  Step();
  // The inset squeezes the whole view into the lower left quarter, so its quad is centred at (-2,
  // -2) of the screen and reaches just 0.5 each way. At (-0.5, -0.5) its blue background covers
  // the first camera's red.
  EXPECT_THAT(Seen(-0.5f, -0.5f), LooksLike(kBlue));
  EXPECT_THAT(Seen(-2, -2), LooksLike(kRed));
  EXPECT_THAT(Seen(0.5f, 0.5f), LooksLike(kRed));
  // Drawn first, the inset is wiped out by the other camera, which clears the full screen.
  inset->depth = -1;
  Step();
  EXPECT_THAT(Seen(-2, -2), LooksLike(kBlack));
}

TEST_F(Pixels, ImageStepsChainInOrderAndReturnTheirTextures) {
  AddQuad({2, 2, 0}, Unlit(kRed));
  const Handle<SceneObject> object = camera->GetSceneObject();
  // The order shows in the result: red turned to green and then given 0.5 red is (0.5, 1, 0). The
  // other way round the added red would be clipped and then turned, leaving plain green.
  const Handle<BlitStep> turn =
      object->AddComponent<BlitStep>(ImageShader("void main() { o_Color = texture(_MainTex, v_Uv).brga; }"));
  object->AddComponent<BlitStep>(
      ImageShader("void main() { o_Color = texture(_MainTex, v_Uv) + vec4(0.5, 0, 0, 0); }"));
  Step();
  EXPECT_THAT(Seen(2, 2), LooksLike(Color(0.5f, 1, 0)));
  turn->SetEnabled(false);
  Step();
  EXPECT_THAT(Seen(2, 2), LooksLike(kRed));
  // Textures borrowed between the steps must all be back once the frame is over.
  EXPECT_EQ(RenderTexture::BorrowedCount(), 0);
}

TEST_F(Pixels, ImageStepsSeeDepthAndCameraMotion) {
  camera->orthographic = false;
  camera->fieldOfView = 90;
  camera->extraTextures = Camera::kDepthTexture | Camera::kMotionTexture;
  AddQuad(kZero, Unlit(kRed), 20);
  camera->GetSceneObject()->AddComponent<BlitStep>(
      ImageShader("void main() { o_Color = vec4(SceneEyeDepth(v_Uv) / 40.0, SceneMotion(v_Uv).x * 5.0, 0.0, 1.0); }"));
  Step();
  camera->GetTransform()->Translate({-2, 0, 0});
  // Motion needs two frames, the first to remember where the camera was. The wall's new centre lay
  // 2 / 10 of the half view to the left before, which is 0.1 of the picture's width, times 5 is
  // 0.5. Its depth of 10 over 40 gives 0.25.
  Step();
  EXPECT_THAT(Seen(0, 0), LooksLike(Color(0.25f, 0.5f, 0)));
}

TEST_F(Pixels, CommandsCopyTheSceneAndDrawWithIt) {
  AddQuad({-2, 0, 0}, Unlit(kGreen));
  const Handle<MeshRenderer> lens = AddQuad({2, 0, 0}, nullptr);
  // Disabled, the lens is not drawn by the camera itself; the command buffer alone draws it, after
  // the scene has been copied.
  lens->SetEnabled(false);
  const Ref<RenderTexture> copy = MakeRef<RenderTexture>(64, 64);
  const Ref<CommandBuffer> commands = MakeRef<CommandBuffer>();
  commands->CopyTarget(copy);
  commands->SetGlobalTexture("_Scene", copy);
  // A null target means the camera's own picture, so the lens lands on the screen and not in the
  // copy.
  commands->SetTarget(nullptr);
  commands->DrawRenderer(
      *lens, Custom("", "", "uniform sampler2D _Scene; void main() { o_Color = texture(_Scene, vec2(0.25, 0.5)); }"));
  camera->AddCommands(CameraStage::AfterTransparent, commands);
  Step();
  EXPECT_THAT(Seen(2, 0), LooksLike(kGreen));
  // The buffer still names the destroyed renderer; its draw is skipped and the rest goes on.
  DestroyNow(lens);
  Step();
  EXPECT_THAT(Seen(2, 0), LooksLike(kBlack));
}

TEST_F(Pixels, EveryTargetFormatIsDrawnIntoAndTwoTargetsFillAtOnce) {
  AddQuad({2, -2, 0}, Unlit(kRed));
  for (int code = 0; code <= 25; ++code) {
    if (code == static_cast<int>(TargetFormat::Depth)) continue;
    camera->target = MakeRef<RenderTexture>(8, 8, code % 2 ? 16 : 24, static_cast<TargetFormat>(code));
    camera->Render();
    // One pixel is one unit here, so (6, 1) lies inside the quad at (2, -2). Being off the centre,
    // it also shows a picture that is upside down.
    EXPECT_THAT(camera->target->Read().Pixel(6, 1).ToColor(), LooksLike(kRed)) << code;
  }
  const Ref<RenderTexture> first = RenderTexture::Borrow(4, 4), second = RenderTexture::Borrow(4, 4);
  Draw::SetTarget(first, second);
  Draw::FullQuad(*Custom("", "",
                         "layout(location = 1) out vec4 o_Second; void main() { o_Color = vec4(0, 1, 0, 1); o_Second = "
                         "vec4(0, 0, 1, 1); }"));
  EXPECT_THAT(first->Read().Pixel(3, 3).ToColor(), LooksLike(kGreen));
  // Source and destination are the same texture, yet the shader must read the old green, which
  // .grba turns to red. The second target from before stays as it was.
  Draw::Blit(first, first, ImageShader("void main() { o_Color = texture(_MainTex, v_Uv).grba; }").Get());
  EXPECT_THAT(first->Read().Pixel(3, 3).ToColor(), LooksLike(kRed));
  EXPECT_THAT(second->Read().Pixel(3, 3).ToColor(), LooksLike(kBlue));
}

TEST_F(Pixels, AMirrorRendersAnotherCameraFromInsideTheFirst) {
  struct Mirror : Component {
    void OnBeforeDrawn(Camera&) override { other->Render(); }
    bool HearsBeforeDrawn() const override { return true; }
    Handle<Camera> other = RenderTest::AddCamera();
  };
  const Handle<MeshRenderer> glass = AddQuad({2, 0, 0}, Unlit(kWhite));
  const Handle<Camera> other = glass->GetSceneObject()->AddComponent<Mirror>()->other;
  // Disabled, this camera renders just when the mirror asks for it, in the middle of the first
  // camera's frame.
  other->SetEnabled(false);
  other->target = MakeRef<RenderTexture>(8, 8, 16);
  other->backgroundColor = kCyan;
  other->GetTransform()->SetPosition({2, -3, -10});
  glass->SharedMaterial()->SetMainTexture(other->target);
  Step();
  // The glass shows the lower quarter of the other picture at this point, about y = -5 in the
  // world, where there is nothing but cyan background.
  EXPECT_THAT(Seen(2, -0.5f), LooksLike(kCyan));
  // The first camera must go on with its own target and background after the nested render.
  EXPECT_THAT(Seen(-2, 0), LooksLike(kBlack));
}

TEST_F(Pixels, OverlaysClipByRectangleAndStencil) {
  const Ref<DrawList> list = MakeRef<DrawList>();
  // The list is laid out in pixels: a unit quad scaled by 64 and centred at (32, 32) covers the
  // screen.
  list->toWorld = ComposeMatrix({32, 32, 0}, kNoRotation, Vec3(64));
  list->batches.resize(2, {PrimitiveMesh(Primitive::Quad)});
  list->batches[0].properties.SetVector("_ClipRect", {0, -1, 1, 1});
  // This batch writes 1 into the stencil over its right half, cut by the clip rectangle, and no
  // colour. The next one draws green where the stencil is 1 and its scissor keeps the lower half,
  // which leaves the lower right quarter.
  list->batches[0].overrides = {.stencil = StencilState{Comparison::Always, 1, StencilAction::Replace}, .colorMask = 0};
  list->batches[1].properties.SetColor("_Color", kGreen);
  list->batches[1].overrides = {.stencil = StencilState{Comparison::Equal, 1}, .scissor = Rect{0, 0, 64, 32}};
  list->Show();
  Step();
  EXPECT_THAT(Seen(2, -2), LooksLike(kGreen));
  EXPECT_THAT(Seen(-2, -2), LooksLike(kBlack));
  EXPECT_THAT(Seen(2, 2), LooksLike(kBlack));
}

TEST_F(Pixels, LinesHaveWidthAndCapsAndTrailsFade) {
  const Handle<LineRenderer> line = SceneObject::Create()->AddComponent<LineRenderer>();
  line->SetSharedMaterial(Unlit(kRed));
  line->points = {{-2, 2, 0}, {2, 2, 0}};
  line->widthMultiplier = 2;
  line->capVertices = 6;
  const Handle<TrailRenderer> trail = SceneObject::Create()->AddComponent<TrailRenderer>();
  trail->SetSharedMaterial(Unlit(kGreen));
  trail->lifetime = 0.2f;
  for (const float x : {-3.0f, 3.0f}) {
    trail->GetTransform()->SetPosition({x, -2, 0});
    Step();
  }
  // The caps are round with a radius of 1, so 2.7 lies inside. The point (2.9, 2.9) is about 1.27
  // from the line's end and stays black, which a square cap would not allow.
  for (const float x : {-2.7f, 0.0f, 2.7f}) EXPECT_THAT(Seen(x, 2), LooksLike(kRed)) << x;
  EXPECT_THAT(Seen(2.9f, 2.9f), LooksLike(kBlack));
  EXPECT_THAT(Seen(0, -2), LooksLike(kGreen));
  // Longer than the trail's lifetime of 0.2 seconds, so its points have expired.
  StepSeconds(0.3f);
  EXPECT_THAT(Seen(0, -2), LooksLike(kBlack));
}

TEST_F(Pixels, GizmosAreRecordedAndDrawnOnlyForCamerasThatShowThem) {
  struct Marker : Component {
    void OnDrawGizmos() override {
      Gizmos::SetCurrentColor(kBlue);
      Gizmos::Cube({2, 2, 0}, kOne);
    }
    void OnDrawGizmosSelected() override { Gizmos::Icon(kZero, "pin"); }
  };
  Gizmos::SetSelection({SceneObject::Create()->AddComponent<Marker>()->GetSceneObject()});
  Step();
  Gizmos::Collect();
  // The selection makes both callbacks run, giving the cube first and the icon second.
  ASSERT_EQ(Gizmos::Recorded().size(), 2);
  EXPECT_EQ(Gizmos::Recorded()[1].icon, "pin");
  // At y = -1.95 the line falls inside pixel row 16 instead of on the edge between two rows. It
  // lives for 0.2 seconds, so the next two frames must stay shorter than that.
  Gizmos::DebugLine({-4, -1.95f, 0}, {4, -1.95f, 0}, kRed, 0.2f);
  Step();
  EXPECT_THAT(Seen(2, 2), LooksLike(kBlack));
  camera->showsGizmos = true;
  Step();
  EXPECT_THAT(Seen(2, 2), LooksLike(kBlue));
  EXPECT_THAT(Seen(0, -1.95f), LooksLike(kRed));
  StepSeconds(0.3f);
  EXPECT_THAT(Seen(0, -1.95f), LooksLike(kBlack));
}

TEST_F(Pixels, AWireSphereShowsNoCircleSeenEdgeOn) {
  struct Ring : Component {
    void OnDrawGizmos() override {
      Gizmos::SetCurrentColor(kYellow);
      Gizmos::WireSphere(center, 2);
    }
    Vec3 center;
  };
  const auto yellow = [] {
    const Bitmap shot = Screen::Capture();
    int count = 0;
    for (int y = 0; y < shot.Height(); ++y) {
      for (int x = 0; x < shot.Width(); ++x) count += shot.Pixel(x, y).r > 128 && shot.Pixel(x, y).g > 128;
    }
    return count;
  };
  camera->orthographic = false;
  camera->showsGizmos = true;
  const Handle<Ring> ring = SceneObject::Create()->AddComponent<Ring>();
  // Around the eye every circle is edge-on: drawn, they were a cross through the middle of the view.
  ring->center = camera->GetTransform()->Position();
  Step();
  EXPECT_EQ(yellow(), 0);
  // Ahead, the circle that faces the eye is drawn, and the two seen edge-on are not.
  ring->center = kZero;
  Step();
  EXPECT_GT(yellow(), 20);
  EXPECT_THAT(Screen::Capture().Pixel(32, 32).ToColor(), LooksLike(kBlack));
  // Straight above the centre and inside the ring, where an upright circle seen edge-on would
  // leave a line.
  EXPECT_THAT(Screen::Capture().Pixel(32, 40).ToColor(), LooksLike(kBlack));
}

TEST_F(Pixels, FramesThatNobodyLooksAtAreNotRasterisedButAScreenshotIs) {
  Screen::SetRasterizing(false);
  AddQuad({2, 2, 0}, Unlit(kRed));
  Step();
  // Draw calls are still counted, though nothing reaches the picture.
  EXPECT_EQ(Rendering::LastFrame().drawCalls, 1);
  EXPECT_THAT(Seen(2, 2), LooksLike(kBlack));

  Screen::SetResolution(32, 16);
  // The request is carried out by the next Step, which has to rasterise that frame.
  Screen::SaveScreenshot(folder.Path("shot.png"));
  Step();
  const Bitmap shot = Bitmap::Decode(files::Read(folder.Path("shot.png")));
  EXPECT_EQ(shot.Width(), 32);
  // At 16 pixels high the view has 2 pixels to a unit around (16, 8), so (20, 12) is the place (2,
  // 2).
  EXPECT_EQ(shot.Pixel(20, 12), Color32::From(kRed));
}

TEST_F(Pixels, AssetsSurviveAChangeToAWindow) {
  const Ref<Material> material = Unlit(kWhite);
  material->SetMainTexture(Corners());
  AddQuad(kZero, material, 8);
  Step();
  // Set before the window opens, this lets SDL do without a display; the last argument keeps a
  // driver that is already chosen.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Screen::Open({ScreenDevice::Window, 64, 64});
  Step(2);
  EXPECT_EQ(Screen::DeviceKind(), ScreenDevice::Window);
  // The texture was first drawn on the old device and must show again on the new one without being
  // set anew.
  EXPECT_THAT(Seen(-2, 2), LooksLike(kBlue));
  Screen::SetResolution(48, 32);
  // Window coordinates count down from the top and the screen's count up from the bottom: 32 - 2
  // is 30.
  EXPECT_EQ(Screen::FromWindow({8, 2}), Vec2(8, 30));
}

}  // namespace
}  // namespace quorvel::test
