#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <lua.hpp>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "engine/reflect/member.h"
#include "engine/script/script_limits.h"
#include "engine/script/script_state.h"

// The binding's own code throws C++ failures. `Enter` turns them into Lua errors where Lua calls in, and `Machine::Run`
// turns Lua errors into failures where C++ calls out, so neither kind ever unwinds through the other side's callers.

namespace quorvel::script {

using reflect::Kind;
using reflect::Member;
using reflect::TypeInfo;
using reflect::TypeOf;
using reflect::Value;
using reflect::View;

class Machine;

/// One running Lua thread of a machine.
struct Lua {
  operator lua_State*() const { return thread; }

  Machine& machine;
  lua_State* thread;
};

/// What the binding keeps in the Lua registry.
enum class Kept {
  Objects,
  WideIntegers,
  Metatables,
  Classes,
  ClassMetatable,
  MakeAccessors,
  Trampoline,
  OnError,
  ErrorText,
  Count
};

struct Box;

/// Lua's one share in an object, common to all the userdata that have stood for it.
class ObjectShare : public Object {
 public:
  ObjectShare(Machine& machine, Object& shared);
  ~ObjectShare() override { LetGo(); }

  /// The box last made for the object, the one that the table of boxes can hold, until Lua collects it. Letting go
  /// marks it, so that a call finds that out from the box alone.
  Box* lastBox = nullptr;

  /// Null once destroyed.
  Object* Get() const { return _object.Get(); }
  const Object* Peek() const { return _object.Peek(); }
  void LetGo();

 private:
  Machine& _machine;
  Ref<Object> _object;
};

/// A member's name as scripts reach it through one class, with every overload.
///
/// What a call reads comes first, in one cache line.
struct alignas(64) BoundMember {
  BoundMember(Machine& machine, const TypeInfo& type, std::string name, std::vector<const Member*> overloads)
      : machine(&machine), type(&type), name(std::move(name)), overloads(std::move(overloads)) {}

  Machine* machine;
  /// Where the receiver lay in the last object called on, which had this virtual table.
  const void* lastTable = nullptr;
  const TypeInfo* lastReceiver = nullptr;
  ptrdiff_t lastOffset = 0;
  /// The one overload's function, for a call generated for its signature, which reads it here.
  reflect::Function direct;

  const TypeInfo* type;
  std::string name;
  std::vector<const Member*> overloads;

  /// Where the class of each instance argument lay in the last object passed there, which had this virtual table;
  /// for an object given back, where the object lay from the part given and its class. For a direct call.
  struct Seen {
    const void* table = nullptr;
    ptrdiff_t offset = 0;
    const TypeInfo* type = nullptr;
  };
  static constexpr size_t kMostDirectParameters = 8;
  Seen seenArguments[kMostDirectParameters];
  Seen seenResult;
};

/// The Lua state behind a `ScriptState`. It outlives `Close` for as long as Lua code is running.
class Machine : public Object {
 public:
  explicit Machine(ScriptState& owner);
  ~Machine() override;

  /// See `ScriptState::WatchAllocations`.
  static void WatchAllocations(void (*onAllocation)());

  /// See `ScriptState::SetLimits`.
  void SetLimits(const ScriptLimits& limits);
  /// See `ScriptState::StartTally` and `EndTally`.
  void StartTally(ScriptState::Tally measure);
  std::map<std::string, double> EndTally();

  void Close() { MarkDestroyed(); }
  /// The seconds that the outermost call from the engine has left, or none when calls are not timed.
  std::optional<double> SecondsLeft() const;
  /// Whether calls from the engine are timed.
  bool TimesCalls() const { return _maxCallSeconds > 0; }
  /// Whether the watchdog has found the outermost call from the engine past its time and set the hook that ends it at
  /// its next step in Lua: the engine's own functions that may run long look at this as they go, and end the call as
  /// Lua code is ended then, with `RaiseOverdue`, or return to Lua at once.
  bool IsOverdue() const {
    const uint64_t call = _call.load(std::memory_order_relaxed);
    return call != 0 && _hooked.load() == call;
  }
  /// Raises the error that ends a call that has run past its time, placed at the innermost script on the stack.
  int RaiseOverdue(lua_State* thread) const;
  ScriptState& Owner() const { return _owner; }
  lua_State* Current() const { return _current; }

