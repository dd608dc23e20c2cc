/*
 * Reads and writes the generated files below one folder. Write takes names from that folder
 * itself, while assets are saved to and loaded from its "assets" folder. Paint joins the two: it
 * writes a PNG there and loads it back as a texture through the store.
 */
#include "content.h"

#include "engine/assets/asset_file.h"
#include "engine/base/files.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/scene_object.h"

namespace quorvel::sample {

// Path reads _folder, so the class must declare _folder before _assets.
Content::Content(std::string folder) : _folder(std::move(folder)), _assets(MakeRef<FolderStore>(Path("assets"))) {}

std::string Content::Path(std::string_view name) const { return files::Join(_folder, name); }
void Content::Write(std::string_view name, ByteView bytes) const { files::Write(Path(name), bytes); }
void Content::Save(Asset& asset, std::string_view name) const { SaveAsset(asset, Path("assets"), name); }

// The object is destroyed once saved, so the caller must not use the handle afterwards.
void Content::SaveTemplate(Handle<SceneObject> root, std::string_view name) const {
  quorvel::SaveTemplate(*root, Path("assets"), name);
  DestroyNow(root);
}

Ref<ImageTexture> Content::Paint(std::string_view name, int width, int height,
                                 const std::function<Color(int, int)>& paint) const {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, Color32::From(paint(x, y)));
  }
  Write(files::Join("assets", name), picture.EncodePng());
  return Load<ImageTexture>(name);
}

Ref<Asset> Content::LoadAsset(std::string_view name) const {
  Ref<Asset> asset = _assets->Load(name);
  if (!asset) Fail<IoFailure>("there is no asset {}", name);
  return asset;
}

}  // namespace quorvel::sample
