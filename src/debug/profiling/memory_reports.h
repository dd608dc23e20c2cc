#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

namespace reflect {
struct Member;
}

/// Every 30 seconds appends the engine's allocated-memory report to a time-stamped text file.
class OutputMemory : public Component {
 public:
  /// The engine's report: a static method of the described class "Profiler" that answers a text.
  static constexpr std::string_view kProfilerClass = "Profiler", kReportMethod = "GetAllocatedMemoryReport";

  /// Each true makes another reporter.
  static void SetENABLE(bool enable);
  /// A report's text as written after the time: braces between items, colons and commas become tabs.
  static std::string Tabbed(std::string_view report);

  int outpurSecond = 30;
  int outputCount = 0;
  std::string path;
  float t = 0;

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  void Close();

  std::ofstream _file;
  const reflect::Member* _methodInfo = nullptr;
};

/// Records every resource requested while it lives, and saves them as a stage preload table.
class ResRecorder : public Component {
 public:
  struct ResName {
    std::string resName;
    int count = 0;
  };

  void OnLoadRes(const std::string& name);
  /// Writes "StagePreload_{stage}.txt" in the working folder; answers its name.
  std::string Save() const;

  std::vector<ResName> resList;

 private:
  void OnFirstFrame() override;
  void OnDestroy() override;
  void OnGui() override;
};

/// Shows the reference counts of the loaded assets and bundles, and appends full listings to two files.
class DebugResource : public Component {
 public:
  static std::string GetOutputFilePath();
  /// Appends both listings.
  void Print() const;

 private:
  void OnGui() override;
};

void DescribeMemoryReports(reflect::Registry& types);

}  // namespace quorvel