  /// Runs `work(Lua)` in a protected call with an empty stack.
  template <class Work>
  void Run(Work work) {
    RunErased(&work, [](void* context, Lua lua) { (*static_cast<Work*>(context))(lua); });
  }

  void PushKept(lua_State* thread, Kept what) const {
    lua_rawgeti(thread, LUA_REGISTRYINDEX, _kept[static_cast<int>(what)]);
  }
  /// Pops the value to keep.
  void Keep(lua_State* thread, Kept what) { _kept[static_cast<int>(what)] = luaL_ref(thread, LUA_REGISTRYINDEX); }

  Ref<ObjectShare> Share(Object& object);
  /// Takes over what a collected userdata held: destructors must not run in the middle of a Lua allocation.
  void Release(Value held) { _released.push_back(std::move(held)); }
  /// Any thread may call this.
  void ReleaseReference(int reference);
  void DropReferences();
  void DropReleased();
  /// Lets go of destroyed objects, whose callbacks may be what keeps their userdata alive.
  void DropDestroyed();

  /// The bytes that the heap may still take, or none without a ceiling.
  std::optional<size_t> HeapRoom() const {
    if (_maxHeapBytes == 0) return std::nullopt;
    return _heapBytes < _maxHeapBytes ? _maxHeapBytes - _heapBytes : 0;
  }
  /// Whether an allocation was refused since the last full collection. Lua cannot collect in the middle of an
  /// allocation, so the next call into the engine collects, and the end of the call from the engine does.
  bool CollectIsDue() const { return _collectDue; }
  void Collect(lua_State* thread);

  /// Notes the failure that `Raise` turns into a Lua error once the C++ handler has been left.
  void NoteFailure(const std::exception& failure, const BoundMember* member);
  int Raise(lua_State* thread);
  /// In the message handler of a protected call of the engine's that raises its error again, with that error on top:
  /// notes the traceback from where it was raised, the function at `level` and out, which the outermost handler then
  /// reports, not the one from where it was raised again.
  void NoteRaisedHere(lua_State* thread, int level);

  /// Counts one level of native nesting, so that runaway recursion fails before the native stack does: each call from
  /// Lua into C that may reach Lua again, and each call from C into Lua, takes native stack that LuaJIT counts nowhere.
  /// Past `kMaxDepth` levels, or with less than `kStackReserve` bytes of the thread's stack left, a level fails with
  /// `overflow`, by default Lua's own "C stack overflow".
  class Level {
   public:
    explicit Level(Lua lua, const char* overflow = "C stack overflow")
        : _machine(lua.machine), _previous(_machine._current) {
      // Shallow calls, which are nearly all of them, cannot have used the stack up.
      if (_machine._depth >= kMaxDepth || (_machine._depth >= kShallow && StackIsLow())) [[unlikely]] {
        Fail<RangeFailure>("{}", overflow);
      }
      ++_machine._depth;
      _machine._current = lua.thread;
    }
    Level(const Level&) = delete;
    ~Level() {
      --_machine._depth;
      _machine._current = _previous;
    }

    /// As many as Lua 5.1 allows C calls; the game's scripts nest 6 deep. A level takes at most about 9.5 KiB of
    /// native stack, also under the address sanitizer (`string.gsub` and a reader of `load` keep a buffer on it), or
    /// 1.9 MiB for them all, where the main thread and the others have 8 MiB.
    static constexpr int kMaxDepth = 200;
    /// What a level may take, and what the unwinding of an error and its report take, beyond the last check.
    static constexpr size_t kStackReserve = size_t{256} << 10;

