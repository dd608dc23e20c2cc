// The ribbon of the guide line: chevrons that scroll along it towards the target.

#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "navigation/guide/track_line.h"
#include "steps.h"

namespace quorvel::sample {

void WriteGuideLine(Content& content) {
  constexpr int kSide = 64;
  const Ref<Material> material = MakeRef<Material>(content.Load<Shader>("shaders/trackline.shader"));
  material->SetMainTexture(content.Paint("textures/trackline/colour.png", kSide, kSide, [](int, int y) {
    const float across = std::abs(y - kSide / 2.0f) / (kSide / 2.0f);
    return Color(Vec4(Lerp(Vec3(1, 0.92f, 0.45f), Vec3(1, 0.62f, 0.15f), across), 1));
  }));
  // A chevron in each tile, pointing along the line, over a faint band.
  material->SetTexture("_AlphaTex", content.Paint("textures/trackline/alpha.png", kSide, kSide, [](int x, int y) {
    const float across = std::abs(y - kSide / 2.0f) / (kSide / 2.0f);
    const float tip = x / static_cast<float>(kSide) - across * 0.45f;
    const bool onChevron = tip > 0.3f && tip < 0.6f && across < 0.9f;
    const float value = onChevron ? 1 : 0.35f * (1 - across);
    return Color(value, value, value);
  }));
  content.Save(*material, nav::TrackLine::LINE_MAT_PATH);
}

}  // namespace quorvel::sample
