#include "debug/scene_profile_track.h"

#include <filesystem>

#include <cmath>

#include "engine/base/math/numeric.h"

#include "camera/camera_manager.h"
#include "camera/controllers/tps_controller.h"
#include "camera/smart_camera.h"
#include "core/scripting/script_manager.h"
#include "engine/assets/asset.h"
#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text/json.h"
#include "engine/base/text/text.h"
#include "engine/panels/gui.h"
#include "engine/reflect/json.h"
#include "engine/reflect/registry.h"
#include "engine/render/gizmos.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/script/script_state.h"
#include "foundation/instance_creator.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "scene/game_scene.h"
#include "stage/scene_data.h"
#include "stage/stage_manager.h"
#include "world/entities/entity.h"

namespace quorvel {
namespace {

int LoadedStageId() {
  const Ref<SceneData> data = GameScene::HasInstance() ? GameScene::CurrentData() : nullptr;
  return data ? data->Data().ID() : -1;
}

/// The default text form of each kind of field.
std::string Field(const Vec3& v) { return ToString(v); }
std::string Field(float v) { return text::ToString(v); }
template <class T>
std::string Field(T v) {
  return std::to_string(v);
}

}  // namespace

std::string SceneProfileTrack::TrackResourceName(int stageId) {
  return fmt::format("prefab/stage/stage_{0}/profile_track_{0}.json", stageId);
}

std::string SceneProfileTrack::SaveFileName(int stageId) { return fmt::format("profile_track_{}.json", stageId); }

void SceneProfileTrack::PlaySceneProfileTrack(const std::string& param) {
  const Ref<AnyAsset> asset = ResourceManager2::Instance().LoadResourceSync(TrackResourceName(LoadedStageId()), false);
  const Ref<TextAsset> textAsset = asset ? asset->As<TextAsset>() : nullptr;
  const std::string source = textAsset ? std::string(textAsset->Text()) : std::string();
  if (asset) asset->Release();
  if (source.empty()) return;
  // A path that cannot be read is logged and flies nothing, so no idle track is left behind.
  TrackDatas path;
  if (!Guarded([&] { reflect::FromJson(Json::Parse(source), path); })) return;
  const Handle<SceneObject> object = InstanceCreator::New("SceneProfileTrack", InstanceCreator::kNoCatalogue);
  const Handle<SceneProfileTrack> track = object->AddComponent<SceneProfileTrack>();
  track->param = text::ToLower(param);
  track->trackDatas = std::move(path);
  track->Play();
}

uint8_t SceneProfileTrack::CompressDirH(Vec3 dir) {
  dir = Normalized(dir);
  if (std::abs(dir.x) < 0.00001f) return dir.z > 0 ? 64 : 192;
  const int a = static_cast<int>(std::atan2(dir.z, dir.x) * 180.0f / kPi);
  const int steps = static_cast<int>(std::ceil(static_cast<float>(a) * 0.7111111f + 0.5f)) - 1;
  // A negative angle wraps to the upper half.
  return static_cast<uint8_t>(((steps % 256) + 256) % 256);
}

void SceneProfileTrack::Play() {
  set_run(true);
  lastLength = 0;
  index = 0;
}

void SceneProfileTrack::set_run(bool value) {
  if (_run == value) return;
  _run = value;
  if (value) _frameDataList.clear();
}

void SceneProfileTrack::AddFrameData(Vec3) {}
void SceneProfileTrack::SaveFile() {}

Vec3 SceneProfileTrack::GetTrackPos(float length) const {
  const auto& points = trackDatas.dataList;
  const int n = static_cast<int>(points.size());
  if (n == 0) return kZero;
  if (index >= n - 1) return points[n - 1].pos;
  return points[index].pos + Normalized(points[index + 1].pos - points[index].pos) * length;
}

Quat SceneProfileTrack::GetTrackRot() const {
  const auto& points = trackDatas.dataList;
  if (index + 1 >= static_cast<int>(points.size())) return kNoRotation;
  Vec3 along = points[index + 1].pos - points[index].pos;
  along.y = 0;
  return LookRotation(along, kUp);
}

void SceneProfileTrack::OnFrame() {
  if (param == "wait" && static_cast<int64_t>(Time::Now() / 15.0f) % 2 == 0) return;
  if (!_run) return;
  const auto& points = trackDatas.dataList;
  const int n = static_cast<int>(points.size());
  if (index < n - 1) lastLength += Time::Delta() * static_cast<float>(moveSpeed);
  while (index < n - 1) {
    const float d = Distance(points[index].pos, points[index + 1].pos);
    if (d > lastLength) {
      Apply(GetTrackPos(lastLength));
      return;
    }
    lastLength -= d;
    ++index;
  }
  set_run(false);
}

void SceneProfileTrack::Apply(Vec3 p) {
  if (!_luaFunctionTeleport) {
    if (const Ref<ScriptState> lua = ScriptManager::Instance().Lua()) {
      try {
        lua->Require("EditorUse/ProfileHelper");
        const auto helper = lua->Globals().Get<ScriptTable>("ProfileHelper");
        if (helper) _luaFunctionTeleport = helper.Get<ScriptFunction>("Teleport");
      } catch (const Failure&) {
        // Looked up again with the next point.
        _luaFunctionTeleport.Reset();
      }
    }
  }
  if (_luaFunctionTeleport) {
    _luaFunctionTeleport.Call(ToInt(p.x), ToInt(p.y), ToInt(p.z));
  }
  GetTransform()->SetPosition(p);
  if (!CameraManager::HasInstance() || !CameraManager::Instance().SmartCamera()) return;
  const Ref<TPSController>& tps = CameraManager::Instance().SmartCamera()->TPSController();
  if (!tps) return;
  tps->SetRotation(0, tps->Pitch()->Min(), tps->Pitch()->Max(), ToEuler(GetTrackRot()).y, tps->Yaw()->Min(),
                   tps->Yaw()->Max(), true);
  tps->Distance()->SetValue(10);
}

void SceneProfileTrack::AddPoint() {
  const Ref<Entity> host = StageManager::Instance().HostPlayer();
  if (!host) return;
  const Vec3 position = host->GetPosition();
  auto& points = trackDatas.dataList;
  if (points.empty() || Distance(points.back().pos, position) > 1.0f) points.push_back({position});
}

void SceneProfileTrack::Save() const {
  const std::string name = SaveFileName(LoadedStageId());
  files::WriteText(name, reflect::ToJson(trackDatas).Dump(Json::Layout::Indented));
  // The working folder, which whoever reads the terminal may not know.
  Log::Notice("The profile track's path is saved to {}", std::filesystem::absolute(name).string());
}

void SceneProfileTrack::OnGui() {
  if (Gui::Button("AddPoint", Rect{0, 0, 120, 50})) AddPoint();
  if (Gui::Button("Clear", Rect{0, 50, 120, 50})) trackDatas.dataList.clear();
  if (Gui::Button("Begin", Rect{0, 100, 120, 50})) Play();
  if (Gui::Button("Save", Rect{0, 150, 120, 50})) Save();
  if (Gui::Button("Stop", Rect{0, 200, 120, 50})) {
    set_run(false);
    InstanceCreator::Destroy(GetSceneObject());
  }
}

void SceneProfileTrack::OnDrawGizmos() {
  const auto& points = trackDatas.dataList;
  if (points.size() <= 1) return;
  const Vec3 up{0, trackDatas.height, 0};
  const Color before = Gizmos::CurrentColor();
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Gizmos::SetCurrentColor(kGreen);
    Gizmos::Line(points[i].pos + up, points[i + 1].pos + up);
    Gizmos::SetCurrentColor(kYellow);
    Gizmos::Cube(points[i].pos + up, Vec3(0.25f));
  }
  Gizmos::SetCurrentColor(kRed);
  Gizmos::Sphere(GetTrackPos(lastLength) + up, 0.5f);
  Gizmos::SetCurrentColor(before);
}

