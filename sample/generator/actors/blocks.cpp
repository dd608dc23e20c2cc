/*
 * Turns lists of tapered boxes into meshes coloured from one palette texture, and into skinned
 * models in which each box follows a single bone. BuildMesh emits a fixed number of vertices per
 * block in list order, and AddSkinnedBlocks relies on both when it lays out the weights. The
 * palette must be written before it is loaded, and the bones must exist before the skin is added.
 */
#include "actors/blocks.h"

#include "engine/physics/collider.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/skinned_renderer.h"
#include "foundation/helpers/layer_util.h"
#include "world/nodes/node_manifest.h"

namespace quorvel::sample {
namespace {

constexpr std::string_view kPalettePath = "textures/blocks/palette.nomip.clamp.png";
constexpr int kColumnWidth = 4;
constexpr int kPaletteHeight = 8;
// Indexed by Paint, so a new paint needs its colour at the same place. Sixteen columns of 4 pixels
// make the texture 64 wide.
constexpr uint32_t kColors[] = {0xffffff, 0xffffff, 0xffffff, 0xfff3dc, 0x9a5f3a, 0x6e4630, 0x2c2838, 0xd5e2ec,
                                0xffc844, 0xe0564a, 0x3aa6a0, 0xb3b0a8, 0x9fe0f5, 0x6cbb52, 0xffa3a8, 0x44507e};

/// Each face's corners, clockwise from outside. The bits of a corner are its x, y and z.
constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {5, 7, 6, 4}, {4, 6, 2, 0}, {1, 3, 7, 5}, {2, 6, 7, 3}, {4, 0, 1, 5}};
// Six faces of four corners. Faces share no vertices, as each has its own normal.
constexpr size_t kBlockVertices = 24;

// Corner 6 is binary 110: x 0, y 1, z 1, hence (-1, 1, 1).
Vec3 CornerSide(int corner) { return Vec3(corner & 1, corner >> 1 & 1, corner >> 2) * 2.0f - kOne; }

Vec3 CornerPosition(const Block& block, int corner) {
  const Vec3 side = CornerSide(corner);
  // Only the upper corners taper, and `top.y` scales z. The taper comes before the rotation, so a
  // tilted block narrows along its own axis.
  const Vec3 taper = side.y > 0 ? Vec3(block.top.x, 1, block.top.y) : kOne;
  return block.center + FromEuler(block.angles) * (side * taper * block.size * 0.5f);
}

/// A column darkens towards its foot, which grounds each block.
Color PalettePixel(int x, int y) {
  const uint32_t color = kColors[x / kColumnWidth];
  const float shade = Lerp(0.84f, 1, y / (kPaletteHeight - 1.0f)) / 255;
  return {(color >> 16) * shade, (color >> 8 & 255) * shade, (color & 255) * shade, 1};
}

}  // namespace

Blocks& Blocks::Pairs(std::initializer_list<Block> blocks) {
  // A copy, because it is turned into its own mirror image after the first push.
  for (Block block : blocks) {
    push_back(block);
    if (const size_t side = block.bone.find(" R "); side != std::string::npos) block.bone[side + 1] = 'L';
    block.center.x *= -1;
    // Mirroring in x keeps turns about x and reverses those about y and z: a roof slab at -36.9
    // about z comes back at 36.9.
    block.angles *= Vec3(1, -1, -1);
    push_back(block);
  }
  return *this;
}

void WritePalette(Content& content) {
  content.Paint(kPalettePath, std::size(kColors) * kColumnWidth, kPaletteHeight, &PalettePixel);
}

Ref<Texture> Palette(const Content& content) { return content.Load<Texture>(kPalettePath); }

