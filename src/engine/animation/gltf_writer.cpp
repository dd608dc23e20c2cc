/*
 * Writes the objects below a root, with their meshes, skins, materials and clips, as one binary
 * glTF file. ModelWriter builds two things side by side: a JSON tree of numbered lists and a block
 * of raw data that its accessors point into. All nodes are numbered before any is written, since
 * skins and clips refer to them by index. Finish then adds the buffer entry and packs both halves
 * behind a header. Geometry and motion are mirrored with the same functions the importer uses, so
 * reading the file undoes it.
 */
#include <fmt/format.h>

#include <map>

#include "engine/animation/gltf.h"
#include "engine/animation/gltf_space.h"
#include "engine/base/bytes.h"
#include "engine/base/text/json.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

using namespace gltf;

// These numbers go into the file as they are, and each must fit the element type written with it:
// kShort goes with uint16_t joints and kInt with uint32_t indices.
enum ComponentType { kByte = 5121, kShort = 5123, kInt = 5125, kFloat = 5126 };

template <int N>
Json Numbers(Vector<N> vector) {
  Json numbers;
  for (int i = 0; i < N; ++i) numbers.Append(vector[i]);
  return numbers;
}

class ModelWriter {
 public:
  // The root does not become a node: it lends its name to the scene, and its children are the
  // scene's top nodes. The steps depend on each other, as nodes need the numbering and clips look
  // their targets up in it.
  ModelWriter(const SceneObject& root, std::span<const Ref<MotionClip>> clips) : _root(*root.GetTransform()) {
    Json scene = Json::Members{{"name", root.Name()}};
    if (_root.ChildCount() > 0) scene.Set("nodes", NumberNodesBelow(_root));
    Add("scenes", std::move(scene));
    // Going through the list in numbering order makes each node's place in the file equal to its
    // number.
    for (const Transform* node : _nodes) AddNode(*node);
    for (const Ref<MotionClip>& clip : clips) AddClip(*clip);
  }

  // Called once, at the end, as it adds the buffer entry and takes the output. A model without
  // binary data gets neither buffer nor second chunk.
  Bytes Finish() {
    if (_data.Size() > 0) Add("buffers", Json::Members{{"byteLength", _data.Size()}});
    std::string text = _file.Dump();
    // Chunks must end on a multiple of four bytes, and spaces after the JSON do no harm. A text of
    // 13 bytes grows to 16, and one of 16 stays.
    text.resize((text.size() + 3) / 4 * 4, ' ');
    ByteWriter out;
    const auto writeChunk = [&](uint32_t kind, ByteView bytes) {
      out.WriteCount(bytes.size());
      out.Write<uint32_t>(kind);
      out.WriteBytes(bytes);
    };
    // The third word is the length of the whole file, which is not known yet. It lies after two
    // words of four bytes, hence the offset 8 where it is filled in below.
    for (uint32_t word : {kMagic, 2u, 0u}) out.Write<uint32_t>(word);
    writeChunk(kJsonChunk, AsBytes(text));
    if (_data.Size() > 0) writeChunk(kBinaryChunk, _data.Data());
    out.WriteAt<uint32_t>(8, static_cast<uint32_t>(out.Size()));
    return out.Take();
  }

 private:
  /// Appends to one of the file's lists and answers the index.
  size_t Add(std::string_view list, Json item) {
    // The list is created on first use, so kinds that the model does not have are left out of the
    // file.
    Json* items = _file.Find(list);
    if (!items) items = &_file.Set(list, Json::Items());
    items->Append(std::move(item));
    return items->Size() - 1;
  }

  /// Every element type used here is a multiple of four bytes, so the data stays aligned.
  template <class T>
  size_t AddAccessor(const std::vector<T>& values, const char* type, ComponentType component = kFloat,
                     Json::Members more = {}) {
    // The view has to be added before the data, because its offset is the size of the block at
    // this moment.
    const size_t view =
        Add("bufferViews",
            Json::Members{{"buffer", 0}, {"byteOffset", _data.Size()}, {"byteLength", values.size() * sizeof(T)}});
    _data.WriteArray<T>(values);
    more.insert(more.begin(),
                {{"bufferView", view}, {"componentType", +component}, {"count", values.size()}, {"type", type}});
    return Add("accessors", std::move(more));
  }

  // Numbers everything below the parent, depth first, but answers only the direct children. If A
  // holds B and C is a sibling of A, they get 0, 1 and 2, and the result is 0 and 2.
  Json NumberNodesBelow(const Transform& parent) {
    Json children;
    for (const Transform* child : parent.Children()) {
      // The number is taken before the node joins the list, so it is the index the node is about
      // to have.
      children.Append(_nodeIndices[child] = _nodes.size());
      _nodes.push_back(child);
      NumberNodesBelow(*child);
    }
    return children;
  }

  // The root is not numbered, so a bone that is the root fails here, just like an empty handle or
  // an object outside the tree.
  size_t IndexOf(const Handle<Transform>& bone, std::string_view user) const {
    const auto found = _nodeIndices.find(bone.Get());
    if (found == _nodeIndices.end()) Fail<KeyFailure>("'{}' names a bone that is not below '{}'", user, _root.Name());
    return found->second;
  }

