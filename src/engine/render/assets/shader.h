#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"
#include "engine/reflect/forward.h"
#include "engine/render/assets/property_set.h"

namespace quorvel {

struct ShaderSource;
namespace gl {
class Program;
}

/// Named GLSL with properties, keywords and passes; docs/rendering.md gives the format.
///
/// Built in: "Quorvel/Lit", "Quorvel/Unlit", "Quorvel/Particle", "Quorvel/Sky", "Quorvel/Canvas", "Quorvel/Blit",
/// "Unlit/Texture" and "Quorvel/Error". A variant that does not compile logs the shader's name and line, and draws
/// magenta.
class Shader : public Asset {
 public:
  /// Throws, naming the line, when the directives are malformed. While the shader lives, `Find` knows it.
  static Ref<Shader> Parse(std::string_view text);
  /// The newest living or built-in shader of this name, or none.
  static Ref<Shader> Find(std::string_view name);

  static int IdOf(std::string_view propertyName) { return PropertyId(propertyName).Value(); }
  /// Values for every shader whose material and renderer give none.
  static PropertySet& Globals();
  static void SetGlobalKeyword(std::string_view keyword, bool enabled);
  static bool IsGlobalKeywordSet(std::string_view keyword);

  explicit Shader(std::unique_ptr<ShaderSource> source);
  ~Shader() override;

  /// Whether every pass compiles with no keyword set; true on the null device.
  bool IsSupported();
  int PassCount() const;
  /// -1 when there is none of this name.
  int FindPass(std::string_view name) const;
  int Queue() const;
  bool Declares(PropertyId property) const;
  /// Empty when the shader has no such tag.
  std::string_view Tag(std::string_view name) const;
  const ShaderSource& Source() const { return *_source; }

  /// For the device: the bit of a keyword in a variant, or 0; the bits of the global ones; the compiled variant, or
  /// null when it does not compile.
  uint32_t KeywordBit(std::string_view keyword) const;
  uint32_t GlobalKeywordBits();
  gl::Program* Variant(int pass, uint32_t keywordBits);

 private:
  struct Compiled;

  std::unique_ptr<ShaderSource> _source;
  std::vector<Compiled> _variants;
  uint32_t _globalBits = 0;
  uint32_t _globalBitsVersion = 0;
};

void DescribeShader(reflect::Registry& types);

}  // namespace quorvel
