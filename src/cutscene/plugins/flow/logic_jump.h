#pragma once

#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/params.h"
#include "engine/base/lifetime/event.h"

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
  struct Param : EnableParam {};
  struct Event : Param {
    auto Fields() { return std::tie(enable, tagName, param1, param2); }
    bool operator==(const Event&) const = default;
    std::string ToString() const;

    std::string tagName;
    int32_t param1 = 0;
    int32_t param2 = 0;
  };

  const Event& SetLogicJump() const { return _eventSetLogicJump; }
  void SetSetLogicJump(const Event& value);
  const Event& CancelLogicJump() const { return _eventCancelLogicJump; }
  void SetCancelLogicJump(const Event& value);

  /// Set on the component in the cutscene.
  LogicJumpType logicJumpType = LogicJumpType::COMMIT_TASK;
  quorvel::Event<LogicJumpType, const Event&> OnSetLogicJump;
  quorvel::Event<LogicJumpType, const Event&> OnCancelLogicJump;

 private:
  Event _eventSetLogicJump;
  Event _eventCancelLogicJump;
};

void ListLogicJumpPlugins();

}  // namespace quorvel::cinema::plugins
