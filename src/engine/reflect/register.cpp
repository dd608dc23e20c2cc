/*
 * Describes the engine's value types for vectors, rotations, matrices, colours, shapes, curves and
 * gradients, so that they can be reached by name. Each helper opens a type on the registry and
 * chains members onto the builder it gets back; the templates return that builder, so that callers
 * can add what only one size or type has. Giving a name twice adds an overload, and FindMethod
 * later picks among them by the arguments. RegisterReflect runs the helpers in a fixed order.
 */
#include "engine/reflect/register.h"

#include "engine/base/math/color.h"
#include "engine/base/math/curve.h"
#include "engine/base/math/geometry.h"
#include "engine/base/math/gradient.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

using reflect::ClassBuilder;
using reflect::Registry;

/// What vectors and colours share.
template <class T>
ClassBuilder<T> DescribeLinear(Registry& types, std::string_view name) {
  // Names with two leading underscores follow Lua's metamethods. Scaling is described in both
  // orders, so that v * 2 and 2 * v each find an overload, beside the product of two values.
  // Equality goes through Approximately and not an exact comparison.
  return types.Struct<T>(name)
      .Copied()
      .StaticMethod("__add", [](T a, T b) { return a + b; })
      .StaticMethod("__sub", [](T a, T b) { return a - b; })
      .StaticMethod("__mul", [](T a, float k) { return a * k; })
      .StaticMethod("__mul", [](float k, T a) { return a * k; })
      .StaticMethod("__mul", [](T a, T b) { return a * b; })
      .StaticMethod("__eq", [](T a, T b) { return Approximately(a, b); })
      .StaticMethod("Lerp", [](T from, T to, float t) { return Lerp(from, to, t); })
      .StaticMethod("LerpUnclamped", [](T from, T to, float t) { return LerpUnclamped(from, to, t); });
}

template <int N>
ClassBuilder<Vector<N>> DescribeVector(Registry& types, std::string_view name) {
  using V = Vector<N>;
  // Only x and y exist in each size used here, so z and w are left to the callers. The properties
  // are lambdas that return by value and have no setter, so they can be read but not set. Dot
  // needs Overload to pick one function by its parameters, while Distance<N> already names a
  // single one.
  return DescribeLinear<V>(types, name)
      .Field("x", &V::x)
      .Field("y", &V::y)
      .Constant("zero", V(0))
      .Constant("one", V(1))
      .Property("length", [](const V& v) { return Length(v); })
      .Property("sqrLength", [](const V& v) { return SqrLength(v); })
      .Property("normalized", [](const V& v) { return Normalized(v); })
      .Method("ToString", [](const V& v) { return ToString(v); })
      .StaticMethod("__div", [](V v, float k) { return v / k; })
      .StaticMethod("__unm", [](V v) { return -v; })
      .StaticMethod("Dot", Overload<V, V>(&Dot))
      .StaticMethod("Distance", &Distance<N>)
      .StaticMethod("ClampLength", &ClampLength<N>)
      .StaticMethod("MoveTowards", &MoveTowards<N>);
}

void DescribeVectors(Registry& types) {
  // Angle has overloads for several types, so its address is ambiguous until the parameters are
  // given.
  DescribeVector<2>(types, "Vec2").Constructor<float, float>().StaticMethod("Angle", Overload<Vec2, Vec2>(&Angle));
  // The one default belongs to the last parameter: New(1, 2) gives (1, 2, 0), while New(1) is
  // refused, as two arguments are required.
  DescribeVector<3>(types, "Vec3")
      .Field("z", &Vec3::z)
      .Constructor<float, float, float>(Defaults(0.0f))
      .Constant("right", kRight)
      .Constant("up", kUp)
      .Constant("forward", kForward)
      .StaticMethod("Cross", &Cross)
      .StaticMethod("Angle", Overload<Vec3, Vec3>(&Angle))
      .StaticMethod("SignedAngle", &SignedAngle)
      .StaticMethod("Project", &Project)
      .StaticMethod("ProjectOnPlane", &ProjectOnPlane)
      .StaticMethod("Reflect", &Reflect)
      .StaticMethod("Slerp", Overload<Vec3, Vec3, float>(&Slerp));
  // No defaults here, so New takes exactly four numbers.
  DescribeVector<4>(types, "Vec4").Field("z", &Vec4::z).Field("w", &Vec4::w).Constructor<float, float, float, float>();

  // The integer vectors do not go through DescribeLinear, whose Lerp and scaling work with a float
  // factor; they get fields and a constructor but no operators.
  types.Struct<Vec2i>("Vec2i").Copied().Field("x", &Vec2i::x).Field("y", &Vec2i::y).Constructor<int, int>();
  types.Struct<Vec3i>("Vec3i")
      .Copied()
      .Field("x", &Vec3i::x)
      .Field("y", &Vec3i::y)
      .Field("z", &Vec3i::z)
      .Constructor<int, int, int>();
}

