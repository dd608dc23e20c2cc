#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "world/skins/expression_data.h"

namespace quorvel {

class Material;
class Renderer;

/// Shows expressions on the face of a cutscene's character, in a material of that renderer's own.
class TemplateExpression final : public Object {
 public:
  explicit TemplateExpression(Handle<Renderer> renderer);
  static Ref<TemplateExpression> ChangeTemplateExpress(Handle<Renderer> renderer);

  /// Texture and offset show together, once the texture has arrived.
  void SetExpression(std::string_view path, int materialIndex, Vec4 value);
  /// Once a frame.
  void UpdateLoadTexture(float deltaTime);
  /// Gives the renderer back the material and the offsets that it had, and gives up the textures.
  void Release();

  const Handle<Renderer>& Render() const { return _expressRenderer; }

 private:
  void _LoadTexture(std::string_view texturePath, int materialIndex);
  void _UnloadTextures();
  /// Forgets every expression asked for.
  void _ClearExpressionCache() { _preparedExpressionData.Clear(); }
  void Apply(int materialIndex, const ExpressionLoadData& load);

  OrderedMap<int, ExpressionData> _preparedExpressionData;
  OrderedMap<int, ExpressionLoadData> _expressionResourceDatas;
  Handle<Renderer> _expressRenderer;
  Ref<Material> _sharedMaterial;
  Ref<Material> _material;
  /// The offsets that the material had at first, by property.
  std::vector<std::pair<std::string, Vec4>> _oriExpressValues;
};

void DescribeTemplateExpression(reflect::Registry& types);

}  // namespace quorvel
