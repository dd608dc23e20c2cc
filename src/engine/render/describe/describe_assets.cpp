/*
 * Tells the reflection registry which members of shaders, materials, textures, meshes and
 * primitives scripts can use, and which properties are stored. DescribeRenderAssets is the one
 * function here with external linkage; it runs a helper each for textures, materials and meshes.
 * Members that fit as they are get registered by pointer, while lambdas and small functions turn
 * the rest into maps, arrays and lists. The order of registration matters for stored properties:
 * one that resets others, or that others are checked against, has to come before them.
 */
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/assets/shader.h"
#include "engine/render/describe/describe.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

using reflect::kStored;
// For properties that exist for the stored form, where other members serve scripts: OwnQueue
// beside Queue, Size beside Resize, Parts beside Indices and SetIndices.
constexpr reflect::Marks kOnlyStored = kStored | reflect::kHidden;

template <class T>
using ByName = std::map<std::string, T>;

/// Scripts name a property by its text or by its id.
template <class Key, class T>
void DescribeValuesBy(reflect::ClassBuilder<T> type) {
  // Works for any T with these value methods, here PropertyBlock and Material. The lambdas fix the
  // parameter to Key, int or std::string_view, and leave it to the call inside to convert that to
  // what the method of T takes. They also settle which function is meant, so a method of T may
  // have overloads.
  type.Method("GetFloat", [](T& self, Key key) { return self.GetFloat(key); })
      .Method("GetInt", [](T& self, Key key) { return self.GetInt(key); })
      .Method("GetVector", [](T& self, Key key) { return self.GetVector(key); })
      .Method("GetColor", [](T& self, Key key) { return self.GetColor(key); })
      .Method("GetTexture", [](T& self, Key key) { return self.GetTexture(key); })
      .Method("SetFloat", [](T& self, Key key, float value) { self.SetFloat(key, value); })
      .Method("SetInt", [](T& self, Key key, int value) { self.SetInt(key, value); })
      .Method("SetVector", [](T& self, Key key, Vec4 value) { self.SetVector(key, value); })
      .Method("SetColor", [](T& self, Key key, Color value) { self.SetColor(key, value); })
      .Method("SetMatrix", [](T& self, Key key, const Mat4& value) { self.SetMatrix(key, value); })
      .Method("SetTexture", [](T& self, Key key, Ref<Texture> value) { self.SetTexture(key, value); })
      .Method("SetTextureScale", [](T& self, Key key, Vec2 value) { self.SetTextureScale(key, value); })
      .Method("SetTextureOffset", [](T& self, Key key, Vec2 value) { self.SetTextureOffset(key, value); });
}

// Registers each name twice, once per key type, so GetFloat exists for an int and for a text. A
// value method added to DescribeValuesBy thus appears in both forms and on both classes.
template <class T>
void DescribeValues(reflect::ClassBuilder<T> type) {
  DescribeValuesBy<int>(type);
  DescribeValuesBy<std::string_view>(type);
}

// The counterpart of DescribeValuesBy for the values shared by all shaders, as static methods of
// Shader. Globals is called inside each lambda, so the set is looked up when a script calls and
// not while the types are being registered.
template <class Key>
void DescribeGlobalsBy(reflect::ClassBuilder<Shader> type) {
  type.StaticMethod("GetGlobalFloat", [](Key key) { return Shader::Globals().GetFloat(key); })
      .StaticMethod("GetGlobalVector", [](Key key) { return Shader::Globals().GetVector(key); })
      .StaticMethod("SetGlobalFloat", [](Key key, float value) { Shader::Globals().SetFloat(key, value); })
      .StaticMethod("SetGlobalVector", [](Key key, Vec4 value) { Shader::Globals().SetVector(key, value); })
      .StaticMethod("SetGlobalColor", [](Key key, Color value) { Shader::Globals().SetColor(key, value); })
      .StaticMethod("SetGlobalTexture", [](Key key, Ref<Texture> value) { Shader::Globals().SetTexture(key, value); });
}