void DescribeQuat(Registry& types) {
  // New is given as a function of its own in place of Constructor. The two __mul overloads differ
  // in their second parameter: a Quat combines two rotations, a Vec3 is rotated. The euler
  // property returns a fresh value and has no setter, so a rotation is made from angles through
  // FromEuler, with one Vec3 or three floats. LookRotation may be called without its last
  // argument, which is then kUp.
  types.Struct<Quat>("Quat")
      .Copied()
      .Field("x", &Quat::x)
      .Field("y", &Quat::y)
      .Field("z", &Quat::z)
      .Field("w", &Quat::w)
      .Constant("identity", kNoRotation)
      .Property("euler", [](const Quat& q) { return ToEuler(q); })
      .Property("normalized", [](const Quat& q) { return Normalized(q); })
      .Method("ToString", [](const Quat& q) { return ToString(q); })
      .StaticMethod("New", &MakeQuat)
      .StaticMethod("__mul", [](Quat a, Quat b) { return a * b; })
      .StaticMethod("__mul", [](Quat q, Vec3 v) { return q * v; })
      .StaticMethod("__eq", [](Quat a, Quat b) { return Approximately(a, b); })
      .StaticMethod("FromEuler", Overload<Vec3>(&FromEuler))
      .StaticMethod("FromEuler", Overload<float, float, float>(&FromEuler))
      .StaticMethod("AngleAxis", &AngleAxis)
      .StaticMethod("LookRotation", &LookRotation, Defaults(kUp))
      .StaticMethod("FromToRotation", &FromToRotation)
      .StaticMethod("Inverse", Overload<Quat>(&Inverse))
      .StaticMethod("Angle", Overload<Quat, Quat>(&Angle))
      .StaticMethod("Lerp", [](Quat from, Quat to, float t) { return Lerp(from, to, t); })
      .StaticMethod("Slerp", Overload<Quat, Quat, float>(&Slerp))
      .StaticMethod("RotateTowards", &RotateTowards);
}

// Lets 0 to 3 through and fails for the rest, such as -1 or 4, before the index reaches the
// matrix.
int CheckedAxis(int index) {
  if (index < 0 || index > 3) FailIndex(index, 4);
  return index;
}

// The column is a template argument because a getter may take nothing but its receiver. Returning
// a mutable reference makes the property writable without a setter.
template <int Column>
Vec4& ColumnOf(Mat4& matrix) {
  return matrix[Column];
}

void DescribeMatrix(Registry& types) {
  // The matrix has no described fields, so the four columns marked kStored are all that files and
  // clones keep; position, rotation, scale and inverse lack the mark. Get and Set take the row
  // first, but the matrix is indexed by column first: Get(0, 3) reads m[3][0], the first component
  // of column3.
  types.Struct<Mat4>("Mat4")
      .Copied()
      .Property("column0", &ColumnOf<0>, reflect::kStored)
      .Property("column1", &ColumnOf<1>, reflect::kStored)
      .Property("column2", &ColumnOf<2>, reflect::kStored)
      .Property("column3", &ColumnOf<3>, reflect::kStored)
      .Constant("identity", Mat4(1))
      .Property("inverse", [](const Mat4& m) { return Inverse(m); })
      .Property("position", &MatrixPosition)
      .Property("rotation", &MatrixRotation)
      .Property("scale", &MatrixScale)
      .Method("Get", [](const Mat4& m, int row, int column) { return m[CheckedAxis(column)][CheckedAxis(row)]; })
      .Method("Set",
              [](Mat4& m, int row, int column, float value) { m[CheckedAxis(column)][CheckedAxis(row)] = value; })
      .Method("MultiplyPoint", &MultiplyPoint)
      .Method("MultiplyVector", &MultiplyVector)
      .Method("ProjectPoint", &ProjectPoint)
      .StaticMethod("Compose", &ComposeMatrix)
      .StaticMethod("__mul", [](const Mat4& a, const Mat4& b) { return a * b; })
      .StaticMethod("__mul", [](const Mat4& m, Vec4 v) { return m * v; });
}

