/*
 * Both helpers run text through `DoString` and hand back a string; a `ScriptFailure` becomes text
 * in `ErrorOf`, while `Shown` lets it through.
 */
#include "support/script_failure.h"

#include "engine/script/script_state.h"

namespace quorvel::test {

std::string ErrorOf(ScriptState& state, std::string_view source) {
  try {
    state.DoString(source);
  } catch (const ScriptFailure& failure) {
    return failure.what();
  }
  return "no error";
}

std::string Shown(ScriptState& state, std::string_view expression) {
  return state.DoString(fmt::format("return tostring({})", expression)).As<std::string>();
}

}  // namespace quorvel::test
