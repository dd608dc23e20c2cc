/*
 * Spreads the engine's loads over frames. The two CreateRequestAgent methods make an agent and
 * pass it to OnCreateAgent, which starts it or queues it; Update has to be called in later frames
 * for the queued ones to start, oldest first.
 */
#include "resources/agents/request_agent.h"

#include <climits>

#include "engine/scene/time.h"
#include "resources/agents/resource_utility.h"
#include "resources/resource_manager.h"

namespace quorvel {

void AssetBundleCreateRequestAgent::StartHandle() {
  _handler = ResourceUtility::AssetBundleLoadFromFileAsync(ResourceManager2::GetRealFileFullPath(_fullPath));
}

void AssetBundleRequestAgent::StartHandle() {
  // The check happens at the start and not at creation, so for a queued agent the failure comes
  // out of Update.
  if (!_ab) Fail<NullFailure>("asset bundle is null when LoadAssetAsync(): path:{}", _fullPath);
  handler = _ab->LoadAsync(_fullPath);
}

RequestAgentManager::RequestAgentManager(int maxPerFrame)
    : _maxPerFrame(maxPerFrame > 0 ? maxPerFrame : INT_MAX), _lastFrame(Time::Frame()) {}

bool RequestAgentManager::EnterFrame() {
  // The first call in a frame resets the count. With a maximum of 2, three agents made in one
  // frame give two starts and one that waits.
  if (_lastFrame == Time::Frame()) return false;
  _lastFrame = Time::Frame();
  _countCurrentFrame = 0;
  return true;
}

void RequestAgentManager::Start(RequestAgentBase& agent) {
  agent.StartHandle();
  ++_countCurrentFrame;
}

void RequestAgentManager::OnCreateAgent(const Ref<RequestAgentBase>& agent) {
  EnterFrame();
  _countCurrentFrame < _maxPerFrame ? Start(*agent) : waitingRequests.push_back(agent);
}

void RequestAgentManager::Update() {
  if (!EnterFrame()) return;
  while (!waitingRequests.empty() && _countCurrentFrame < _maxPerFrame) {
    // Taken out of the queue before it starts, so an agent whose start throws is not tried again.
    const Ref<RequestAgentBase> oldest = std::move(waitingRequests.front());
    waitingRequests.pop_front();
    Start(*oldest);
  }
}

Ref<AssetBundleCreateRequestAgent> AssetBundleCreateRequestAgentManager::CreateRequestAgent(std::string fullPath) {
  const auto agent = MakeRef<AssetBundleCreateRequestAgent>(std::move(fullPath));
  OnCreateAgent(agent);
  return agent;
}

Ref<AssetBundleRequestAgent> AssetBundleRequestAgentManager::CreateRequestAgent(std::string fullPath,
                                                                                Ref<Bundle> bundle) {
  const auto agent = MakeRef<AssetBundleRequestAgent>(std::move(fullPath), std::move(bundle));
  OnCreateAgent(agent);
  return agent;
}

}  // namespace quorvel
