#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/reflect/forward.h"
#include "engine/render/assets/property_set.h"
#include "engine/render/assets/render_state.h"

namespace quorvel {

class Shader;

/// A shader with values for its properties, and keywords. Without a shader it draws magenta.
class Material : public Asset, public PropertySet {
 public:
  Material() = default;
  /// Takes the shader's name and default values.
  explicit Material(Ref<Shader> shader);
  /// A new material on the shader of this name; throws when there is none.
  static Ref<Material> WithShader(std::string_view shaderName);
  /// The shared white, lit material.
  static Ref<Material> Default();

  /// A new material with the same name, shader, values, keywords and queue.
  Ref<Material> Copy() const;
  /// Takes values, keywords and queue; keeps its own shader.
  void CopyPropertiesFrom(const Material& other);
  void CopyUnstored(const Asset& original) override { CopyPropertiesFrom(static_cast<const Material&>(original)); }

  const Ref<Shader>& GetShader() const { return _shader; }
  /// Values stay, the new shader's defaults fill the gaps, and the queue follows the shader again.
  void SetShader(Ref<Shader> shader);
  /// Whether the shader declares it.
  bool HasProperty(PropertyId id) const;
  int PassCount() const;

  int Queue() const;
  /// -1 follows the shader.
  void SetQueue(int queue) { _queue = queue; }
  /// What `SetQueue` was given.
  int OwnQueue() const { return _queue; }

  bool HasKeyword(std::string_view keyword) const;
  void SetKeyword(std::string_view keyword, bool enabled);
  const std::vector<std::string>& Keywords() const { return _keywords; }
  void SetKeywords(std::vector<std::string> keywords);
  /// The keywords as bits of the shader's variants.
  uint32_t KeywordBits() const { return _keywordBits; }

  /// "_Color".
  Color MainColor() const;
  void SetMainColor(Color color);
  /// "_MainTex".
  Ref<Texture> MainTexture() const;
  void SetMainTexture(Ref<Texture> texture);
  Vec2 MainTextureOffset() const;
  void SetMainTextureOffset(Vec2 offset);
  Vec2 MainTextureScale() const;
  void SetMainTextureScale(Vec2 scale);

 private:
  void FitToShader();

  Ref<Shader> _shader;
  std::vector<std::string> _keywords;
  uint32_t _keywordBits = 0;
  int _queue = -1;
};

void DescribeMaterial(reflect::Registry& types);

}  // namespace quorvel
