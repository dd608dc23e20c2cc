/*
 * Draws the terrain of one scene node as two meshes, the block tops on a child object and the
 * walls on the node's own object, with an index texture that holds the texture and turn of each
 * build cell. Init and NeedRebuild raise dirty flags, and UpdateObj turns them into work, meshes
 * before materials, once the object is active. Vertices cover the whole node while triangles are
 * kept by quadrant, so a changed child mask only has to select triangles again. BuildMesh picks
 * the builder by mode: optimised, editor or run-time. Final drops the meshes, texture and top
 * material but leaves the renderers in place.
 */
#include "scene/terrain/terrain_obj.h"

#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "foundation/editing/gizmos_helper.h"
#include "foundation/engine_util.h"
#include "foundation/helpers/mesh_data.h"
#include "foundation/instance_creator.h"
#include "graphics/shader_manager.h"
#include "scene/game_scene.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "scene/terrain/terrain_mesher.h"
#include "stage/cell_util.h"
#include "stage/records/terrain_atlas.h"
#include "stage/scene_data.h"
#include "stage/stage_resource_manager.h"

namespace quorvel {
namespace {

/// The editor marks walls with more vertices.
constexpr int kHeavySideMesh = 4000;

/// Red is the texture over 64; green and blue are the sine and cosine of its turn.
Color32 IndexTexel(uint16_t cubeMask) {
  // Sine and cosine are halved and shifted from -1..1 into 0..1, because a colour channel holds no
  // negative value. Turn 1 is stored as (0, 0.5), which reads back as sine -1 and cosine 0.
  constexpr Vec2 kTurns[] = {{0.5f, 1}, {0, 0.5f}, {0.5f, 0}, {1, 0.5f}};
  const Vec2 turn = kTurns[CellUtil::GetRot(cubeMask)];
  return Color32::From({CellUtil::GetTexIndex(cubeMask) / static_cast<float>(TerrainAtlas::TOP_NUMS), turn.x, turn.y});
}

/// A material keeps its shader when the game has none of that name. True when it has changed.
bool UseShader(Material& material, std::string_view name) {
  // False for a shader already in place also tells BuildTopMaterial that no properties need
  // copying.
  if (material.GetShader() && material.GetShader()->Name() == name) return false;
  const Ref<Shader> shader = ShaderManager::Instance().Find(name);
  if (shader) material.SetShader(shader);
  return static_cast<bool>(shader);
}

}  // namespace

Handle<SceneObj> TerrainObj::AddObjComponent(SceneObject& host) { return host.AddComponent<TerrainObj>(); }

// The node's level on the terrain's own scale, where 0 is the finest terrain. With a bias of -1,
// nodes of lod 1 are level 0 and nodes of lod 0 fall below it.
int TerrainObj::Level() const { return NodeLod() + SceneConfig::terrainLodBias; }

// Level 0 follows the active state alone. A coarser node below the visible lod must also have a
// quadrant of its own to show. The remaining nodes, those finer than level 0 or at the visible lod
// and above, count only when the stage has depth 0.
bool TerrainObj::RendererActive() const {
  if (Level() == 0) return Active();
  if (Level() > 0 && NodeLod() < SceneConfig::visibleLod) {
    return Active() && ParentNode()->NodeChildMask() != SceneNode::Mask_NONE;
  }
  return GetSceneData()->Data().Depth == 0;
}

bool TerrainObj::IsOptimalMode() const {
  return USE_OPTIMAL && EngineOptimal::IsOptimal() && !ParentNode()->Scene()->EditMode() &&
         StageResourceManager::Instance().HasTerrainFile();
}

// Made on first use and then kept. The tops need an object of their own, since the wall renderer
// is fetched with GetOrAddComponent on this object and the same call here would find that one.
Handle<Transform> TerrainObj::TopMeshTrans() {
  if (!_topMeshTrans) {
    const Handle<SceneObject> host = InstanceCreator::New("IndexMap", "no_catalogue");
    _topMeshTrans = host->GetTransform();
    _topMeshTrans->SetParent(SelfTrans(), false);
    _topMeshTrans->SetLocalPosition(kZero);
    host->SetLayer(SelfObj()->Layer());
  }
  return _topMeshTrans;
}

void TerrainObj::Init(SceneNode& node, Ref<EditorData> data) {
  SHADER_INDEX_TEX_ID = PropertyId(SHADER_INDEX_TEX);
  SHADER_NODE_RECT_ID = PropertyId(SHADER_NODE_RECT);
  SHADER_CELL_SIZE_ID = PropertyId(SHADER_CELL_SIZE);
  SceneObj::Init(node, std::move(data));
  // A coarse node starts with no quadrant shown, and UpdateObj sets the real mask once the node
  // reports it dirty. Finer nodes show all four from the start.
  _childMask = Level() < 1 ? SceneNode::Mask_ALL : SceneNode::Mask_NONE;
  // Outside edit mode the renderers are not requested until BuildMesh runs, so other methods have
  // to allow for null ones.
  if (node.Scene()->EditMode()) {
    InitTopMesh(true);
    InitSideMesh(true);
  }
  // All three are needed: the mesh flag lets BuildMesh run, the vertex flag makes it build
  // geometry and index texture instead of only selecting triangles, and the material flag binds
  // the results.
  _meshDirty = _materialDirty = _vertexDirty = true;
  node.Encapsulate(GetSceneData()->Data().MaxHeight);
  _topTriangles = {};
  _sideTriangles = {};
}

void TerrainObj::Final() {
  Guarded([&] {
    _topMeshTex = nullptr;
    _topMaterial = nullptr;
    _topTriangles = {};
    _sideTriangles = {};
    // The renderers outlive this call, so their materials and property values are cleared here;
    // otherwise they would go on holding the texture and material released above.
    for (const Handle<MeshRenderer>& renderer : {_topMeshRenderer, _sideMeshRenderer}) {
      if (!renderer) continue;
      renderer->SetSharedMaterials({});
      renderer->Properties().ClearValues();
    }
    FinalMesh();
  });
  SceneObj::Final();
}

void TerrainObj::FinalMesh() {
  // The optimised mode destroys the meshes. So does the other one, where a cleared mesh would keep the storage of its
  // largest node; the next life makes new ones.
  _topMesh = _sideMesh = nullptr;
  for (const Handle<MeshRenderer>& renderer : {_topMeshRenderer, _sideMeshRenderer}) {
    if (renderer) renderer->SetSharedMesh(nullptr);
  }
}

// The material flag is left alone: the index texture is refilled in place, and UpdateTopMeshpTex
// raises that flag itself when it has to replace the texture.
void TerrainObj::NeedRebuild() {
  SceneObj::NeedRebuild();
  _meshDirty = _vertexDirty = true;
}

void TerrainObj::OnActiveChanged(bool active) {
  SceneObj::OnActiveChanged(active);
  // A missing wall renderer means that no mesh has been set up yet, so activation asks for a
  // build.
  if (active && !_sideMeshRenderer) _meshDirty = true;
}

void TerrainObj::ApplyRendererEnable() {
  for (const Handle<MeshRenderer>& renderer : {_topMeshRenderer, _sideMeshRenderer}) {
    if (renderer) renderer->SetEnabled(true);
  }
}

void TerrainObj::UpdateObj() {
  Guarded([&] {
    SceneObj::UpdateObj();
    const SceneNode& node = *ParentNode();
    if (node.MaskDirty()) {
      // No finer node has terrain than those of level 0, unless the stage is that one node.
      int wanted = SceneNode::Mask_ALL;
      if (Level() >= 1 || GetSceneData()->Data().Depth == 0) {
        wanted = node.NodeChildMask();
        // Only the mesh flag is raised. With the vertex flag down, BuildMesh keeps the vertices
        // and selects the quadrants again.
        _meshDirty = true;
      }
      if (std::exchange(_childMask, wanted) != wanted) SetActiveDirty(true);
    }
    if (ActiveDirty()) {
      ApplyRendererEnable();
      SetActiveDirty(false);
    }
    // Leaving here keeps the mesh and material flags raised, so changes made while inactive are
    // built on the first update after activation.
    if (!Active()) return;
    // The mesh goes first, because BuildMesh creates the renderers and the index texture that
    // BuildMaterial binds, and may raise the material flag itself.
    if (std::exchange(_meshDirty, false)) BuildMesh();
    // BuildMaterial answers false while there is no wall renderer, which keeps the flag up for
    // another try at the next update.
    if (_materialDirty) _materialDirty = !BuildMaterial();
  });
}

// With `need_new` the mesh is created, or emptied if there is one, and put into the renderer.
// Without it only the renderer is ensured and the mesh stays as it is.
void TerrainObj::InitTopMesh(bool need_new) {
  if (need_new) {
    if (!_topMesh) {
      _topMesh = MakeRef<Mesh>();
      _topMesh->SetName(Name() + "TopMesh");
    } else {
      _topMesh->Clear();
    }
  }
  if (!_topMeshRenderer) {
    _topMeshRenderer = TopMeshTrans()->GetSceneObject()->GetOrAddComponent<MeshRenderer>();
  }
  // The renderer holds the mesh itself.
  if (need_new) _topMeshRenderer->SetSharedMesh(_topMesh);
  ApplyShadows();
}

void TerrainObj::InitSideMesh(bool need_new) {
  if (need_new) {
    if (!_sideMesh) {
      _sideMesh = MakeRef<Mesh>();
      _sideMesh->SetName(Name());
    } else {
      _sideMesh->Clear();
    }
  }
  if (!_sideMeshRenderer) {
    _sideMeshRenderer = SelfObj()->GetOrAddComponent<MeshRenderer>();
  }
  // The renderer holds the mesh itself.
  if (need_new) _sideMeshRenderer->SetSharedMesh(_sideMesh);
  ApplyShadows();
}

// Both Init methods call this, and the first of them may run before the other renderer exists,
// hence the null checks. Walls cast from both sides, tops from one.
void TerrainObj::ApplyShadows() {
  const bool casts = SceneConfig::IsTerrainCast(NodeLod());
  const bool receives = SceneConfig::IsTerrainReceive(NodeLod());
  if (_topMeshRenderer) {
    _topMeshRenderer->shadowCasting = casts ? ShadowCasting::On : ShadowCasting::Off;
    _topMeshRenderer->receivesShadows = receives;
  }
  if (_sideMeshRenderer) {
    _sideMeshRenderer->shadowCasting = casts ? ShadowCasting::TwoSided : ShadowCasting::Off;
    _sideMeshRenderer->receivesShadows = receives;
  }
}

// With the vertex flag down, all three modes skip building and only apply the stored quadrant
// triangles under the current child mask.
void TerrainObj::BuildMesh() {
  const SceneData& stage = *GetSceneData();
  if (_vertexDirty) UpdateTopMeshpTex();
  const auto putIntoHolders = [&] {
    _topMeshRenderer->SetSharedMesh(_topMesh);
    _sideMeshRenderer->SetSharedMesh(_sideMesh);
  };
  if (IsOptimalMode()) {
    const TerrrainMeshData* terrain = _vertexDirty ? stage.GetTerrainMesh(NodeID()) : nullptr;
    if (terrain) {
      InitSideMesh(false);
      InitTopMesh(false);
      TerrainMesher::OptimalBuildTopAndSideMesh(stage, NodeID(), _topMesh, _sideMesh);
      putIntoHolders();
      if (_topMesh && _sideMesh && _topMesh->VertexCount() > 0) {
        TerrainMesher::RuntimeBuilTriangle(*terrain, _topTriangles, _sideTriangles);
        OptimalApplyTerrainTriangle();
        _vertexDirty = false;
        return;
      }
      // Reached when either mesh is missing or the tops have no vertices: the run-time builder
      // then makes both from the exported records.
      InitSideMesh(true);
      InitTopMesh(true);
      RuntimeBuildMesh(*terrain);
      putIntoHolders();
    }
    OptimalApplyTerrainTriangle();
  } else if (ParentNode()->Scene()->EditMode()) {
    const std::unique_ptr<MeshData> top = _vertexDirty ? MeshData::CreateMeshData() : nullptr;
    const std::unique_ptr<MeshData> side = _vertexDirty ? MeshData::CreateMeshData() : nullptr;
    if (_vertexDirty) {
      InitTopMesh(true);
      InitSideMesh(true);
      // The builder answers the highest column, and the node's bounds are extended to hold it.
      ParentNode()->Encapsulate(TerrainMesher(stage, NodeID()).EditorModeBuildMesh(*top, *side));
    }
    // Null data, passed when the vertices are unchanged, makes ApplyOneMesh keep the vertices and
    // the stored triangles.
    ApplyTerrainMesh(top.get(), side.get());
    if (top) MeshData::DestoryMeshData(*top);
    if (side) MeshData::DestoryMeshData(*side);
  } else {
    const TerrrainMeshData* terrain = _vertexDirty ? stage.GetTerrainMesh(NodeID()) : nullptr;
    if (terrain) {
      InitSideMesh(true);
      InitTopMesh(true);
      RuntimeBuildMesh(*terrain);
    }
    OptimalApplyTerrainTriangle();
  }
  _vertexDirty = false;
}

void TerrainObj::RuntimeBuildMesh(const TerrrainMeshData& terrain) {
  MeshData top, side;
  TerrainMesher(*GetSceneData(), NodeID()).RuntimeBuildMesh(terrain, top, side);
  ApplyOneMesh(_topMesh, &top, _childMask, _topTriangles);
  ApplyOneMesh(_sideMesh, &side, _childMask, _sideTriangles);
}

void TerrainObj::ApplyTerrainMesh(MeshData* topMeshData, MeshData* sideMeshData) {
  ApplyOneMesh(_topMesh, topMeshData, _childMask, _topTriangles);
  ApplyOneMesh(_sideMesh, sideMeshData, _childMask, _sideTriangles);
}

// Copies the four triangle lists out of the mesh data, since that data does not outlive the build
// while later mask changes still need the lists. A slot without a list gives an empty quadrant.
// Vertices are written before the indices that refer to them.
void TerrainObj::ApplyOneMesh(const Ref<Mesh>& mesh, MeshData* meshData, int childMask, SubTriangles& subTriangles) {
  if (meshData) {
    for (int slot = MeshData::LodTriangles0; std::vector<int> & quadrant : subTriangles) {
      const std::vector<int>* list = meshData->GetData<int>(static_cast<MeshData::EMeshData>(slot++));
      quadrant = list ? *list : std::vector<int>();
    }
    if (mesh) meshData->WriteVertices(*mesh);
  }
  ApplyTriangle(mesh, childMask, subTriangles);
}

void TerrainObj::ApplyTriangle(const Ref<Mesh>& mesh, int childMask, const SubTriangles& subTriangles) {
  if (!mesh) return Log::Error("地形mesh未构建成功");
  if (mesh->VertexCount() == 0) return;
  // The sum covers all four quadrants, so it is an upper bound for what gets shown. With 6 indices
  // in each and a mask of two quadrants, 24 are asked for and 12 used.
  size_t count = 0;
  for (const std::vector<int>& quadrant : subTriangles) count += quadrant.size();
  PooledList<int> shown = ListCache::CreateList<int>(static_cast<int>(count));
  const ScopeExit giveBack([&] { ListCache::DestoryList(shown); });
  for (size_t i = 0; i < subTriangles.size(); ++i) {
    // A quadrant whose bit is clear is left out. If no bit is set the index list is empty and the
    // mesh draws nothing.
    if (childMask & SceneNode::CHILD_MASKS[i])
      shown->insert(shown->end(), subTriangles[i].begin(), subTriangles[i].end());
  }
  Guarded([&] {
    mesh->SetIndices(*shown);
    mesh->RecomputeBounds();
  });
}

void TerrainObj::OptimalApplyTerrainTriangle() {
  ApplyTriangle(_topMesh, _childMask, _topTriangles);
  ApplyTriangle(_sideMesh, _childMask, _sideTriangles);
}

void TerrainObj::UpdateTopMeshpTex() {
  const SceneData& stage = *GetSceneData();
  const AssetDataBase& geometry = stage.Data();
  const int shift = std::max(Level(), 0);
  // One texel a build cell of the finest terrain level, and never wider than the stage.
  const int bias = SceneConfig::terrainLodBias;
  // The width is the same for every level, as a coarser node covers more cells but samples them
  // further apart. A patch of 32 gives 64 texels at bias -1 and 16 at bias 1, unless the stage has
  // fewer cells.
  const int width = std::min(geometry.xCount, bias <= 0 ? geometry.PatchSize << -bias : geometry.PatchSize >> bias);
  if (!_topMeshTex || _topMeshTex->Width() != width) {
    _topMeshTex = MakeRef<ImageTexture>(width, width);
    // Blending neighbouring texels would mix their texture indices and turns into values that
    // belong to neither cell.
    _topMeshTex->SetFilter(TextureFilter::Point);
    _topMeshTex->SetWrapMode(TextureWrap::Clamp);
    // The renderer's properties still refer to the former texture, so BuildMaterial has to bind
    // the new one.
    _materialDirty = true;
  }
  _topMeshTex->SetName(fmt::format("IndexTex_{0}", NodeID()));
  Bitmap& texels = _topMeshTex->Pixels();
  const Vec2i first = Vec2i(ParentNode()->X(), ParentNode()->Z()) * width;
  for (int row = 0; row < width; ++row) {
    for (int column = 0; column < width; ++column) {
      // Each texel takes the low corner cell of its block. For node x 1, width 64 and level 2,
      // column 3 reads stage cell (64 + 3) << 2 = 268. Texels beyond the stage's edge are not
      // written.
      const int x = (first.x + column) << shift, z = (first.y + row) << shift;
      if (x < geometry.xCount && z < geometry.zCount) texels.SetPixel(column, row, IndexTexel(stage.GetCubeMask(x, z)));
    }
  }
  _topMeshTex->Commit();
}

bool TerrainObj::BuildMaterial() {
  if (!_sideMeshRenderer) return false;
  AssetDataBase& stage = GetSceneData()->Data();
  const bool isFull = Level() == 0 && SceneConfig::terrainMaterialQuality > SceneConfig::terrainMaterialQualityHigh;
  if (const Ref<Material> side = stage.GetLodSideMaterial(Level())) {
    // The wall material comes from the stage and is changed in place, not copied, so a new shader
    // shows wherever else that material is used. The top material is a copy for this node.
    UseShader(*side, isFull ? INDEX_MAP_SIDE_SHADER_NAME : INDEX_MAP_SIDE_SHADER_NAME_LOW);
    side->SetQueue(RENDER_QUEUE_SIDE);
    _sideMeshRenderer->SetSharedMaterial(side);
  }
  if (!_topMeshRenderer) return true;
  BuildTopMaterial(isFull ? INDEX_MAP_SHADER_NAME : INDEX_MAP_SHADER_NAME_LOW);
  if (Level() == 0 && ParentNode()->Scene()->EditMode()) _topMeshRenderer->SetSharedMaterials(stage.MatArray());
  _topMeshRenderer->SetSharedMaterial(_topMaterial);

  const Rect rect = ParentNode()->GetRect();
  PropertySet& values = _topMeshRenderer->Properties();
  values.SetTexture(SHADER_INDEX_TEX_ID, _topMeshTex);
  // A node may reach past the stage's edge, so its width and height are cut to the stage's size.
  values.SetVector(SHADER_NODE_RECT_ID, {rect.x, rect.y, std::min(stage.CellSize3d * stage.xCount, rect.width),
                                         std::min(stage.CellSize3d * stage.zCount, rect.height)});
  // The size of one build cell, with levels below 0 counted as 0. A cell size of 0.5 at level 2 of
  // a lod 3 node gives 0.5 * 4 = 2.
  values.SetFloat(SHADER_CELL_SIZE_ID, stage.CellSize3d * (1 << Clamp(Level(), 0, NodeLod())));
  return true;
}

void TerrainObj::BuildTopMaterial(std::string_view shaderName) {
  const Ref<Material> source = GetSceneData()->Data().GetLodTopMaterial(Level());
  const bool isNew = !_topMaterial && source;
  if (isNew) {
    _topMaterial = source->Copy();
    _topMaterial->SetName(fmt::format("IndexMap_{0}", NodeID()));
  }
  if (!_topMaterial) return;
  // A copy that turns to the low shader keeps its own properties.
  const bool takesProperties = isNew || shaderName == INDEX_MAP_SHADER_NAME;
  // UseShader stands first so that the shader switches even when no properties are taken. A fresh
  // copy that already has the right shader skips the copying, as it got its properties from the
  // source.
  if (UseShader(*_topMaterial, shaderName) && source && takesProperties) _topMaterial->CopyPropertiesFrom(*source);
  _topMaterial->SetQueue(RENDER_QUEUE_TOP);
}

void TerrainObj::DrawGizmos() {
  const Ref<Mesh> walls = _sideMeshRenderer ? _sideMeshRenderer->SharedMesh() : nullptr;
  // Exactly 4000 vertices are not yet marked, and nothing is drawn unless the error overlay is
  // visible.
  if (SceneConfig::IsVisible(SceneConfig::EVisibleMask::Error) && walls && walls->VertexCount() > kHeavySideMesh) {
    GizmosHelper::DrawWireInstance(GetSceneObject(), GameScene::SIGN_MESH_COLOR);
  }
}

void DescribeTerrainObj(reflect::Registry& types) { types.Class<TerrainObj, SceneObj>("TerrainObj"); }

}  // namespace quorvel
