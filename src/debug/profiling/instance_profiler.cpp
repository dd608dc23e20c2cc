/*
 * Tags scene objects as they are made and compares samples of the scene's roots, so that objects
 * which outlive their use stand out. The creation event leads to `OnCreated`, which puts a
 * numbered tag on the object; `Sample` then copies the roots' tags into a list, and `GetResults`
 * pairs the lists and sorts their entries into survivals, news and deads by that number. One
 * static state holds the mask, the samples, the last number and the cached comparisons. `Init`
 * must run before creations are seen, and a mask other than `None` must be set before samples are
 * taken.
 */
#include "debug/profiling/instance_profiler.h"

#include <fstream>

#include "core/scripting/script_manager.h"
#include "engine/assets/template.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "foundation/instance_creator.h"

namespace quorvel::GameMemProfiler {
namespace {

// What the static methods share. `samplers` grows at its end and is emptied as a whole, so a
// sample's position can serve as its identity.
struct State {
  DetailFlags detailFlags = DetailFlags::None;
  std::vector<Sampler> samplers;
  /// The last creation number given out.
  uint32_t _s_go_index = 0;
  // Comparisons made so far, by earlier sample and then later one. They stay right because a
  // stored sample's entries don't change; when the positions start anew, this has to be emptied
  // with `samplers`.
  std::map<int, std::map<int, Result>> resultCache;
};

State& S() {
  static State state;
  return state;
}

// Tests one bit of the mask. `All` is -1, which has every bit set, so -1 & 2 = 2 and the call
// stack is wanted; `None` has no bit and fails for each flag.
bool Has(DetailFlags flag) { return (static_cast<int32_t>(S().detailFlags) & static_cast<int32_t>(flag)) != 0; }

// Keeps a stack trace within one row of the results file. "\r\n" goes first: "a\r\nb" becomes
// "a||b", whereas replacing "\r" and "\n" singly would give "a||||b".
std::string OneLine(std::string text) {
  text = text::Replace(text, "\r\n", "||");
  text = text::Replace(text, "\r", "||");
  return text::Replace(text, "\n", "||");
}

// The number is given out under any mask, since samples are matched by it; time, frame and call
// stack stay at their defaults unless their flag is set.
ProfileTag CreateProfileTag(const std::string& catalogue) {
  ProfileTag tag;
  tag.catalogue = catalogue;
  // Incremented before use, so the first tag gets 1 and 0 remains the value of a tag not yet
  // filled.
  tag.index = ++S()._s_go_index;
  if (Has(DetailFlags::CreatedTime)) {
    tag.time = Time::RealTime();
    tag.frame = Time::Frame();
  }
  if (Has(DetailFlags::CallStack)) {
    // The native trace comes first and the Lua trace follows directly; without a Lua trace that
    // part is empty.
    tag.callStack = OneLine(NativeStackTrace()) + OneLine(ScriptManager::Instance().GetLuaStackTrace().value_or(""));
  }
  return tag;
}

// Also tags the prototype when it is a root itself, as it would otherwise turn up in a sample as
// "untraced(unknow)". A prototype that has a tag keeps it: a new number would make it look dead
// and new again in the next comparison.
void AddTag(const Handle<SceneObject>& obj, const Handle<SceneObject>& original, const std::string& catalogue) {
  InstanceProfiler::_AddNewTag(obj, catalogue);
  if (original && !original->GetTransform()->Parent() && !original->GetComponent<MBProfilerTag>()) {
    InstanceProfiler::_AddNewTag(original, "untraced(prototype)");
  }
}

}  // namespace

const std::string& Sampler::title() {
  // An empty `_title` means not built yet. Once built, the text is kept, so a later change of
  // `name` or `instances` doesn't show in it.
  if (_title.empty()) {
    _title = fmt::format("{}(go:{}|f:{}|t:{})", name, instances.size(), frame, text::ToString(time));
  }
  return _title;
}

// Listening alone records nothing: `OnCreated` returns at once while the mask is `None`.
void InstanceProfiler::Init() { InstanceCreator::OnAfterCreate().Add(&InstanceProfiler::OnCreated); }
// Ends the tagging of new objects, but leaves the mask and the samples, so `Sample` and
// `GetResults` go on working.
void InstanceProfiler::Release() { InstanceCreator::OnAfterCreate().Remove(&InstanceProfiler::OnCreated); }
// Going back to `None` keeps the samples in memory. `ClearAll` does nothing while the mask is
// `None`, so call it first.
void InstanceProfiler::SetDetailFlags(DetailFlags flags) { S().detailFlags = flags; }
bool InstanceProfiler::IsOn() { return S().detailFlags != DetailFlags::None; }

void InstanceProfiler::OnCreated(Ref<EngineObject> obj, Ref<EngineObject> original, const std::string& catalogue) {
  if (!IsOn() || !obj) return;
  // A scene object keeps a template that is a scene object; a component, its template component's object.
  if (auto* sceneObject = dynamic_cast<SceneObject*>(obj.Get())) {
    AddTag(sceneObject, dynamic_cast<SceneObject*>(original.Get()), catalogue);
    return;
  }
  // A component is counted through the scene object that carries it, because tags sit on scene
  // objects and samples list those.
  if (auto* component = dynamic_cast<Component*>(obj.Get())) {
    auto* from = dynamic_cast<Component*>(original.Get());
    AddTag(component->GetSceneObject(), from ? from->GetSceneObject() : nullptr, catalogue);
    return;
  }
  Log::Warning("only scene objects and components may be created through the factory: {} made {}",
               original ? std::string(reflect::ClassOf(*original).Name()) : "null",
               std::string(reflect::ClassOf(*obj).Name()));
}

// Tagging again overwrites: an object that already carries the component gets a fresh number and
// catalogue, and so counts as newly made. Null comes back when there is no object or the component
// can't be added.
Handle<MBProfilerTag> InstanceProfiler::_AddNewTag(const Handle<SceneObject>& obj, const std::string& catalogue) {
  if (!obj) return nullptr;
  const Handle<MBProfilerTag> tag = obj->GetOrAddComponent<MBProfilerTag>();
  if (!tag) return nullptr;
  tag->tag = CreateProfileTag(catalogue);
  return tag;
}

void InstanceProfiler::Sample(const std::string& name) {
  if (!IsOn()) return;
  Sampler sampler;
  sampler.name = name;
  // Time and frame are taken before the roots are walked.
  sampler.time = Time::RealTime();
  sampler.frame = Time::Frame();
  sampler.instances = _SampleAllInstances();
  // The default is false, and `GetResults` skips samples that aren't enabled.
  sampler.enable = true;
  S().samplers.push_back(std::move(sampler));
}

std::vector<InstanceSampler> InstanceProfiler::_SampleAllInstances() {
  std::vector<InstanceSampler> instances;
  for (const Handle<SceneObject>& root : Scene::Roots()) {
    Handle<MBProfilerTag> tag = root->GetComponent<MBProfilerTag>();
    // A root made outside the factory gets its tag here, with the time and frame of this sample
    // rather than of its creation. The number stays on it, so the next sample recognises it as a
    // survival.
    if (!tag) tag = _AddNewTag(root, "untraced(unknow)");
    if (!tag) continue;
    const ProfileTag& t = tag->tag;
    // The values follow the order of the struct's fields, with `frame` before `time`. Name and
    // path are the same since a root has no parent. The entry holds copies, so it can still be
    // reported after its object is gone.
    instances.push_back({root->Name(), root->Name(), t.catalogue, t.frame, t.time, t.index, t.callStack});
  }
  return instances;
}

Sampler InstanceProfiler::GetSampler(int index) {
  // Answers a copy, so changes to it don't reach the stored sample; an index out of range gives an
  // empty, disabled one.
  return index >= 0 && index < SamplersCount() ? S().samplers[index] : Sampler{};
}

const std::vector<Sampler>& InstanceProfiler::Samplers() { return S().samplers; }
int InstanceProfiler::SamplersCount() { return static_cast<int>(S().samplers.size()); }

void InstanceProfiler::SetSamplerEnable(int index, bool enable) {
  // Switching a sample off leaves its cached comparisons in place, ready for when it is switched
  // on again.
  if (IsOn() && index >= 0 && index < SamplersCount()) S().samplers[index].enable = enable;
}

bool InstanceProfiler::GetSamplerEnable(int index) {
  return IsOn() && index >= 0 && index < SamplersCount() && S().samplers[index].enable;
}

void InstanceProfiler::ClearAll() {
  if (!IsOn()) return;
  S().samplers.clear();
  S().resultCache.clear();
}

// Matches by number and not by name, as many objects can share a name. With numbers 1, 2, 3 in the
// earlier sample and 2, 3, 4 in the later, 2 and 3 survive, 1 is dead and 4 is new. Both indices
// must be valid, which `GetResults` checks. Each entry is searched for linearly, so the cost grows
// with the product of the two sizes.
Result InstanceProfiler::_CreateResults(int i, int j) {
  Result result{i, j, {}, {}, {}};
  const auto& earlier = S().samplers[i].instances;
  const auto& later = S().samplers[j].instances;
  auto holds = [](const std::vector<InstanceSampler>& list, uint32_t index) {
    return std::any_of(list.begin(), list.end(), [&](const InstanceSampler& entry) { return entry.index == index; });
  };
  // A survival is copied from the earlier sample, so it shows the name the object had then.
  for (const InstanceSampler& entry : earlier)
    (holds(later, entry.index) ? result.survivals : result.deads).push_back(entry);
  for (const InstanceSampler& entry : later) {
    if (!holds(earlier, entry.index)) result.news.push_back(entry);
  }
  return result;
}

// Compares each enabled pair within the range, both ends included: 0 to 2 gives 0-1, 0-2 and 1-2.
// A range that is reversed, of one sample or beyond the list gives an empty answer.
std::vector<Result> InstanceProfiler::GetResults(int start, int end) {
  std::vector<Result> results;
  if (!IsOn() || start >= end || S().samplers.empty() || end >= SamplersCount() || start < 0) return results;
  for (int i = start; i < end; ++i) {
    for (int j = i + 1; j <= end; ++j) {
      if (!S().samplers[i].enable || !S().samplers[j].enable) continue;
      auto& row = S().resultCache[i];
      auto found = row.find(j);
      // Only the first request for a pair does the comparison; later ones copy it from the cache.
      if (found == row.end()) found = row.emplace(j, _CreateResults(i, j)).first;
      results.push_back(found->second);
    }
  }
  return results;
}

std::string InstanceProfiler::ShowResults(int start, int end) {
  if (!IsOn()) return {};
  const std::vector<Result> results = GetResults(start, end);
  if (results.empty()) {
    Log::Warning("no results created. need at least 2 enabled samplers.");
    return {};
  }
  const std::string path = files::Join(Folders::PersistentData(), kResultsFile);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The columns must stay in the order that `write` uses below, including the tab at the end of
  // the row.
  out << "from-to\tname\tstate\ttime\tcatalogue\tpath\tindex\tcallStack\t\n";
  for (size_t r = 0; r < results.size(); ++r) {
    const Result& result = results[r];
    // Read from the stored samples by reference, so each title is built once and then reused by
    // the other pairs.
    const std::string fromTo =
        fmt::format("#{}-{}\t", S().samplers[result.samplerIndex1].title(), S().samplers[result.samplerIndex2].title());
    auto write = [&](const std::vector<InstanceSampler>& list, std::string_view state) {
      for (const InstanceSampler& e : list) {
        out << fromTo << e.name << '\t' << state << '\t' << text::ToString(e.time) << '\t' << e.catalogue << '\t'
            << e.fullPath << '\t' << e.index << '\t' << e.callStack << "\t\n";
      }
    };
    write(result.survivals, "survival");
    write(result.news, "new");
    write(result.deads, "dead");
    // Flushes after comparisons 0, 100, 200 and so on, so a long listing reaches the disk in
    // parts.
    if (r % 100 == 0) out.flush();
  }
  out.close();
  // Comes after the close, so that the viewer finds the whole file.
  if (openFile) openFile(path);
  return path;
}

void InstanceProfiler::AddTagsToTemplate(const Handle<SceneObject>& original) {
  if (!IsOn() || !original) return;
  // Adds the component without filling it: the number stays 0 until `_AddNewTag` writes a tag.
  original->GetOrAddComponent<MBProfilerTag>();
  _AddTagToDependences(original);
}

void InstanceProfiler::_AddTagToDependences(const Handle<SceneObject>&) {}
void InstanceProfiler::_RemoveTagFromDependences(const Handle<SceneObject>&) {}

void InstanceProfiler::RemoveTagsFromTemplate(const Handle<SceneObject>& original) {
  if (!IsOn() || !original) return;
  // Takes the tags off the children as well, though `AddTagsToTemplate` puts one on the template
  // itself only.
  for (const Handle<MBProfilerTag>& tag : original->GetComponentsInChildren<MBProfilerTag>(true)) DestroyNow(tag);
  _RemoveTagFromDependences(original);
}

}  // namespace quorvel::GameMemProfiler

