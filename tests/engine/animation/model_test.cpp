/*
 * Builds small models in memory, as a binary file written by the engine or as glTF text around one
 * shared triangle, and checks what the importer makes of them. Some loads go through a FolderStore
 * over the test folder, where a part is named after a # in the path. Others hand the bytes
 * straight to ImportGltf through a BytesContext.
 */
#include "engine/animation/clip_player.h"
#include "engine/animation/gltf.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/importer.h"
#include "engine/assets/template.h"
#include "engine/base/text/json.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/scene/scene_object.h"
#include "support/corruption.h"
#include "support/engine_test.h"
#include "support/near.h"

namespace quorvel {
namespace {

using test::IsNear;
using ModelTest = test::EngineTest;

/// One triangle whose far corner follows an elbow at (1, 0, 0), and a clip that turns the elbow.
Bytes ArmModel() {
  const Handle<SceneObject> root = SceneObject::Create("arm");
  const Handle<Transform> shoulder = SceneObject::Create("shoulder", root->GetTransform())->GetTransform();
  const Handle<Transform> elbow = SceneObject::Create("elbow", shoulder)->GetTransform();
  elbow->SetLocalPosition(kRight);

  const Ref mesh = MakeRef<Mesh>();
  mesh->SetPositions(std::vector<Vec3>{{0, 0, 0}, {0, 1, 0}, {2, 0, 0}});
  mesh->SetUvs(0, std::vector<Vec2>{{0, 0}, {0, 0.25f}, {1, 0}});
  mesh->SetIndices(std::vector<uint32_t>{0, 1, 2});
  mesh->SetIndices(std::vector<uint32_t>{2, 1, 0}, 1);
  mesh->SetWeights(std::vector<BoneWeights>{{{0}, {1, 0, 0, 0}}, {{0}, {1, 0, 0, 0}}, {{1}, {1, 0, 0, 0}}});
  // The bind poses are read with the arm at rest, so the elbow must already stand at (1, 0, 0).
  // Read before that move, they would miss the offset and the far corner would land elsewhere.
  mesh->SetBindPoses(std::vector{shoulder->WorldToLocal(), elbow->WorldToLocal()});
  const auto skin = SceneObject::Create("skin", root->GetTransform())->AddComponent<SkinnedRenderer>();
  skin->SetSharedMesh(mesh);
  skin->bones = {shoulder, elbow};
  skin->SetSharedMaterial(Material::Default()->Copy());
  skin->SharedMaterial()->SetMainColor(kRed);

  const Ref bend = MakeRef<MotionClip>("bend", ClipWrap::Hold);
  bend->Turn("shoulder/elbow", {{0, kNoRotation}, {1, FromEuler(0, 90, 0)}}).AddEvent({0.5f, "Creak", "loud"});
  return WriteGlb(*root, {&bend, 1});
}

// Lets ImportGltf run on bytes alone, with no store behind it: references to other files resolve
// to null and added parts are dropped. It keeps a view, so the bytes must outlive it.
struct BytesContext final : ImportContext {
  explicit BytesContext(ByteView file) : bytes(file) {}
  const std::string& Path() const override { return path; }
  ByteView Bytes() const override { return bytes; }
  Ref<Asset> Resolve(std::string_view) override { return nullptr; }
  void AddPart(std::string_view, Ref<Asset>) override {}