/// Stores a material's values of one kind as a map by name.
template <class T, PropertyKind kKind, auto kGet, auto kSet>
void StoreValues(reflect::ClassBuilder<Material> type, const char* name) {
  // The getter and setter come as template arguments, so the lambdas capture nothing. One call
  // covers one kind: for a material with a float "gloss" of 0.5 and a color "tint", the property
  // for floats yields just {"gloss": 0.5}, and the color goes into the map for colors.
  type.Property(
      name,
      [](Material& self) {
        // The member pointers belong to PropertySet, so the material is viewed as its base. The
        // const view goes with reading.
        const PropertySet& stored = self;
        ByName<T> values;
        for (const PropertySet::Entry& entry : self.Values()) {
          // The key is the property's name and not its id, so the stored form does not depend on
          // how ids are numbered. Entries of another kind are skipped, since reading them with
          // this getter would mix the kinds.
          if (entry.kind == kKind) values[entry.id.Name()] = std::invoke(kGet, stored, entry.id);
        }
        // A std::map is sorted, so the names come out in the same order however the values were
        // set.
        return values;
      },
      [](Material& self, const ByName<T>& values) {
        // Sets the names in the map and removes nothing: a value that the material already has and
        // the map lacks stays.
        PropertySet& stored = self;
        for (const auto& [property, value] : values) std::invoke(kSet, stored, property, value);
      },
      kOnlyStored);
}

// A material gets its values registered twice: DescribeValues adds methods for scripts, and
// StoreValues adds one map per kind for storage. Queue and OwnQueue share the setter SetQueue, but
// OwnQueue alone is marked as stored.
void DescribeMaterials(reflect::Registry& types) {
  auto shader = types.Class<Shader, Asset>("Shader")
                    .StaticMethod("Find", &Shader::Find)
                    .StaticMethod("IdOf", &Shader::IdOf)
                    .StaticMethod("SetGlobalKeyword", &Shader::SetGlobalKeyword)
                    .StaticMethod("IsGlobalKeywordSet", &Shader::IsGlobalKeywordSet)
                    .Property("IsSupported", &Shader::IsSupported)
                    .Property("PassCount", &Shader::PassCount)
                    .Property("Queue", &Shader::Queue)
                    .Method("FindPass", &Shader::FindPass);
  // Both key types again, as in DescribeValues, so scripts can reach a global by id or by text.
  DescribeGlobalsBy<int>(shader);
  DescribeGlobalsBy<std::string_view>(shader);

  // The chain returns the builder of PropertyBlock, which DescribeValues then extends with the
  // value methods. Clear is a lambda because the method behind it has another name, ClearValues.
  DescribeValues(types.Class<PropertyBlock>("PropertyBlock").Constructor<>().Method("Clear", [](PropertyBlock& self) {
    self.ClearValues();
  }));

  // The shader is stored first, since setting it resets the queue.
  auto material =
      types.Class<Material, Asset>("Material")
          .Constructor<Ref<Shader>>()
          .StaticMethod("WithShader", &Material::WithShader)
          .Property("Shader", &Material::GetShader, &Material::SetShader, kStored)
          .Property("OwnQueue", &Material::OwnQueue, &Material::SetQueue, kOnlyStored)
          .Property("Keywords", &Material::Keywords, &Material::SetKeywords, kStored)
          .Property("Queue", &Material::Queue, &Material::SetQueue)
          .Property("PassCount", &Material::PassCount)
          .Property("MainColor", &Material::MainColor, &Material::SetMainColor)
          .Property("MainTexture", &Material::MainTexture, &Material::SetMainTexture)
          .Property("MainTextureOffset", &Material::MainTextureOffset, &Material::SetMainTextureOffset)
          .Property("MainTextureScale", &Material::MainTextureScale, &Material::SetMainTextureScale)
          .Method("Copy", &Material::Copy)
          .Method("CopyPropertiesFrom", &Material::CopyPropertiesFrom)
          .Method("HasProperty", [](Material& self, int id) { return self.HasProperty(id); })
          .Method("HasProperty", [](Material& self, std::string_view name) { return self.HasProperty(name); })
          .Method("HasKeyword", &Material::HasKeyword)
          .Method("SetKeyword", &Material::SetKeyword);
  // These follow the material's own properties, so the shader, queue and keywords are registered
  // ahead of the values.
  DescribeValues(material);
  StoreValues<float, PropertyKind::Float, &PropertySet::GetFloat, &PropertySet::SetFloat>(material, "Floats");
  // Vectors and colors have separate maps although both hold four numbers, so each value returns
  // through the setter of its own kind.
  StoreValues<Vec4, PropertyKind::Vector, &PropertySet::GetVector, &PropertySet::SetVector>(material, "Vectors");
  StoreValues<Color, PropertyKind::Color, &PropertySet::GetColor, &PropertySet::SetColor>(material, "Colors");
  StoreValues<Ref<Texture>, PropertyKind::Texture, &PropertySet::GetTexture, &PropertySet::SetTexture>(material,
                                                                                                       "Textures");
}

