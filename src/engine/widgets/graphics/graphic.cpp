/*
 * Keeps a graphic's colour, tint, material and mesh, and applies mesh effects. Setters do not
 * build anything: they set a dirty flag or raise an event, and `RefreshMesh` later rebuilds the
 * mesh when it is asked for. A rebuild runs `OnPopulateMesh`, then each `MeshEffect` on the
 * object, and takes a new version number. The tint stays out of the mesh, so fades run as a
 * routine that writes `_tint` alone.
 */
#include "engine/widgets/graphics/graphic.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/time.h"
#include "engine/widgets/canvas/widget_system.h"
#include "engine/widgets/layout/layout.h"

namespace quorvel {
namespace {

struct SharedMaterial {
  Ref<Material> material;
};

// One counter serves all graphics, so no two builds share a version. The first is 1, which sets it
// apart from the 0 of a graphic never built.
uint64_t NextMeshVersion() {
  static uint64_t last = 0;
  return ++last;
}

}  // namespace

void Graphic::SetColor(Color color) {
  if (Assign(_color, color)) SetVerticesDirty();
}

// Sets the fade target too, because `OnDisable` jumps to it and would otherwise bring back the end
// of an older fade.
void Graphic::SetTint(Color tint) {
  _fade.Stop();
  _tint = _fadeTarget = tint;
}

void Graphic::FadeTint(Color target, float seconds, bool ignoreTimeScale, bool alpha, bool rgb) {
  // Channels not chosen keep their present value, even halfway through an earlier fade: fading
  // only alpha to 0 from (1, 0.5, 0.5, 1) gives (1, 0.5, 0.5, 0).
  target = (rgb ? target : _tint).WithAlpha(alpha ? target.a : _tint.a);
  // While a tree is being deactivated, its later components are still live.
  const bool shown = IsLive() && GetSceneObject()->ActiveInHierarchy();
  // The negated test also sends a NaN duration down the immediate path.
  if (!shown || !(seconds > 0) || target == _tint) return SetTint(target);
  _fade.Stop();
  _fadeTarget = target;
  _fade = StartRoutine(Fade(target, seconds, ignoreTimeScale));
}

void Graphic::FadeAlpha(float alpha, float seconds, bool ignoreTimeScale) {
  FadeTint(kWhite.WithAlpha(alpha), seconds, ignoreTimeScale, true, false);
}

Routine Graphic::Fade(Color target, float seconds, bool ignoreTimeScale) {
  const Color start = _tint;
  for (float elapsed = 0; elapsed < seconds;) {
    co_await NextFrame{};
    elapsed += ignoreTimeScale ? Time::UnscaledDelta() : Time::Delta();
    _tint = Lerp(start, target, elapsed / seconds);
  }
  // The last step can overshoot: with 0.4 s frames a 1 s fade ends at 1.2 s, so the exact target
  // is set here.
  _tint = target;
}

void Graphic::SetMaterial(Ref<Material> material) {
  if (Assign(_material, material)) SetMaterialDirty();
}

// Made on first use and then shared by every graphic without a material, so a change to it shows
// on all of them.
Ref<Material> Graphic::DefaultMaterial() {
  Ref<Material>& material = Global<SharedMaterial>().material;
  if (!material) material = Material::WithShader("Quorvel/Canvas");
  return material;
}

Ref<Material> Graphic::MaterialForDrawing() const { return _material ? _material : DefaultMaterial(); }

Ref<Texture> Graphic::MainTexture() const { return nullptr; }

void Graphic::SetVerticesDirty() {
  _meshDirty = true;
  verticesDirtied.Raise();
}

// The canvas compares materials and textures in every frame, so only the listeners need telling.
void Graphic::SetMaterialDirty() { materialDirtied.Raise(); }

// Does nothing while not live; `SetVerticesDirty` has no such test, so a mesh can be marked at any
// time.
void Graphic::SetLayoutDirty() {
  if (!IsLive()) return;
  Layout::MarkDirty(*GetRectTransform());
  layoutDirtied.Raise();
}

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

// Builds for the scale of the last refresh, or 1 if there was none.
const WidgetMesh& Graphic::CurrentMesh() {
  RefreshMesh(_pixelsPerUnit);
  return _mesh;
}

bool Graphic::IsHitBy(Vec2 screenPoint, const Handle<Camera>& camera) {
  if (!GetRectTransform()->ContainsScreenPoint(screenPoint, camera)) return false;
  const auto refuses = [&](Component& component) {
    auto* filter = dynamic_cast<HitFilter*>(&component);
    return filter && component.IsLive() && !filter->AcceptsHit(screenPoint, camera);
  };
  // The search looks for a live filter that refuses the point; finding none means a hit.
  return !GetSceneObject()->Search(SceneObject::Scope::Parents, false, refuses);
}

void Graphic::OnEnable() {
  GetRectTransform()->parts.graphic = this;
  WidgetSystem::NoteNewGraphic();
  SetAllDirty();
}

void Graphic::OnDisable() {
  // Finishes a running fade at once, so the graphic does not come back with a half-faded tint.
  SetTint(_fadeTarget);
  _depth = -1;
  Layout::MarkDirty(*GetRectTransform());
}

void Graphic::OnPopulateMesh(WidgetMesh& mesh) {
  mesh.AddQuad(GetRectTransform()->LocalRect(), {0, 0, 1, 1}, Color32::From(_color));
}

void Graphic::TakeSize(Vec2 size) {
  RectTransform& rect = *GetRectTransform();
  rect.SetAnchorMax(rect.AnchorMin());
  rect.SetSizeDelta(size);
}

bool Graphic::RefreshMesh(float pixelsPerUnit) {
  if (!_meshDirty && !IsMeshStale(pixelsPerUnit)) return false;
  // Cleared before the build, so a `SetVerticesDirty` made during it survives and causes another.
  _meshDirty = false;
  _pixelsPerUnit = pixelsPerUnit;
  _meshVersion = NextMeshVersion();
  _mesh.Clear();
  const bool built = Guarded([this] {
    OnPopulateMesh(_mesh);
    GetSceneObject()->Notify([this](Component& component) {
      if (auto* effect = dynamic_cast<MeshEffect*>(&component)) effect->ModifyMesh(_mesh);
    });
    // Checked once here, so that the batcher can index plainly.
    if (!_mesh.indices.empty()) At(_mesh.vertices, std::ranges::max(_mesh.indices));
  });
  // Drops a half-built mesh. The flag stays cleared and the version has moved on, so a failed
  // graphic is empty until it is next marked dirty or stale, and is not retried in every frame.
  if (!built) _mesh.Clear();
  return true;
}

// Raised only on a change, and guarded so that a failing listener does not stop the caller.
void Graphic::SetCulled(bool culled) {
  if (Assign(_culled, culled)) Guarded([&] { culledChanged.Raise(culled); });
}

void MeshEffect::RebuildGraphic() {
  if (const Handle<Graphic> graphic = GetComponent<Graphic>()) graphic->SetVerticesDirty();
}

void ShadowEffect::SetColor(Color color) {
  if (Assign(_color, color)) RebuildGraphic();
}

void ShadowEffect::SetOffset(Vec2 offset) {
  if (Assign(_offset, offset)) RebuildGraphic();
}

void ShadowEffect::SetOutline(bool outline) {
  if (Assign(_outline, outline)) RebuildGraphic();
}

// Copies go in first and the original last, so the original is drawn over them. A quad of 4
// vertices grows to 8 as a shadow and 20 as an outline.
void ShadowEffect::ModifyMesh(WidgetMesh& mesh) {
  constexpr Vec2 kMirrors[] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  const WidgetMesh original = std::exchange(mesh, {});
  for (const Vec2& mirror : std::span(kMirrors).first(_outline ? 4 : 1)) {
    mesh.Append(original);
    // Only the copy just appended is moved; earlier ones keep their places.
    for (WidgetVertex& vertex : std::span(mesh.vertices).last(original.vertices.size())) {
      vertex.position += Vec3(_offset * mirror, 0);
      // Alphas multiply, so a shadow of 0.5 behind a vertex of 0.5 gets 0.25 and fades with the
      // graphic.
      vertex.color = Color32::From(_color.WithAlpha(_color.a * vertex.color.ToColor().a));
    }
  }
  mesh.Append(original);
}

void DescribeGraphic(reflect::Registry& types) {
  types.Class<Graphic, Widget>("Graphic")
      .Property("Color", &Graphic::GetColor, &Graphic::SetColor, reflect::kStored)
      .Property("Material", &Graphic::GetMaterial, &Graphic::SetMaterial, reflect::kStored)
      .Property("Tint", &Graphic::Tint, &Graphic::SetTint)
      .Property("MainTexture", &Graphic::MainTexture)
      .Property("Depth", &Graphic::Depth)
      .Property("IsCulled", &Graphic::IsCulled)
      .Field("takesPointers", &Graphic::takesPointers)
      .Field("maskable", &Graphic::maskable)
      .Field("culledChanged", &Graphic::culledChanged)
      .Method("FadeTint", &Graphic::FadeTint, Defaults(true, true, true))
      .Method("FadeAlpha", &Graphic::FadeAlpha, Defaults(true))
      .Method("IsHitBy", &Graphic::IsHitBy, Defaults(nullptr))
      .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
      .Method("SetAllDirty", &Graphic::SetAllDirty)
      .Method("SetNativeSize", &Graphic::SetNativeSize);
  types.Class<MeshEffect, Widget>("MeshEffect");
  types.Class<ShadowEffect, MeshEffect>("ShadowEffect")
      .Property("Color", &ShadowEffect::GetColor, &ShadowEffect::SetColor, reflect::kStored)
      .Property("Offset", &ShadowEffect::Offset, &ShadowEffect::SetOffset, reflect::kStored)
      .Property("Outline", &ShadowEffect::IsOutline, &ShadowEffect::SetOutline, reflect::kStored);
}

}  // namespace quorvel
