#pragma once

#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Mesh;
class SceneObject;

/// All are centred and 1 across. Capsule and cylinder are 2 high; the plane is 10 by 10 and faces +y; the quad faces
/// -z.
enum class Primitive { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

/// The shared mesh, with normals, tangents and UVs.
Ref<Mesh> PrimitiveMesh(Primitive shape);

/// Its path among the built-in assets, such as "meshes/cube".
std::string PrimitivePath(Primitive shape);

/// A new object, named after the shape, that draws it with the default material. It has no collider.
Handle<SceneObject> CreatePrimitive(Primitive shape);

void DescribePrimitives(reflect::Registry& types);

}  // namespace quorvel
