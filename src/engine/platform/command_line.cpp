/*
 * Wraps a CLI11 parser: the `Add` calls bind variables and return the same object for chaining,
 * `Subcommand` yields a wrapper over a nested parser, and `Parse` turns the library's exceptions
 * into an exit code.
 */
#include "engine/platform/command_line.h"

#include <fmt/core.h>

#include <CLI/CLI.hpp>

namespace quorvel {

CommandLine::CommandLine(const std::string& program, const std::string& summary)
    : _app(std::make_shared<CLI::App>(summary, program)) {}

CommandLine& CommandLine::Add(const std::string& name, std::string& value, const std::string& help) {
  _app->add_option(name, value, help)->required(!name.starts_with('-'));
  return *this;
}

CommandLine& CommandLine::Add(const std::string& name, int& value, const std::string& help) {
  _app->add_option(name, value, help)->required(!name.starts_with('-'));
  return *this;
}

CommandLine& CommandLine::Add(const std::string& name, std::vector<std::string>& values, const std::string& help) {
  // One value per occurrence: without this, the vector would also swallow the bare words that
  // follow an option's value.
  _app->add_option(name, values, help)->take_all()->allow_extra_args(false);
  return *this;
}

CommandLine& CommandLine::Add(const std::string& name, bool& value, const std::string& help) {
  _app->add_flag(name, value, help);
  return *this;
}

CommandLine CommandLine::Subcommand(const std::string& name, const std::string& summary, std::function<void()> run) {
  _app->require_subcommand(1);
  CLI::App* subcommand = _app->add_subcommand(name, summary)->callback(std::move(run));
  // The aliasing pointer shares ownership of the root parser while pointing at the nested one, so
  // the returned wrapper may outlive its parent.
  return CommandLine(std::shared_ptr<CLI::App>(_app, subcommand));
}

std::optional<int> CommandLine::Parse(int count, const char* const* arguments) {
  try {
    _app->parse(count, arguments);
    return std::nullopt;
  } catch (const CLI::Success& help) {
    return _app->exit(help);
  } catch (const CLI::ParseError& mistake) {
    fmt::print(stderr, "{}: {} (try --help)\n", _app->get_name(), mistake.what());
    return 2;
  }
}

}  // namespace quorvel
