/*
 * Holds one shared copy of the frame's touches and passes it to scripts. Update replaces the list,
 * so touches that _CreateTouch appends for mouse buttons last only until the next Update and must
 * be added after it. PushTouchesTable then reads the list through touchCount and GetTouch and
 * calls into the script table once per touch.
 */
#include "camera/input/touch_simulator.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/script/script_reference.h"

namespace quorvel {
namespace {

/// The table that was last pushed to, with its functions.
struct TouchReceiver {
  // Looking functions up by name happens only when the table changes. A function that is replaced
  // inside the same table is therefore not noticed while that table stays the last one pushed to.
  ScriptTable table;
  ScriptFunction prepare, setTouch, setCount;
};

struct TouchCopy {
  std::optional<std::vector<Touch>> _s_touches;
};

std::vector<Touch>& MadeTouches() {
  std::optional<std::vector<Touch>>& touches = TouchSimulator::touches();
  return touches ? *touches : touches.emplace();
}

}  // namespace

std::optional<std::vector<Touch>>& TouchSimulator::touches() { return Global<TouchCopy>()._s_touches; }

void TouchSimulator::Update() {
  const std::span<const Touch> current = Input::Touches();
  // Resets instead of leaving an empty list, so that "no touch" has a single form that readers can
  // test for.
  if (current.empty()) return touches().reset();
  MadeTouches().assign(current.begin(), current.end());
}

void TouchSimulator::PushTouchesTable(const ScriptTable& table) {
  TouchReceiver& kept = Global<TouchReceiver>();
  if (!kept.table || kept.table != table) {
    kept = {table, table.Function("_luaCallPrepareCopyFromInput"), table.Function("_luaCallSetLuaTouch"),
            table.Function("_luaCallSetLuaTouchCount")};
  }
  // A copy, as one of the functions may push to another table.
  const TouchReceiver receiver = kept;
  receiver.prepare.Call(table);
  // The count is read anew on each round because the script functions may change the list
  // meanwhile; GetTouch checks the range as well.
  for (int i = 0; i < touchCount(); ++i) {
    const Touch touch = GetTouch(i);
    // Script indices start at 1: two touches arrive as 1 and 2, and the closing call then passes
    // the count 2.
    receiver.setTouch.Call(table, i + 1, touch.fingerId, static_cast<int>(touch.phase), touch.position.x,
                           touch.position.y, touch.rawPosition.x, touch.rawPosition.y);
  }
  receiver.setCount.Call(table, touchCount());
}

void TouchSimulator::_CreateTouch(std::optional<Touch>& lastFakeTouch, int fingerId) {
  const InputKey button = MouseButton(fingerId);
  Touch touch;
  touch.fingerId = fingerId;
  touch.position = touch.rawPosition = Input::MousePosition();
  if (lastFakeTouch) {
    const bool isReleased = Input::WasReleased(button);
    if (!isReleased && !Input::IsHeld(button)) return;
    // The raw position stays where the press began. Pressed at (100, 100) and held at (103, 100) a
    // frame later, the touch has a raw position of (100, 100), a delta of (3, 0) and the phase
    // Moved.
    touch.rawPosition = lastFakeTouch->rawPosition;
    touch.deltaPosition = touch.position - lastFakeTouch->position;
    touch.phase = Approximately(touch.deltaPosition, Vec2()) ? FingerPhase::Stationary : FingerPhase::Moved;
    // Comes after the movement test so that a release wins over Moved and Stationary.
    if (isReleased) touch.phase = FingerPhase::Ended;
  } else if (!Input::WasPressed(button)) {
    return;
  }
  lastFakeTouch = touch.IsDown() ? std::optional(touch) : std::nullopt;
  MadeTouches().push_back(touch);
}

void DescribeTouchSimulator(reflect::Registry& types) {
  using Self = TouchSimulator;
  types.Class<Self>("TouchSimulator")
      .StaticProperty("touchCount", &Self::touchCount)
      .StaticProperty("touches", &Self::touches, reflect::kReadOnly)
      .StaticMethod("GetTouch", &Self::GetTouch)
      .StaticMethod("PushTouchesTable", &Self::PushTouchesTable);
}

}  // namespace quorvel
