#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/base/bytes.h"
#include "engine/base/failure.h"
#include "packer/packer.h"

namespace quorvel {

/// Files on disk by the names that the game will know them by, in the order of those names.
using PackFiles = std::map<std::string, std::string>;

/// One run of the packer, as its steps share it. Early steps fill the sets of files, and later ones write them.
class PackJob {
 public:
  /// Everything is built beside the output, and takes its place only in `Install`.
  explicit PackJob(const PackOptions& options);
  PackJob(const PackJob&) = delete;
  ~PackJob();

  std::string SourcePath(std::string_view name) const;
  /// Where to write a file of the installed game, and one of its built-in game data.
  std::string OutputPath(std::string_view name) const;
  std::string GameDataPath(std::string_view name) const;

  /// Puts a file into a set; throws when the set has that name already.
  static void Add(PackFiles& set, const std::string& name, const std::string& path);
  /// Puts bytes that a step has made into a set, as if they were a source file.
  void AddGenerated(PackFiles& set, const std::string& name, ByteView bytes);

  /// Replaces those files and folders of the output that this run has written.
  void Install();

  const PackOptions& options;
  PackFiles scripts;
  PackFiles data;
  PackFiles assets;
  /// Copied into the game data as they are.
  PackFiles loose;
  PackFiles productData;
  /// The installed package's entries below "assets/", beside the product data.
  PackFiles package;

 private:
  std::string _workFolder;
  int _generatedCount = 0;
};

/// The result of `work`; its failure gets the name of the file at fault.
template <class Work>
auto Blaming(std::string_view path, Work work) {
  try {
    return work();
  } catch (const std::exception& failure) {
    Fail("{}: {}", path, failure.what());
  }
}

}  // namespace quorvel
