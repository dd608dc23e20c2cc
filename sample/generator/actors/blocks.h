#pragma once

#include <vector>

#include "content.h"
#include "engine/render/assets/mesh.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
class Material;
class SkinnedRenderer;
class Texture;
}  // namespace quorvel

namespace quorvel::sample {

/// The columns of the palette that all block models share. The character shader tints the first three.
enum class Paint {
  Hair,
  Cloth,
  Skin,
  Cream,
  Leather,
  Wood,
  Ink,
  Steel,
  Gold,
  Red,
  Teal,
  Stone,
  Glass,
  Leaf,
  Pink,
  Navy,
};

struct Block {
  Paint paint;
  Vec3 center;
  Vec3 size;
  /// The bone that moves it, in a skinned mesh.
  std::string bone;
  /// The size of its top, as a share of its bottom's x and z: {0, 1} makes a gable, {0, 0} a spire.
  Vec2 top{1, 1};
  Vec3 angles;
};

/// A list of blocks in the making.
struct Blocks : std::vector<Block> {
  using vector::vector;

  /// Adds each block, which lies on the right, and its mirror image; a bone " R " becomes the left one.
  Blocks& Pairs(std::initializer_list<Block> blocks);
};

void WritePalette(Content& content);
Ref<Texture> Palette(const Content& content);

/// A mesh without bones. Its tangents point away from each block's middle, which outlines grow along.
Ref<Mesh> BuildMesh(const Blocks& blocks, std::string_view name);

/// A new child of `parent`, at `position` in the model's space.
Handle<Transform> AddBone(const Handle<Transform>& parent, std::string_view name, Vec3 position);
/// A child of `root` that draws the blocks, each moved by the bone of its name below `root`, or else by `root`.
Handle<SkinnedRenderer> AddSkinnedBlocks(const Handle<SceneObject>& root, std::string_view name, const Blocks& blocks,
                                         const Ref<Material>& material);
/// The trigger by which a model is picked.
void AddSelectCollider(const Handle<SceneObject>& root, Vec3 size);
/// Gives the model its manifest, saves it and destroys it.
void SaveModel(const Content& content, const Handle<SceneObject>& root, std::string_view path);

}  // namespace quorvel::sample
