/*
 * Turns the bytes of a glTF model into a template of scene objects and publishes its clips,
 * meshes, materials and images as parts of the same asset. ModelImporter builds the node tree
 * first, because clips need the path of each bone and renderers need its transform. Clips follow,
 * then renderers, which pull in meshes, materials and images on first use and share them through
 * caches. MeshJoiner merges the primitives of one mesh into shared vertex streams with one index
 * list each. Positions, rotations, windings and texture coordinates are mirrored on the way into
 * the engine's space.
 */
#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/animation/clip_player.h"
#include "engine/animation/gltf.h"
#include "engine/animation/gltf_document.h"
#include "engine/animation/gltf_space.h"
#include "engine/assets/importer.h"
#include "engine/assets/template.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

using namespace gltf;

// Bounds the recursion of AddNode, so that a very long chain of nodes fails cleanly instead of
// using up the stack.
constexpr int kDeepestNode = 256;

/// `fallback` unless the list has just as many numbers.
template <class T>
T FromNumbers(const std::vector<double>& numbers, T fallback) {
  // The width comes from the type: a Vec3 takes exactly 3 numbers and a Mat4 16. A property left
  // out of the file arrives as an empty list and so yields the fallback.
  if (numbers.size() != sizeof(T) / sizeof(float)) return fallback;
  for (size_t i = 0; i < numbers.size(); ++i) {
    // Written as a negation so that NaN, which fails every comparison, is caught too. A double
    // such as 1e39 is refused here before the cast to float.
    if (!(std::abs(numbers[i]) <= kMaxFloat)) Fail<FormatFailure>("the model holds a number that is not finite");
    reinterpret_cast<float*>(&fallback)[i] = static_cast<float>(numbers[i]);
  }
  return fallback;
}

// The absent value is static because a reference to it is returned. It is neither object, number
// nor string, so lookups can be chained without checking each step.
const tinygltf::Value& Extra(const tinygltf::Value& extras, const std::string& name) {
  static const tinygltf::Value kAbsent;
  return extras.Has(name) ? extras.Get(name) : kAbsent;
}

float NumberIn(const tinygltf::Value& value) {
  return value.IsNumber() ? static_cast<float>(value.GetNumberAsDouble()) : 0;
}

/// The primitives of one mesh, joined. A stream that only some of them have is filled in for the others.
class MeshJoiner {
 public:
  explicit MeshJoiner(const Document& document) : _document(document) {}

