#pragma once

#include <functional>

namespace quorvel {

class CommandLine;

/// The subcommands that fill a deploy folder. Each adds its arguments, and answers what to do once they are read.
namespace packer {

std::function<void()> ReleaseAppCommand(CommandLine& line);
std::function<void()> ReleasePatchCommand(CommandLine& line);
std::function<void()> ReleaseExpansionCommand(CommandLine& line);
std::function<void()> ReleaseByAppCommand(CommandLine& line);
std::function<void()> AnnounceCommand(CommandLine& line);
std::function<void()> MakeKeyCommand(CommandLine& line);

}  // namespace packer
}  // namespace quorvel
