/*
 * Builds simple shapes in code and hands them out as shared meshes or as ready scene objects. Flat
 * shapes are made of squares and round ones of outlines turned about the y axis; both go through
 * one grid routine that appends vertices and indices, so a single builder can join several
 * surfaces into one mesh. Building starts only when the shape's slot in the global table is empty,
 * and new objects get their mesh by the same path.
 */
#include "engine/render/assets/primitives.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/built_in.h"
#include "engine/render/scene/mesh_renderer.h"

namespace quorvel {
namespace {

// Indexed by the value of Primitive, so the order must match the enumerators.
constexpr std::string_view kNames[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
constexpr int kSectors = 24;
constexpr int kQuarterRings = 8;

struct PrimitiveMeshes {
  std::array<Ref<Mesh>, std::size(kNames)> meshes;
};

class Builder {
 public:
  /// A point of an outline that is turned about the y axis: x is the radius.
  struct Ring {
    Vec2 place;
    Vec2 normal;
  };

  // The normal comes from Cross(up, right), so swapping the two vectors turns the square over.
  void AddSquare(Vec3 center, Vec3 right, Vec3 up, int cells = 1) {
    AddGrid(cells, cells, [&](Vec2 uv, int) {
      return std::pair(center + right * (uv.x - 0.5f) + up * (uv.y - 0.5f), Normalized(Cross(up, right)));
    });
  }

  /// The outline runs from the bottom to the top.
  void AddTurned(const std::vector<Ring>& outline) {
    // A ring has 25 points for its 24 sectors: the last lies where the first does but has u = 1
    // instead of 0, so the texture does not run backwards across the final sector.
    AddGrid(kSectors, static_cast<int>(outline.size()) - 1, [&](Vec2 uv, int row) {
      const Vec3 out(std::cos(uv.x * 2 * kPi), 0, std::sin(uv.x * 2 * kPi));
      const Ring& ring = outline[row];
      return std::pair(out * ring.place.x + kUp * ring.place.y, out * ring.normal.x + kUp * ring.normal.y);
    });
  }

  /// Two half spheres, `gap` apart.
  void AddRounded(float gap) {
    std::vector<Ring> outline;
    for (const int half : {-1, 1}) {
      // Without a gap the halves share one equator, so the upper half skips its own and a sphere
      // has 17 rings. With a gap of 1 both equators stay, at y = -0.5 and y = 0.5, and the strip
      // between them is the capsule's straight wall.
      for (int ring = half > 0 && gap == 0 ? 1 : 0; ring <= kQuarterRings; ++ring) {
        const float angle = (static_cast<float>(ring) / kQuarterRings - (half < 0 ? 1.0f : 0.0f)) * kPi / 2;
        const Vec2 normal(std::cos(angle), std::sin(angle));
        outline.push_back({normal * 0.5f + Vec2(0, gap / 2 * half), normal});
      }
    }
    AddTurned(outline);
  }

  Ref<Mesh> Finish() const {
    const Ref<Mesh> mesh = MakeRef<Mesh>();
    // Positions go first because the other streams and the indices are checked against their
    // length; tangents come last because they are derived from the normals and UVs.
    mesh->SetPositions(_positions);
    mesh->SetNormals(_normals);
    mesh->SetUvs(0, _uvs);
    mesh->SetIndices(_indices);
    mesh->RecomputeTangents();
    return mesh;
  }

 private:
  /// Faces the side from which u runs right and v runs up.
  template <class Vertex>
  void AddGrid(int columns, int rows, Vertex vertex) {
    for (int row = 0; row <= rows; ++row) {
      for (int column = 0; column <= columns; ++column) {
        // Counting from the vertices already stored lets one surface follow another. The indices
        // may name vertices that later passes push: a first grid of one cell gives here = 0 and
        // above = 2, so the triangles are 0, 2, 3 and 0, 3, 1.
        const int here = static_cast<int>(_positions.size()), above = here + columns + 1;
        if (row < rows && column < columns)
          _indices.insert(_indices.end(), {here, above, above + 1, here, above + 1, here + 1});
        const Vec2 uv = Vec2(column, row) / Vec2(columns, rows);
        const auto [position, normal] = vertex(uv, row);
        _positions.push_back(position);
        _normals.push_back(normal);
        _uvs.push_back(uv);
      }
    }
  }

  std::vector<Vec3> _positions, _normals;
  std::vector<Vec2> _uvs;
  std::vector<int32_t> _indices;
};

Ref<Mesh> Build(Primitive shape) {
  Builder builder;
  switch (shape) {
    case Primitive::Sphere:
      builder.AddRounded(0);
      break;
    case Primitive::Capsule:
      builder.AddRounded(1);
      break;
    case Primitive::Cylinder:
      // Three separate surfaces, so that each rim is stored twice and caps and wall keep their own
      // normals, which leaves the edge sharp. The lower cap runs from centre to rim and the upper
      // from rim to centre; reversing either would make it face inwards.
      builder.AddTurned({{{0, -1}, {0, -1}}, {{0.5f, -1}, {0, -1}}});
      builder.AddTurned({{{0.5f, -1}, {1, 0}}, {{0.5f, 1}, {1, 0}}});
      builder.AddTurned({{{0.5f, 1}, {0, 1}}, {{0, 1}, {0, 1}}});
      break;
    case Primitive::Cube:
      for (const Vec3& normal : {kRight, -kRight, kUp, -kUp, kForward, -kForward}) {
        // The up vector must not be parallel to the normal, or the cross product below would be
        // zero; the top and bottom faces therefore use kForward.
        const Vec3 up = normal.y == 0 ? kUp : kForward;
        builder.AddSquare(normal * 0.5f, Cross(normal, up), up);
      }
      break;
    case Primitive::Plane:
      builder.AddSquare(kZero, kRight * 10.0f, kForward * 10.0f, 10);
      break;
    case Primitive::Quad:
      builder.AddSquare(kZero, kRight, kUp);
      break;
  }
  const Ref<Mesh> mesh = builder.Finish();
  mesh->SetName(kNames[static_cast<size_t>(shape)]);
  return mesh;
}

}  // namespace

std::string PrimitivePath(Primitive shape) { return "meshes/" + text::ToLower(At(kNames, static_cast<int>(shape))); }

Ref<Mesh> PrimitiveMesh(Primitive shape) {
  Ref<Mesh>& mesh = At(Global<PrimitiveMeshes>().meshes, static_cast<int>(shape));
  return mesh ? mesh : KeepBuiltIn(mesh, PrimitivePath(shape), [shape] { return Build(shape); });
}

Handle<SceneObject> CreatePrimitive(Primitive shape) {
  const Ref<Mesh> mesh = PrimitiveMesh(shape);
  const Handle<SceneObject> object = SceneObject::Create(mesh->Name());
  const Handle<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
  renderer->SetSharedMesh(mesh);
  renderer->SetSharedMaterial(Material::Default());
  return object;
}

void DescribePrimitives(reflect::Registry& types) {
  types.Enum<Primitive::Sphere, Primitive::Capsule, Primitive::Cylinder, Primitive::Cube, Primitive::Plane,
             Primitive::Quad>("Primitive");
  types.StaticClass("Primitives").StaticMethod("Mesh", &PrimitiveMesh).StaticMethod("Create", &CreatePrimitive);
}

}  // namespace quorvel
