// The hero: a big-headed block figure, with outfits and a face as skins, a sword, and a llama to ride.

#include "actors/blocks.h"
#include "actors/hero_motion.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/state_animator.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/skinned_renderer.h"
#include "steps.h"

namespace quorvel::sample {
namespace {

using enum Paint;

// Blocks find their bone by name, so these must match the names that MakeRig gives.
// hero_motion.cpp reaches the same bones by path, and a renamed bone has to change there too. The
// arm and the leg are those of the right, because blocks handed to Pairs are written for that side
// alone.
constexpr const char* kHips = "Bip001";
constexpr const char* kSpine = "Bip001 Spine";
constexpr const char* kHead = "Bip001 Head";
constexpr const char* kArm = "Bip001 R UpperArm";
constexpr const char* kLeg = "Bip001 R Thigh";

// The head block, the face plate and the point "zk_custom_hit" all take their place from here. The
// head spans 1.03 to 1.61 in height and its front lies at z 0.29. Hair and hats are fitted to that
// with plain numbers, so they do not follow a change.
constexpr Vec3 kHeadCenter{0, 1.32f, 0};
constexpr Vec3 kHeadSize{0.66f, 0.58f, 0.58f};

/// A model's root with the hero's bones. A skin has them too, and is bound to its wearer's by their names.
Handle<SceneObject> MakeRig(std::string_view name) {
  const Handle<SceneObject> root = SceneObject::CreateDormant(name);
  // Positions count from the model's root and not from the parent bone: the thighs are given 0.52
  // although they hang from hips at 0.56.
  const auto hips = AddBone(AddBone(root->GetTransform(), "biproot", kZero), kHips, kUp * kHipHeight);
  // "uproot" sits right on the hips and parts the upper body from the legs, as spine, head and
  // arms are below it and the thighs are not. The "upbody" action layer includes this bone, so
  // thighs placed below it would be taken over by upper-body actions.
  const auto spine = AddBone(AddBone(hips, "uproot", kUp * kHipHeight), kSpine, kUp * kHipHeight);
  AddBone(spine, kHead, {0, 1.04f, 0});
  for (const auto& [side, x] : {std::pair{'L', -1.0f}, {'R', 1.0f}}) {
    const auto arm = AddBone(spine, fmt::format("Bip001 {} UpperArm", side), {0.3f * x, 0.96f, 0});
    // No block here is bound to the hand bones. The hands in Body hang on the upper arms and swing
    // with those.
    AddBone(arm, fmt::format("Bip001 {} Hand", side), {0.31f * x, 0.58f, 0});
    AddBone(hips, fmt::format("Bip001 {} Thigh", side), {0.12f * x, 0.52f, 0});
  }
  return root;
}

// The hero and the dummy share this bare figure. Clothes are slightly larger blocks on the same
// bones, so a wider block here can poke through an outfit: the chest is 0.42 wide and the tunic
// 0.47, which leaves 0.025 on each side.
Blocks Body() {
  return Blocks{
      {Skin, kHeadCenter, kHeadSize, kHead},
      {Cream, {0, 0.8f, 0}, {0.42f, 0.48f, 0.28f}, kSpine},
      {Navy, {0, 0.53f, 0}, {0.43f, 0.12f, 0.29f}, kHips},
  }
      .Pairs({
          {Skin, {0.345f, 1.27f, 0}, {0.05f, 0.13f, 0.1f}, kHead},
          {Skin, {0.305f, 0.79f, 0}, {0.13f, 0.38f, 0.14f}, kArm},
          {Skin, {0.31f, 0.58f, 0}, {0.16f, 0.14f, 0.17f}, kArm},
          {Navy, {0.115f, 0.35f, 0}, {0.18f, 0.36f, 0.2f}, kLeg},
          {Leather, {0.115f, 0.18f, 0}, {0.21f, 0.12f, 0.23f}, kLeg},
          {Leather, {0.115f, 0.06f, 0.035f}, {0.21f, 0.12f, 0.3f}, kLeg},
      });
}

Blocks HairBlocks() {
  return Blocks{
      {Hair, {0, 1.61f, -0.01f}, {0.72f, 0.16f, 0.66f}, kHead, {0.88f, 0.88f}},
      {Hair, {0, 1.35f, -0.24f}, {0.71f, 0.4f, 0.2f}, kHead},
      {Hair, {-0.2f, 1.51f, 0.3f}, {0.3f, 0.12f, 0.06f}, kHead, {1, 1}, {0, 0, 10}},
      {Hair, {0.07f, 1.53f, 0.305f}, {0.26f, 0.1f, 0.06f}, kHead, {1, 1}, {0, 0, -12}},
      {Hair, {0.27f, 1.5f, 0.3f}, {0.15f, 0.14f, 0.06f}, kHead},
      {Hair, {0.05f, 1.74f, 0.06f}, {0.1f, 0.17f, 0.1f}, kHead, {0.3f, 0.3f}, {12, 0, -22}},
  }
      .Pairs({{Hair, {0.335f, 1.45f, 0.05f}, {0.06f, 0.18f, 0.46f}, kHead}});
}

/// What every outfit starts from: a belted tunic with short sleeves.
Blocks Tunic(std::initializer_list<Block> more) {
  // Each layer stands a little proud of the one below, as faces at the same depth would flicker.
  // The tunic's front is at z 0.165, the belt's at 0.175 and the buckle's at 0.19.
  Blocks blocks{
      {Cloth, {0, 0.83f, 0}, {0.47f, 0.42f, 0.33f}, kSpine},
      {Cloth, {0, 0.52f, 0}, {0.54f, 0.2f, 0.4f}, kHips, {0.87f, 0.83f}},
      {Wood, {0, 0.63f, 0}, {0.49f, 0.07f, 0.35f}, kSpine},
      {Gold, {0, 0.63f, 0.18f}, {0.1f, 0.09f, 0.02f}, kSpine},
  };
  blocks.insert(blocks.end(), more);
  // Pairs answers the whole list, so it can be called again on the result, as Knight does for its
  // shoulder plates.
  return blocks.Pairs({{Cloth, {0.31f, 0.9f, 0}, {0.17f, 0.22f, 0.19f}, kArm}});
}

Blocks Ranger() {
  // The pack's front, at z -0.16, is sunk just inside the tunic's back at -0.165, so no gap shows
  // between them.
  return Tunic({
      {Red, {0, 1.02f, 0}, {0.52f, 0.1f, 0.42f}, kSpine},
      {Red, {0.11f, 0.88f, 0.19f}, {0.11f, 0.22f, 0.04f}, kSpine, {1, 1}, {0, 0, 9}},
      {Leather, {0, 0.8f, -0.26f}, {0.38f, 0.34f, 0.2f}, kSpine},
      {Cream, {0, 1, -0.3f}, {0.48f, 0.12f, 0.14f}, kSpine},
  });
}

Blocks Knight() {
  // The cape's pitch of 9 degrees tips its top forward and its hem back. Half its height is 0.35,
  // so the top lies near z -0.175, close to the tunic, and the hem near -0.285, clear of the legs.
  return Tunic({
                   {Steel, {0, 0.86f, 0.03f}, {0.4f, 0.3f, 0.33f}, kSpine},
                   {Red, {0, 0.68f, -0.23f}, {0.6f, 0.7f, 0.04f}, kSpine, {0.75f, 1}, {9, 0, 0}},
                   {Steel, {0, 1.68f, 0}, {0.77f, 0.26f, 0.72f}, kHead, {0.8f, 0.8f}},
                   {Gold, {0, 1.56f, 0}, {0.8f, 0.06f, 0.75f}, kHead},
                   {Red, {0, 1.89f, -0.05f}, {0.09f, 0.2f, 0.42f}, kHead, {1, 1.35f}},
               })
      .Pairs({{Steel, {0.33f, 1.01f, 0}, {0.24f, 0.11f, 0.25f}, kArm, {0.7f, 0.8f}, {0, 0, -14}}});
}

Blocks Wizard() {
  // The skirt hangs on the hips, so it stays in one piece while the thighs swing. The tip of the
  // hat starts at about 2.02, inside the block below that ends at 2.07, and this overlap hides the
  // gap that its backward tilt would open.
  return Tunic({
      {Cloth, {0, 0.33f, 0}, {0.62f, 0.3f, 0.5f}, kHips, {0.85f, 0.78f}},
      {Cloth, {0, 1.62f, 0}, {1.02f, 0.05f, 0.98f}, kHead},
      {Gold, {0, 1.69f, 0}, {0.72f, 0.1f, 0.68f}, kHead, {0.94f, 0.94f}},
      {Cloth, {0, 1.9f, 0}, {0.64f, 0.34f, 0.6f}, kHead, {0.5f, 0.5f}},
      {Cloth, {0, 2.2f, -0.06f}, {0.32f, 0.36f, 0.3f}, kHead, {0.1f, 0.1f}, {-22, 0, 0}},
  });
}

// The answer is the palette material that the block models share. The golden and outline materials
// are only saved, to be found by their paths.
Ref<Material> WriteMaterials(Content& content) {
  const Ref<Shader> shader = content.Load<Shader>("shaders/character.shader");
  const auto material = MakeRef<Material>(shader);
  material->SetMainTexture(Palette(content));
  content.Save(*material, "materials/character/hero.mat");

  const auto golden = MakeRef<Material>(shader);
  golden->SetColor("_Glow", {1, 0.78f, 0.25f, 0.7f});
  content.Save(*golden, "materials/character/golden.mat");

  // Hostile, then friendly: each a wide dark line under a narrow bright one.
  constexpr std::pair<Color, float> kOutlines[] = {{{0.35f, 0.02f, 0.02f, 1}, 5},
                                                   {{1, 0.25f, 0.2f, 1}, 3.5f},
                                                   {{0.3f, 0.22f, 0.02f, 1}, 5},
                                                   {{1, 0.92f, 0.4f, 1}, 3.5f}};
  // File numbers start at 1 and follow the table, so 1 and 2 are the hostile pair and 3 and 4 the
  // friendly one. Reordering the table changes the look behind each file name.
  for (int number = 1; const auto& [color, width] : kOutlines) {
    const auto outline = MakeRef<Material>(content.Load<Shader>("shaders/outline.shader"));
    outline->SetMainColor(color);
    outline->SetFloat("_Width", width);
    content.Save(*outline, fmt::format("prefab/material_templete/outline_material/outline_alphatest_{}.mat", number++));
  }
  return material;
}

// A face sheet has four moods side by side: calm, happy, fierce and surprised.

constexpr int kCell = 64;
constexpr Color kLine{0.17f, 0.13f, 0.2f, 1};
/// Clear, in the colour of the lines, so that their edges do not fringe.
constexpr Color kNothing{0.17f, 0.13f, 0.2f, 0};

// Dividing by the radii turns the ellipse into a unit circle, so one squared length is enough to
// test. The edge counts as inside, and neither radius may be zero.
bool InEllipse(Vec2 point, Vec2 center, Vec2 radii) { return SqrLength((point - center) / radii) <= 1; }

/// `at` runs from -1 to 1 over the face.
Color EyePixel(int mood, Vec2 at) {
  // The absolute x folds both halves of the face onto one eye, centred 0.44 from the middle, so
  // each shape below is written once and appears mirrored.
  const Vec2 eye{std::abs(at.x) - 0.44f, at.y + 0.02f};
  // The blush is tested before the moods because they return early, and it belongs to all four.
  if (InEllipse(eye, {0.22f, -0.4f}, {0.17f, 0.09f})) return {1, 0.58f, 0.58f, 1};
  if (mood == 1) {
    // A smaller, lower ellipse cut out of a larger one leaves an arch, a closed and smiling eye.
    // In its middle the line runs from 0.05 to 0.16 in height.
    const bool isArc = InEllipse(eye, {0, -0.08f}, {0.21f, 0.24f}) && !InEllipse(eye, {0, -0.12f}, {0.13f, 0.17f});
    return isArc && eye.y > -0.08f ? kLine : kNothing;
  }
  // The brow is a line that climbs outwards: it is 0.02 high at its inner end, where eye.x is
  // -0.22, and 0.24 at its outer end. A band of 0.09 above it is drawn and the rest is clear, so
  // the brow cuts off the top of the eye.
  const float belowBrow = 0.13f + eye.x * 0.5f - eye.y;
  if (mood == 2 && belowBrow < 0) return belowBrow > -0.09f && std::abs(eye.x) < 0.22f ? kLine : kNothing;
  if (!InEllipse(eye, {}, mood == 3 ? Vec2(0.2f, 0.28f) : Vec2(0.155f, 0.25f))) return kNothing;
  // The sign undoes the mirroring, so that the glint is on the same side in both eyes. It is
  // centred at x 0.48 in one and at -0.40 in the other, each 0.04 to the right of its eye's
  // centre.
  const bool isGlint = InEllipse({eye.x * Sign(at.x), eye.y}, {0.04f, 0.09f}, {0.06f, 0.075f});
  return isGlint ? Color{1, 1, 1, 1} : kLine;
}

Color MouthPixel(int mood, Vec2 at) {
  const Vec2 mouth{at.x, at.y + 0.5f};
  // All four shapes are tested and the mood picks one, so it must be 0 to 3. In order they are a
  // thin crescent, an open half-round, a bar whose ends droop (from -0.05 in the middle to about
  // -0.095 at x 0.15) and a small oval.
  const bool isDrawn[] = {
      mouth.y < 0 && InEllipse(mouth, {0, 0.06f}, {0.18f, 0.18f}) && !InEllipse(mouth, {0, 0.12f}, {0.17f, 0.17f}),
      mouth.y < 0.04f && InEllipse(mouth, {0, 0.04f}, {0.21f, 0.27f}),
      std::abs(mouth.x) < 0.15f && std::abs(mouth.y + 0.05f + mouth.x * mouth.x * 2) < 0.035f,
      InEllipse(mouth, {0, -0.06f}, {0.1f, 0.13f}),
  };
  if (!isDrawn[mood]) return kNothing;
  // The happy mouth is open down to -0.23, and what lies below -0.1 is coloured as a tongue.
  return mood == 1 && mouth.y < -0.1f ? Color{0.95f, 0.42f, 0.45f, 1} : kLine;
}

Ref<Texture> PaintSheet(Content& content, std::string_view path, Color (*pixel)(int, Vec2)) {
  return content.Paint(path, kCell * 4, kCell, [&](int x, int y) {
    // The column gives the mood, and the half takes the centre of the pixel. Column 130 is mood 2
    // and pixel 2 of its cell, so x is 2.5 / 32 - 1, about -0.92. Row 0 is the bottom of the face.
    return pixel(x / kCell, (Vec2(x % kCell, y) + 0.5f) * (2.0f / kCell) - 1.0f);
  });
}

Ref<Material> WriteFaceMaterial(Content& content) {
  const auto material = MakeRef<Material>(content.Load<Shader>("shaders/face.shader"));
  material->SetTexture("_EyeTex", PaintSheet(content, "textures/character/eyes.png", &EyePixel));
  material->SetTexture("_MouthTex", PaintSheet(content, "textures/character/mouths.png", &MouthPixel));
  content.Save(*material, "materials/character/face.mat");
  return material;
}

/// A plate in front of the head, of which only the features are drawn.
void WriteFace(Content& content, const Ref<Material>& material, std::string_view path) {
  const Handle<SceneObject> root = MakeRig("face");
  // The plate has no depth and stands at z 0.294, which is 0.004 before the head, because at the
  // same depth the two would flicker.
  const Block plate{Skin, kHeadCenter + kForward * (kHeadSize.z / 2 + 0.004f), kHeadSize * Vec3(1, 1, 0), kHead};
  const Handle<SkinnedRenderer> renderer = AddSkinnedBlocks(root, "hero_head", {plate}, material);
  renderer->shadowCasting = ShadowCasting::Off;
  std::vector<Vec2> uvs;
  // New coordinates stretch one face over the whole plate: x from -0.33 to 0.33 becomes 0 to 1,
  // and likewise the height. They cover a single face and do not choose a mood from the sheet.
  for (const Vec3& position : renderer->SharedMesh()->Positions()) {
    uvs.push_back(Vec2((position - kHeadCenter) / kHeadSize) + 0.5f);
  }
  renderer->SharedMesh()->SetUvs(0, uvs);
  SaveModel(content, root, path);
}

/// The points that effects, hits and the camera aim at.
void AddPoints(const Handle<SceneObject>& root) {
  // These hang on the root, outside the "biproot" branch that the hero's clips move, so they hold
  // still while the body bobs and leans.
  constexpr std::pair<std::string_view, Vec3> kPoints[] = {{"zk_ground", kZero},
                                                           {"zk_center", {0, 0.85f, 0}},
                                                           {"zk_hit", {0, 0.9f, 0.17f}},
                                                           {"zk_custom_hit", kHeadCenter},
                                                           {"atk_benchmark", {0, 0.85f, 0.6f}}};
  for (const auto& [name, position] : kPoints) AddBone(root->GetTransform(), name, position);
}

void WriteBody(Content& content, const Ref<Material>& material) {
  const Handle<SceneObject> root = MakeRig("hero");
  AddPoints(root);
  AddSkinnedBlocks(root, "hero_body", Body(), material);
  AddSkinnedBlocks(root, "hero_headgear", HairBlocks(), material);
  AddSelectCollider(root, {0.8f, 1.7f, 0.7f});
  // WriteHeroMotion saves the clips and the controller before it answers, so they are written by
  // the time the prefab that uses the graph is saved.
  root->AddComponent<StateAnimator>()->SetGraph(WriteHeroMotion(content));
  SaveModel(content, root, "prefab/character/hero.prefab");
}

void WriteSkin(Content& content, std::string_view name, const Blocks& blocks, const Ref<Material>& material,
               std::string_view path) {
  // A skin gets the whole rig even if its blocks hang on a single bone, as the hair does, so an
  // outfit is free to use any bone of the hero.
  const Handle<SceneObject> root = MakeRig(name);
  AddSkinnedBlocks(root, fmt::format("{}_outfit", name), blocks, material);
  SaveModel(content, root, path);
}

void WriteOutfit(Content& content, std::string_view name, const Blocks& blocks, const Ref<Material>& material) {
  WriteSkin(content, name, blocks, material, fmt::format("prefab/character/skins/{}.prefab", name));
}

// The dummy that the stage editor walks: the hero's bare figure, dressed by four skins of its own, which plays the
// hero's clips by name through actions instead of a state graph.

Blocks DummyShirt() {
  return Blocks{
      {Teal, {0, 0.83f, 0}, {0.46f, 0.42f, 0.32f}, kSpine},
      {Cream, {0, 1.02f, 0.1f}, {0.2f, 0.06f, 0.14f}, kSpine},
  }
      .Pairs({{Teal, {0.31f, 0.9f, 0}, {0.16f, 0.2f, 0.18f}, kArm}});
}

Blocks DummyTrousers() {
  return Blocks{
      {Wood, {0, 0.6f, 0}, {0.47f, 0.06f, 0.32f}, kSpine},
      {Leather, {0, 0.52f, 0}, {0.45f, 0.14f, 0.31f}, kHips},
  }
      .Pairs({{Leather, {0.115f, 0.36f, 0}, {0.19f, 0.34f, 0.21f}, kLeg}});
}

void WriteDummy(Content& content, const Ref<Material>& material, const Ref<Material>& face) {
  const Handle<SceneObject> root = MakeRig("dummy");
  AddPoints(root);
  // Unlike the hero, the dummy's body has no hair of its own, since that is one of its skins.
  AddSkinnedBlocks(root, "dummy_body", Body(), material);
  AddSelectCollider(root, {0.8f, 1.7f, 0.7f});
  root->AddComponent<ClipPlayer>();
  SaveModel(content, root, "prefab/character/dummy/dummy.prefab");
  WriteSkin(content, "dummy_hair", HairBlocks(), material, "prefab/character/player/0000m_headgear.prefab");
  WriteSkin(content, "dummy_shirt", DummyShirt(), material, "prefab/character/player/0000m_upbody.prefab");
  WriteSkin(content, "dummy_trousers", DummyTrousers(), material, "prefab/character/player/0000m_downbody.prefab");
  WriteFace(content, face, "prefab/character/9999m_head_example.prefab");
}

/// It is skinned so that it stays out of the batches, which follow a move a frame late.
void WriteSword(Content& content, const Ref<Material>& material) {
  // The pitch turns a block's top towards +z, so that its narrowing end becomes the point of the
  // sword. The blade ends at 0.44 + 0.28 = 0.72, just where the tip starts, at 0.79 - 0.07. The
  // origin is the middle of the grip.
  constexpr Vec3 kPointForward{90, 0, 0};
  const Handle<SceneObject> root = SceneObject::CreateDormant("sword");
  AddSkinnedBlocks(root, "blade",
                   {
                       {Wood, kZero, {0.06f, 0.06f, 0.26f}},
                       {Gold, {0, 0, -0.15f}, {0.09f, 0.09f, 0.07f}},
                       {Gold, {0, 0, 0.14f}, {0.08f, 0.3f, 0.06f}},
                       {Steel, {0, 0, 0.44f}, {0.035f, 0.13f, 0.56f}},
                       {Steel, {0, 0, 0.79f}, {0.035f, 0.14f, 0.13f}, "", {0.3f, 0}, kPointForward},
                   },
                   material);
  SaveModel(content, root, "prefab/character/sword.prefab");
}

// The llama

constexpr float kBackHeight = 1.12f;

// The bone names must be those that WriteLlama adds, with the legs spelled as in kLlamaLegs. The
// blanket's top, 0.97 + 0.15, is kBackHeight, on which the rider's seat depends, so the two have
// to change together.
Blocks Llama() {
  return Blocks{
      {Cream, {0, 0.82f, 0}, {0.62f, 0.56f, 1.2f}, "body"},
      {Cream, {0, 1.04f, -0.67f}, {0.2f, 0.24f, 0.22f}, "body", {1, 1}, {-25, 0, 0}},
      {Teal, {0, 0.97f, -0.08f}, {0.66f, 0.3f, 0.6f}, "body"},
      {Gold, {0, 0.8f, -0.08f}, {0.67f, 0.05f, 0.61f}, "body"},
      {Cream, {0, 1.3f, 0.56f}, {0.32f, 0.7f, 0.32f}, "neck"},
      {Red, {0, 1.24f, 0.56f}, {0.36f, 0.08f, 0.36f}, "neck"},
      {Gold, {0, 1.16f, 0.76f}, {0.11f, 0.11f, 0.08f}, "neck", {0.6f, 0.6f}},
      {Cream, {0, 1.74f, 0.62f}, {0.44f, 0.38f, 0.44f}, "neck"},
      {Pink, {0, 1.66f, 0.9f}, {0.24f, 0.17f, 0.14f}, "neck"},
      {Ink, {0, 1.7f, 0.97f}, {0.08f, 0.04f, 0.02f}, "neck"},
  }
      .Pairs({
          {Ink, {0.14f, 1.8f, 0.84f}, {0.07f, 0.1f, 0.02f}, "neck"},
          {Cream, {0.16f, 2.03f, 0.52f}, {0.11f, 0.26f, 0.08f}, "neck", {0.5f, 0.7f}, {0, 0, -12}},
          {Cream, {0.19f, 0.36f, 0.42f}, {0.19f, 0.52f, 0.2f}, "fore R leg"},
          {Wood, {0.19f, 0.05f, 0.42f}, {0.2f, 0.1f, 0.22f}, "fore R leg"},
          {Cream, {0.19f, 0.36f, -0.42f}, {0.19f, 0.52f, 0.2f}, "hind R leg"},
          {Wood, {0.19f, 0.05f, -0.42f}, {0.2f, 0.1f, 0.22f}, "hind R leg"},
      });
}

struct LlamaLeg {
  std::string_view name;
  Vec3 joint;
  /// Legs that lie across from each other swing together.
  float Phase() const { return Sign(joint.x * joint.z); }
};
// Each joint is just below the top of its leg, which is at 0.62, so the leg turns from there. The
// products of x and z are positive for fore R and hind L, which get phase 1, and negative for the
// other two, which get -1.
constexpr LlamaLeg kLlamaLegs[] = {{"fore R leg", {0.19f, 0.6f, 0.42f}},
                                   {"fore L leg", {-0.19f, 0.6f, 0.42f}},
                                   {"hind R leg", {0.19f, 0.6f, -0.42f}},
                                   {"hind L leg", {-0.19f, 0.6f, -0.42f}}};

Ref<MotionClip> Gait(std::string_view name, float seconds, float reach, float bounce) {
  const auto rock = [&](Vec3 angles) -> std::vector<TimedValue<Quat>> {
    // The last key repeats the first, so the loop closes without a jump.
    return {{0, FromEuler(angles)}, {seconds / 2, FromEuler(-angles)}, {seconds, FromEuler(angles)}};
  };
  const auto clip = MakeRef<MotionClip>(name, ClipWrap::Loop);
  const Vec3 up = kUp * bounce;
  // The body rises twice in a cycle, at the quarters, when the legs pass through upright between
  // their two extremes. For the trot of 0.5 seconds the peaks are at 0.125 and 0.375. A reach of 0
  // keeps the legs still while body and neck go on moving.
  clip->Move("body", {{0, kZero}, {seconds / 4, up}, {seconds / 2, kZero}, {seconds * 3 / 4, up}, {seconds, kZero}});
  clip->Turn("body/neck", rock({4, 3, 0}));
  for (const LlamaLeg& leg : kLlamaLegs)
    clip->Turn(fmt::format("body/{}", leg.name), rock(kRight * reach * leg.Phase()));
  return clip;
}

void WriteLlama(Content& content, const Ref<Material>& material) {
  const Handle<SceneObject> root = SceneObject::CreateDormant("llama");
  // Neck, legs and seat all hang on this bone, so the bounce of Gait carries the rider too. The
  // seat is at 1.12 + 0.06 - 0.56 = 0.62, which puts the rider's hips, 0.56 higher, at 1.18, just
  // above the blanket.
  const auto body = AddBone(root->GetTransform(), "body", kZero);
  // The rider's own "biproot", which is at its feet, is put here.
  AddBone(body, "biproot", {0, kBackHeight + 0.06f - kHipHeight, -0.12f});
  AddBone(body, "neck", {0, 1, 0.54f});
  for (const LlamaLeg& leg : kLlamaLegs) AddBone(body, leg.name, leg.joint);
  AddSkinnedBlocks(root, "llama_body", Llama(), material);
  AddSelectCollider(root, {0.7f, 1.2f, 1.4f});

  const auto graph = MakeRef<StateGraph>();
  // Both tests are strict, so at a speed of exactly 0.1 the llama stays in the state it is in.
  graph->AddParameter({"speed"}).AddLayer(
      {"base",
       {{"stand", {{Gait("stand", 3, 0, 0.008f)}}, {{"move", {{"speed", ConditionTest::Greater, 0.1f}}}}},
        {"move", {{Gait("trot", 0.5f, 34, 0.08f)}}, {{"stand", {{"speed", ConditionTest::Less, 0.1f}}}}}}});
  root->AddComponent<StateAnimator>()->SetGraph(graph);
  SaveModel(content, root, "prefab/character/llama.prefab");
}

}  // namespace

void WriteHero(Content& content) {
  // The palette comes first because WriteMaterials asks for its texture. The face material is made
  // once and serves both the hero's face and the dummy's.
  WritePalette(content);
  const Ref<Material> material = WriteMaterials(content);
  WriteBody(content, material);
  const Ref<Material> face = WriteFaceMaterial(content);
  WriteFace(content, face, "prefab/character/skins/face.prefab");
  WriteDummy(content, material, face);
  WriteOutfit(content, "ranger", Ranger(), material);
  WriteOutfit(content, "knight", Knight(), material);
  WriteOutfit(content, "wizard", Wizard(), material);
  WriteSword(content, material);
  WriteLlama(content, material);
}

}  // namespace quorvel::sample
