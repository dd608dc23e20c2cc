/*
 * Checks how image bytes, shader text, meshes, materials, pooled render textures and saved
 * templates become something that can be drawn, and how bad input is turned away. The tests that
 * look at pictures change an asset, run frames with Step and then read colours back through Seen,
 * since a change shows in the picture after the next frame. Refusals are checked by exception type
 * and message, or by counting logged errors with TakeErrors. The longest path goes through the
 * disk: files are written, loaded by a FolderStore, saved again as material, mesh and template,
 * and drawn from a spawned copy.
 */
#include "engine/assets/asset_file.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/importer.h"
#include "engine/assets/template.h"
#include "engine/base/files.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/script/script_state.h"
#include "render_test.h"
#include "support/corruption.h"

namespace quorvel::test {
namespace {

using RenderAssets = RenderTest;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(Images, EachFormatDecodesBottomRowFirstAndSurvivesDamage) {
  Bitmap picture(16, 32);
  picture.Fill(Color32::From(kBlue));
  // The red half is pasted at row 16, which makes it the upper half; a decoder that kept the top
  // row first would put red at Pixel(0, 0).
  Bitmap top(16, 16);
  top.Fill(Color32::From(kRed));
  picture.Paste(top, 0, 16);
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 2, 0, 0x80, 0, 0, 255,  0,    0, 0,  0,
                     255, ',', 0,   0,   0,   0,   1, 0, 2, 0, 0,    2, 2, 0x44, 0x0A, 0, ';'};
  const Bytes codedTga = {0, 0,  10,   0,    0, 0, 0,   0, 0,   0, 0, 0,   2, 0, 2,
                          0, 24, 0x20, 0x81, 0, 0, 255, 1, 255, 0, 0, 255, 0, 0};

  for (const Bytes& file : {picture.EncodePng(), picture.EncodeJpeg(95), gif, codedTga}) {
    const Bitmap decoded = Bitmap::Decode(file);
    EXPECT_THAT(decoded.Pixel(0, 0).ToColor(), LooksLike(kBlue));
    EXPECT_THAT(decoded.Pixel(decoded.Width() - 1, decoded.Height() - 1).ToColor(), LooksLike(kRed));
    // Cut to two thirds, a file still starts correctly, but it must throw rather than yield a
    // half-filled picture.
    EXPECT_THROW(Bitmap::Decode(ByteView(file).first(file.size() * 2 / 3)), FormatFailure);
    ExpectSurvivesCorruption(file, Bitmap::Decode);
  }
}

TEST_F(RenderAssets, MalformedShadersAreRefusedWithTheirLine) {
  for (const auto& [line, message] : {std::pair{"@blend one sideways", "line 3: \"sideways\""},
                                      {"@cull off off", "line 3: @cull"},
                                      {"@property _A matrix", "line 3: \"matrix\""},
                                      {"@", "line 3"},
                                      {"void main() {}", "line 3: code must follow"},
                                      {"@vertex\n#include \"nowhere\"", "line 4: there is no include"}}) {
    EXPECT_THAT([text = line] { Shader::Parse(fmt::format("@shader Bad\n@pass\n{}", text)); },
                ThrowsMessage<FormatFailure>(HasSubstr(message)));
  }
}

TEST_F(RenderAssets, MeshesRefuseWhatCouldNotBeDrawn) {
  const Handle<MeshRenderer> quad = AddQuad(kZero, Unlit(kRed));
  const Ref<Mesh> mesh = quad->OwnMesh();
  // The quad has four vertices, so 4 is the first index out of range, and two indices do not make
  // a triangle. A single normal is refused for the same reason: it does not match four vertices.
  EXPECT_THROW(mesh->SetIndices(std::array{0, 1, 4}), RangeFailure);
  EXPECT_THROW(mesh->SetIndices(std::array{0, 1, -1}), RangeFailure);
  EXPECT_THROW(mesh->SetIndices(std::array{0, 1}), RangeFailure);
  EXPECT_THROW(mesh->SetNormals(std::array{kUp}), RangeFailure);
  mesh->RecomputeNormals();
  EXPECT_EQ(mesh->Normals()[0], -kForward);
  EXPECT_EQ(Vec3(mesh->Tangents()[0]), kRight);

  // Cutting the positions to three takes away a vertex that the old triangles used, so nothing is
  // drawn until new indices are set. Triangle 0, 2, 1 then covers the lower left half.
  mesh->SetPositions(std::span(mesh->Positions()).first(3));
  Step();
  EXPECT_THAT(Seen(0, 0), LooksLike(kBlack));
  mesh->SetIndices(std::array{0, 2, 1});
  Step();
  EXPECT_THAT(Seen(-0.5f, -0.5f), LooksLike(kRed));
  // OwnMesh gave this renderer a copy to edit, so the shared primitive keeps its fourth vertex.
  EXPECT_EQ(PrimitiveMesh(Primitive::Quad)->VertexCount(), 4);
}

TEST_F(RenderAssets, AnOwnMaterialIsCopiedOnceAndLeavesTheSharedOneAlone) {
  const Ref<Material> shared = Unlit(kRed);
  const Handle<MeshRenderer> quad = AddQuad(kZero, shared);
  const Ref<Material> own = quad->OwnMaterial();
  own->SetMainColor(kBlue);
  EXPECT_EQ(quad->OwnMaterials().front(), own);
  EXPECT_EQ(own->Name(), "Quorvel/Unlit (Instance)");
  EXPECT_EQ(shared->MainColor(), kRed);
  // Setting a shared material drops the blue copy, so the next OwnMaterial call copies the red one
  // afresh.
  quad->SetSharedMaterial(shared);
  EXPECT_EQ(quad->OwnMaterial()->MainColor(), kRed);
}

TEST_F(RenderAssets, ThePoolReusesMatchingTexturesAndFreesIdleOnes) {
  Ref<RenderTexture> texture = RenderTexture::Borrow(8, 8, 16);
  const Weak<RenderTexture> first = texture;
  RenderTexture::GiveBack(texture);
  // A second return is logged and otherwise ignored; the texture must not enter the pool twice.
  RenderTexture::GiveBack(texture);
  EXPECT_EQ(log.TakeErrors("not borrowed"), 1);
  // The depth of 24 differs from the idle texture's 16, so the pool has to hand out another one.
  EXPECT_NE(first, RenderTexture::Borrow(8, 8, 24));
  EXPECT_EQ(first, RenderTexture::Borrow(8, 8, 16));
  // The exchange gives up the test's own reference as well, so the pool alone keeps the texture
  // until it has been idle long enough to be freed.
  RenderTexture::GiveBack(std::exchange(texture, nullptr));
  Step(20);
  EXPECT_FALSE(first);
}

TEST_F(RenderAssets, ATemplateLoadsWithItsMeshMaterialShaderAndImage) {
  const std::string root = folder.Path("content");
  Bitmap green(2, 2);
  green.Fill(Color32::From(kGreen));
  // The word point in the file name gives the loaded texture its Point filter, which is checked at
  // the end.
  files::Write(root + "/leaf.point.png", green.EncodePng());
  files::WriteText(root + "/mix.glsl", "vec4 Mix(vec4 a, vec4 b) { return a + b; }");
  const std::string_view shader = R"(@shader Test/Add
    @property _Color color
    @property _MainTex texture
    @pass
    @vertex
    void main() { gl_Position = ClipPosition(); }
    @fragment
    #include "mix.glsl"
    void main() { o_Color = Mix(_Color, texture(_MainTex, vec2(0.5))); })";
  files::WriteText(root + "/add.shader", shader);
  EXPECT_THAT(Importers::References("add.shader", files::Read(root + "/add.shader")), ElementsAre("mix.glsl"));

