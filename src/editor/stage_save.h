#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class EditorHost;
class StageEditor;

/// The editor's save of the loaded stage. Each record family goes through the stage editor's own save, with its checks:
/// what they find is logged, and the host asks whether to save all the same. The families' records are kept in the
/// stage's file, which is written once, after every family has passed or been let through.
class StageSave {
 public:
  enum class Outcome {
    Saved,
    /// A check failed, and its question waits for an answer (or was answered no): nothing was written.
    Asked,
    /// Writing failed: the file is as it was, and the host says why.
    Failed,
  };

  struct Result {
    Outcome outcome = Outcome::Saved;
    /// What the checks logged as problems, in order.
    std::vector<std::string> problems;
  };

  /// `stagePath` is the stage's asset path, "Assets/...", the host's document. `Check`, then `Write` when it passed.
  static Result Run(StageEditor& editor, EditorHost& host, std::string_view stagePath);

  /// Each family's save with its checks, which hands the family's records to the host without writing them: `Saved`
  /// when every family passed or was let through.
  static Result Check(StageEditor& editor, EditorHost& host, std::string_view stagePath);
  /// Writes the stage's file with what `Check` handed over: `Saved`, or `Failed`.
  static Outcome Write(EditorHost& host);
};

}  // namespace quorvel
