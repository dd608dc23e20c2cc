/*
 * Builds the assets and model templates the tests share and advances the engine and the models
 * frame by frame. The constructor registers the reflected types, adds shader, materials, textures
 * and clip, then assembles each object, stores it as a template and starts the resources last.
 * Loaded creates a model and hands it to RunUntil, which repeats Run until the model is ready.
 * Models and pools live in singletons, so the destructor has to empty them between tests.
 */
#include "model_fixture.h"

#include "animation/register.h"
#include "engine/physics/collider.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/bitmap.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/assets/shader.h"
#include "engine/render/scene/mesh_renderer.h"
#include "foundation/register.h"
#include "world/register.h"
#include "world/skins/attached_gfx_behavior.h"
#include "world/skins/skin_manager.h"

namespace quorvel::test {
namespace {

constexpr std::string_view kShader = R"(@shader Test/Body
@property _Mark float 0
@property _Cutoff float 0
@property _OffsetEye vector 0 0 0 0
@property _EyeTex texture white
@property NO_USE_MATERIAL_EFFECT float 0
@pass
@vertex
void main() { gl_Position = ClipPosition(); }
@fragment
void main() { o_Color = vec4(_Mark); }
)";

/// "Bip001" with a spine that is `height` above it.
Handle<SceneObject> Rig(std::string_view name, float height) {
  const Handle<SceneObject> root = SceneObject::CreateDormant(name);
  const Handle<Transform> hips = SceneObject::Create("Bip001", root->GetTransform())->GetTransform();
  // The hero's spine is at height 1 and a skin's at 5, so a part's height tells whose skeleton it
  // follows.
  SceneObject::Create("Bip001 Spine", hips)->GetTransform()->SetLocalPosition(kUp * height);
  return root;
}

/// One triangle on one bone.
Handle<SkinnedRenderer> AddPart(const SceneObject& rig, std::string_view name, std::string_view bone,
                                const Ref<Material>& material) {
  const auto mesh = MakeRef<Mesh>();
  mesh->SetPositions(std::vector{kZero, kUp, kRight});
  mesh->SetIndices(std::vector<uint32_t>{0, 1, 2});
  // Each of the three vertices hangs with full weight on bone 0. One bind pose and one entry in
  // bones have to match that; another bone index would need both lists to grow.
  mesh->SetWeights(std::vector<BoneWeights>(3, {{0}, {1, 0, 0, 0}}));
  mesh->SetBindPoses(std::vector{Mat4(1)});
  const auto part = SceneObject::Create(name, rig.GetTransform())->AddComponent<SkinnedRenderer>();
  part->SetSharedMesh(mesh);
  part->SetSharedMaterial(material);
  part->rootBone = rig.GetTransform()->FindDescendant(bone);
  part->bones = {part->rootBone};
  return part;
}

}  // namespace

