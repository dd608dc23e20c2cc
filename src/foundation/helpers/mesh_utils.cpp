/*
 * Builds meshes from plain arrays and puts them into the scene as objects that draw them. Both
 * forms of CreateMesh end in the one that takes colours, which fills a fresh mesh stream by
 * stream. CreateMeshObject then gives a mesh a new object made through InstanceCreator, so the
 * creation events are raised for it as well.
 */
#include "foundation/helpers/mesh_utils.h"

#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "foundation/console.h"
#include "foundation/instance_creator.h"

namespace quorvel {

Ref<Mesh> MeshUtils::CreateMesh(std::string_view name, std::span<const Vec3> vertices, std::span<const Vec2> uvs,
                                std::span<const Vec3> normals, std::span<const int32_t> triangles) {
  // The empty braces stand for the colours, so this form passes on an empty colour span.
  return CreateMesh(name, vertices, uvs, {}, normals, triangles);
}

Ref<Mesh> MeshUtils::CreateMesh(std::string_view name, std::span<const Vec3> vertices, std::span<const Vec2> uvs,
                                std::span<const Color> colors, std::span<const Vec3> normals,
                                std::span<const int32_t> triangles) {
  // Only positions and indices are required; empty uvs, colours or normals are handed to the mesh
  // as they are.
  if (vertices.empty() || triangles.empty()) {
    Console::Warning::WriteLine("MeshUtil::CreateMesh faild");
    return nullptr;
  }
  const Ref<Mesh> mesh = MakeRef<Mesh>();
  mesh->SetName(name);
  mesh->SetPositions(vertices);
  mesh->SetUvs(0, uvs);
  mesh->SetColors(colors);
  mesh->SetNormals(normals);
  mesh->SetIndices(triangles);
  mesh->SetReadable(false);
  return mesh;
}

Handle<SceneObject> MeshUtils::CreateMeshObject(const Ref<Mesh>& mesh, const Ref<Material>& material) {
  // A null mesh still gives an object, named MESH_OBJECT, with a renderer that is set to no mesh.
  const Handle<SceneObject> object = InstanceCreator::New(mesh ? mesh->Name() : MESH_OBJECT);
  const Handle<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
  renderer->SetSharedMesh(mesh);
  renderer->SetSharedMaterial(material);
  SetDefaultPropirty(renderer);
  return object;
}

void MeshUtils::SetDefaultPropirty(const Handle<Renderer>& renderer) {
  if (!renderer) return;
  // Our renderers take no light or reflection probes and draw no motion vectors, so only shadows are left to turn off.
  renderer->receivesShadows = false;
  renderer->shadowCasting = ShadowCasting::Off;
}

}  // namespace quorvel