   private:
    static constexpr int kShallow = 8;
    /// Whether the calling thread's stack has less than `kStackReserve` bytes left.
    static bool StackIsLow();

    Machine& _machine;
    lua_State* _previous;
  };

  /// Whether `address` is that of a box of an object that a call has already recognised. Such a box has a finalizer,
  /// which forgets it before Lua can give its memory to anything else.
  bool IsKnownBox(const void* address) const { return address && _knownBoxes[KnownSlot(address)] == address; }
  void KnowBox(const void* box) { _knownBoxes[KnownSlot(box)] = box; }
  void ForgetBox(const void* box) {
    if (IsKnownBox(box)) _knownBoxes[KnownSlot(box)] = nullptr;
  }

  std::deque<BoundMember> boundMembers;
  /// How many of the registry's types have their globals.
  size_t boundTypes = 0;

 private:
  friend class ObjectShare;

  struct Job {
    void* context;
    void (*work)(void*, Lua);
    std::exception_ptr failure;
  };

  static constexpr size_t kKnownBoxes = 256;
  static size_t KnownSlot(const void* address) { return (reinterpret_cast<uintptr_t>(address) >> 4) % kKnownBoxes; }

  static int Trampoline(lua_State* thread);
  static int OnError(lua_State* thread);
  static void OnAbandoned(const Object& object);
  static void* Allocate(void* self, void* block, size_t oldSize, size_t newSize);
  /// Puts `Allocate` in front of the state's own allocator.
  void CountAllocations();
  /// Has Lua's collector run a whole cycle at the next point where it may: an allocation has passed the mark. Only
  /// sets the collector's figures, as the allocator may.
  void AskForCycle();
  /// Puts the mark halfway between the lowest the heap has held since the last cycle that was asked for and the
  /// ceiling.
  void SetCycleMark();
  /// Gives Lua's collector back the pace that it had before a cycle was asked for.
  void RestorePace();
  void RunErased(void* context, void (*work)(void*, Lua));

  /// The hook that the watchdog sets on a call that has run too long.
  static void OnOvertime(lua_State* thread, lua_Debug* frame);
  /// The watchdog's thread: notes how long each outermost call runs, and hooks the one that runs too long.
  void WatchCalls(std::stop_token stop);
  /// The hook of a tally, at each call.
  static void OnTallyCall(lua_State* thread, lua_Debug* frame);
  double Measure() const;
  /// Charges what the measure grew by since the last call to the function that has run since.
  void ChargeRunning();
  /// Puts back the hook that the watchdog replaced. Hold `_watchMutex`.
  void RestoreHook();
  void EndCall();

  ScriptState& _owner;
  lua_State* _main;
  lua_State* _current;
  int _depth = 0;
  int _kept[static_cast<int>(Kept::Count)]{};
  /// Each address has one slot, holding the box last recognised there: calls over a few hundred objects find most of
  /// them again.
  std::array<const void*, kKnownBoxes> _knownBoxes{};
  Job* _job = nullptr;
  /// The state's own allocator, while `Allocate` sits in front of it.
  lua_Alloc _allocate = nullptr;
  void* _allocator = nullptr;
  size_t _heapBytes = 0;
  size_t _maxHeapBytes = 0;
  /// The largest allocation refused in the outermost call that runs, which logs it as it ends.
  size_t _refused = 0;
  bool _collectDue = false;
  /// Lua's collector, left to its own pace, runs a cycle once the heap has grown by as much again as the last one left,
  /// which may lie beyond the ceiling, and it cannot run inside a refused allocation. So an allocation that takes the
  /// heap past this mark asks for a whole cycle at the next point where the collector may run: garbage that would fit
  /// never ends in a refusal.
  size_t _cycleMark = 0;
  /// The lowest the heap has held since a cycle was last asked for.
  size_t _lowest = 0;
  /// Whether a cycle was asked for and the heap has not shrunk since, as it does once the cycle sweeps.
  bool _cycleAsked = false;
  bool _shrunkSinceAsked = false;
  /// The collector's step multiplier from before a cycle was asked for, or -1; meanwhile each step is a whole cycle.
  int _stepMultiplier = -1;