  void AddNode(const Transform& transform) {
    const Quat turn = transform.LocalRotation();
    Json node = Json::Members{{"name", transform.Name()},
                              {"translation", Numbers(MirrorVector(transform.LocalPosition()))},
                              {"rotation", Numbers(MirrorRotation({turn.x, turn.y, turn.z, turn.w}))},
                              {"scale", Numbers(transform.LocalScale())}};
    // Stays null until something is appended, so a leaf is written without a list of children.
    Json children;
    for (const Transform* child : transform.Children()) children.Append(_nodeIndices.at(child));
    if (!children.IsNull()) node.Set("children", std::move(children));

    // A skinned renderer with a mesh takes precedence. One without a mesh lets a rigid renderer on
    // the same object be used, and one without bones is written as a plain mesh.
    if (const auto skinned = transform.GetComponent<SkinnedRenderer>(); skinned && skinned->SharedMesh()) {
      node.Set("mesh", AddMesh(*skinned->SharedMesh(), *skinned));
      if (!skinned->bones.empty()) node.Set("skin", AddSkin(*skinned));
    } else if (const auto rigid = transform.GetComponent<MeshRenderer>(); rigid && rigid->SharedMesh()) {
      node.Set("mesh", AddMesh(*rigid->SharedMesh(), *rigid));
    }
    Add("nodes", std::move(node));
  }

  size_t AddSkin(const SkinnedRenderer& renderer) {
    const std::vector<Mat4>& poses = renderer.SharedMesh()->BindPoses();
    // Joints and poses are matched by position alone, so lists of different lengths could not be
    // paired.
    if (poses.size() != renderer.bones.size())
      Fail<RangeFailure>("'{}' needs one bind pose for each bone", renderer.Name());
    Json joints;
    for (const Handle<Transform>& bone : renderer.bones) joints.Append(IndexOf(bone, renderer.Name()));
    Json skin = Json::Members{{"joints", std::move(joints)},
                              {"inverseBindMatrices", AddAccessor(Mirrored(poses, MirrorMatrix), "MAT4")}};
    if (renderer.rootBone) skin.Set("skeleton", IndexOf(renderer.rootBone, renderer.Name()));
    return Add("skins", std::move(skin));
  }

  // Writes the vertex streams once for the mesh and answers their accessors, which all its
  // primitives then share.
  Json AddVertices(const Mesh& mesh) {
    const std::vector<Vec3> positions = Mirrored(mesh.Positions(), MirrorVector);
    // The bounds are taken after mirroring, since they must describe the stored numbers: x from 1
    // to 3 is stored as -1 to -3 and gives a minimum of -3.
    Vec3 low(kInfinity), high(-kInfinity);
    for (Vec3 position : positions) {
      low = glm::min(low, position);
      high = glm::max(high, position);
    }
    Json attributes;
    const auto add = [&](std::string_view name, const auto& values, const char* type, ComponentType component = kFloat,
                         Json::Members more = {}) {
      // A stream the mesh does not have gets no attribute, rather than an empty accessor.
      if (!values.empty()) attributes.Set(name, AddAccessor(values, type, component, std::move(more)));
    };
    add("POSITION", positions, "VEC3", kFloat, Json::Members{{"min", Numbers(low)}, {"max", Numbers(high)}});
    add("NORMAL", Mirrored(mesh.Normals(), MirrorVector), "VEC3");
    add("TANGENT", Mirrored(mesh.Tangents(), MirrorTangent), "VEC4");
    add("COLOR_0", mesh.Colors(), "VEC4", kByte, Json::Members{{"normalized", true}});
    for (int channel = 0; channel < Mesh::kUvChannels; ++channel) {
      if (mesh.UvWidth(channel) > 0)
        add(fmt::format("TEXCOORD_{}", channel), Mirrored(mesh.Uvs(channel), MirrorUv), "VEC2");
    }
    // The mesh keeps bones and weights together for each vertex, but the file wants them as two
    // separate streams.
    std::vector<std::array<uint16_t, 4>> joints;
    std::vector<Vec4> weights;
    for (const BoneWeights& vertex : mesh.Weights()) {
      joints.push_back(vertex.bones);
      weights.push_back(vertex.weights);
    }
    add("JOINTS_0", joints, "VEC4", kShort);
    add("WEIGHTS_0", weights, "VEC4");
    return attributes;
  }

