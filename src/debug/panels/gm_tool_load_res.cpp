/*
 * Lists prefab names from the merged resource mapping, narrows them by a text and spawns a chosen
 * range of them in a grid under the tool's own object. The names are read once, on the first
 * frame; Collect then fills loadNames and resets the range, and CreateRange drops the previous
 * batch and queues one request per name. OnFrame polls those requests, so an entry of
 * loadTemplateList first holds a request and later an asset with its instance. UnloadTemplates
 * tells these two stages apart by which handles are set.
 */
#include "debug/panels/gm_tool_load_res.h"

#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/panels/gui.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/value.h"
#include "engine/scene/scene_object.h"
#include "foundation/path_tools.h"
#include "resources/any_asset.h"
#include "resources/mapping/mapping_files.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"
#include "stage/stage_manager.h"
#include "world/entities/entity.h"

namespace quorvel {
namespace {

constexpr std::string_view kTemplateFolder = "prefab/", kTemplateExtension = ".prefab";

GuiStyle Large() {
  GuiStyle style;
  style.fontSize = 30;
  return style;
}

}  // namespace

void GMTool_LoadRes::SetCreate(const reflect::Value&) {
  SceneObject::Create("GMTool_LoadRes")->AddComponent<GMTool_LoadRes>();
}

// Reads the mapping file anew on each call and keeps no state, so it can be called without an
// instance of the tool.
std::vector<std::string> GMTool_LoadRes::GetAllAssets() {
  const std::string path =
      ResourceManager2::GetRealFileFullPath(PathTools::GameDataPath() + "/asset/merged_res_mapping.json");
  const std::optional<PackFileMapping> mapping = PackFileMapping::ReadJson(path);
  std::vector<std::string> names;
  if (!mapping) {
    Log::Error("mapping is null");
    return names;
  }
  for (const PackFileMapping::Item& item : mapping->items) {
    for (const std::string& name : item.resourceNames) {
      if (!name.starts_with(kTemplateFolder) || !name.ends_with(kTemplateExtension)) continue;
      const std::string_view rest = std::string_view(name).substr(kTemplateFolder.size());
      // Both tests look at the start of the remaining name, not at a whole folder:
      // "prefab/ui/a.prefab" and "prefab/uint.prefab" are both left out.
      if (rest.starts_with("ui") || rest.starts_with("stage")) continue;
      names.push_back(name);
    }
  }
  return names;
}

// Appends to loadTemplateList without clearing it. A start outside the list or an empty range
// requests nothing, while an end that is too large is cut: with 5 names, the range 3 to 10
// requests entries 3 and 4.
void GMTool_LoadRes::LoadTemplates(const std::vector<std::string>* names, int start, int end) {
  if (!names || start >= end || start >= static_cast<int>(names->size()) || start < 0) return;
  for (int i = start; i < end && i < static_cast<int>(names->size()); ++i) {
    loadTemplateList.push_back({ResourceManager2::Instance().LoadResource((*names)[i], 0), nullptr, nullptr});
  }
}

// A spawned entry gives its instance back to the asset before it releases that asset; an entry
// still waiting has only its request to dispose of. Clearing the list last makes a second call
// harmless.
void GMTool_LoadRes::UnloadTemplates() {
  for (LoadTemplate& entry : loadTemplateList) {
    if (entry.templateObj && entry._anyAsset) {
      entry._anyAsset->Recycle(entry.templateObj);
      entry._anyAsset->Release();
    } else if (!entry.templateObj && entry._resReq) {
      entry._resReq->Dispose();
    }
  }
  loadTemplateList.clear();
}

void GMTool_LoadRes::TakeHostPosition() {
  // Without a host player the grid stays where it was.
  if (const Ref<Entity> host = StageManager::Instance().HostPlayer()) basePos = host->GetPosition();
}

// Requests nothing itself. The range becomes the whole result, 0 to 12 for 12 matches, so a range
// typed earlier is lost.
void GMTool_LoadRes::Collect() {
  loadNames.clear();
  for (const std::string& name : allTemplates) {
    if (filterStr.empty() || text::Contains(name, filterStr)) loadNames.push_back(name);
  }
  loadStart = 0;
  loadEnd = static_cast<int>(loadNames.size());
  TakeHostPosition();
}

void GMTool_LoadRes::CreateRange() {
  TakeHostPosition();
  // Must come before LoadTemplates, which appends: the index in the list picks the grid place, so
  // the new batch has to start at 0.
  UnloadTemplates();
  LoadTemplates(&loadNames, loadStart, loadEnd);
}

// x repeats after ten entries, while z grows by a tenth of the offset with each one. With offset
// 4, entry 13 stands 12 along x and 5.2 along z from basePos.
Vec3 GMTool_LoadRes::PlaceOf(int i) const {
  return basePos + Vec3(offset * static_cast<float>(i % 10), 0, offset * static_cast<float>(i) / 10.0f);
}

void GMTool_LoadRes::OnFirstFrame() { allTemplates = GetAllAssets(); }

void GMTool_LoadRes::OnFrame() {
  for (size_t i = 0; i < loadTemplateList.size(); ++i) {
    LoadTemplate& entry = loadTemplateList[i];
    // Entries already handled have a null request and are passed over here.
    if (!entry._resReq || !entry._resReq->IsLoaded()) continue;
    entry._anyAsset = entry._resReq->ToAnyAsset();
    if (entry._anyAsset) {
      entry.templateObj = entry._anyAsset->SpawnInstance();
      if (entry.templateObj) {
        entry.templateObj->GetTransform()->SetParent(GetTransform());
        entry.templateObj->GetTransform()->SetPosition(PlaceOf(static_cast<int>(i)));
      }
    }
    // Done even when no asset or instance came out, so each entry is handled once and a failed one
    // isn't tried again.
    entry._resReq->Dispose();
    entry._resReq = nullptr;
  }
}

void GMTool_LoadRes::OnDestroy() {
  UnloadTemplates();
  Component::OnDestroy();
}

void GMTool_LoadRes::OnGui() {
  if (!style) style = Large();
  if (!styleTextField) styleTextField = Large();
  // The result is ignored: this button only serves as the caption of the filter field.
  Gui::Button("筛选", Rect{0, 0, 200, 100}, *style);
  Gui::TextField(filterStr, Rect{200, 0, 300, 100}, *styleTextField);
  if (Gui::Button("收集", Rect{500, 0, 200, 100}, *style)) Collect();
  Gui::Label(fmt::format("总计{}", loadNames.size()), Rect{0, 100, 200, 100}, *style);
  for (const auto& [value, area] :
       {std::pair{&loadStart, Rect{200, 100, 200, 100}}, std::pair{&loadEnd, Rect{400, 100, 200, 100}}}) {
    // The text is rebuilt from the number on each draw, and input that doesn't parse, such as an
    // emptied field, becomes 0. Bounds are checked later, in LoadTemplates.
    std::string typed = std::to_string(*value);
    if (Gui::TextField(typed, area, *styleTextField)) *value = text::TryParse<int>(typed).value_or(0);
  }
  if (Gui::Button("创建", Rect{0, 200, 200, 100}, *style)) CreateRange();
  // Stays last, since it destroys the object that carries this component and no member may be used
  // afterwards.
  if (Gui::Button("关闭", Rect{200, 200, 200, 100}, *style)) DestroyNow(GetSceneObject());
}

void DescribeGMTools(reflect::Registry& types) {
  using T = GMTool_LoadRes;
  // The lambda for LoadTemplates turns a reference into the pointer that the method takes, so
  // callers through reflection can't pass a null list.
  types.Class<T, Component>("GMTool_LoadRes")
      .StaticProperty(
          "Create", [] { return reflect::Value(); }, &T::SetCreate, reflect::kWriteOnly)
      .StaticMethod("GetAllAssets", &T::GetAllAssets)
      .Method("UnloadTemplates", &T::UnloadTemplates)
      .Method("LoadTemplates", [](T& self, const std::vector<std::string>& names, int start,
                                  int end) { self.LoadTemplates(&names, start, end); })
      .Field("offset", &T::offset)
      .Field("allTemplates", &T::allTemplates)
      .Field("loadNames", &T::loadNames)
      .Field("filterStr", &T::filterStr)
      .Field("loadStart", &T::loadStart)
      .Field("loadEnd", &T::loadEnd)
      .Field("basePos", &T::basePos);
}

}  // namespace quorvel