  double _maxCallSeconds = 0;
  uint64_t _calls = 0;
  /// The number of the outermost call from C++ that runs, 0 for none; and that of the one that ran too long.
  std::atomic<uint64_t> _call = 0, _overdue = 0;
  /// The number of the last call that the watchdog hooked.
  std::atomic<uint64_t> _hooked = 0;
  std::chrono::steady_clock::time_point _callStarted;
  std::mutex _watchMutex;
  std::condition_variable_any _watchWake;
  lua_Hook _replacedHook = nullptr;
  int _replacedMask = 0, _replacedCount = 0;
  std::jthread _watchdog;

  struct Tallied {
    ScriptState::Tally measure;
    double last;
    /// The names of the functions that run, outermost first; empty for a function of the engine's, whose time goes
    /// to the Lua function that called it, and for one that ran before the tally began.
    std::vector<std::string> running;
    std::map<std::string, double> charged;
  };
  std::optional<Tallied> _tally;

  std::unordered_map<const Object*, ObjectShare*> _shares;
  size_t _sharesAfterSweep = 0;
  std::vector<Value> _released;
  std::mutex _referenceMutex;
  std::vector<int> _releasedReferences;

  std::string _message;
  std::string _traceback;
  /// The error that passes on an inner script's failure, whose deeper traceback is the one to report.
  std::string _passedOn;
};

/// A Lua value that C++ holds.
class Anchor final : public reflect::ForeignFunction {
 public:
  Anchor(Lua lua, int index);
  ~Anchor() override;

  /// Throws once the state is closed.
  Machine& Home() const;
  void Push(Lua lua) const;

  bool IsAlive() const override { return static_cast<bool>(_machine); }
  bool IsSame(const CallTarget& other) const override;
  void Call(std::span<const View> arguments, const View& result) override;
  void Call(std::span<const View> arguments, std::span<const View> results);
  /// "the function at file:line" of a script's function, where it is defined.
  std::string Name() const override;

 private:
  Weak<Machine> _machine;
  const void* _identity;
  int _reference;
};

inline Machine& MachineOf(lua_State* thread) {
  return *static_cast<Machine*>(lua_touserdata(thread, lua_upvalueindex(1)));
}

/// The Lua function for `Body`; `PushFunction` gives it its machine.
template <int (*Body)(Lua)>
int Enter(lua_State* thread) {
  const Lua lua{MachineOf(thread), thread};
  // The binding's functions never run inside the collector: scripts have no finalizers of their own.
  if (lua.machine.CollectIsDue()) [[unlikely]]
    lua.machine.Collect(thread);
  try {
    const Machine::Level level(lua);
    return Body(lua);
  } catch (const std::exception& failure) {
    lua.machine.NoteFailure(failure, nullptr);
  }
  return lua.machine.Raise(thread);
}

/// The values on top of the stack become upvalues 2 and on.
void PushFunction(Lua lua, lua_CFunction function, int upvalues = 0);
/// Sets functions in the table on top of the stack.
void SetFunctions(Lua lua, std::initializer_list<luaL_Reg> functions);

inline void PushText(lua_State* thread, std::string_view text) { lua_pushlstring(thread, text.data(), text.size()); }

/// Of a string; empty for anything else.
inline std::string_view TextAt(lua_State* thread, int index) {
  if (lua_type(thread, index) != LUA_TSTRING) return {};
  size_t size = 0;
  const char* text = lua_tolstring(thread, index, &size);
  return {text, size};
}

/// The name of the chunk that holds the binding's own Lua code; errors are never placed in it.
inline constexpr char kBindingChunk[] = "=binding";

}  // namespace quorvel::script