  // Adds one part to the mesh. Primitives that name the same accessors as the one before reuse its
  // vertices and bring only indices.
  void Add(const tinygltf::Primitive& primitive) {
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES) Fail<FormatFailure>("a mesh is not made of triangles");
    // Only the previous primitive is compared, so with attribute sets A, A, B, A the vertices of A
    // are stored twice, and the result is still right.
    if (_parts.empty() || primitive.attributes != _attributes) AddVertices(primitive.attributes);
    const size_t count = _positions.size() - _first;
    std::vector<uint32_t> indices;
    if (primitive.indices >= 0) indices = _document.ReadIndices(primitive.indices);
    // A primitive without indices uses its vertices in order, so 0, 1, 2 and so on are made up for
    // it.
    for (uint32_t i = 0; primitive.indices < 0 && i < count; ++i) indices.push_back(i);
    if (indices.size() % 3 != 0) Fail<FormatFailure>("a mesh ends within a triangle");
    for (uint32_t& index : indices) {
      // The check comes before the shift, while the index still counts from the primitive's own
      // vertices. With 24 vertices starting at 100, index 5 becomes 105 and index 24 fails rather
      // than reaching into another block.
      if (index >= count) FailIndex(index, count);
      index += static_cast<uint32_t>(_first);
    }
    // Mirroring one axis turns every triangle inside out; swapping two corners, (0, 1, 2) to (0,
    // 2, 1), makes it face outwards again.
    MirrorTriangles(indices);
    _parts.push_back(std::move(indices));
  }

  // Builds the mesh from all primitives added so far. Positions and indices are set before the
  // normals, since recomputing normals works from both.
  Ref<Mesh> Finish(const std::vector<Mat4>& bindPoses) {
    const Ref mesh = MakeRef<Mesh>();
    mesh->SetPositions(Mirrored(_positions, MirrorVector));
    for (size_t part = 0; part < _parts.size(); ++part) mesh->SetIndices(_parts[part], static_cast<int>(part));
    mesh->SetNormals(Mirrored(_normals, MirrorVector));
    if (_normals.empty()) mesh->RecomputeNormals();
    mesh->SetTangents(Mirrored(_tangents, MirrorTangent));
    mesh->SetColors(_colors);
    for (int channel = 0; channel < Mesh::kUvChannels; ++channel) {
      if (!_uvs[channel].empty()) mesh->SetUvs(channel, Mirrored(_uvs[channel], MirrorUv));
    }
    // Skinning needs joints, weights and bind poses together; if one is missing the mesh stays
    // rigid.
    if (!bindPoses.empty() && !_joints.empty() && !_weights.empty()) {
      mesh->SetWeights(Weights(bindPoses.size()));
      mesh->SetBindPoses(bindPoses);
    }
    return mesh;
  }

 private:
  // Starts a new block of vertices. The start is noted before the positions grow, and the
  // positions grow before the other streams, because Append measures against both.
  void AddVertices(const std::map<std::string, int>& attributes) {
    if (!attributes.contains("POSITION")) Fail<FormatFailure>("a mesh has no positions");
    _attributes = attributes;
    _first = _positions.size();
    const std::vector<Vec3> positions = _document.ReadFloats<Vec3>(attributes.at("POSITION"));
    _positions.insert(_positions.end(), positions.begin(), positions.end());
    Append(_normals, "NORMAL", kUp);
    Append(_tangents, "TANGENT", Vec4(1, 0, 0, 1));
    Append(_colors, "COLOR_0", kWhite);
    Append(_joints, "JOINTS_0", Vec4());
    Append(_weights, "WEIGHTS_0", Vec4());
    for (int channel = 0; channel < Mesh::kUvChannels; ++channel) {
      Append(_uvs[channel], fmt::format("TEXCOORD_{}", channel), Vec2());
    }
  }

  template <class T>
  void Append(std::vector<T>& stream, const std::string& attribute, T blank) {
    // Keeps a stream either empty or as long as the positions. If 4 vertices came without colours
    // and 3 more have them, the stream is first filled with 4 blanks and then gets the 3. If a
    // later primitive lacks them, the last line pads its share.
    if (const auto found = _attributes.find(attribute); found != _attributes.end()) {
      const std::vector<T> values = _document.ReadFloats(found->second, blank);
      if (_first + values.size() != _positions.size()) Fail<FormatFailure>("{} has the wrong length", attribute);
      stream.resize(_first, blank);
      stream.insert(stream.end(), values.begin(), values.end());
    }
    if (!stream.empty()) stream.resize(_positions.size(), blank);
  }

  // Runs only when joints and weights are both present, and Append has then made them equally
  // long, so one index serves both.
  std::vector<BoneWeights> Weights(size_t boneCount) const {
    std::vector<BoneWeights> result(_joints.size());
    for (size_t i = 0; i < result.size(); ++i) {
      const float total = Dot(_weights[i], Vec4(1));
      // Scales the weights to a sum of 1: four weights of 0.5 become 0.25 each. A vertex with no
      // weight at all, such as a blank one, is tied fully to the first bone.
      result[i].weights = total > 0 ? _weights[i] / total : Vec4(1, 0, 0, 0);
      for (int n = 0; n < 4; ++n) {
        // A slot without weight gets bone 0, so whatever index the file left there cannot fail the
        // range check below.
        result[i].bones[n] = _weights[i][n] != 0 ? ToInt<uint16_t>(_joints[i][n]) : 0;
        if (result[i].bones[n] >= boneCount) FailIndex(result[i].bones[n], boneCount);
      }
    }
    return result;
  }

  // Held by reference, so the document must outlive the joiner.
  const Document& _document;
  /// Those of the last primitive, whose vertices start at `_first`; the next may share them.
  std::map<std::string, int> _attributes;
  size_t _first = 0;
  std::vector<Vec3> _positions, _normals;
  std::vector<Vec4> _tangents, _joints, _weights;
  std::vector<Color> _colors;
  std::array<std::vector<Vec2>, Mesh::kUvChannels> _uvs;
  std::vector<std::vector<uint32_t>> _parts;
};

