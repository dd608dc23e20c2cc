#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/platform/java_bridge.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

using DotTexts = std::vector<std::string>;

/// Takes analytics events, called dots. An implementation drops the forms that it does not override.
class IStatisticDotManager {
 public:
  virtual ~IStatisticDotManager() = default;
  virtual void AddDot(int32_t /*value*/) {}
  virtual void AddDot(const std::string& /*name*/) {}
  virtual void AddDot(const std::string& /*key*/, const std::string& /*value*/) {}
  virtual void AddDot(const DotTexts& /*keys*/, const DotTexts& /*values*/) {}
  virtual void AddDot(const DotTexts& /*keys*/, const DotTexts& /*values*/, const std::string& /*name*/) {}
};

/// Hands dots to the installed implementation, if there is one.
class StatisticDotManager : public Singleton<StatisticDotManager> {
 public:
  /// The start-up installs the one that passes dots to the maker's statistics class; none is allowed.
  void SetImpl(Ref<IStatisticDotManager> impl) { _impl = std::move(impl); }

  /// An analytics event, in any form of `IStatisticDotManager::AddDot`; nothing while no implementation is installed.
  template <class... Args>
  void AddDot(const Args&... args) {
    if (const Ref<IStatisticDotManager> impl = _impl) impl->AddDot(args...);
  }

 private:
  Ref<IStatisticDotManager> _impl;
};

/// Passes dots of one key and value to the Java statistics class.
class NativeStatisticDotManager final : public Object, public IStatisticDotManager {
 public:
  static constexpr std::string_view JavaClassName = "com.brennix.distribution.StatisticDotTools";

  NativeStatisticDotManager();
  using IStatisticDotManager::AddDot;
  void AddDot(const std::string& key, const std::string& value) override;

 private:
  Ref<JavaPeer> javaClass;
};

/// For the install-attribution service, whose SDK is absent: it keeps the last named dot and refuses the unnamed forms.
class AttributionStatisticDotManager final : public Object, public IStatisticDotManager {
 public:
  using IStatisticDotManager::AddDot;
  void AddDot(int32_t) override { Refuse(); }
  void AddDot(const std::string&) override { Refuse(); }
  void AddDot(const DotTexts&, const DotTexts&) override { Refuse(); }
  void AddDot(const DotTexts& keys, const DotTexts& values, const std::string& eventName) override;

  std::map<std::string, std::string> purchaseEvent;

 private:
  /// The service's SDK would send these.
  void _trackEvent(const std::string& /*eventName*/, const std::string& /*eventValue*/) {}
  void _trackRichEvent(const std::string& /*eventName*/, const std::map<std::string, std::string>& /*event*/) {}
  static void Refuse() { Fail("This form of dot is not implemented"); }
};

struct HVNQValueInfo {
  int32_t tag = 0;
  bool state = false;
  std::string msg;
  bool authorize = false;
  bool finish = false;
  double timeStamp = 0;
};

struct AttributionValueInfo {
  DotTexts key, value;
};

/// Keeps the dots of two outside services in files below the working folder.
class CacheDotFileUtil : public Singleton<CacheDotFileUtil> {
 public:
  static constexpr std::string_view _APKDotFileName = "assets/dotFile";
  static constexpr std::string_view _HVNQDotFileName = "hvnqCache.json";
  static constexpr std::string_view _AttributionFileName = "attributionCache.json";
  static constexpr std::string_view HVNQDotFileName = "assets/dotFile/hvnqCache.json";
  static constexpr std::string_view AttributionDotFileName = "assets/dotFile/attributionCache.json";

  std::vector<HVNQValueInfo>& HVNQCacheInfoList() { return _HVNQValueList; }
  std::vector<AttributionValueInfo>& AttributionCacheInfoList() { return _AttributionList; }
  /// These keep a dot for a later write of its cache file.
  void AddHVNQCacheValue(HVNQValueInfo info) { _HVNQValueList.push_back(std::move(info)); }
  void AddAttributionCacheValue(AttributionValueInfo info) { _AttributionList.push_back(std::move(info)); }
  /// An empty list leaves the file as it is.
  static void WriteHVNQDotCacheFile(const std::vector<HVNQValueInfo>& list);
  static void WriteAttributionDotCacheFile(const std::vector<AttributionValueInfo>& list);
  /// Reports the cached dots, and deletes the file once all are reported.
  static void CheckAttributionSend();
  /// The first publisher's cache is never sent back.
  static void CheckHVNQSend() {}

 private:
  std::vector<HVNQValueInfo> _HVNQValueList;
  std::vector<AttributionValueInfo> _AttributionList;
};

void DescribeStatisticDots(reflect::Registry& types);

}  // namespace quorvel