void DescribeColors(Registry& types) {
  // Alpha is the only default: New(1, 0, 0) gives an alpha of 1, and fewer than three numbers are
  // refused. ToString prints three decimals, so 0.5 reads as 0.500.
  DescribeLinear<Color>(types, "Color")
      .Field("r", &Color::r)
      .Field("g", &Color::g)
      .Field("b", &Color::b)
      .Field("a", &Color::a)
      .Constructor<float, float, float, float>(Defaults(1.0f))
      .Constant("clear", kClear)
      .Constant("black", kBlack)
      .Constant("gray", kGray)
      .Constant("white", kWhite)
      .Constant("red", kRed)
      .Constant("green", kGreen)
      .Constant("blue", kBlue)
      .Constant("cyan", kCyan)
      .Constant("magenta", kMagenta)
      .Constant("yellow", kYellow)
      .Method("WithAlpha", &Color::WithAlpha)
      .Method("ToString",
              [](const Color& c) { return fmt::format("({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a); });
  // Has no arithmetic and no default alpha, so New needs all four bytes. ToColor and From lead to
  // and from Color, which has the operators.
  types.Struct<Color32>("Color32")
      .Copied()
      .Field("r", &Color32::r)
      .Field("g", &Color32::g)
      .Field("b", &Color32::b)
      .Field("a", &Color32::a)
      .Constructor<uint8_t, uint8_t, uint8_t, uint8_t>()
      .Method("ToColor", &Color32::ToColor)
      .StaticMethod("From", &Color32::From);
}

void DescribeGeometry(Registry& types) {
  // Only the four fields are stored. The properties lack kStored, so files and clones leave them
  // out and they are asked for again on each read.
  types.Struct<Rect>("Rect")
      .Copied()
      .Field("x", &Rect::x)
      .Field("y", &Rect::y)
      .Field("width", &Rect::width)
      .Field("height", &Rect::height)
      .Constructor<float, float, float, float>()
      .Property("min", &Rect::Min)
      .Property("max", &Rect::Max)
      .Property("size", &Rect::Size)
      .Property("center", &Rect::Center)
      .Method("Contains", &Rect::Contains)
      .Method("Overlaps", &Rect::Overlaps);
  types.Struct<Ray>("Ray")
      .Copied()
      .Field("origin", &Ray::origin)
      .Field("direction", &Ray::direction)
      .Constructor<Vec3, Vec3>()
      .Method("PointAt", &Ray::PointAt);
  // Encapsulate takes a point or another Bounds; Overload selects each C++ function, and the
  // argument's type selects between them at a call.
  types.Struct<Bounds>("Bounds")
      .Copied()
      .Field("center", &Bounds::center)
      .Field("extents", &Bounds::extents)
      .Constructor<Vec3, Vec3>()
      .Property("min", &Bounds::Min)
      .Property("max", &Bounds::Max)
      .Property("size", &Bounds::Size)
      .Method("Encapsulate", Overload<Vec3>(&Bounds::Encapsulate))
      .Method("Encapsulate", Overload<const Bounds&>(&Bounds::Encapsulate))
      .Method("Contains", &Bounds::Contains)
      .Method("Intersects", &Bounds::Intersects)
      .Method("ClosestPoint", &Bounds::ClosestPoint)
      .Method("IntersectRay", &Bounds::IntersectRay);
  // There is no New, so scripts make a plane with Through. Its two overloads differ in count, so
  // two vectors can match only the first and three only the second.
  types.Struct<Plane>("Plane")
      .Copied()
      .Field("normal", &Plane::normal)
      .Field("distance", &Plane::distance)
      .StaticMethod("Through", Overload<Vec3, Vec3>(&Plane::Through))
      .StaticMethod("Through", Overload<Vec3, Vec3, Vec3>(&Plane::Through))
      .Method("SignedDistance", &Plane::SignedDistance)
      .Method("IntersectRay", &Plane::IntersectRay);
}

void DescribeCurves(Registry& types) {
  types.Enum<CurveWrap::Clamp, CurveWrap::Loop, CurveWrap::PingPong>("CurveWrap");
  // Unlike the types above, the keys, curves, stops and gradients are not marked Copied, so
  // scripts get a reference into the holder, and a change made through it reaches the original.
  types.Struct<CurveKey>("CurveKey")
      .Field("time", &CurveKey::time)
      .Field("value", &CurveKey::value)
      .Field("inTangent", &CurveKey::inTangent)
      .Field("outTangent", &CurveKey::outTangent);
  // Struct registers no factory, so the empty Constructor is what gives scripts a New without
  // arguments; Flat, Line and Eased are further ways to get a curve.
  types.Struct<Curve>("Curve")
      .Constructor<>()
      .Field("keys", &Curve::keys)
      .Field("preWrap", &Curve::preWrap)
      .Field("postWrap", &Curve::postWrap)
      .Property("EndTime", &Curve::EndTime)
      .Method("Evaluate", &Curve::Evaluate)
      .Method("AddKey", &Curve::AddKey)
      .Method("AddSmoothKey", &Curve::AddSmoothKey)
      .StaticMethod("Flat", &Curve::Flat)
      .StaticMethod("Line", &Curve::Line)
      .StaticMethod("Eased", &Curve::Eased);
  types.Struct<ColorStop>("ColorStop").Field("color", &ColorStop::color).Field("time", &ColorStop::time);
  types.Struct<AlphaStop>("AlphaStop").Field("alpha", &AlphaStop::alpha).Field("time", &AlphaStop::time);
  // Like Curve, it can be made empty through New and then filled through its fields, or made in
  // one call with Between.
  types.Struct<Gradient>("Gradient")
      .Constructor<>()
      .Field("colorKeys", &Gradient::colorKeys)
      .Field("alphaKeys", &Gradient::alphaKeys)
      .Field("stepped", &Gradient::stepped)
      .Method("Evaluate", &Gradient::Evaluate)
      .StaticMethod("Between", &Gradient::Between);
}

}  // namespace

// Registry::All lists the types in this order. A second call on the same registry adds no members
// to them, as a repeated description goes into a spare record.
void RegisterReflect(Registry& types) {
  DescribeVectors(types);
  DescribeQuat(types);
  DescribeMatrix(types);
  DescribeColors(types);
  DescribeGeometry(types);
  DescribeCurves(types);
}

}  // namespace quorvel
