#pragma once

#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/value.h"

namespace quorvel::cinema {

/// Callbacks by name. A change made by one of them counts from the next call on.
template <class... Args>
class TRegFunc {
 public:
  using Func = Callback<void(Args...)>;

  /// Registering a callback twice calls it twice.
  void Register(std::string_view name, const Func& func) {
    if (func) mDict[name].push_back(func);
  }

  /// Removes the last callback that equals `func`.
  void UnRegister(std::string_view name, const Func& func) {
    std::vector<Func>* funcs = mDict.Find(name);
    if (!funcs) return;
    const auto last = std::find(funcs->rbegin(), funcs->rend(), func);
    if (last != funcs->rend()) funcs->erase(std::next(last).base());
    if (funcs->empty()) mDict.Remove(name);
  }

  /// Removes every callback under the name.
  void UnRegister(std::string_view name) { mDict.Remove(name); }

  void Clear() { mDict.Clear(); }

 protected:
  /// False for a name that has no callback.
  bool Call(std::string_view name, Args... args) const {
    const std::vector<Func> funcs = mDict.GetOr(name);
    for (const Func& func : funcs) func(args...);
    return !funcs.empty();
  }

 private:
  StringMap<std::vector<Func>> mDict;
};

class EventNotify : public TRegFunc<> {
 public:
  void Notify(std::string_view evtName) const { Call(evtName); }
};

using CommandArguments = std::vector<reflect::Value>;

class CmdParse : public TRegFunc<const CommandArguments&> {
 public:
  void ExeCmd(std::string_view name, const CommandArguments& args) const {
    if (!Call(name, args)) Log::Info("<color=green>影片内未支持命令处理 : {}</color>", name);
  }
  void ExeCmdFix(std::string_view name, const CommandArguments& args) const { ExeCmd(name, args); }
};

}  // namespace quorvel::cinema
