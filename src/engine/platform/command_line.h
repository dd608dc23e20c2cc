#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quorvel {

/// A program's options and subcommands. Each is bound to a variable, which must outlive `Parse`.
class CommandLine {
 public:
  CommandLine(const std::string& program, const std::string& summary);

  /// A name such as "--home" is an option; a bare name is a required argument.
  CommandLine& Add(const std::string& name, std::string& value, const std::string& help);
  CommandLine& Add(const std::string& name, int& value, const std::string& help);
  /// An option that may be given more than once; each value is kept, in order.
  CommandLine& Add(const std::string& name, std::vector<std::string>& values, const std::string& help);
  /// A switch, which takes no value.
  CommandLine& Add(const std::string& name, bool& value, const std::string& help);

  /// Adds a subcommand, of which the user must then name one; `Parse` calls the chosen one's `run`.
  CommandLine Subcommand(const std::string& name, const std::string& summary, std::function<void()> run);

  /// The exit code when the program should end at once: 0 after printing the help, 2 after one line on a mistake.
  std::optional<int> Parse(int count, const char* const* arguments);

 private:
  explicit CommandLine(std::shared_ptr<CLI::App> app) : _app(std::move(app)) {}

  std::shared_ptr<CLI::App> _app;
};

}  // namespace quorvel
