/*
 * Joins a shader with property values, keywords and a queue, and describes the result to scripts
 * and storage. Changing the shader or the keywords, or copying from another material, ends in
 * `FitToShader`, which works out the keyword bits anew and fills missing values from the shader's
 * defaults. The main colour and texture are shorthands for two fixed ids in the `PropertySet`. For
 * storage the values are split by kind into maps by name, and they come back through the ordinary
 * setters.
 */
#include "engine/render/assets/material.h"

#include <map>

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/describe_property_values.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/shader_source.h"
#include "engine/render/assets/texture.h"
#include "engine/render/built_in.h"

namespace quorvel {
namespace {

const PropertyId kColor = "_Color";
const PropertyId kMainTexture = "_MainTex";

struct DefaultMaterial {
  Ref<Material> material;
};

}  // namespace

Material::Material(Ref<Shader> shader) {
  // The name must be read before the next line moves the shader away.
  if (shader) Asset::SetName(shader->Name());
  SetShader(std::move(shader));
}

Ref<Material> Material::WithShader(std::string_view shaderName) {
  Ref<Shader> shader = Shader::Find(shaderName);
  // Fails before a material is made, so a misspelt name does not end as one without a shader.
  if (!shader) Fail<KeyFailure>("There is no shader \"{}\"", shaderName);
  return MakeRef<Material>(std::move(shader));
}

Ref<Material> Material::Default() {
  return KeepBuiltIn(Global<DefaultMaterial>().material, "materials/default", [] { return WithShader("Quorvel/Lit"); });
}

Ref<Material> Material::Copy() const {
  const Ref<Material> copy = MakeRef<Material>();
  copy->SetName(Name());
  // Set directly, since `SetShader` would fit the material while it is still empty and give it
  // defaults. `CopyPropertiesFrom` fits it once the values are there.
  copy->_shader = _shader;
  copy->CopyPropertiesFrom(*this);
  return copy;
}

void Material::CopyPropertiesFrom(const Material& other) {
  CopyValues(other);
  _keywords = other._keywords;
  _queue = other._queue;
  // Comes last, for the bits and defaults depend on this material's own shader, which may differ
  // from the other's. That is why the other's bits are not copied.
  FitToShader();
}

void Material::SetShader(Ref<Shader> shader) {
  _shader = std::move(shader);
  // Drops a queue that was set by hand, so `SetQueue` has to follow `SetShader` to have an effect.
  _queue = -1;
  FitToShader();
}

void Material::FitToShader() {
  // Starts from zero, so a material without a shader has no bits. The keywords themselves stay in
  // the list by name, and get bits again once there is a shader.
  _keywordBits = 0;
  if (!_shader) return;
  for (const std::string& keyword : _keywords) _keywordBits |= _shader->KeywordBit(keyword);
  for (const Entry& declared : _shader->Source().defaults.Values()) {
    // A value that is already there wins, even one set under an earlier shader: with a default of
    // 0.5 and a present value of 2, it stays 2. Declared values of kinds other than the three
    // below are not copied.
    if (FindValue(declared.id)) continue;
    if (declared.kind == PropertyKind::Float) SetFloat(declared.id, declared.vector.x);
    if (declared.kind == PropertyKind::Vector) SetVector(declared.id, declared.vector);
    if (declared.kind == PropertyKind::Color) SetColor(declared.id, Color(declared.vector));
  }
}

bool Material::HasProperty(PropertyId id) const { return _shader && _shader->Declares(id); }
int Material::PassCount() const { return _shader ? _shader->PassCount() : 0; }
// A queue of 0 or more is the material's own. With -1 the shader decides, and without a shader it
// is `kGeometry`.
int Material::Queue() const { return _queue >= 0 ? _queue : _shader ? _shader->Queue() : RenderQueue::kGeometry; }

bool Material::HasKeyword(std::string_view keyword) const { return std::ranges::count(_keywords, keyword) > 0; }

void Material::SetKeyword(std::string_view keyword, bool enabled) {
  // Returning early keeps a keyword from being added twice.
  if (enabled == HasKeyword(keyword)) return;
  if (enabled) {
    _keywords.emplace_back(keyword);
  } else {
    std::erase(_keywords, keyword);
  }
  FitToShader();
}

void Material::SetKeywords(std::vector<std::string> keywords) {
  _keywords = std::move(keywords);
  FitToShader();
}

Color Material::MainColor() const { return GetColor(kColor); }
void Material::SetMainColor(Color color) { SetColor(kColor, color); }
Ref<Texture> Material::MainTexture() const { return GetTexture(kMainTexture); }
void Material::SetMainTexture(Ref<Texture> texture) { SetTexture(kMainTexture, std::move(texture)); }
Vec2 Material::MainTextureOffset() const { return TextureOffset(kMainTexture); }
void Material::SetMainTextureOffset(Vec2 offset) { SetTextureOffset(kMainTexture, offset); }
Vec2 Material::MainTextureScale() const { return TextureScale(kMainTexture); }
void Material::SetMainTextureScale(Vec2 scale) { SetTextureScale(kMainTexture, scale); }

namespace {

constexpr reflect::Marks kOnlyStored = reflect::kStored | reflect::kHidden;

template <class T>
using ByName = std::map<std::string, T>;

/// Stores a material's values of one kind as a map by name.
template <class T, PropertyKind kKind, auto kGet, auto kSet>
void StoreValues(reflect::ClassBuilder<Material> type, const char* name) {
  type.Property(
      name,
      [](Material& self) {
        const PropertySet& stored = self;
        ByName<T> values;
        for (const PropertySet::Entry& entry : self.Values()) {
          // The map sorts by name, so the stored order does not depend on the order in which the
          // values were set.
          if (entry.kind == kKind) values[entry.id.Name()] = std::invoke(kGet, stored, entry.id);
        }
        return values;
      },
      [](Material& self, const ByName<T>& values) {
        PropertySet& stored = self;
        // Adds to the values that are there or replaces them; a name that is not in the map keeps
        // its value.
        for (const auto& [property, value] : values) std::invoke(kSet, stored, property, value);
      },
      kOnlyStored);
}

}  // namespace

// `OwnQueue` is stored and `Queue` is not. `Queue` answers the shader's number when the material
// has none, and storing that would pin it: a material that follows its shader has to store -1.
void DescribeMaterial(reflect::Registry& types) {
  using reflect::kStored;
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
  DescribePropertyValues(material);
  // The value maps come after the shader, so that stored values replace the defaults which
  // `SetShader` filled in.
  StoreValues<float, PropertyKind::Float, &PropertySet::GetFloat, &PropertySet::SetFloat>(material, "Floats");
  StoreValues<Vec4, PropertyKind::Vector, &PropertySet::GetVector, &PropertySet::SetVector>(material, "Vectors");
  StoreValues<Color, PropertyKind::Color, &PropertySet::GetColor, &PropertySet::SetColor>(material, "Colors");
  StoreValues<Ref<Texture>, PropertyKind::Texture, &PropertySet::GetTexture, &PropertySet::SetTexture>(material,
                                                                                                       "Textures");
}

}  // namespace quorvel