void SceneProfileTrack::OnDestroy() {
  _luaFunctionTeleport.Reset();
  Component::OnDestroy();
}

std::string SceneProfileTrack::FrameData::HeaderString() {
  std::string header = "\t";
  for (const char* name : {"trackPos",
                           "camPos",
                           "camDir",
                           "batches",
                           "drawCalls",
                           "frameTime",
                           "renderTextureBytes",
                           "renderTextureChanges",
                           "renderTextureCount",
                           "renderTime",
                           "setPassCalls",
                           "shadowCasters",
                           "triangles",
                           "usedTextureCount",
                           "usedTextureMemorySize",
                           "vertices",
                           "visibleAnimations",
                           "visibleSkinnedMeshes",
                           "memoryManagedUsedSize",
                           "memoryTempAllocatorSize",
                           "memoryTotalAllocatedMemory",
                           "memoryTotalReservedMemory"}) {
    header += name;
    header += '\t';
  }
  return header;
}

std::string SceneProfileTrack::FrameData::ToString() const {
  std::string line;
  for (const std::string& value : {Field(trackPos),
                                   Field(camPos),
                                   Field(camDir),
                                   Field(batches),
                                   Field(drawCalls),
                                   Field(frameTime),
                                   Field(renderTextureBytes),
                                   Field(renderTextureChanges),
                                   Field(renderTextureCount),
                                   Field(renderTime),
                                   Field(setPassCalls),
                                   Field(shadowCasters),
                                   Field(triangles),
                                   Field(usedTextureCount),
                                   Field(usedTextureMemorySize),
                                   Field(vertices),
                                   Field(visibleAnimations),
                                   Field(visibleSkinnedMeshes),
                                   Field(memoryManagedUsedSize),
                                   Field(memoryTempAllocatorSize),
                                   Field(memoryTotalAllocatedMemory),
                                   Field(memoryTotalReservedMemory)}) {
    line += value;
    line += '\t';
  }
  return line;
}

void DescribeSceneProfileTrack(reflect::Registry& types) {
  using T = SceneProfileTrack;
  types.Struct<T::TrackData>("SceneProfileTrack.TrackData").Field("pos", &T::TrackData::pos);
  types.Struct<T::TrackDatas>("SceneProfileTrack.TrackDatas")
      .Field("dataList", &T::TrackDatas::dataList)
      .Field("height", &T::TrackDatas::height);
  types.Class<T, Component>("SceneProfileTrack")
      .StaticMethod("PlaySceneProfileTrack", &T::PlaySceneProfileTrack)
      .StaticMethod("CompressDirH", &T::CompressDirH)
      .Method("Play", &T::Play)
      .Property("run", &T::run, &T::set_run)
      .Method("GetTrackPos", &T::GetTrackPos)
      .Method("AddFrameData", &T::AddFrameData)
      .Method("SaveFile", &T::SaveFile)
      .Field("trackDatas", &T::trackDatas)
      .Field("lastLength", &T::lastLength)
      .Field("index", &T::index)
      .Field("moveSpeed", &T::moveSpeed)
      .Field("param", &T::param);
}

}  // namespace quorvel
