#pragma once

#include <deque>
#include <string>

#include "engine/assets/bundle.h"
#include "engine/base/lifetime/global.h"

namespace quorvel {

/// One engine load that may have to wait for its turn. Until it starts it has no progress and no result.
class RequestAgentBase : public Object {
 public:
  virtual float progress() { return 0; }
  virtual bool isDone() { return false; }
  virtual Ref<Bundle> assetBundle() { return nullptr; }
  virtual Ref<Asset> asset() { return nullptr; }
  virtual void StartHandle() {}
};

/// Opens a bundle file.
class AssetBundleCreateRequestAgent final : public RequestAgentBase {
 public:
  explicit AssetBundleCreateRequestAgent(std::string fullPath) : _fullPath(std::move(fullPath)) {}

  float progress() override { return _handler ? _handler->Progress() : 0; }
  bool isDone() override { return _handler && _handler->IsDone(); }
  Ref<Bundle> assetBundle() override { return _handler ? _handler->Result() : nullptr; }
  void StartHandle() override;

  /// The engine's load; none until it starts.
  const Ref<BundleLoad>& Handler() const { return _handler; }

 private:
  Ref<BundleLoad> _handler;
  std::string _fullPath;
};

/// Loads one asset of an open bundle.
class AssetBundleRequestAgent final : public RequestAgentBase {
 public:
  AssetBundleRequestAgent(std::string fullPath, Ref<Bundle> bundle)
      : _ab(std::move(bundle)), _fullPath(std::move(fullPath)) {}

  float progress() override { return handler ? handler->Progress() : 0; }
  bool isDone() override { return handler && handler->IsDone(); }
  Ref<Asset> asset() override { return handler ? handler->Result() : nullptr; }
  /// Throws without a bundle.
  void StartHandle() override;

 private:
  Ref<AssetLoad> handler;
  Ref<Bundle> _ab;
  std::string _fullPath;
};

/// Starts at most so many loads in a frame, and queues the others.
class RequestAgentManager : public Object {
 public:
  /// 0 or less means no limit here, though not in `SetMax`.
  explicit RequestAgentManager(int maxPerFrame = 0);

  void SetMax(int max) { _maxPerFrame = max; }
  /// Starts the agent now if this frame has room for it.
  void OnCreateAgent(const Ref<RequestAgentBase>& agent);
  /// Starts the oldest waiting agents, unless this frame has already seen an agent or an update.
  void Update();

 private:
  /// Whether the frame is a new one, whose count then starts at 0.
  bool EnterFrame();
  void Start(RequestAgentBase& agent);

  int _maxPerFrame;
  int _lastFrame;
  int _countCurrentFrame = 0;
  std::deque<Ref<RequestAgentBase>> waitingRequests;
};

class AssetBundleCreateRequestAgentManager final : public RequestAgentManager {
 public:
  static AssetBundleCreateRequestAgentManager& Instance() { return Global<AssetBundleCreateRequestAgentManager>(); }

  Ref<AssetBundleCreateRequestAgent> CreateRequestAgent(std::string fullPath);
};

class AssetBundleRequestAgentManager final : public RequestAgentManager {
 public:
  using RequestAgentManager::RequestAgentManager;

  Ref<AssetBundleRequestAgent> CreateRequestAgent(std::string fullPath, Ref<Bundle> bundle);
};

}  // namespace quorvel