Ref<Mesh> BuildMesh(const Blocks& blocks, std::string_view name) {
  std::vector<Vec3> positions, normals;
  std::vector<Vec4> outwards;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;
  for (const Block& block : blocks) {
    // The middle of the column, so that filtering does not mix in a neighbour: Gold, number 8,
    // gives 8.5 / 16 = 0.53125, or pixel 34 of columns 32 to 35.
    const float column = (static_cast<int>(block.paint) + 0.5f) / std::size(kColors);
    for (const auto& face : kFaces) {
      const auto corner = [&](int place) { return CornerPosition(block, face[place]); };
      // Uses the diagonals, not the edges, since a gable or spire shrinks an edge to nothing while
      // its sloping faces still have two distinct diagonals.
      const Vec3 normal = Normalized(Cross(corner(2) - corner(0), corner(3) - corner(1)));
      // Must come before the corners are pushed, while the size is still the index of this face's
      // first vertex.
      for (const uint32_t step : {0, 1, 2, 0, 2, 3}) indices.push_back(positions.size() + step);
      for (int place = 0; place < 4; ++place) {
        const Vec3 side = CornerSide(face[place]);
        positions.push_back(corner(place));
        // The top of a gable or spire has no area and so no direction of its own.
        normals.push_back(normal == kZero ? kUp : normal);
        // Depends on the corner alone, not the face: the three vertices that meet at a corner move
        // together, and an outline has no gaps there.
        outwards.emplace_back(FromEuler(block.angles) * Normalized(side), 1);
        uvs.emplace_back(column, side.y > 0 ? 1 : 0);
      }
    }
  }

  const Ref<Mesh> mesh = MakeRef<Mesh>();
  mesh->SetName(name);
  mesh->SetPositions(positions);
  mesh->SetNormals(normals);
  mesh->SetTangents(outwards);
  mesh->SetUvs(0, uvs);
  mesh->SetIndices(indices);
  return mesh;
}

Handle<Transform> AddBone(const Handle<Transform>& parent, std::string_view name, Vec3 position) {
  const Handle<Transform> bone = SceneObject::Create(name, parent)->GetTransform();
  bone->SetPosition(position);
  return bone;
}

Handle<SkinnedRenderer> AddSkinnedBlocks(const Handle<SceneObject>& root, std::string_view name, const Blocks& blocks,
                                         const Ref<Material>& material) {
  const auto renderer = SceneObject::Create(name, root->GetTransform())->AddComponent<SkinnedRenderer>();
  std::vector<Handle<Transform>>& bones = renderer->bones;
  std::vector<Mat4> bindPoses;
  std::vector<BoneWeights> weights;
  for (const Block& block : blocks) {
    const Handle<Transform> bone =
        block.bone.empty() ? root->GetTransform() : root->GetTransform()->FindDescendant(block.bone);
    // A bone not met before gives the end of the list, which is the very index it gets when pushed
    // below.
    const auto index = static_cast<uint16_t>(std::ranges::find(bones, bone) - bones.begin());
    if (index == bones.size()) {
      bones.push_back(bone);
      // Keeps the poses parallel to the bones. The bone is taken as it stands now, so the skeleton
      // must be in its rest pose.
      bindPoses.push_back(bone->WorldToLocal());
    }
    weights.insert(weights.end(), kBlockVertices, {{index}, {1, 0, 0, 0}});
  }

  const Ref<Mesh> mesh = BuildMesh(blocks, name);
  mesh->SetWeights(weights);
  mesh->SetBindPoses(bindPoses);
  renderer->SetSharedMesh(mesh);
  renderer->SetSharedMaterial(material);
  // Room for any pose, in the saddle too.
  renderer->SetLocalBounds({{0, 1.3f, 0}, {2.6f, 3.4f, 2.6f}});
  return renderer;
}

void AddSelectCollider(const Handle<SceneObject>& root, Vec3 size) {
  const Handle<SceneObject> object = SceneObject::Create("select_collider", root->GetTransform());
  object->SetLayer(LayerUtil::LAYER_ENTITY_COLLIDER);
  const Handle<BoxVolume> box = object->AddComponent<BoxVolume>();
  box->SetSize(size);
  // Raised by half its height, so that the box stands on the root's origin.
  box->SetCenter(kUp * size.y / 2.0f);
  box->SetTrigger(true);
}

void SaveModel(const Content& content, const Handle<SceneObject>& root, std::string_view path) {
  NodeManifest::Build(root);
  content.SaveTemplate(root, path);
}

}  // namespace quorvel::sample