void DescribeTextures(reflect::Registry& types) {
  types.Enum<PixelFormat::Alpha8, PixelFormat::Rgb24, PixelFormat::Rgba32>("PixelFormat");
  types.Enum<TextureFilter::Point, TextureFilter::Bilinear, TextureFilter::Trilinear>("TextureFilter");
  types.Enum<TextureWrap::Repeat, TextureWrap::Clamp, TextureWrap::Mirror>("TextureWrap");
  using Format = TargetFormat;
  // The enumerators are passed as template arguments, so a new target format has to be added to
  // this list before scripts can name it.
  types.Enum<Format::Argb32, Format::Depth, Format::ArgbHalf, Format::Rgb565, Format::Argb4444, Format::Argb1555,
             Format::Default, Format::Argb2101010, Format::DefaultHdr, Format::RgHalf, Format::RHalf, Format::R8,
             Format::Rg16>("TargetFormat");

  // Subclasses name Texture as their base and do not repeat these. Width and Height get no setter,
  // because each kind of texture changes its size in its own way.
  types.Class<Texture, Asset>("Texture")
      .Property("Width", &Texture::Width)
      .Property("Height", &Texture::Height)
      .Property("Filter", &Texture::Filter, &Texture::SetFilter, kStored)
      .Property("WrapMode", &Texture::WrapMode, &Texture::SetWrapMode, kStored)
      .Property("HasMipmaps", &Texture::HasMipmaps, &Texture::SetHasMipmaps, kStored);
  // Registered without a constructor or members of its own; what it offers comes from Texture.
  types.Class<CubeTexture, Texture>("CubeTexture");
  types.Class<ImageTexture, Texture>("ImageTexture")
      .Constructor<int, int, PixelFormat, bool>(Defaults(PixelFormat::Rgba32, false))
      .StaticProperty("White", &ImageTexture::White)
      .StaticProperty("Black", &ImageTexture::Black)
      .Property("Format", &ImageTexture::Format)
      .Property("IsReadable", &ImageTexture::IsReadable)
      .Method("PixelAt", &ImageTexture::PixelAt)
      .Method("SetPixelAt", &ImageTexture::SetPixelAt)
      .Method("ReadFromTarget", &ImageTexture::ReadFromTarget, Defaults(0, 0))
      .Method("Load", &ImageTexture::Load)
      .Method("Commit", &ImageTexture::Commit, Defaults(true))
      .Method("EncodePng", [](ImageTexture& self) {
        // Goes through Pixels, so it throws when the texture is not readable.
        const std::vector<uint8_t> file = self.Pixels().EncodePng();
        // The string is a container of bytes, not text. Building it from a range keeps zero bytes,
        // which would end a C string early.
        return std::string(file.begin(), file.end());
      });
  types.Class<RenderTexture, Texture>("RenderTexture")
      .Constructor<int, int, int, TargetFormat>(Defaults(0, Format::Argb32))
      .StaticMethod("Borrow", &RenderTexture::Borrow, Defaults(0, Format::Argb32))
      .StaticMethod("GiveBack", &RenderTexture::GiveBack)
      .Property(
          "Size",
          [](RenderTexture& self) {
            // Both sides travel as one value, so that restoring them takes a single Resize. A
            // target of 256 by 128 is stored as [256, 128]; as two properties it would pass
            // through a size that mixes old and new.
            return std::array{self.Width(), self.Height()};
          },
          [](RenderTexture& self, const std::array<int, 2>& size) { self.Resize(size[0], size[1]); }, kOnlyStored)
      .Property("DepthBits", &RenderTexture::DepthBits, &RenderTexture::SetDepthBits, kStored)
      .Property("Format", &RenderTexture::Format, &RenderTexture::SetFormat, kStored)
      .Method("Resize", &RenderTexture::Resize)
      .Method("ReleaseStorage", &RenderTexture::ReleaseStorage)
      .Method("Discard", &RenderTexture::Discard);
}

