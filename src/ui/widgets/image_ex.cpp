/*
 * Builds the mesh of an image whose sprite may hold only a half or a quarter of the picture.
 * `OnPopulateMesh` chooses the builder by `m_typeEx`, and the missing parts come from corner
 * tables or from flipped copies of the mesh. Padding, looked up by sprite name through a game
 * hook, counts towards the sprite's size and stays free around what is drawn. At the seams the
 * texture coordinates are pulled in by an offset. With `useEx` off, or without a sprite, the base
 * class draws.
 */
#include "ui/widgets/image_ex.h"

#include <cstdint>
#include <span>

#include "core/game_hooks.h"
#include "engine/base/math/color.h"
#include "engine/reflect/registry.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/graphics/image_shapes.h"
#include "engine/widgets/graphics/sprite.h"
#include "engine/widgets/graphics/widget_mesh.h"

namespace quorvel {
namespace {

// Empty without a sprite or a hook, and the callers treat that differently: the main sprite keeps
// the padding it had, while an override passes the emptiness on.
std::optional<Vec4> PaddingOf(const Ref<Sprite>& sprite) {
  const auto& getSpritePadding = GameAdapter::Instance().getSpritePadding;
  return sprite && getSpritePadding ? std::optional(getSpritePadding(sprite->Name())) : std::nullopt;
}

void AppendFlipped(WidgetMesh& mesh, Vec2 centre, Vec2 axes) {
  WidgetMesh copy = mesh;
  // On an axis of 1 a vertex moves to twice the centre minus itself, so 20 about a centre of 50
  // becomes 80; an axis of 0 leaves it alone. The whole mesh is copied, so it may hold nothing but
  // the part to be mirrored.
  for (WidgetVertex& vertex : copy.vertices) vertex.position += Vec3((centre - Vec2(vertex.position)) * axes * 2.0f, 0);
  mesh.Append(copy);
}

}  // namespace

void ImageEx::OnCreate() {
  SpriteImage::OnCreate();
  SetPaddingEx(PaddingOf(GetSprite()).value_or(m_paddingEx));
}

void ImageEx::SetSprite(Ref<Sprite> sprite) {
  // Setting the same sprite again leaves a padding that was set by hand untouched.
  if (sprite == GetSprite()) return;
  SpriteImage::SetSprite(sprite);
  SetPaddingEx(PaddingOf(sprite).value_or(m_paddingEx));
}

void ImageEx::SetOverrideSprite(Ref<Sprite> sprite) {
  SpriteImage::SetOverrideSprite(sprite);
  SetOverridePaddingEx(PaddingOf(sprite));
}

Vec2 ImageEx::PaddedSize() const {
  const Vec4 padding = activePaddingEx();
  // At least 1 on each axis, because callers divide by it. An area of 80 by 40 with 10 on the left
  // and right gives 100 by 40. A sprite must be shown.
  return glm::max(ShownSprite()->area.Size() + Vec2(padding.x + padding.z, padding.y + padding.w), Vec2(1));
}

Rect ImageEx::DrawingDimensions(bool keepAspect) const {
  Rect area = GetRectTransform()->LocalRect();
  if (keepAspect) area = image_shapes::FitAspect(area, PaddedSize(), GetRectTransform()->Pivot());
  // Scales the padding with the picture: a padded size of 100 by 40 in a rectangle of 200 by 80
  // gives a scale of 2, so a padding of 10 takes 20 units.
  const Vec2 scale = area.Size() / PaddedSize();
  return image_shapes::Inset(area, activePaddingEx() * Vec4(scale, scale));
}

void ImageEx::OnPopulateMesh(WidgetMesh& mesh) {
  const Ref<Sprite> sprite = ShownSprite();
  if (!useEx || !sprite) return SpriteImage::OnPopulateMesh(mesh);
  const Rect whole = GetRectTransform()->LocalRect(), uv = sprite->OuterUv();
  const Color32 color = Color32::From(GetColor());
  switch (m_typeEx) {
    using enum TypeEx;
    case One:
      return mesh.AddQuad(DrawingDimensions(KeepsAspect()), uv, color);
    case SlicedOne:
    case Ring:
      // Here the padding is not scaled: 10 stays 10 units of the rectangle, however large that is.
      return AddSliced(mesh, image_shapes::Inset(whole, activePaddingEx()), Vec4(1), uv,
                       m_typeEx != Ring && FillsCenter());
    case Two:
    case TwoLR:
    case Four:
      return AddMirroredSprite(mesh);
    case SlicedTwo:
      return AddMirrored(mesh, {0, 1}, false, true);
    case SlicedTwoLR:
      return AddMirrored(mesh, {1, 0}, false, true);
    case SlicedFour:
      return AddMirrored(mesh, {1, 1}, false, true);
    case Two_U_TD:
    case SlicedTwo_U_TD:
      return AddMirrored(mesh, {0, 1}, true, m_typeEx != Two_U_TD);
    case Two_L_TR:
    case SlicedTwo_L_TR:
      return AddMirrored(mesh, {1, 0}, true, m_typeEx != Two_L_TR);
    case Tiled:
      return image_shapes::AddTiled(mesh, whole, sprite->NativeSize(), uv, color);
    case Filled:
      return image_shapes::AddFilled(mesh, DrawingDimensions(KeepsAspect()), uv, Fill(), color);
  }
}

void ImageEx::AddSliced(WidgetMesh& mesh, const Rect& area, Vec4 keptBorders, const Rect& uv, bool fillCenter) const {
  const Sprite& sprite = *ShownSprite();
  const Vec4 border = sprite.border * keptBorders;
  // Texture units for one texel, taken from the full sprite because `uv` may already be pulled in
  // at a seam. If 64 texels span 0.25, a border of 8 becomes 0.03125.
  const Vec2 texel = sprite.OuterUv().Size() / glm::max(sprite.area.Size(), Vec2(1));
  image_shapes::AddSliced(mesh, area, border * sprite.UnitsPerTexel(), uv,
                          image_shapes::Inset(uv, border * Vec4(texel, texel)), fillCenter, Color32::From(GetColor()));
}

namespace {

// A corner of a mirrored picture: its column and row (0 the low edge, 1 the middle line, 2 the high edge) and which of
// the sprite's texture coordinates it takes (0 the low one, 1 the high one, 2 the one pulled in at the seam).
struct MirrorCorner {
  uint8_t column, row, u, v;
};
struct MirrorShape {
  std::span<const MirrorCorner> corners;
  std::span<const uint32_t> triangles;
};

// Rows 0 and 2 take the same v, so the lower half shows the upper one upside down, and the middle
// line takes the pulled-in v. The triangle lists refer to corners by position, so a table and its
// list must change together.
constexpr MirrorCorner kTwoCorners[] = {{0, 0, 0, 1}, {0, 1, 0, 2}, {0, 2, 0, 1},
                                        {2, 2, 1, 1}, {2, 1, 1, 2}, {2, 0, 1, 1}};
constexpr uint32_t kTwoTriangles[] = {0, 1, 4, 4, 5, 0, 1, 2, 3, 3, 4, 1};
constexpr MirrorCorner kTwoLRCorners[] = {{0, 0, 0, 0}, {0, 2, 0, 1}, {1, 2, 2, 1},
                                          {2, 2, 0, 1}, {2, 0, 0, 0}, {1, 0, 2, 0}};
constexpr uint32_t kTwoLRTriangles[] = {0, 1, 2, 2, 5, 0, 5, 2, 3, 3, 4, 5};
constexpr MirrorCorner kFourCorners[] = {{0, 0, 0, 1}, {0, 1, 0, 2}, {0, 2, 0, 1}, {1, 2, 2, 1}, {2, 2, 0, 1},
                                         {2, 1, 0, 2}, {2, 0, 0, 1}, {1, 0, 2, 1}, {1, 1, 2, 2}};
// Two triangles for each quarter, and all four quarters meet at corner 8, the middle.
constexpr uint32_t kFourTriangles[] = {0, 1, 8, 8, 7, 0, 1, 2, 3, 3, 8, 1, 8, 3, 4, 4, 5, 8, 7, 8, 5, 5, 6, 7};

}  // namespace

// The sprite's outer edges go to the picture's outer edges and its inner edge, pulled in by the seam offset, to the
// middle lines.
void ImageEx::AddMirroredSprite(WidgetMesh& mesh) const {
  const MirrorShape shape = m_typeEx == TypeEx::Two     ? MirrorShape{kTwoCorners, kTwoTriangles}
                            : m_typeEx == TypeEx::TwoLR ? MirrorShape{kTwoLRCorners, kTwoLRTriangles}
                                                        : MirrorShape{kFourCorners, kFourTriangles};
  // The rectangle's own centre: the size delta gives it only while the anchors meet, not for a stretched image.
  const Vec2 centre = GetRectTransform()->LocalRect().Center();
  // Only the size is used, not the position, so uneven padding does not shift the mirror lines off
  // the centre.
  const Vec2 half = DrawingDimensions(KeepsAspect()).Size() / 2.0f;
  const Rect uv = ShownSprite()->OuterUv();
  // An offset of 0.5 on a padded size of 100 pulls by 0.01.
  const Vec2 pull = 2.0f * m_pixelOffsizeEx / PaddedSize();
  const float xs[] = {centre.x - half.x, centre.x, centre.x + half.x};
  const float ys[] = {centre.y - half.y, centre.y, centre.y + half.y};
  // The seam is at the sprite's right and lower edges, so the high u is pulled down and, below,
  // the low v is pulled up.
  const float us[] = {uv.x, uv.XMax(), uv.XMax() - pull.x};
  const float vs[] = {uv.y, uv.YMax(), uv.y + pull.y};
  const Color32 color = Color32::From(GetColor());
  // Taken before the corners are added, since the tables count from 0 while the mesh may already
  // hold vertices.
  const auto first = static_cast<uint32_t>(mesh.vertices.size());
  for (const MirrorCorner& corner : shape.corners)
    mesh.AddVertex({xs[corner.column], ys[corner.row], 0}, color, {us[corner.u], vs[corner.v]});
  for (const uint32_t index : shape.triangles) mesh.indices.push_back(first + index);
}

// `halves` is 1 on each axis that is halved. The sprite lies at the upper left, with its seams to the right and below.
void ImageEx::AddMirrored(WidgetMesh& mesh, Vec2 halves, bool turned, bool sliced) const {
  const Rect whole = GetRectTransform()->LocalRect();
  const Vec2 half = (sliced ? whole : DrawingDimensions(KeepsAspect())).Size() / 2.0f;
  // In the order left, bottom, right, top. With the x axis halved, a width from -50 to 50 loses 50
  // on the right and leaves -50 to 0.
  const Vec4 seams(0, halves.y, halves.x, 0);
  const Vec2 pull = 2.0f * m_pixelOffsizeEx / PaddedSize();
  const Rect area =
      image_shapes::Inset(Rect::FromMinMax(whole.Center() - half, whole.Center() + half), seams * Vec4(half, half));
  const Rect uv = image_shapes::Inset(ShownSprite()->OuterUv(), seams * Vec4(pull, pull));
  if (sliced) {
    // The side at a seam gets no border, because the mirrored copy carries the picture on there.
    AddSliced(mesh, area, 1.0f - seams, uv, FillsCenter());
  } else {
    mesh.AddQuad(area, uv, Color32::From(GetColor()));
  }
  // A flip on both axes at once is a half turn, which makes one copy instead of a mirrored one.
  if (turned) return AppendFlipped(mesh, whole.Center(), {1, 1});
  if (halves.x != 0) AppendFlipped(mesh, whole.Center(), {1, 0});
  // This copies what the line above has already doubled, so a quarter becomes all four.
  if (halves.y != 0) AppendFlipped(mesh, whole.Center(), {0, 1});
}

void DescribeImageEx(reflect::Registry& types) {
  using enum ImageEx::TypeEx;
  types.Enum<One, Two, TwoLR, Four, SlicedOne, SlicedTwo, SlicedTwoLR, SlicedFour, Two_U_TD, Two_L_TR, SlicedTwo_U_TD,
             SlicedTwo_L_TR, Ring, Tiled, Filled>("ImageEx.TypeEx");
  // `activePaddingEx` is registered without a setter, as it is worked out from the other paddings.
  types.Class<ImageEx, SpriteImage>("ImageEx")
      .Property("typeEx", &ImageEx::typeEx, &ImageEx::SetTypeEx, reflect::kStored)
      .Property("pixelOffsizeEx", &ImageEx::pixelOffsizeEx, &ImageEx::SetPixelOffsizeEx, reflect::kStored)
      .Property("paddingEx", &ImageEx::paddingEx, &ImageEx::SetPaddingEx, reflect::kStored)
      .Property("overridePaddingEx", &ImageEx::overridePaddingEx, &ImageEx::SetOverridePaddingEx)
      .Property("activePaddingEx", &ImageEx::activePaddingEx)
      .Field("useEx", &ImageEx::useEx);
}

}  // namespace quorvel
