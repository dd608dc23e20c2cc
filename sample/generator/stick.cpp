// The on-screen stick: a knob that rests at the lower left, and the dial that appears under it; and the skill's button
// at the lower right.

#include "camera/input/pointer_triggers.h"
#include "engine/base/text/text.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/graphics/images.h"
#include "steps.h"
#include "ui/widgets/joystick.h"

namespace quorvel::sample {
namespace {

constexpr int kSide = 128;

/// A white disc of opacity `fill`, with a solid rim.
Color DiscPixel(int x, int y, float fill) {
  constexpr float kRadius = kSide / 2.0f;
  constexpr float kRim = 5;
  // Distance inwards from a circle of radius 63, measured at the pixel's centre. Clamping it
  // softens the outer edge over one pixel. The rim keeps 0.85 for five pixels and passes to `fill`
  // within the sixth, which counts on Lerp holding its weight between 0 and 1.
  const float fromEdge = kRadius - 1 - Distance(Vec2(x, y) + 0.5f, Vec2(kRadius));
  return {1, 1, 1, Clamp01(fromEdge) * Lerp(0.85f, fill, fromEdge - kRim)};
}

Handle<TextureImage> AddDisc(Content& content, const Component& field, std::string_view name, float size, float fill,
                             Vec2 corner = Vec2(0)) {
  // Moves the disc inwards from whichever corner it hangs on: (0, 0) gives (150, 150), and (1, 0)
  // gives (-150, 150).
  const Vec2 position = Vec2(150) * (1.0f - 2.0f * corner);
  const auto disc = widgets::Add<TextureImage>(field, {name, position, Vec2(size), corner, corner, Vec2(0.5f)});
  // The file is named after the disc, so two discs need different names.
  disc->SetTexture(content.Paint(fmt::format("textures/stick/{}.png", text::ToLower(name)), kSide, kSide,
                                 [fill](int x, int y) { return DiscPixel(x, y, fill); }));
  return disc;
}

}  // namespace

void WriteStick(Content& content) {
  const Handle<SceneObject> root = SceneObject::CreateDormant("Stick");
  const auto canvas = widgets::AddCanvas(*root, {1280, 720});
  const auto field = widgets::AddRect(*canvas, {"Field", {}, {480, 400}, Vec2(0)});
  // Added before the knob so that it lies beneath it, and closed to pointers so that it takes none
  // meant for the stick.
  const auto dial = AddDisc(content, *field, "Dial", 200, 0.12f);
  dial->takesPointers = false;

  const auto stick = AddDisc(content, *field, "Knob", 96, 0.4f)->GetSceneObject()->AddComponent<Joystick>();
  stick->SetDial(dial->GetRectTransform());
  stick->SetEnableDrag(true);
  stick->pressureScale = 0.85f;

  // Hangs on the canvas and not on the field, whose right edge is not the screen's.
  const auto skill = AddDisc(content, *canvas, "Skill", 120, 0.3f, {1, 0});
  // Tints the white disc.
  skill->SetColor(Color(0.55f, 0.9f, 1, 1));
  skill->GetSceneObject()->AddComponent<PointerEventTrigger>();
  content.SaveTemplate(root, "prefab/stick.prefab");
}

}  // namespace quorvel::sample
