/*
 * Copies, edits and describes the terrain's textures and the relations between top and side
 * textures. Each `Take` replaces whole lists with duplicates, so an empty source list empties the
 * target's. A relation owns its list of links: it destroys them with itself and lets them be
 * edited through `ChangeList`. The descriptions of top and side textures start from one shared set
 * of fields and add their own.
 */
#include "stage/records/terrain_textures.h"

#include "stage/records/describe_records.h"

namespace quorvel {
namespace {

// Registers the fields that top and side textures have in common and returns the builder, so that
// the caller can append the rest. The panel for `name` is a parameter because the two types show
// it differently.
template <class T>
auto DescribeNamedTexture(reflect::Registry& types, std::string_view name, const DataAttribute& namePanel) {
  return DescribeFields<T>(types, name,
                           {{"name", &T::name, T::str_NAME, namePanel},
                            {"key", &T::key, T::str_KEY, StringAttribute("关键词", "key", 1)},
                            {"path", &T::path, T::str_TEX_PATH},
                            {"n_path", &T::n_path, T::str_N_PATH},
                            {"s_path", &T::s_path, T::str_S_PATH}});
}

}  // namespace

// The links go first, while the relation that holds them is still intact; the base's own step
// comes last.
void TextureRelationTarget::OnDestory() {
  DestoryAll(texture_relation);
  EditorData::OnDestory();
}

void TextureRelationTarget::ChangeList(Key list, const Value& value, ListChange change) {
  // When `MayChange()` refuses, the call does nothing. `str_TEXTURERELATION` is passed beside the
  // requested key because this record has just one list that can be changed.
  if (MayChange()) ChangeOnlyList(texture_relation, str_TEXTURERELATION, list, value, change);
}

void TextureAsset::Take(const EditorAssetBase& source, Copying how) {
  const auto& from = Expect<TextureAsset>(source);
  texture_list = Duplicates(from.texture_list, how);
  texture_side_list = Duplicates(from.texture_side_list, how);
}

void TextureRelationAsset::Take(const EditorAssetBase& source, Copying how) {
  const auto& from = Expect<TextureRelationAsset>(source);
  texture_relation_list = Duplicates(from.texture_relation_list, how);
  // Qualified to assign the paths alone. The full assignment would also overwrite
  // `texture_relation_list` with the source's references and so undo the duplication above.
  TextureAtlasPaths::operator=(from);
}

void DescribeTerrainTextures(reflect::Registry& types) {
  using Top = TextureTarget;
  AddFields(DescribeNamedTexture<Top>(types, "TextureTarget", LableAttribute("纹理路径", "path", 5)),
            {{"half_key", &Top::half_key, Top::str_HALF_KEY},
             {"triangle_key", &Top::triangle_key, Top::str_TRIANGLE_KEY},
             {"effect_path", &Top::effect_path, Top::str_EFFECTPATH, StringAttribute("脚步特效路径", "effect_path", 2)},
             {"path_weight", &Top::path_weight, Top::str_PATHWEIGHT, IntAttribute("寻路权重", "path_weight", 3)},
             {"music_index", &Top::music_index, Top::str_MUSICINDEX, StringAttribute("音乐索引", "music_index", 4)}});
  using Side = TextureSideTarget;
  types.Enum<TextureSideType::Half, TextureSideType::One_Half>("TextureSideType");
  AddFields(DescribeNamedTexture<Side>(types, "TextureSideTarget", StringAttribute("纹理名", "name", 0)),
            {{"texture_size", &Side::texture_size, Side::str_TEXTURESIZE},
             {"side_type", &Side::side_type, Side::str_SIDETYPE}});
  using Link = TextureSideRelationData;
  DescribeFields<Link>(types, "TextureSideRelationData",
                       {{"side_key", &Link::side_key, Link::str_SIDEKEY, LableAttribute("侧边关键词", "side_key", 0)},
                        {"texture_pos", &Link::texture_pos, Link::str_TEXTUREPOS}});
  using Relation = TextureRelationTarget;
  // `texture_relation` is registered without a key or a panel; edits by key reach it through
  // `ChangeList`.
  DescribeFields<Relation>(types, "TextureRelationTarget",
                           {{"key", &Relation::key, Relation::str_KEY, StringAttribute("关键词", "key", 1)},
                            {"top_index", &Relation::top_index, Relation::str_TOPINDEX},
                            {"texture_relation", &Relation::texture_relation}});
  DescribeFields<TextureAsset>(
      types, "TextureAsset",
      {{"texture_list", &TextureAsset::texture_list}, {"texture_side_list", &TextureAsset::texture_side_list}});
  using Relations = TextureRelationAsset;
  // The atlas paths come from the base `TextureAtlasPaths` but are described here, on the asset
  // itself.
  DescribeFields<Relations>(types, "TextureRelationAsset",
                            {{"side_tex_path", &Relations::side_tex_path},
                             {"side_n_tex_path", &Relations::side_n_tex_path},
                             {"side_s_tex_path", &Relations::side_s_tex_path},
                             {"top_tex_path", &Relations::top_tex_path},
                             {"top_n_tex_path", &Relations::top_n_tex_path},
                             {"top_s_tex_path", &Relations::top_s_tex_path},
                             {"texture_relation_list", &Relations::texture_relation_list}});
}

}  // namespace quorvel
