/*
 * Ties file extensions to the functions that make render assets from them, and paths to the
 * built-in ones. An import function gets an `ImportContext` and returns a new asset. Shaders and
 * includes are registered with `IncludesOf` as well, which lists the paths that a file's text
 * includes. Built-in assets are added as functions that yield them, not as finished assets.
 */
#include "engine/render/assets/importers.h"

#include "engine/assets/importer.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/shader_source.h"
#include "engine/render/assets/texture.h"
#include "engine/render/built_in.h"

namespace quorvel {
namespace {

/// Words between the dots of the file's name are its options: "map.point.clamp.png".
Ref<Asset> ImportImage(ImportContext& context) {
  // Lower case makes "Map.POINT.png" work too. An option needs a dot on both sides:
  // "map.clamp.png" has one, "clamp.png" has none.
  const std::string name = text::ToLower(files::Name(context.Path()));
  Bitmap pixels = Bitmap::Decode(context.Bytes());
  // Returns before the other options are looked at, so they have no effect on a cube.
  if (text::Contains(name, ".cube.")) return CubeTexture::FromStrip(pixels);

  const bool isPoint = text::Contains(name, ".point.");
  const Ref<ImageTexture> texture =
      MakeRef<ImageTexture>(std::move(pixels), !isPoint && !text::Contains(name, ".nomip."));
  if (isPoint) texture->SetFilter(TextureFilter::Point);
  if (text::Contains(name, ".clamp.")) texture->SetWrapMode(TextureWrap::Clamp);
  return texture;
}

Ref<Asset> ImportShader(ImportContext& context) {
  // Returns a copy of the text, since the reference to the include ends with this call.
  const auto readInclude = [&context](std::string_view path) {
    const Ref<TextAsset> include = context.Resolve<TextAsset>(path);
    if (!include) Fail<FormatFailure>("there is no include \"{}\"", path);
    return std::string(include->Text());
  };
  return MakeRef<Shader>(std::make_unique<ShaderSource>(ShaderSource::Parse(context.Text(), readInclude)));
}

Ref<Asset> ImportInclude(ImportContext& context) { return MakeRef<TextAsset>(std::string(context.Text())); }

std::vector<std::string> IncludesOf(std::string_view, ByteView bytes) {
  return ShaderSource::IncludedPaths({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace

void AddRenderImporters() {
  for (const char* extension : {".png", ".jpg", ".jpeg", ".gif", ".tga"}) Importers::Register(extension, {ImportImage});
  Importers::Register(".shader", {ImportShader, IncludesOf});
  Importers::Register(".glsl", {ImportInclude, IncludesOf});
  for (const char* extension : {".mat", ".mesh", ".target"}) Importers::RegisterDescribed(extension);
}

void AddBuiltInRenderAssets() {
  for (const EmbeddedFile& file : EmbeddedShaderFiles()) {
    if (!file.name.ends_with(".shader")) continue;
    const std::string stem = files::Stem(file.name);
    // The stem is captured by value, because the function can be called after this turn of the
    // loop is over.
    BuiltInAssets::Add("shaders/" + stem, [stem] { return Shader::Find("Quorvel/" + stem); });
  }
  // Runs over the values from 0 to `Quad`, so a primitive numbered after `Quad` would be left out.
  for (int index = 0; index <= static_cast<int>(Primitive::Quad); ++index) {
    const auto shape = static_cast<Primitive>(index);
    BuiltInAssets::Add(PrimitivePath(shape), [shape] { return PrimitiveMesh(shape); });
  }
  BuiltInAssets::Add("materials/default", Material::Default);
  BuiltInAssets::Add("textures/white", ImageTexture::White);
  BuiltInAssets::Add("textures/black", ImageTexture::Black);
  BuiltInAssets::Add("textures/gray", ImageTexture::Gray);
  BuiltInAssets::Add("textures/clear", ImageTexture::Clear);
  BuiltInAssets::Add("textures/normal", ImageTexture::FlatNormal);
  BuiltInAssets::Add("textures/black_cube", CubeTexture::Black);
}

}  // namespace quorvel
