/*
 * Holds three independent debugging components: one writes a memory report to a file at intervals,
 * one collects the names of requested resources and saves them as a preload table, and one shows
 * and dumps the state of assets and bundles. The first finds its report method by name through
 * reflection and counts frame time until the next report is due. The second lives from the
 * resource manager's load event, which it joins on its first frame and leaves when destroyed. The
 * third keeps no state and asks the managers each time.
 */
#include "debug/profiling/memory_reports.h"

#include <fmt/chrono.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "core/application.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/panels/gui.h"
#include "engine/platform/folders.h"
#include "engine/reflect/member.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/value.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "foundation/path_tools.h"
#include "resources/bundles/asset_resource.h"
#include "resources/bundles/bundle_resource.h"
#include "resources/bundles/new_asset_loader.h"
#include "resources/resource_manager.h"
#include "scene/game_scene.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

constexpr std::string_view kEngineName = "Quorvel";

// Answers -1 when no stage is loaded, so a list saved then is named "StagePreload_-1.txt".
int LoadedStageId() {
  const Ref<SceneData> data = GameScene::HasInstance() ? GameScene::CurrentData() : nullptr;
  return data ? data->Data().ID() : -1;
}

// Null when the asset loader is missing or isn't a `NewAssetLoader`; both callers then show or
// write an empty text.
AssetResourceManager* Assets() {
  const Ref<Loader> loader = ResourceManager2::Instance().GetLoader(LoaderType::Asset);
  auto* assets = dynamic_cast<NewAssetLoader*>(loader.Get());
  return assets ? assets->AssetManager().Get() : nullptr;
}

// Opens for appending, so repeated listings follow one another in the same file.
void Append(const std::string& path, std::string_view listing) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << listing;
  Log::Info("打进debugresource文件成功 {}", path);
}

}  // namespace

// The periodic memory report

void OutputMemory::SetENABLE(bool enable) {
  // False does nothing: reporters already made keep running until their objects are destroyed.
  if (enable) SceneObject::Create("OutputMemory")->AddComponent<OutputMemory>();
}

// The order matters: "},{" has to go before the single commas, or its comma would be replaced and
// the braces left. "{a:1},{b:2}" first becomes "{a:1⇥b:2}", then a tab takes the place of each
// colon; the outermost braces stay.
std::string OutputMemory::Tabbed(std::string_view report) {
  std::string tabbed = text::Replace(report, "},{", "\t");
  tabbed = text::Replace(tabbed, ":", "\t");
  return text::Replace(tabbed, ",", "\t");
}

void OutputMemory::OnFirstFrame() {
  // The name carries the local time to the second, which keeps the files of separate runs apart.
  const std::string name = fmt::format("{}Memory_{:%Y%m%d%H%M%S}.txt", kEngineName, fmt::localtime(std::time(nullptr)));
  path = Engine::IsEditor() ? name : PathTools::GameDataPath() + "/" + name;
  // The folder has to exist before the file is opened, as a stream doesn't create folders.
  if (!Engine::IsEditor()) files::CreateFolder(PathTools::GameDataPath());
  _file.open(path, std::ios::binary | std::ios::trunc);
  const reflect::TypeInfo* profiler = reflect::Types().Find(kProfilerClass);
  const reflect::Member* method = profiler ? profiler->Find(kReportMethod) : nullptr;
  // Accepts only a static method whose type is exactly a string, because `OnFrame` invokes it
  // without an object. Otherwise `_methodInfo` stays null and no report is written, though the
  // file has already been created.
  if (method && method->IsMethod() && method->isStatic && method->type == &reflect::TypeOf<std::string>()) {
    _methodInfo = method;
  } else {
    Log::Warning("{}.{} is missing: no memory reports", kProfilerClass, kReportMethod);
  }
}

void OutputMemory::OnFrame() {
  try {
    t += Time::Delta();
    if (t < static_cast<float>(outpurSecond)) return;
    // Subtracts the interval instead of resetting to 0, so the overshoot counts towards the next
    // report: at 30.4 seconds 0.4 is kept. After a long stall one report is made per frame; from
    // 65 seconds, `t` falls to 35 and then to 5.
    t -= static_cast<float>(outpurSecond);
    // Counts the intervals that have passed, even when there is no method to report with.
    ++outputCount;
    if (!_methodInfo) return;
    const reflect::Value report = _methodInfo->Invoke({});
    if (!report.Is<std::string>()) return;
    const std::string text = Tabbed(report.As<std::string>());
    _file << fmt::format("{}\t{}", text::ToString(Time::RealTime()), text) << '\n';
    Log::Error("{}", text);
    // Flushes each report, so the lines so far are in the file even if the program ends abruptly.
    _file.flush();
  } catch (const std::exception& failure) {
    Log::Error("{}", failure.what());
    // Closing before the destruction makes `OnDestroy` find no open file, so the path isn't logged
    // a second time. Destroying the object comes last because nothing of this component may be
    // used after it.
    Close();
    Log::Info("==日志输出到{}", path);
    DestroyNow(GetSceneObject());
  }
}