  const Ref<FolderStore> store = MakeRef<FolderStore>(root);
  const Ref<Material> material = MakeRef<Material>(store->Load<Shader>("add.shader"));
  material->SetMainTexture(store->Load<Texture>("leaf.point.png"));
  material->SetMainColor(kRed);
  material->SetQueue(2401);
  SaveAsset(*material, root, "leaf.mat");
  const Handle<MeshRenderer> quad = AddQuad({2, 0, 0}, material);
  SaveAsset(*quad->OwnMesh(), root, "leaf.mesh");
  AddQuad({-2, 0, 0}, Material::Default())->GetTransform()->SetParent(quad->GetTransform());
  SaveTemplate(*quad->GetSceneObject(), root, "leaf.prefab");
  // With the originals gone, what is seen below can only come from the saved files.
  DestroyNow(quad->GetSceneObject());

  const Handle<MeshRenderer> loaded = store->Load<Template>("leaf.prefab")->Spawn()->GetComponent<MeshRenderer>();
  Atmosphere::Current().SetFlatAmbient(kGray);
  Step();
  // Mix adds the red main colour to the green texel, which gives yellow. The child, with the
  // default material, shows the flat grey ambient.
  EXPECT_THAT(Seen(2, 0), LooksLike(Color(1, 1, 0)));
  EXPECT_THAT(Seen(-2, 0), LooksLike(kGray));
  EXPECT_NE(loaded->SharedMaterial(), material);
  EXPECT_EQ(loaded->SharedMaterial()->Queue(), 2401);
  EXPECT_EQ(loaded->SharedMaterial()->MainTexture()->Filter(), TextureFilter::Point);
  EXPECT_EQ(loaded->SharedMesh()->Uvs(0), PrimitiveMesh(Primitive::Quad)->Uvs(0));
  EXPECT_EQ(Shader::Find("Test/Add"), material->GetShader());
}

TEST_F(RenderAssets, ADamagedImageIsLoggedAndFailsToLoad) {
  files::WriteText(folder.Path("content/torn.png"), "\x89PNG torn");
  // Bitmap::Decode throws on damage, while the store turns it into a log entry and an empty
  // result.
  EXPECT_FALSE(MakeRef<FolderStore>(folder.Path("content"))->Load("torn.png"));
  EXPECT_EQ(log.TakeErrors("Damaged image"), 1);
}

TEST_F(RenderAssets, ScriptsBuildAndLightAScene) {
  EXPECT_THAT(reflect::Types().UnusableMembers(), testing::IsEmpty());
  MakeRef<ScriptState>()->DoString(R"(
    local renderer = Primitives.Create(Primitive.Cube):GetComponent(MeshRenderer)
    renderer.OwnMaterial:SetColor("_Color", Color(0, 1, 0, 1))
    local block = PropertyBlock()
    block:SetColor(Shader.IdOf("_Color"), Color(1, 1, 0, 1))
    renderer:SetPropertyBlock(block)
    Atmosphere.Current.ambientEquator = Color(1, 0.5, 1, 1)
    SceneObject.Find("Camera"):GetComponent(Camera).backgroundColor = Color(0, 0, 1, 1))");
  Step();
  // The block's yellow beats the material's green. The cube's near face is vertical, so the
  // equator colour lights it: (1, 1, 0) times (1, 0.5, 1) is (1, 0.5, 0).
  EXPECT_THAT(Seen(0, 0), LooksLike(Color(1, 0.5f, 0)));
  EXPECT_THAT(Seen(3, 3), LooksLike(kBlue));
}

}  // namespace
}  // namespace quorvel::test