  std::string path = "model.glb";
  ByteView bytes;
};

/// The corners (0, 0, 0), (1, 0, 0) and (0, 1, 0), which face +z there, under `nodes`.
std::string TriangleText(
    std::string_view nodes,
    std::string_view uri = "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA") {
  return std::string(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": )") + std::string(nodes) +
         R"(, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
         "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
         "bufferViews": [{"buffer": 0, "byteLength": 36}], "buffers": [{"byteLength": 36, "uri": ")" +
         std::string(uri) + "\"}]}";
}

std::string DataUri(ByteView bytes) {
  constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string uri = "data:application/octet-stream;base64,";
  for (size_t bit = 0; bit < bytes.size() * 8; bit += 6) {
    // Six bits never span more than two bytes, so a 16-bit window is enough. At bit 6 the shift is
    // 10 - 6 = 4, which takes the last two bits of byte 0 and the first four of byte 1. Past the
    // end the second byte counts as zero: the single byte 0x4D gives TQ, with no = signs after it.
    const int window = bytes[bit / 8] << 8 | (bit / 8 + 1 < bytes.size() ? bytes[bit / 8 + 1] : 0);
    uri += kDigits[window >> (10 - bit % 8) & 63];
  }
  return uri;
}

TEST_F(ModelTest, AWrittenModelLoadsAndBends) {
  folder.Write("arm.glb", ArmModel());
  const Ref store = MakeRef<FolderStore>(folder.Path());
  const Ref<Mesh> mesh = store->Load<Mesh>("arm.glb#skin");
  EXPECT_EQ(mesh->VertexCount(), 3);
  EXPECT_THAT(mesh->Indices(1), testing::ElementsAre(2, 1, 0));
  EXPECT_EQ(mesh->Uvs(0)[1], Vec2(0, 0.25f));
  const Ref<MotionClip> bend = store->Load<MotionClip>("arm.glb#bend");
  EXPECT_EQ(bend->wrap, ClipWrap::Hold);
  EXPECT_EQ(bend->Events().at(0).argument, "loud");

  const Handle<SceneObject> arm = store->Load<Template>("arm.glb")->Spawn();
  arm->GetComponent<ClipPlayer>()->Play("bend");
  // The last key is at 1 s and the clip holds, so the elbow still stands at 90 degrees. The far
  // corner lies (1, 0, 0) from the elbow, the turn about y takes that to (0, 0, -1), and adding
  // the elbow's position gives (1, 0, -1).
  StepSeconds(1.5f);
  const auto skin = arm->GetComponentInChildren<SkinnedRenderer>();
  const Ref posed = MakeRef<Mesh>();
  skin->Bake(*posed);
  EXPECT_THAT(posed->Positions()[2], IsNear({1, 0, -1}));
  EXPECT_EQ(skin->SharedMaterial()->MainColor(), kRed);
}

TEST_F(ModelTest, ARightHandedModelKeepsItsFrontFaces) {
  const std::string text = TriangleText(R"([{"mesh": 0, "translation": [3, 0, 0]}])");
  BytesContext context(AsBytes(text));
  // The import negates x, in the node's translation as in the corners, which mirrors the triangle.
  // In file order the edges (-1, 0, 0) and (0, 1, 0) would have the cross product (0, 0, -1), so
  // the winding has to be reversed as well for the normal to stay at +z.
  const auto renderer = ImportGltf(context).Cast<Template>()->Spawn()->GetComponentInChildren<MeshRenderer>();
  EXPECT_THAT(renderer->GetTransform()->Position(), IsNear({-3, 0, 0}));
  EXPECT_THAT(renderer->SharedMesh()->Positions()[1], IsNear({-1, 0, 0}));
  EXPECT_THAT(renderer->SharedMesh()->Normals()[0], IsNear(kForward));
}

TEST_F(ModelTest, AnEmbeddedPictureBecomesTheMainTexture) {
  Bitmap picture(3, 2);
  picture.SetPixel(2, 1, Color32::From(kGreen));
  const Bytes png = picture.EncodePng();
  Json model = Json::Parse(TriangleText(R"([{"mesh": 0}])"));
  // The new buffer and view follow the triangle's own, so both have index 1. The material then
  // leads through texture 0, image 0 and view 1 to the PNG.
  model.Find("buffers")->Append(Json::Members{{"byteLength", png.size()}, {"uri", DataUri(png)}});
  model.Find("bufferViews")->Append(Json::Members{{"buffer", 1}, {"byteLength", png.size()}});
  model.Set("images", Json::Parse(R"([{"bufferView": 1, "mimeType": "image/png"}])"));
  model.Set("textures", Json::Parse(R"([{"source": 0}])"));
  model.Set("materials", Json::Parse(R"([{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}])"));
  model.Set("meshes", Json::Parse(R"([{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}])"));
  folder.Write("sign.gltf", model.Dump());
  const Ref<Material> material = MakeRef<FolderStore>(folder.Path())->Load<Material>("sign.gltf#material");
  EXPECT_EQ(material->MainTexture().Cast<ImageTexture>()->PixelAt(2, 1), kGreen);
}

TEST_F(ModelTest, DamagedModelsAreRefused) {
  const Bytes valid = ArmModel();
  const std::string outside = folder.Write("outside.bin", std::string(36, '\0'));
  // In turn: a file cut 8 bytes short, a node that is its own child, a mesh index past the single
  // mesh, and a buffer given as a path outside the model. That last file holds the full 36 bytes,
  // so its length is no reason to refuse it.
  const std::string files[] = {std::string(AsText(valid).substr(0, valid.size() - 8)),
                               TriangleText(R"([{"children": [0]}])"), TriangleText(R"([{"mesh": 7}])"),
                               TriangleText(R"([{"mesh": 0}])", outside)};
  for (const std::string& file : files) {
    folder.Write("bad.glb", file);
    EXPECT_FALSE(MakeRef<FolderStore>(folder.Path())->Load("bad.glb"));
    EXPECT_EQ(log.TakeErrors("bad.glb"), 1);
  }
  test::ExpectSurvivesCorruption(valid, [](ByteView bytes) {
    BytesContext context(bytes);
    ImportGltf(context);
  });
  log.TakeErrors();
}

}  // namespace
}  // namespace quorvel
