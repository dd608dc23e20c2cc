#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/assets/property_set.h"
#include "engine/render/assets/render_state.h"

namespace quorvel {

/// The keywords that the renderer sets itself; a shader's own follow them.
struct EngineKeyword {
  static constexpr uint32_t kSkinned = 1, kLightmap = 2, kShadows = 4, kDepthOnly = 8;
};

/// What an empty texture property reads as.
enum class BlankTexture { White, Black, Gray, Clear, Normal };

struct ShaderPass {
  /// A field of the state that a material's property decides.
  struct DrivenField {
    PropertyId property;
    void (*set)(RenderState&, int);
  };

  /// `state` with the driven fields filled from `values`, else from `defaults`.
  RenderState StateFor(const PropertySet& values, const PropertySet& defaults) const;

  std::string name;
  /// Drawn only into depth textures and shadow maps.
  bool isForDepth = false;
  RenderState state;
  std::vector<DrivenField> drivenFields;
  std::string vertex;
  std::string fragment;
};

/// A shader file, parsed.
struct ShaderSource {
  /// Gives the text of an include that is not built in, or throws.
  using IncludeReader = std::function<std::string(std::string_view path)>;

  /// Throws a `FormatFailure` that names the line.
  static ShaderSource Parse(std::string_view text, const IncludeReader& readInclude = {});
  /// The includes of `text` that are not built in.
  static std::vector<std::string> IncludedPaths(std::string_view text);

  /// The whole GLSL of one stage of a variant.
  std::string StageText(int pass, bool isVertex, uint32_t keywordBits) const;
  /// A driver's messages, with their places as "line 12" or "fog line 3".
  std::string Located(std::string_view driverLog) const;
  BlankTexture BlankOf(PropertyId texture) const;

  std::string name;
  int queue = RenderQueue::kGeometry;
  std::vector<std::pair<std::string, std::string>> tags;
  /// Keyword n is bit n.
  std::vector<std::string> keywords{"SKINNED", "LIGHTMAP", "SHADOWS", "DEPTH_ONLY"};
  /// The declared properties.
  PropertySet defaults;
  std::vector<std::pair<PropertyId, BlankTexture>> blanks;
  std::string uniforms;
  std::string common;
  std::vector<ShaderPass> passes;
  /// The pass with the role "depth"; -1 when the first pass serves.
  int depthPass = -1;
  /// Include n is source string n + 1 to the driver.
  std::vector<std::string> includes{"common"};
};

}  // namespace quorvel