// Holds the state of a single import. The caches belong to it, so nothing is shared between two
// files.
class ModelImporter {
 public:
  explicit ModelImporter(ImportContext& context)
      : _context(context), _document(context.Bytes()), _nodes(_document.nodes.size()) {}

  Ref<Asset> Import() {
    const Ref model = MakeRef<Template>(std::filesystem::path(_context.Path()).stem().string());
    const Handle<SceneObject> root = model->Root();
    // A file without scenes gives a template with just its root. A default scene that is not set
    // is negative and is taken as the first.
    if (!_document.scenes.empty()) {
      for (int node : At(_document.scenes, std::max(_document.defaultScene, 0)).nodes) {
        AddNode(node, *root->GetTransform(), "", 0);
      }
    }
    // Clips get their names first, as they are what other files most often refer to.
    for (const tinygltf::Animation& animation : _document.animations) {
      root->GetOrAddComponent<ClipPlayer>()->AddClip(Publish(ReadClip(animation), animation.name, "clip"));
    }
    // Renderers wait until the whole tree exists, as a skin may name joints anywhere in it. Nodes
    // that the chosen scene does not reach have no transform and are passed over.
    for (size_t node = 0; node < _nodes.size(); ++node) {
      if (_nodes[node].transform && _document.nodes[node].mesh >= 0) AddRenderer(node);
    }
    return model;
  }

 private:
  struct Node {
    Handle<Transform> transform;
    std::string path;
  };

  /// Makes `asset` a part of the file, under a name that no other part has.
  template <class T>
  Ref<T> Publish(Ref<T> asset, const std::string& name, std::string_view kind) {
    // The asset keeps its plain name and only the part name is numbered. Three clips called Walk
    // become the parts Walk, Walk_2 and Walk_3.
    std::string unique = name.empty() ? std::string(kind) : name;
    asset->SetName(unique);
    for (int n = 2; !_partNames.insert(unique).second; ++n) unique = fmt::format("{}_{}", asset->Name(), n);
    _context.AddPart(unique, asset);
    return asset;
  }

  // Creates the object for one node and then, depth first, those of its children. The checked
  // access also covers `_nodes`, which has the same length as the document's list.
  void AddNode(int index, Transform& parent, const std::string& parentPath, int depth) {
    const tinygltf::Node& source = At(_document.nodes, index);
    // A node that already has a transform was reached before, through a second parent or a cycle.
    if (_nodes[index].transform || depth > kDeepestNode) Fail<FormatFailure>("the nodes do not form a tree");
    // Tracks find their bones by path, so each node needs a name that is its own among its siblings.
    std::string name = source.name;
    // The slash separates the steps of a path, so it cannot stay within a name.
    std::ranges::replace(name, '/', '_');
    if (name.empty() || parent.Find(name)) name += fmt::format("_{}", index);

    Transform& transform = *SceneObject::Create(name, &parent)->GetTransform();
    // The path starts below the template's root and leaves out the root's own name, as in
    // "Hips/Spine".
    _nodes[index] = {&transform, parentPath.empty() ? name : parentPath + '/' + name};
    // A node gives either a matrix or separate channels. Scale needs no mirroring, as flipping an
    // axis leaves the size along it unchanged.
    if (source.matrix.empty()) {
      SetChannel(transform, BoneChannel::Position, {MirrorVector(FromNumbers(source.translation, kZero)), 0});
      SetChannel(transform, BoneChannel::Rotation, MirrorRotation(FromNumbers(source.rotation, Vec4(0, 0, 0, 1))));
      transform.SetLocalScale(FromNumbers(source.scale, kOne));
    } else {
      const Mat4 matrix = MirrorMatrix(FromNumbers(source.matrix, Mat4(1)));
      transform.SetLocalPose(MatrixPosition(matrix), MatrixRotation(matrix), MatrixScale(matrix));
    }
    for (int child : source.children) AddNode(child, transform, _nodes[index].path, depth + 1);
  }