namespace quorvel {

// The names are plain strings, so renaming a C++ member doesn't change what is registered. `IsOn`,
// `OnCreated` and `openFile` are not registered.
void DescribeInstanceProfiler(reflect::Registry& types) {
  using namespace GameMemProfiler;
  types.Enum<DetailFlags>("Framework.GameMemProfiler.DetailFlags", {{"None", DetailFlags::None},
                                                                    {"CreatedTime", DetailFlags::CreatedTime},
                                                                    {"CallStack", DetailFlags::CallStack},
                                                                    {"All", DetailFlags::All}});
  types.Struct<ProfileTag>("Framework.GameMemProfiler.ProfileTag")
      .Field("catalogue", &ProfileTag::catalogue)
      .Field("time", &ProfileTag::time)
      .Field("frame", &ProfileTag::frame)
      .Field("callStack", &ProfileTag::callStack)
      .Field("index", &ProfileTag::index);
  types.Class<MBProfilerTag, Component>("Framework.GameMemProfiler.MBProfilerTag").Field("tag", &MBProfilerTag::tag);
  types.Struct<InstanceSampler>("Framework.GameMemProfiler.InstanceSampler")
      .Field("name", &InstanceSampler::name)
      .Field("fullPath", &InstanceSampler::fullPath)
      .Field("catalogue", &InstanceSampler::catalogue)
      .Field("frame", &InstanceSampler::frame)
      .Field("time", &InstanceSampler::time)
      .Field("index", &InstanceSampler::index)
      .Field("callStack", &InstanceSampler::callStack);
  types.Struct<Sampler>("Framework.GameMemProfiler.Sampler")
      .Field("name", &Sampler::name)
      .Field("frame", &Sampler::frame)
      .Field("time", &Sampler::time)
      .Field("instances", &Sampler::instances)
      .Field("enable", &Sampler::enable)
      .Property("title", [](Sampler& self) { return self.title(); });
  types.Struct<Result>("Framework.GameMemProfiler.Result")
      .Field("samplerIndex1", &Result::samplerIndex1)
      .Field("samplerIndex2", &Result::samplerIndex2)
      .Field("survivals", &Result::survivals)
      .Field("news", &Result::news)
      .Field("deads", &Result::deads);
  using P = InstanceProfiler;
  types.StaticClass("Framework.GameMemProfiler.InstanceProfiler")
      .StaticMethod("Init", &P::Init)
      .StaticMethod("Release", &P::Release)
      .StaticMethod("SetDetailFlags", &P::SetDetailFlags)
      .StaticMethod("Sample", &P::Sample)
      .StaticMethod("GetSampler", &P::GetSampler)
      .StaticProperty("Samplers", &P::Samplers)
      .StaticProperty("SamplersCount", &P::SamplersCount)
      .StaticMethod("SetSamplerEnable", &P::SetSamplerEnable)
      .StaticMethod("GetSamplerEnable", &P::GetSamplerEnable)
      .StaticMethod("ClearAll", &P::ClearAll)
      .StaticMethod("GetResults", &P::GetResults)
      .StaticMethod("ShowResults", &P::ShowResults)
      .StaticMethod("AddTagsToTemplate", &P::AddTagsToTemplate)
      .StaticMethod("RemoveTagsFromTemplate", &P::RemoveTagsFromTemplate);
}

}  // namespace quorvel