ModelFixture::ModelFixture() {
  RegisterFoundation(reflect::Types());
  RegisterGameAnimation(reflect::Types());
  RegisterWorld(reflect::Types());

  const Ref<Shader> shader = Shader::Parse(kShader);
  // The shader object and the file with its source carry the same path, so the two must be changed
  // together.
  shader->SetPath("body.shader");
  AddAssetFile("body.shader", kShader);
  const auto plain = MakeRef<Material>(shader);
  plain->SetFloat("_Cutoff", 0.25f);
  AddAsset("plain.mat", *plain);
  for (int mark = 1; mark <= 5; ++mark) {
    const auto layer = MakeRef<Material>(shader);
    layer->SetInt("_Mark", mark);
    // 'a' + mark - 1 is an int, so without {:c} mark 1 would be written as 97.mat and not a.mat.
    AddAsset(fmt::format("{:c}.mat", 'a' + mark - 1), *layer);
  }
  const std::vector<uint8_t> png = Bitmap(2, 2).EncodePng();
  for (const char* name : {"calm.png", "angry.png"}) AddAssetFile(name, std::string(png.begin(), png.end()));
  const auto wave = MakeRef<MotionClip>("wave");
  wave->SetLength(1);
  AddAsset("_artresource/role/hero/animations/wave.anim", *wave);

  const Handle<SceneObject> hero = Rig("hero", 1);
  hero->AddComponent<ClipPlayer>();
  // The body must be added before the headgear: FirstRenderer takes entry 0 of the manifest, and a
  // shadow test takes skinned entry 1 for a second part.
  AddPart(*hero, "body", "Bip001", plain);
  AddPart(*hero, "hero_headgear", "Bip001 Spine", plain);
  SceneObject::Create("select_collider", hero->GetTransform())->AddComponent<BoxVolume>();
  AddPrepared(kHero, hero);

  const Handle<SceneObject> house = SceneObject::CreateDormant("house");
  const auto walls = house->AddComponent<MeshRenderer>();
  walls->SetSharedMesh(PrimitiveMesh(Primitive::Cube));
  walls->SetSharedMaterial(plain);
  AddPrepared(kHouse, house);

  const std::tuple<std::string, const char*, const char*> skins[] = {{kCoat, "coat", "Bip001 Spine"},
                                                                     {kBoots, "boots", "Bip001"},
                                                                     {kRags, "rags", "Bip001"},
                                                                     {kFace, "hero_head", "Bip001 Spine"},
                                                                     {kHalo, "halo", "Bip001 Spine"}};
  for (const auto& [path, name, bone] : skins) {
    const Handle<SceneObject> skin = Rig("skin", 5);
    const Handle<SkinnedRenderer> part = AddPart(*skin, name, bone, plain);
    if (path == kRags) part->SetSharedMesh(nullptr);
    if (path == kHalo) {
      const Handle<AttachedGfxBehavior> follow = skin->AddComponent<AttachedGfxBehavior>();
      follow->boneName = "Bip001 Spine";
      follow->offset = {0, 0, 1};
    }
    AddPrepared(path, skin);
  }
  StartResources();
}

ModelFixture::~ModelFixture() {
  // This runs before the destructor of ResourceTest, so the models and pooled objects are released
  // while the base fixture still stands.
  ModelManager::Instance().Release();
  ModelPoolManager::Instance().Release();
  SkinPoolManager::Instance().Release();
}

void ModelFixture::AddPrepared(const std::string& path, const Handle<SceneObject>& root) {
  // The manifest is built before the template is taken, so that instances bring it along. The
  // source object is destroyed at the end, and the caller's handle must not be used afterwards.
  NodeManifest::Build(root);
  AddTemplate(path, *root);
  DestroyNow(root);
}

void ModelFixture::Run(int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    Step();
    // Without a host player no level is worked out, and a model would count as far away.
    for (IFullLodObject& model : ModelManager::Instance().GetEnumeratorForEditor()) model.SetTickLod(0);
    ModelManager::Instance().Tick(kFrameSeconds);
    ModelManager::Instance().LateUpdate();
  }
}

// The condition is asked before each frame and once more at the end, so one that already holds
// costs no frame. After 600 frames the result is false instead of an endless wait. The condition
// is called repeatedly and should have no side effects.
bool ModelFixture::RunUntil(const std::function<bool()>& done) {
  for (int frame = 0; frame < 600 && !done(); ++frame) Run();
  return done();
}

Ref<Model> ModelFixture::Loaded(std::string_view path) {
  const Ref<Model> model = Model::CreateModel(path);
  // ASSERT_TRUE cannot be used in a function that returns a value, so after a failed load the test
  // goes on with a model that is not loaded.
  EXPECT_TRUE(RunUntil([&] { return model->IsLoaded(); }));
  return model;
}

std::vector<int> ModelFixture::Marks(const ResBehavior& loaded) {
  // The marks keep the order of the material slots, so comparing them also checks the order of the
  // layers. The model must be loaded and have a renderer.
  std::vector<int> marks;
  for (const Ref<Material>& material : FirstRenderer(loaded)->SharedMaterials())
    marks.push_back(material->GetInt("_Mark"));
  return marks;
}

}  // namespace quorvel::test