  // MeshAt must come before the loop over the primitives, because it is what checks the mesh index
  // that the loop then uses directly.
  void AddRenderer(size_t node) {
    const tinygltf::Node& source = _document.nodes[node];
    SceneObject& object = *_nodes[node].transform->GetSceneObject();
    Handle<Renderer> renderer;
    if (source.skin >= 0) {
      const tinygltf::Skin& skin = At(_document.skins, source.skin);
      const Handle<SkinnedRenderer> skinned = object.AddComponent<SkinnedRenderer>();
      // The bones keep the order of the skin's joints, which the vertex joint indices and the bind
      // poses also follow.
      for (int joint : skin.joints) skinned->bones.push_back(At(_nodes, joint).transform);
      if (skin.skeleton >= 0) skinned->rootBone = At(_nodes, skin.skeleton).transform;
      skinned->SetSharedMesh(MeshAt(source.mesh, source.skin));
      renderer = skinned;
    } else {
      const Handle<MeshRenderer> rigid = object.AddComponent<MeshRenderer>();
      rigid->SetSharedMesh(MeshAt(source.mesh, -1));
      renderer = rigid;
    }
    std::vector<Ref<Material>> materials;
    for (const tinygltf::Primitive& primitive : _document.meshes[source.mesh].primitives) {
      // One material for each primitive, in order, matches the parts that MeshJoiner makes one for
      // one.
      materials.push_back(primitive.material >= 0 ? MaterialAt(primitive.material) : Material::Default());
    }
    renderer->SetSharedMaterials(std::move(materials));
  }

  // A skin without matrices gets identity poses. Surplus matrices are dropped, so there is exactly
  // one pose for each joint.
  std::vector<Mat4> BindPosesOf(const tinygltf::Skin& skin) const {
    if (skin.inverseBindMatrices < 0) return std::vector(skin.joints.size(), Mat4(1));
    std::vector<Mat4> poses = Mirrored(_document.ReadFloats<Mat4>(skin.inverseBindMatrices), MirrorMatrix);
    if (poses.size() < skin.joints.size()) Fail<FormatFailure>("a skin has fewer bind poses than joints");
    poses.resize(skin.joints.size());
    return poses;
  }

  Ref<Mesh> MeshAt(int index, int skin) {
    // Bind poses are stored in the mesh, so the same mesh under two skins becomes two assets; skin
    // -1 stands for none. The reference stays valid because a map does not move its entries.
    Ref<Mesh>& mesh = _meshes[{index, skin}];
    if (mesh) return mesh;
    const tinygltf::Mesh& source = At(_document.meshes, index);
    MeshJoiner joiner(_document);
    for (const tinygltf::Primitive& primitive : source.primitives) joiner.Add(primitive);
    return mesh = Publish(joiner.Finish(skin >= 0 ? BindPosesOf(_document.skins[skin]) : std::vector<Mat4>()),
                          source.name, "mesh");
  }

  Ref<Material> MaterialAt(int index) {
    Ref<Material>& material = _materials[index];
    if (material) return material;
    const tinygltf::Material& source = At(_document.materials, index);
    // Works on a copy, so that the colour and texture set below do not change the shared default
    // material.
    material = Publish(Material::Default()->Copy(), source.name, "material");
    material->SetMainColor(FromNumbers(source.pbrMetallicRoughness.baseColorFactor, kWhite));
    if (const int texture = source.pbrMetallicRoughness.baseColorTexture.index; texture >= 0) {
      material->SetMainTexture(ImageAt(At(_document.textures, texture).source));
    }
    return material;
  }