// One part of a mesh in stored form, registered under the name MeshPart. A part's index is not
// kept, since its place in the list gives it.
struct StoredPart {
  Topology topology = Topology::Triangles;
  std::vector<uint32_t> indices;
};

// Takes a copy of every part in order, so the result stays valid when the mesh changes afterwards.
std::vector<StoredPart> PartsOf(Mesh& mesh) {
  std::vector<StoredPart> parts;
  for (int part = 0; part < mesh.PartCount(); ++part) parts.push_back({mesh.TopologyOf(part), mesh.Indices(part)});
  return parts;
}

void SetParts(Mesh& mesh, const std::vector<StoredPart>& parts) {
  // Drops the present parts first, so a shorter list leaves none of them behind.
  mesh.SetPartCount(0);
  // The current count names the place just past the last part, so each call appends: the first
  // list goes to part 0, the next to part 1. An empty list of parts leaves the mesh with none.
  for (const StoredPart& part : parts) mesh.SetIndices(part.indices, mesh.PartCount(), part.topology);
}

/// Each channel as its floats; their number tells the width.
std::vector<std::vector<float>> UvChannelsOf(Mesh& mesh) {
  // One list per channel, even for unused ones, so that a list's place is its channel number. A
  // channel without coordinates stays an empty list.
  std::vector<std::vector<float>> channels(Mesh::kUvChannels);
  for (int channel = 0; channel < Mesh::kUvChannels; ++channel) {
    for (const Vec4& uv : mesh.Uvs<4>(channel)) {
      // Every channel is read as Vec4, but only the components it really has are kept. Three
      // vertices with a width of 2 give 6 floats and not 12; the surplus would make SetUvChannels
      // find a width of 4.
      for (int i = 0; i < mesh.UvWidth(channel); ++i) channels[channel].push_back(uv[i]);
    }
  }
  return channels;
}

void SetUvChannels(Mesh& mesh, const std::vector<std::vector<float>>& channels) {
  for (int channel = 0; channel < std::ssize(channels); ++channel) {
    const std::vector<float>& floats = channels[channel];
    // The width is found again by division: 6 floats for 3 vertices give 2. The positions must
    // therefore be set before the channels. An empty list is skipped, which leaves that channel of
    // the mesh as it was.
    if (!floats.empty()) mesh.SetUvFloats(channel, floats, Divide<int>(floats.size(), mesh.VertexCount()));
  }
}

/// Scripts get copies: a mesh must hear of every change.
template <class T, const std::vector<T>& (Mesh::*kGet)() const, void (Mesh::*kSet)(std::span<const T>)>
void DescribeStream(reflect::ClassBuilder<Mesh> type, const char* name) {
  // The copy comes from the lambda's return type: without an explicit one it is deduced as a plain
  // vector, although the getter returns a reference. Registering the getter itself would pass that
  // reference on. The setter takes the whole vector as a span, so a script changes a stream by
  // reading it, editing the copy and assigning it back.
  type.Property(
      name, [](Mesh& self) { return (self.*kGet)(); },
      [](Mesh& self, const std::vector<T>& values) { (self.*kSet)(values); }, kStored);
}

