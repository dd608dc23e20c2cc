/*
 * Drops and reports references for two kinds of count. TrackedObject needs the taker only to
 * report a missing one, while ReferenceCounter lists its takers weakly.
 */
#include "resources/loading/reference_count.h"

#include "core/scripting/script_manager.h"
#include "foundation/console.h"

namespace quorvel {

void TrackedObject::DecreaseReferenceCount(const ITaker* taker) {
  if (!taker) {
    std::string line = "track reference count error! taker is null!";
    if (const ScriptManager* scripts = ExistingGlobal<ScriptManager>()) scripts->GetLuaStackTrace(line);
    Console::WriteLine(line);
  }
  if (_referenceCount > 0) --_referenceCount;
}

void ReferenceCounter::IncreaseRefreenceCount(IReferenceTaker* taker) {
  // A reference without a taker is counted but not listed, so the count can exceed the list.
  if (taker) _takers.emplace_back(taker);
  ++_count;
}

void ReferenceCounter::DecreaseRefreenceCount(IReferenceTaker* taker) {
  // Erases one occurrence: a taker that added two references stays listed once.
  if (const auto found = std::ranges::find(_takers, Weak<IReferenceTaker>(taker)); found != _takers.end())
    _takers.erase(found);
  if (--_count < 0) Console::Error::WriteLine("DecreaseRefreenceCount <0 ");
}

std::string ReferenceCounter::DebugInfo() const {
  std::string text;
  for (const Weak<IReferenceTaker>& taker : _takers) {
    if (taker) text += taker->DebugInfo() + ",";
  }
  return text;
}

}  // namespace quorvel
