#pragma once

#include <string>
#include <string_view>

namespace quorvel {

class ScriptState;

namespace test {

/// The text of the failure that running `source` in `state` ends with, or "no error" when it runs through.
std::string ErrorOf(ScriptState& state, std::string_view source);

/// What `expression`, run in `state`, gives through `tostring`.
std::string Shown(ScriptState& state, std::string_view expression);

}  // namespace test
}  // namespace quorvel
