#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class EngineObject;

namespace GameMemProfiler {

enum class DetailFlags : int32_t { None = 0, CreatedTime = 1, CallStack = 2, All = -1 };

struct ProfileTag {
  std::string catalogue;
  float time = 0;
  int frame = 0;
  std::string callStack;
  uint32_t index = 0;
};

/// Where, when and in which catalogue its object was made.
class MBProfilerTag : public Component {
 public:
  ProfileTag tag;
};

struct InstanceSampler {
  std::string name, fullPath, catalogue;
  int frame = 0;
  float time = 0;
  uint32_t index = 0;
  std::string callStack;
};

struct Sampler {
  std::string name;
  int frame = 0;
  float time = 0;
  std::vector<InstanceSampler> instances;
  bool enable = false;
  /// "{name}(go:{count}|f:{frame}|t:{time})", made on first read.
  const std::string& title();

 private:
  std::string _title;
};

struct Result {
  int samplerIndex1 = 0, samplerIndex2 = 0;
  std::vector<InstanceSampler> survivals, news, deads;
};

/// Finds scene objects that live longer than they should: tags what the object factory makes, samples the active
/// scene's roots by name, and compares the samples pairwise. Off until `Init` and a mask other than `None`.
class InstanceProfiler {
 public:
  static inline constexpr std::string_view kResultsFile = "go_profiler_results.txt";
  /// Opens a file with the system's viewer; the app fills it.
  static inline Callback<void(const std::string&)> openFile;

  static void Init();
  static void Release();
  static void SetDetailFlags(DetailFlags flags);
  static bool IsOn();

  /// An object with the tag that it is to get later. Nothing uses it yet.
  struct DelayTag {
    Handle<SceneObject> obj;
    ProfileTag tag;
  };

  static void OnCreated(Ref<EngineObject> obj, Ref<EngineObject> original, const std::string& catalogue);
  static Handle<MBProfilerTag> _AddNewTag(const Handle<SceneObject>& obj, const std::string& catalogue);

  static void Sample(const std::string& name);
  static Sampler GetSampler(int index);
  static const std::vector<Sampler>& Samplers();
  static int SamplersCount();
  static void SetSamplerEnable(int index, bool enable);
  static bool GetSamplerEnable(int index);
  static void ClearAll();
  static std::vector<Result> GetResults(int start, int end);
  /// Writes the comparisons to `kResultsFile` in the persistent data folder and opens it; answers its path, or
  /// nothing after a warning when there is no comparison.
  static std::string ShowResults(int start, int end);

  static void AddTagsToTemplate(const Handle<SceneObject>& original);
  static void RemoveTagsFromTemplate(const Handle<SceneObject>& original);

 private:
  /// The entries of a sample: each root of the active scene with its tag, tagged now when it has none.
  static std::vector<InstanceSampler> _SampleAllInstances();
  /// The comparison of samples `i` and `j`, matched by creation number.
  static Result _CreateResults(int i, int j);
  /// What a template's clones take from other files; tags reach no further than the template, so these do nothing.
  static void _AddTagToDependences(const Handle<SceneObject>& original);
  static void _RemoveTagFromDependences(const Handle<SceneObject>& original);
};

}  // namespace GameMemProfiler

void DescribeInstanceProfiler(reflect::Registry& types);

}  // namespace quorvel
