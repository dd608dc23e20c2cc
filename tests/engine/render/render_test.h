#pragma once

#include <gmock/gmock.h>

#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/assets/shader.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "support/engine_test.h"

namespace quorvel {

inline void PrintTo(Color color, std::ostream* out) { *out << ToString(color.ToVec4() * 255.0f); }

namespace test {

MATCHER_P(LooksLike, expected, testing::PrintToString(expected)) {
  return Distance(Vec3(arg.ToVec4()), Vec3(expected.ToVec4())) < 0.03f;
}

/// A black picture of 64 by 64 pixels that shows x and y from -4 to 4, seen from z = -10.
class RenderTest : public EngineTest {
 public:
  explicit RenderTest(ScreenDevice device = ScreenDevice::OffScreen) : EngineTest({device, 64, 64}) {}

  static Handle<Camera> AddCamera() {
    const Handle<Camera> added = SceneObject::Create("Camera")->AddComponent<Camera>();
    added->GetTransform()->SetPosition({0, 0, -10});
    added->orthographic = true;
    added->orthographicSize = 4;
    added->farClip = 30;
    added->backgroundColor = kBlack;
    return added;
  }
  static Ref<Material> Unlit(Color color) {
    const Ref<Material> material = Material::WithShader("Quorvel/Unlit");
    material->SetMainColor(color);
    return material;
  }
  /// A material on a shader of one pass; `header` holds directives of the shader, `state` those of the pass.
  static Ref<Material> Custom(std::string_view header, std::string_view state, std::string_view fragment) {
    return MakeRef<Material>(Shader::Parse(fmt::format(
        "@shader Test\n{}\n@pass\n{}\n@vertex\nvoid main() {{ gl_Position = ClipPosition(); }}\n@fragment\n{}", header,
        state, fragment)));
  }
  static Handle<MeshRenderer> AddQuad(Vec3 position, Ref<Material> material, float size = 2) {
    const Handle<MeshRenderer> renderer = CreatePrimitive(Primitive::Quad)->GetComponent<MeshRenderer>();
    renderer->GetTransform()->SetLocalPose(position, kNoRotation, Vec3(size));
    renderer->SetSharedMaterial(std::move(material));
    return renderer;
  }
  /// The screen's colour at a place of the plane z = 0.
  static Color Seen(float x, float y) {
    return Screen::Capture().Pixel(ToInt(x * 8 + 32), ToInt(y * 8 + 32)).ToColor();
  }

  Handle<Camera> camera = AddCamera();
};

}  // namespace test
}  // namespace quorvel