void DescribeMeshes(reflect::Registry& types) {
  types.Enum<Topology::Triangles, Topology::Lines, Topology::LineStrip, Topology::Points>("Topology");
  types.Struct<BoneWeights>("BoneWeights").Field("bones", &BoneWeights::bones).Field("weights", &BoneWeights::weights);
  // Gives the registry the element type of the Parts property registered below.
  types.Struct<StoredPart>("MeshPart").Field("topology", &StoredPart::topology).Field("indices", &StoredPart::indices);

  // The positions are stored first, since everything else is checked against them.
  auto mesh = types.Class<Mesh, Asset>("Mesh");
  // The template arguments must match the mesh's signatures exactly: a getter returning a const
  // vector reference and a setter taking a span of const elements.
  DescribeStream<Vec3, &Mesh::Positions, &Mesh::SetPositions>(mesh, "Positions");
  DescribeStream<Vec3, &Mesh::Normals, &Mesh::SetNormals>(mesh, "Normals");
  DescribeStream<Vec4, &Mesh::Tangents, &Mesh::SetTangents>(mesh, "Tangents");
  DescribeStream<Color32, &Mesh::Colors, &Mesh::SetColors>(mesh, "Colors");
  DescribeStream<BoneWeights, &Mesh::Weights, &Mesh::SetWeights>(mesh, "Weights");
  DescribeStream<Mat4, &Mesh::BindPoses, &Mesh::SetBindPoses>(mesh, "BindPoses");
  // UvChannels follows Positions because its setter divides by the vertex count. Uvs and SetUvs
  // handle two components, so wider channels are complete only in UvChannels. Overload picks one
  // signature of an overloaded method: scripts pass signed indices to SetIndices, whereas SetParts
  // passes unsigned ones.
  mesh.Constructor<>()
      .Property("UvChannels", &UvChannelsOf, &SetUvChannels, kOnlyStored)
      .Property("Parts", &PartsOf, &SetParts, kOnlyStored)
      .Property("IsReadable", &Mesh::IsReadable, &Mesh::SetReadable, kStored)
      .Property("LocalBounds", &Mesh::LocalBounds, &Mesh::SetLocalBounds)
      .Property("VertexCount", &Mesh::VertexCount)
      .Property("PartCount", &Mesh::PartCount, &Mesh::SetPartCount)
      .Method("Uvs", &Mesh::Uvs<2>, Defaults(0))
      .Method("SetUvs", Overload<int, std::span<const Vec2>>(&Mesh::SetUvs))
      .Method("Indices", &Mesh::Indices, Defaults(0))
      .Method("SetIndices", Overload<std::span<const int32_t>, int, Topology>(&Mesh::SetIndices),
              Defaults(0, Topology::Triangles))
      .Method("Clear", &Mesh::Clear)
      .Method("RecomputeBounds", &Mesh::RecomputeBounds)
      .Method("RecomputeNormals", &Mesh::RecomputeNormals)
      .Method("RecomputeTangents", &Mesh::RecomputeTangents);

  types.Enum<Primitive::Sphere, Primitive::Capsule, Primitive::Cylinder, Primitive::Cube, Primitive::Plane,
             Primitive::Quad>("Primitive");
  // Groups two free functions under one name, so scripts reach them as members of Primitives.
  types.StaticClass("Primitives").StaticMethod("Mesh", &PrimitiveMesh).StaticMethod("Create", &CreatePrimitive);
}

}  // namespace

// Textures come before materials, whose values can refer to them.
void DescribeRenderAssets(reflect::Registry& types) {
  DescribeTextures(types);
  DescribeMaterials(types);
  DescribeMeshes(types);
}

}  // namespace quorvel
