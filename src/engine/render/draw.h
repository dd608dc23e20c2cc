#pragma once

#include <optional>
#include <span>

#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/render/assets/bitmap.h"
#include "engine/render/assets/property_set.h"
#include "engine/render/assets/render_state.h"

namespace quorvel {

class Material;
class Mesh;
class RenderTexture;

inline constexpr int kAllPasses = -1;

/// What one draw does differently from its shader's pass.
struct StateOverrides {
  std::optional<StencilState> stencil;
  /// Red 8, green 4, blue 2, alpha 1.
  std::optional<uint8_t> colorMask;
  std::optional<Comparison> depthTest;
  std::optional<FaceCulling> culling;
  /// In pixels of the target, from the lower left.
  std::optional<Rect> scissor;
};

/// One part of a mesh with one material. It owns nothing.
struct DrawCall {
  Mesh* mesh = nullptr;
  /// None draws magenta.
  const Material* material = nullptr;
  Mat4 toWorld;
  int part = 0;
  int pass = kAllPasses;
  const PropertySet* properties = nullptr;
  const StateOverrides* overrides = nullptr;
  /// From the mesh's space to the world for each bone; when given, they replace `toWorld`.
  std::span<const Mat4> bones;
  Texture* lightmap = nullptr;
  Vec4 lightmapTiling{1, 1, 0, 0};
  int layer = 0;
  bool receivesShadows = false;
};

/// Drawing that happens at once, into the active target. No target means the screen.
class Draw {
 public:
  static Ref<RenderTexture> Target();
  /// The viewport becomes the whole target. `second` takes a shader's second output.
  static void SetTarget(Ref<RenderTexture> target, Ref<RenderTexture> second = nullptr);
  /// In pixels.
  static void SetViewport(Rect area);
  static void SetView(const Mat4& view, const Mat4& projection);
  /// One unit is one pixel of the viewport, from its lower left.
  static void SetPixelView();
  /// Clears the viewport; the stencil goes with the depth.
  static void Clear(std::optional<Color> color, bool depth = true);

  static void Now(const DrawCall& call);
  /// Every part of `mesh`.
  static void Now(Mesh& mesh, const Material& material, const Mat4& toWorld, int pass = kAllPasses);
  /// Covers the viewport with a quad whose UVs run from 0 to 1, ignoring depth and culling.
  static void FullQuad(const Material& material, int pass = kAllPasses);
  /// Draws `source`, as "_MainTex" of `material` (a plain copy without one), over all of `destination`, which stays
  /// the active target. No `source` leaves the material's own texture.
  static void Blit(Ref<Texture> source, Ref<RenderTexture> destination, Material* material = nullptr,
                   int pass = kAllPasses);

  /// Pixels of the active target; what lies outside it is clear.
  static Bitmap Read(Rect area);

  /// Swaps front and back faces, for mirrored views.
  static bool IsCullingInverted();
  static void SetCullingInverted(bool inverted);
};

void DescribeDraw(reflect::Registry& types);

}  // namespace quorvel
