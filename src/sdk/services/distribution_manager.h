#pragma once

#include <memory>
#include <string>

#include "engine/base/bytes.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

/// The operations of the maker's distribution SDK.
class DistributionRecorderInterface {
 public:
  virtual ~DistributionRecorderInterface() = default;
  virtual void Init() = 0;
  virtual void Finish() = 0;
  virtual void SetDebugMode(bool toggle) = 0;
  virtual void Login() = 0;
  virtual void Logout() = 0;
  virtual int32_t GetState() = 0;
  virtual std::string GetVersion() = 0;
  virtual std::string CallInterface(const std::string& method, const std::string& json, const Bytes& buffer) = 0;
};

/// Calls the SDK's Java class; its failures are passed on.
class DistributionRecorderAndroid final : public DistributionRecorderInterface {
 public:
  static constexpr std::string_view JavaClassName = "com.brennix.distribution.DistributionTools";

  void Init() override;
  void Finish() override;
  void SetDebugMode(bool toggle) override;
  void Login() override;
  void Logout() override;
  int32_t GetState() override;
  std::string GetVersion() override;
  std::string CallInterface(const std::string& method, const std::string& json, const Bytes& buffer) override;
};

enum class DistributionState { None = 0, Initing = 1, Inited = 10, Logining = 11, LoginSucess = 20 };

/// Goes through the SDK's states without any platform.
class DistributionRecorderDummy final : public DistributionRecorderInterface {
 public:
  void Init() override { _state = DistributionState::Inited; }
  void Finish() override { _state = DistributionState::None; }
  void SetDebugMode(bool) override {}
  void Login() override { _state = DistributionState::LoginSucess; }
  void Logout() override { _state = std::min(_state, DistributionState::Inited); }
  int32_t GetState() override { return static_cast<int32_t>(_state); }
  std::string GetVersion() override { return "0.0.0"; }
  std::string CallInterface(const std::string&, const std::string&, const Bytes&) override { return {}; }

 private:
  DistributionState _state = DistributionState::None;
};

/// The way to the distribution SDK, and the way of its answers to the scripts.
class DistributionManager : public Singleton<DistributionManager> {
 public:
  /// These reach the maker's distribution SDK through its Java class; a failure of the bridge reaches the caller.
  void Init() { _recorder->Init(); }
  void Finish() { _recorder->Finish(); }
  void SetDebugMode(bool toggle) { _recorder->SetDebugMode(toggle); }
  void Login() { _recorder->Login(); }
  void Logout() { _recorder->Logout(); }
  int32_t GetState() { return _recorder->GetState(); }
  std::string GetVersion() { return _recorder->GetVersion(); }
  /// The SDK's answer to a named call; sharing calls "share" with the picture's PNG bytes.
  std::string CallInterface(const std::string& method, const std::string& json, const std::optional<Bytes>& buffer) {
    return _recorder->CallInterface(method, json, buffer.value_or(Bytes()));
  }

  /// Calls the method of "GamePlay.SDK.SDKManager" that the message's key stands for.
  void CallBackSDKToEngine(std::string_view paramStr);

 private:
  std::unique_ptr<DistributionRecorderInterface> _recorder = std::make_unique<DistributionRecorderAndroid>();
};

void DescribeDistributionManager(reflect::Registry& types);

}  // namespace quorvel
