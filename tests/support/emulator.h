#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/text/text.h"

namespace quorvel::test {

/// Whether the tests run under an emulator, which CTest names in QUORVEL_EMULATOR.
inline bool UnderEmulation() { return std::getenv("QUORVEL_EMULATOR") != nullptr; }

/// The command that starts one of this build's programs: under emulation, the emulator that CTest runs the tests with
/// (QUORVEL_EMULATOR) comes first, since the host cannot start a program of another processor by itself.
inline std::vector<std::string> BuiltProgram(std::vector<std::string> command) {
  const char* const emulator = std::getenv("QUORVEL_EMULATOR");
  if (!emulator) return command;
  std::vector<std::string> whole = text::Split(emulator, ' ', text::Empties::Drop);
  whole.insert(whole.end(), command.begin(), command.end());
  return whole;
}

}  // namespace quorvel::test
