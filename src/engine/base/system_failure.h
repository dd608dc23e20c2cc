#pragma once

#include "engine/base/failure.h"

namespace quorvel {

/// A file operation that the operating system refused.
struct SystemFailure : IoFailure {
  SystemFailure(const std::string& message, int errorNumber) : IoFailure(message), code(errorNumber) {}

  /// The `errno` value.
  int code;
};

}  // namespace quorvel