  size_t AddMesh(const Mesh& mesh, const Renderer& renderer) {
    // In glTF the material belongs to the primitive, so one mesh drawn with two sets of materials
    // needs two entries. A missing material takes part in the key as null.
    std::vector<const Asset*> key{&mesh};
    for (const Ref<Material>& material : renderer.SharedMaterials()) key.push_back(material.Get());
    if (const auto known = _meshIndices.find(key); known != _meshIndices.end()) return known->second;

    const Json attributes = AddVertices(mesh);
    Json primitives;
    for (int part = 0; part < mesh.PartCount(); ++part) {
      std::vector<uint32_t> indices = mesh.Indices(part);
      // Parts that are empty or not triangles are dropped. Each material is attached to its own
      // primitive, so the remaining parts keep the right one.
      if (indices.empty() || mesh.TopologyOf(part) != Topology::Triangles) continue;
      MirrorTriangles(indices);
      Json primitive = Json::Members{{"attributes", attributes}, {"indices", AddAccessor(indices, "SCALAR", kInt)}};
      // A renderer may have fewer materials than the mesh has parts, or a gap among them. Such a
      // part is written without a material, which the importer reads as the default one.
      if (part < std::ssize(renderer.SharedMaterials()) && renderer.SharedMaterials()[part]) {
        primitive.Set("material", AddMaterial(*renderer.SharedMaterials()[part]));
      }
      primitives.Append(std::move(primitive));
    }
    // Still null when every part was dropped, and a glTF mesh must have at least one primitive.
    if (primitives.IsNull()) Fail<RangeFailure>("the mesh of '{}' has no triangles", renderer.Name());
    const std::string& name = mesh.Name().empty() ? renderer.Name() : mesh.Name();
    return _meshIndices[key] = Add("meshes", Json::Members{{"name", name}, {"primitives", std::move(primitives)}});
  }

  size_t AddMaterial(const Material& material) {
    if (const auto known = _materialIndices.find(&material); known != _materialIndices.end()) return known->second;
    // The metallic factor is written out because glTF takes it as 1 when it is absent.
    const Json surface =
        Json::Members{{"baseColorFactor", Numbers(material.MainColor().ToVec4())}, {"metallicFactor", 0}};
    return _materialIndices[&material] =
               Add("materials", Json::Members{{"name", material.Name()}, {"pbrMetallicRoughness", surface}});
  }

  Json AddSampler(const BoneTrack& track) {
    // Track values have four components, but positions and scales are stored with three, so the
    // last is dropped. Rotations are written from the track itself, with all four.
    std::vector<Vec3> vectors(track.values.begin(), track.values.end());
    if (track.channel == BoneChannel::Position) vectors = Mirrored(std::move(vectors), MirrorVector);
    // The first and last times serve as the bounds, which relies on a track with at least one key
    // and with its times in ascending order.
    const size_t times =
        AddAccessor(track.times, "SCALAR", kFloat,
                    {{"min", Json::Items{track.times.front()}}, {"max", Json::Items{track.times.back()}}});
    const size_t values = track.channel == BoneChannel::Rotation
                              ? AddAccessor(Mirrored(track.values, MirrorRotation), "VEC4")
                              : AddAccessor(vectors, "VEC3");
    return Json::Members{{"input", times}, {"output", values}, {"interpolation", track.stepped ? "STEP" : "LINEAR"}};
  }

  void AddClip(const MotionClip& clip) {
    Json::Items samplers, channels, events;
    for (const BoneTrack& track : clip.Tracks()) {
      const Json target = Json::Members{{"node", IndexOf(_root.Find(track.path), clip.Name())},
                                        {"path", kChannelNames[static_cast<int>(track.channel)]}};
      // Each track has a sampler of its own. The index is read before the sampler is appended, so
      // it points at the one added next.
      channels.push_back(Json::Members{{"sampler", samplers.size()}, {"target", target}});
      samplers.push_back(AddSampler(track));
    }
    // glTF has no events, length or wrap mode for animations, so they go into the extras, under
    // the names that the importer looks for.
    for (const ClipEvent& event : clip.Events()) {
      events.push_back(Json::Members{{"time", event.time}, {"function", event.function}, {"argument", event.argument}});
    }
    Json extras = Json::Members{{"length", clip.Length()}, {"events", std::move(events)}};
    for (const auto& [wrap, name] : kWrapNames) {
      if (wrap == clip.wrap) extras.Set("wrap", name);
    }
    Add("animations", Json::Members{{"name", clip.Name()},
                                    {"samplers", std::move(samplers)},
                                    {"channels", std::move(channels)},
                                    {"extras", std::move(extras)}});
  }

  Transform& _root;
  // Scene 0 is the one that the constructor adds.
  Json _file = Json::Members{{"asset", Json::Members{{"version", "2.0"}, {"generator", "Quorvel"}}}, {"scene", 0}};
  ByteWriter _data;
  // In the order of their numbers; `_nodeIndices` is the reverse lookup.
  std::vector<const Transform*> _nodes;
  std::map<const Transform*, size_t> _nodeIndices;
  /// By the mesh and its materials.
  std::map<std::vector<const Asset*>, size_t> _meshIndices;
  // Keyed by address, so two materials with equal settings stay separate entries.
  std::map<const Material*, size_t> _materialIndices;
};

}  // namespace

std::vector<uint8_t> WriteGlb(const SceneObject& root, std::span<const Ref<MotionClip>> clips) {
  return ModelWriter(root, clips).Finish();
}

}  // namespace quorvel