  Ref<Texture> ImageAt(int index) {
    // Cached by image and not by texture, so textures that share a picture also share the asset.
    Ref<Texture>& texture = _images[index];
    if (texture) return texture;
    const ByteView bytes = _document.ImageBytes(index);
    if (bytes.empty()) Fail<FormatFailure>("image {} is not inside the model", index);
    return texture = Publish(MakeRef<ImageTexture>(Bitmap::Decode(bytes), true), _document.images[index].name, "image");
  }

  BoneTrack ReadTrack(const std::string& path, BoneChannel channel, const tinygltf::AnimationSampler& sampler) const {
    BoneTrack track{path, channel, _document.ReadFloats<float>(sampler.input), {}, sampler.interpolation == "STEP"};
    // Read as four floats whatever the channel: a translation or scale has three, and its last
    // component stays 0.
    const std::vector<Vec4> values = _document.ReadFloats<Vec4>(sampler.output);
    // A spline stores a tangent on each side of a key; only the keys are kept.
    const bool isSpline = sampler.interpolation == "CUBICSPLINE";
    // A spline holds three values for each key, with the key in the middle. The flag doubles as
    // the starting index, so two keys stored as six values are taken from 1 and 4.
    for (size_t i = isSpline; i < values.size(); i += isSpline ? 3 : 1) {
      track.values.push_back(channel == BoneChannel::Rotation   ? MirrorRotation(values[i])
                             : channel == BoneChannel::Position ? Vec4(MirrorVector(values[i]), 0)
                                                                : values[i]);
    }
    return track;
  }

  Ref<MotionClip> ReadClip(const tinygltf::Animation& animation) const {
    const Ref clip = MakeRef<MotionClip>();
    for (const tinygltf::AnimationChannel& channel : animation.channels) {
      const auto kind = std::ranges::find(kChannelNames, channel.target_path);
      // Channels that are not a bone movement, such as morph weights, are skipped, as are those
      // whose node is not in the scene.
      if (kind == kChannelNames.end() || !At(_nodes, channel.target_node).transform) continue;
      clip->AddTrack(ReadTrack(_nodes[channel.target_node].path, static_cast<BoneChannel>(kind - kChannelNames.begin()),
                               At(animation.samplers, channel.sampler)));
    }
    clip->SetLength(NumberIn(Extra(animation.extras, "length")));
    // A missing or unknown wrap name matches none of these and leaves the clip's own default.
    for (const auto& [wrap, name] : kWrapNames) {
      if (Extra(animation.extras, "wrap").Get<std::string>() == name) clip->wrap = wrap;
    }
    for (const tinygltf::Value& event : Extra(animation.extras, "events").Get<tinygltf::Value::Array>()) {
      clip->AddEvent({NumberIn(Extra(event, "time")), Extra(event, "function").Get<std::string>(),
                      Extra(event, "argument").Get<std::string>()});
    }
    return clip;
  }

  ImportContext& _context;
  Document _document;
  // Runs parallel to the document's nodes. An empty transform marks a node that has not been
  // reached. The list is never resized, so references into it hold during the recursion. It is
  // sized from `_document`, which must therefore be declared first.
  std::vector<Node> _nodes;
  std::map<std::pair<int, int>, Ref<Mesh>> _meshes;
  std::map<int, Ref<Material>> _materials;
  std::map<int, Ref<Texture>> _images;
  // The part names handed out so far, shared by all kinds of asset, so a mesh and a clip cannot
  // have the same one.
  std::set<std::string> _partNames;
};

}  // namespace

Ref<Asset> ImportGltf(ImportContext& context) { return ModelImporter(context).Import(); }

}  // namespace quorvel