void OutputMemory::Close() {
  if (!_file.is_open()) return;
  _file.flush();
  _file.close();
}

void OutputMemory::OnDestroy() {
  if (_file.is_open()) {
    Close();
    Log::Error("==日志输出到{}", path);
  }
  Component::OnDestroy();
}

// The preload list

void ResRecorder::OnFirstFrame() { ResourceManager2::Instance().loadResEvent.Add({this, &ResRecorder::OnLoadRes}); }

// The manager may be gone before this component at shutdown, hence the check. While it exists, the
// handler must be removed with the same object and method it was added with, or the event would
// call a destroyed component.
void ResRecorder::OnDestroy() {
  if (ResourceManager2::HasInstance())
    ResourceManager2::Instance().loadResEvent.Remove({this, &ResRecorder::OnLoadRes});
  Component::OnDestroy();
}

// Counts requests for prefabs only; other resources are listed once with 0. Three requests for
// "a.prefab" give 3, three for "b.png" give 0. The list keeps the order of first requests.
void ResRecorder::OnLoadRes(const std::string& name) {
  const bool isTemplate = name.ends_with(".prefab");
  const auto found =
      std::find_if(resList.begin(), resList.end(), [&](const ResName& entry) { return entry.resName == name; });
  if (found == resList.end()) {
    resList.push_back({name, isTemplate ? 1 : 0});
  } else if (isTemplate) {
    ++found->count;
  }
}

std::string ResRecorder::Save() const {
  const int id = LoadedStageId();
  const std::string name = fmt::format("StagePreload_{}.txt", id);
  std::string lines = fmt::format("[{}] = {{\n\tassets = {{\n", id);
  for (const ResName& entry : resList) {
    // Caps the count in the file at 10, so 25 requests are saved as 10, while `resList` keeps the
    // full number.
    lines += fmt::format("\t\t{{\n\t\t\tresName = \"{}\",\n\t\t\tcount = {},\n\t\t}},\n", entry.resName,
                         std::min(10, entry.count));
  }
  lines += "\t},\n},\n";
  files::WriteText(name, lines);
  Log::Info("============资源保存在 {}", name);
  // The working folder, which whoever reads the terminal may not know.
  Log::Notice("{} is in {}", name, std::filesystem::absolute(name).parent_path().string());
  return name;
}

// The button shows how many different resources are recorded. Saving doesn't clear the list, so
// recording goes on.
void ResRecorder::OnGui() {
  if (Gui::Button(fmt::format("Save {}", resList.size()), Rect{0, 0, 200, 200})) {
    Save();
  }
}

// The resource listings

std::string DebugResource::GetOutputFilePath() { return Folders::PersistentData(); }

void DebugResource::Print() const {
  // Without an asset manager the first listing is empty, and the bundle listing is still written.
  const AssetResourceManager* assets = Assets();
  Append(files::Join(GetOutputFilePath(), "debugresoruce-asset.txt"), assets ? assets->DebugInfo() : "");
  Append(files::Join(GetOutputFilePath(), "debugresoruce-bundle.txt"), BundleResourceManager::Instance().DebugInfo());
}

void DebugResource::OnGui() {
  const AssetResourceManager* assets = Assets();
  Gui::Label(assets ? assets->ShortDebugInfo() : "");
  Gui::Label(BundleResourceManager::Instance().ShortDebugInfo());
  if (Gui::Button("打印当前assetbundle信息")) Print();
}

void DescribeMemoryReports(reflect::Registry& types) {
  // `ENABLE` can only be set, since it starts a reporter and holds no value; the getter merely
  // fills its place.
  types.Class<OutputMemory, Component>("Framework.OutputMemory")
      .StaticProperty(
          "ENABLE", [] { return false; }, &OutputMemory::SetENABLE, reflect::kWriteOnly)
      .Field("outpurSecond", &OutputMemory::outpurSecond)
      .Field("outputCount", &OutputMemory::outputCount);
  types.Class<ResRecorder, Component>("ResRecorder")
      .Method("OnLoadRes", &ResRecorder::OnLoadRes)
      .Method("Save", &ResRecorder::Save);
  types.Class<DebugResource, Component>("DebugResource")
      .StaticMethod("GetOutputFilePath", &DebugResource::GetOutputFilePath)
      .Method("Print", &DebugResource::Print);
}

}  // namespace quorvel
