#include "scene/terrain/terrain_obj.h"

#include "core/instance_creator.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "foundation/editing/gizmos_helper.h"
#include "graphics/shader_manager.h"
#include "scene/game_scene.h"
#include "scene/mesh_data.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "scene/terrain/terrain_atlas.h"
#include "scene/terrain/terrain_mesher.h"

namespace quorvel {
namespace {

/// The editor marks walls with more vertices.
constexpr int kHeavySideMesh = 4000;

/// Red is the texture over 64; green and blue are the sine and cosine of its turn.
Color32 IndexTexel(uint16_t cubeMask) {
  constexpr Vec2 kTurns[] = {{0.5f, 1}, {0, 0.5f}, {0.5f, 0}, {1, 0.5f}};
  const Vec2 turn = kTurns[CellUtil::GetRot(cubeMask)];
  return Color32::From({CellUtil::GetTexIndex(cubeMask) / static_cast<float>(TerrainAtlas::TOP_NUMS), turn.x, turn.y});
}

/// A material keeps its shader when the game has none of that name. True when it has changed.
bool UseShader(Material& material, std::string_view name) {
  if (material.GetShader() && material.GetShader()->Name() == name) return false;
  const Ref<Shader> shader = ShaderManager::Instance().Find(name);
  if (shader) material.SetShader(shader);
  return static_cast<bool>(shader);
}

}  // namespace

void TerrainObj::Surface::Prepare(SceneObject& host, std::string_view meshName) {
  renderer = host.GetOrAddComponent<MeshRenderer>();
  renderer->OwnMesh()->SetName(meshName);
}

void TerrainObj::Surface::TakeVertices(MeshData& data) {
  data.WriteVertices(*renderer->OwnMesh());
  for (int slot = MeshData::LodTriangles0; std::vector<int> & quadrant : triangles) {
    quadrant = data.GetDataSafe<int>(static_cast<MeshData::EMeshData>(slot++));
  }
}

void TerrainObj::Surface::ApplyTriangle(int childMask) const {
  if (!renderer) return Log::Error("地形mesh未构建成功");
  Mesh& mesh = *renderer->OwnMesh();
  if (mesh.VertexCount() == 0) return;
  PooledList<int> shown = ListCache::CreateList<int>(mesh.VertexCount() / 4 * 6);
  const ScopeExit giveBack([&] { ListCache::DestoryList(shown); });
  for (size_t i = 0; i < triangles.size(); ++i) {
    if (childMask & SceneNode::CHILD_MASKS[i]) shown->insert(shown->end(), triangles[i].begin(), triangles[i].end());
  }
  mesh.SetIndices(*shown);
}

void TerrainObj::Surface::Clear() {
  triangles = {};
  if (!renderer) return;
  // A new mesh, so that reused objects do not all grow to the size of the largest node.
  renderer->SetSharedMesh(nullptr);
  renderer->SetSharedMaterials({});
  renderer->Properties().ClearValues();
}

Handle<SceneObj> TerrainObj::AddObjComponent(SceneObject& host) { return host.AddComponent<TerrainObj>(); }

int TerrainObj::Level() const { return NodeLod() + SceneConfig::terrainLodBias; }

// No finer node has terrain than those of level 0.
int TerrainObj::WantedMask() const { return Level() < 1 ? SceneNode::Mask_ALL : ParentNode()->NodeChildMask(); }

bool TerrainObj::RendererActive() const {
  if (Level() == 0) return Active();
  if (Level() > 0 && NodeLod() < SceneConfig::visibleLod) return Active() && WantedMask() != SceneNode::Mask_NONE;
  return GetSceneData()->Data().Depth == 0;
}

void TerrainObj::Init(SceneNode& node, Ref<EditorData> data) {
  SceneObj::Init(node, std::move(data));
  _childMask = WantedMask();
  _meshDirty = _materialDirty = _vertexDirty = true;
  node.Encapsulate(GetSceneData()->Data().MaxHeight);
}

void TerrainObj::Final() {
  _topMeshTex = nullptr;
  _topMaterial = nullptr;
  _top.Clear();
  _side.Clear();
  SceneObj::Final();
}

void TerrainObj::UpdateObj() {
  SceneObj::UpdateObj();
  if (std::exchange(_childMask, WantedMask()) != WantedMask()) _meshDirty = true;
  if (ActiveDirty()) {
    for (const Surface* surface : {&_top, &_side}) {
      if (surface->renderer) surface->renderer->SetEnabled(true);
    }
    SetActiveDirty(false);
  }
  if (!Active()) return;
  Guarded([&] {
    if (std::exchange(_meshDirty, false)) BuildMesh();
    if (_materialDirty) _materialDirty = !BuildMaterial();
  });
}

void TerrainObj::BuildMesh() {
  if (std::exchange(_vertexDirty, false)) {
    UpdateTopMeshpTex();
    BuildVertices();
  }
  _top.ApplyTriangle(_childMask);
  _side.ApplyTriangle(_childMask);
}

void TerrainObj::BuildVertices() {
  const SceneData& stage = *GetSceneData();
  const TerrainMesher mesher(stage, NodeID());
  MeshData top, side;
  if (ParentNode()->Scene()->EditMode()) {
    ParentNode()->Encapsulate(mesher.EditorModeBuildMesh(top, side));
  } else if (const TerrrainMeshData* records = stage.GetTerrainMesh(NodeID())) {
    mesher.RuntimeBuildMesh(*records, top, side);
  } else {
    return;
  }
  PrepareSurfaces();
  _top.TakeVertices(top);
  _side.TakeVertices(side);
}

void TerrainObj::PrepareSurfaces() {
  Handle<SceneObject> topHost = _top.renderer ? _top.renderer->GetSceneObject() : nullptr;
  if (!topHost) {
    topHost = InstanceCreator::New("IndexMap");
    topHost->GetTransform()->SetParent(GetTransform(), false);
    topHost->SetLayer(GetSceneObject()->Layer());
  }
  _top.Prepare(*topHost, Name() + "TopMesh");
  _side.Prepare(*GetSceneObject(), Name());
  const bool casts = SceneConfig::IsTerrainCast(NodeLod());
  _top.renderer->shadowCasting = casts ? ShadowCasting::On : ShadowCasting::Off;
  _side.renderer->shadowCasting = casts ? ShadowCasting::TwoSided : ShadowCasting::Off;
  _top.renderer->receivesShadows = _side.renderer->receivesShadows = SceneConfig::IsTerrainReceive(NodeLod());
}

void TerrainObj::UpdateTopMeshpTex() {
  const SceneData& stage = *GetSceneData();
  const AssetDataBase& geometry = stage.Data();
  const int shift = Clamp(Level(), 0, NodeLod());
  const int width = geometry.PatchSize << (NodeLod() - shift);
  if (!_topMeshTex || _topMeshTex->Width() != width) {
    _topMeshTex = MakeRef<ImageTexture>(width, width);
    _topMeshTex->SetFilter(TextureFilter::Point);
    _topMeshTex->SetWrapMode(TextureWrap::Clamp);
    _materialDirty = true;
  }
  _topMeshTex->SetName(fmt::format("IndexTex_{0}", NodeID()));
  Bitmap& texels = _topMeshTex->Pixels();
  const Vec2i first = Vec2i(ParentNode()->X(), ParentNode()->Z()) * width;
  for (int row = 0; row < width; ++row) {
    for (int column = 0; column < width; ++column) {
      texels.SetPixel(column, row,
                      IndexTexel(stage.GetCubeMask((first.x + column) << shift, (first.y + row) << shift)));
    }
  }
  _topMeshTex->Commit();
}

bool TerrainObj::BuildMaterial() {
  if (!_side.renderer || !_top.renderer) return false;
  AssetDataBase& stage = GetSceneData()->Data();
  const bool isFull = Level() == 0 && SceneConfig::terrainMaterialQuality > SceneConfig::terrainMaterialQualityHigh;
  if (const Ref<Material> side = stage.GetLodSideMaterial(Level())) {
    UseShader(*side, isFull ? INDEX_MAP_SIDE_SHADER_NAME : INDEX_MAP_SIDE_SHADER_NAME_LOW);
    side->SetQueue(RENDER_QUEUE_SIDE);
    _side.renderer->SetSharedMaterial(side);
  }
  BuildTopMaterial(isFull ? INDEX_MAP_SHADER_NAME : INDEX_MAP_SHADER_NAME_LOW);
  if (Level() == 0 && ParentNode()->Scene()->EditMode()) _top.renderer->SetSharedMaterials(stage.MatArray());
  _top.renderer->SetSharedMaterial(_topMaterial);

  const Rect rect = ParentNode()->GetRect();
  PropertySet& values = _top.renderer->Properties();
  values.SetTexture(SHADER_INDEX_TEX, _topMeshTex);
  values.SetVector(SHADER_NODE_RECT, {rect.x, rect.y, std::min(stage.CellSize3d * stage.xCount, rect.width),
                                      std::min(stage.CellSize3d * stage.zCount, rect.height)});
  values.SetFloat(SHADER_CELL_SIZE, stage.CellSize3d * (1 << Clamp(Level(), 0, NodeLod())));
  return true;
}

void TerrainObj::TakeNewMaterials() {
  _topMaterial = nullptr;
  _materialDirty = !BuildMaterial();
}

void TerrainObj::BuildTopMaterial(std::string_view shaderName) {
  const Ref<Material> source = GetSceneData()->Data().GetLodTopMaterial(Level());
  if (!_topMaterial && source) {
    _topMaterial = source->Copy();
    _topMaterial->SetName(fmt::format("IndexMap_{0}", NodeID()));
  }
  if (!_topMaterial) return;
  if (UseShader(*_topMaterial, shaderName) && source) _topMaterial->CopyPropertiesFrom(*source);
  _topMaterial->SetQueue(RENDER_QUEUE_TOP);
}

void TerrainObj::DrawGizmos() {
  const Ref<Mesh> walls = _side.renderer ? _side.renderer->SharedMesh() : nullptr;
  if (SceneConfig::IsVisible(SceneConfig::EVisibleMask::Error) && walls && walls->VertexCount() > kHeavySideMesh) {
    GizmosHelper::DrawWireInstance(GetSceneObject(), GameScene::SIGN_MESH_COLOR);
  }
}

}  // namespace quorvel
