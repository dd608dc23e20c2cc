#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resources/loading/reference_count.h"
#include "resources/loading/resource_list.h"

namespace quorvel {

/// An asset or a bundle as its manager keeps it: loading, then loaded for as long as somebody holds it.
class OriginalResource : public Object, public IReferenceTaker {
 public:
  OriginalResource(std::string name, uint8_t priority) : _name(std::move(name)), _priority(priority) {}

  const std::string& ResourceName() const { return _name; }
  /// 0 for none.
  uint8_t Priority() const { return _priority; }
  void SetPriority(uint8_t priority) { _priority = priority; }

  /// Also true when the load ended without a result.
  bool Loaded() const { return _status >= Status::Loaded; }
  bool IsLoading() const { return _status == Status::Loading; }
  bool NeedUpdate() const { return _needUpdate; }

  /// `taker` may be none.
  virtual void IncreaseReferenceCount(IReferenceTaker* taker);
  virtual void DecreaseReferenceCount(IReferenceTaker* taker);
  virtual bool CanRelease() const { return _counter.CanRealse(); }
  int ReferenceCount() const { return _counter.ReferenceCount(); }

  virtual void Update() = 0;
  virtual void Release() = 0;
  std::string DebugInfo() const override;
  virtual std::vector<Ref<OriginalResource>> GetAllRefs() const { return {}; }

  /// Set when the last holder lets go, and cleared by a new one.
  bool ToRelease = false;

 protected:
  /// A broken bundle still serves the assets that hold it, but is loaded anew for the next one.
  enum class Status { Waiting, Loading, Loaded, Broken };

  void MarkLoaded() {
    _status = Status::Loaded;
    _needUpdate = false;
  }

  Status _status = Status::Waiting;
  bool _needUpdate = true;

 private:
  std::string _name;
  uint8_t _priority;
  ReferenceCounter _counter;
};

/// What the managers of assets and of bundles share: the resources, their release queue and the quota of loads.
template <class T>
class OriginalResourceManager {
 public:
  /// How many loads are running.
  int GetLoadingCount() const {
    return static_cast<int>(std::ranges::count_if(_originalResources.GetUpdatingEnumerator(),
                                                  [](const Ref<T>& resource) { return resource->IsLoading(); }));
  }
  /// Answers the quota, and uses one unit of it when it is above 0.
  int GetBundleQuotaInThisFrame() { return _quota > 0 ? _quota-- : _quota; }
  std::vector<Ref<T>> GetAllResources() const { return _originalResources.GetAllEnumerator(); }

  /// Releases every resource, whatever its count.
  void Release() {
    for (const Ref<T>& resource : GetAllResources()) resource->Release();
    _originalResources.Clear();
    _toDel.clear();
  }

 protected:
  void Add(const Ref<T>& resource) {
    _originalResources.Add(resource);
    _needSort |= resource->Priority() != 0;
  }

  /// Updates the resources that need it, in the order in which they began to.
  void UpdateResources(int quota) {
    if (std::exchange(_needSort, false)) _originalResources.Sort();
    _quota = quota;
    const std::vector<Ref<T>>& updating = _originalResources.GetUpdatingEnumerator();
    for (size_t i = 0; i < updating.size(); ++i) Ref<T>(updating[i])->Update();
    _originalResources.TrimUpdating();
  }

  std::vector<std::string> SortedDebugInfos() const {
    std::vector<std::string> texts;
    for (const Ref<T>& resource : _originalResources.GetAllEnumerator()) texts.push_back(resource->DebugInfo());
    std::ranges::sort(texts);
    return texts;
  }

  ResourceList<T> _originalResources;
  std::vector<Ref<T>> _toDel;
  bool _needSort = false;

 private:
  int _quota = 0;
};

/// Replaces a report in the game data folder, and answers its path.
std::string WriteResourceReport(std::string_view fileName, std::string_view text);

}  // namespace quorvel
