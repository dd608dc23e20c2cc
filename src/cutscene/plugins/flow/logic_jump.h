#pragma once

#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/params.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

enum class LogicJumpType : int32_t {
  None = 0,
  GATHER_ITEM = 1,
  ACCEPT_TASK = 2,
  COMMIT_TASK = 3,
  NPC_DEATH = 4,
  CHECK_HAS_ITEM = 5,
  CHECK_NPC_DEIED = 6,
};

/// Announces the conditions on which the game jumps the cutscene to a tag; it never jumps by itself.
class LogicJumpController : public MBCinemaEventBehaviour {
 public:
  struct Param : Object, EnableParam {
    bool operator==(const Param& other) const { return enable == other.enable; }
  };
  /// Shared by the key record that read it, the controller that applied it and the scripts that were handed it.
  struct Event : Param {
    auto Fields() { return std::tie(enable, tagName, param1, param2); }
    bool operator==(const Event& other) const {
      return enable == other.enable && tagName == other.tagName && param1 == other.param1 && param2 == other.param2;
    }
    std::string ToString() const;
    int32_t GetHashCode() const;

    std::string tagName;
    int32_t param1 = 0;
    int32_t param2 = 0;
  };

  /// The events applied last; none at first.
  const Ref<Event>& SetLogicJump() const { return _eventSetLogicJump; }
  void SetSetLogicJump(const Ref<Event>& value);
  const Ref<Event>& CancelLogicJump() const { return _eventCancelLogicJump; }
  void SetCancelLogicJump(const Ref<Event>& value);

  /// Set on the component in the cutscene.
  LogicJumpType logicJumpType = LogicJumpType::COMMIT_TASK;
  quorvel::Event<LogicJumpType, const Ref<Event>&> OnSetLogicJump;
  quorvel::Event<LogicJumpType, const Ref<Event>&> OnCancelLogicJump;

 private:
  Ref<Event> _eventSetLogicJump;
  Ref<Event> _eventCancelLogicJump;
};

void ListLogicJumpPlugins();

void DescribeLogicJumpEvent(reflect::Registry& types);

void DescribeLogicJumpController(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
