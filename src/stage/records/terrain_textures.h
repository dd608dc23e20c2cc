// The textures of block terrain: a cell's texture index picks a relation, which names a top and a side texture.
#pragma once

#include "engine/reflect/forward.h"
#include "stage/records/editor_data.h"

namespace quorvel {

/// What top and side textures have in common.
template <class Self>
struct NamedTexture : StageRecord<Self> {
  static constexpr std::string_view str_NAME = "name", str_KEY = "key", str_TEX_PATH = "tex_path",
                                    str_N_PATH = "n_path", str_S_PATH = "s_path";

  std::string name;
  std::string key;
  /// The texture, and its two companion maps.
  std::string path, n_path, s_path;
};

struct TextureTarget : NamedTexture<TextureTarget> {
  static constexpr Key str_HALF_KEY = "half_key", str_TRIANGLE_KEY = "triangle_key", str_EFFECTPATH = "effect_path",
                       str_PATHWEIGHT = "path_weight", str_MUSICINDEX = "music_index";

  /// The relations that replace this one on a cell that a terrain attach cuts in half, or diagonally.
  std::string half_key, triangle_key;
  /// The effect and the sound of a footstep.
  std::string effect_path, music_index;
  int path_weight = 0;
};

/// `Half` is one band for every step; `One_Half` has a tile below it for the lower steps.
enum class TextureSideType { Half, One_Half };

struct TextureSideTarget : NamedTexture<TextureSideTarget> {
  static constexpr Key str_TEXTURESIZE = "texture_size", str_SIDETYPE = "side_type";

  /// In pixels of the side atlas.
  Vec2 texture_size;
  TextureSideType side_type = TextureSideType::Half;
};

struct TextureSideRelationData : StageRecord<TextureSideRelationData> {
  static constexpr Key str_SIDEKEY = "side_key", str_TEXTUREPOS = "texture_pos";

  std::string side_key;
  /// In pixels of the side atlas.
  Vec2 texture_pos;
};

struct TextureRelationTarget : StageRecord<TextureRelationTarget> {
  static constexpr Key str_KEY = "key", str_TOPINDEX = "top_index", str_TEXTURERELATION = "texture_relation";

  void FinishCopy(Copying how) { texture_relation = Duplicates(texture_relation, how); }
  void OnDestory() override;

  std::string key;
  /// As cube masks store it, from 0 to 63.
  int top_index = 0;
  /// The game uses the first.
  std::vector<Ref<TextureSideRelationData>> texture_relation;

 private:
  void ChangeList(Key list, const Value& value, ListChange change) override;
};

struct TextureAsset : EditorAssetBase {
  std::vector<Ref<TextureTarget>> texture_list;
  std::vector<Ref<TextureSideTarget>> texture_side_list;

 private:
  void Take(const EditorAssetBase& source, Copying how) override;
};

struct TextureAtlasPaths {
  std::string side_tex_path, side_n_tex_path, side_s_tex_path;
  std::string top_tex_path, top_n_tex_path, top_s_tex_path;
};

struct TextureRelationAsset : EditorAssetBase, TextureAtlasPaths {
  std::vector<Ref<TextureRelationTarget>> texture_relation_list;

 private:
  void Take(const EditorAssetBase& source, Copying how) override;
};

void DescribeTerrainTextures(reflect::Registry& types);

}  // namespace quorvel
