#include "engine/script/machine.h"

#include <luajit.h>
#include <pthread.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>

#include "engine/base/lifetime/object_watch.h"
#include "engine/base/log.h"
#include "engine/script/box.h"
#include "engine/script/marshal.h"
#include "engine/script/reach.h"

namespace quorvel::script {
namespace {

std::vector<Machine*>& LiveMachines() {
  // Objects end at any time, also after statics have, so the list is never freed.
  static auto& machines = *new std::vector<Machine*>();
  return machines;
}

constinit std::atomic<void (*)()> allocationWatcher = nullptr;

/// Where the machine of a state is kept in its registry, for the hook, which is given only the thread.
char machineKey;

/// "file:line: " of the innermost script, from `level` out.
std::string Where(lua_State* thread, int level = 1) {
  lua_Debug frame;
  for (; lua_getstack(thread, level, &frame); ++level) {
    lua_getinfo(thread, "Sl", &frame);
    if (frame.currentline > 0 && std::strcmp(frame.source, kBindingChunk) != 0) {
      return fmt::format("{}:{}: ", frame.short_src, frame.currentline);
    }
  }
  return {};
}

/// Pushes what the `__tostring` of the error object gives, and nothing when it has none.
int MakeErrorText(Lua lua) {
  lua_settop(lua, 1);
  luaL_callmeta(lua, 1, "__tostring");
  return lua_gettop(lua) - 1;
}

void PushWeakTable(lua_State* thread) {
  lua_newtable(thread);
  lua_createtable(thread, 0, 1);
  lua_pushliteral(thread, "v");
  lua_setfield(thread, -2, "__mode");
  lua_setmetatable(thread, -2);
}

}  // namespace

bool Machine::Level::StackIsLow() {
  // The lowest address that the thread's stack may reach, and the reserve above it.
  thread_local const uintptr_t floor = [] {
    pthread_attr_t attributes;
    void* lowest = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return uintptr_t{0};
    pthread_attr_getstack(&attributes, &lowest, &size);
    pthread_attr_destroy(&attributes);
    return reinterpret_cast<uintptr_t>(lowest) + kStackReserve;
  }();
  // The frame itself, not a local, which the address sanitizer may keep elsewhere.
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < floor;
}

ObjectShare::ObjectShare(Machine& machine, Object& shared) : _machine(machine), _object(&shared) {
  machine._shares.emplace(&shared, this);
}

void ObjectShare::LetGo() {
  if (lastBox) lastBox->isLetGo = true;
  _machine._shares.erase(_object.Peek());
  _object.Reset();
}

Machine::Machine(ScriptState& owner) : _owner(owner), _main(luaL_newstate()), _current(_main) {
  if (!_main) Fail("no memory for a Lua state");
  const Lua lua{*this, _main};
  // A script finds these on the stack, below its code and in its error's `__tostring`, but `debug.getinfo` never hands
  // them out; the one that calls Lua is counted as well.
  for (const auto& [kept, function] : {std::pair{Kept::Trampoline, &Trampoline},
                                       {Kept::OnError, &OnError},
                                       {Kept::ErrorText, &Enter<MakeErrorText>}}) {
    PushFunction(lua, function);
    HideFromStack(lua, -1);
    Keep(lua, kept);
  }
  for (const Kept weak : {Kept::Objects, Kept::WideIntegers}) {
    PushWeakTable(lua);
    Keep(lua, weak);
  }
  for (const Kept strong : {Kept::Metatables, Kept::Classes}) {
    lua_newtable(lua);
    Keep(lua, strong);
  }
  lua_pushlightuserdata(lua, &machineKey);
  lua_pushlightuserdata(lua, this);
  lua_rawset(lua, LUA_REGISTRYINDEX);
  LiveMachines().push_back(this);
  WatchAbandonedObjects(&OnAbandoned);
  if (allocationWatcher.load()) CountAllocations();
}

void Machine::WatchAllocations(void (*onAllocation)()) {
  if (allocationWatcher.exchange(onAllocation)) return;
  for (Machine* machine : LiveMachines()) machine->CountAllocations();
}

void Machine::CountAllocations() {
  if (_allocate) return;
  _allocate = lua_getallocf(_main, &_allocator);
  _heapBytes = static_cast<size_t>(lua_gc(_main, LUA_GCCOUNT, 0)) * 1024 + lua_gc(_main, LUA_GCCOUNTB, 0);
  lua_setallocf(_main, &Allocate, this);
}

void* Machine::Allocate(void* self, void* block, size_t oldSize, size_t newSize) {
  Machine& machine = *static_cast<Machine*>(self);
  const size_t held = block ? oldSize : 0;
  if (newSize > held) {
    if (machine._maxHeapBytes != 0) {
      const size_t grown = machine._heapBytes + (newSize - held);
      if (grown > machine._maxHeapBytes) {
        // Lua makes its "not enough memory" of this; what the scripts do with it is theirs, so it is logged as well,
        // once the call has returned: a compiled trace has no frames for the log's stack trace to walk.
        machine._refused = std::max(machine._refused, newSize - held);
        machine._collectDue = true;
        return nullptr;
      }
      if (machine._cycleAsked && machine._shrunkSinceAsked) {
        machine._cycleAsked = false;
        machine.SetCycleMark();
      }
      if (!machine._cycleAsked && grown > machine._cycleMark) machine.AskForCycle();
    }
    if (const auto watcher = allocationWatcher.load(std::memory_order_relaxed)) watcher();
  } else if (newSize < held && machine._cycleAsked && !machine._shrunkSinceAsked) {
    // The collector sweeps: the step that runs the cycle whole has begun, and the next ones take their own pace, which
    // is the script's to read and set.
    machine._shrunkSinceAsked = true;
    machine.RestorePace();
  }
  void* const result = machine._allocate(machine._allocator, block, oldSize, newSize);
  if (result || newSize == 0) machine._heapBytes = machine._heapBytes - held + newSize;
  machine._lowest = std::min(machine._lowest, machine._heapBytes);
  return result;
}

void Machine::AskForCycle() {
  _cycleAsked = true;
  _shrunkSinceAsked = false;
  _lowest = _heapBytes;
  // A script that stopped the collector keeps it stopped, as Lua has it.
  if (lua_gc(_main, LUA_GCISRUNNING, 0) == 0) return;
  // A multiplier of 0 makes the collector's next step run the cycle whole; its next check then steps at once.
  const int multiplier = lua_gc(_main, LUA_GCSETSTEPMUL, 0);
  if (_stepMultiplier < 0) _stepMultiplier = multiplier;
  lua_gc(_main, LUA_GCRESTART, 0);
}

void Machine::SetCycleMark() { _cycleMark = _lowest + (_maxHeapBytes - std::min(_lowest, _maxHeapBytes)) / 2; }

void Machine::RestorePace() {
  if (_stepMultiplier < 0) return;
  // One that a script has set since stays.
  const int set = lua_gc(_main, LUA_GCSETSTEPMUL, std::exchange(_stepMultiplier, -1));
  if (set != 0) lua_gc(_main, LUA_GCSETSTEPMUL, set);
}

void Machine::Collect(lua_State* thread) {
  _collectDue = false;
  lua_gc(thread, LUA_GCCOLLECT, 0);
  RestorePace();
  _cycleAsked = false;
  _lowest = _heapBytes;
  SetCycleMark();
}

void Machine::SetLimits(const ScriptLimits& limits) {
  // Compiled code may be running further out, and it is thrown away here.
  if (_depth != 0) Fail("A Lua state's limits are set outside its Lua code");
  _maxHeapBytes = limits.maxHeapBytes;
  if (_maxHeapBytes != 0) CountAllocations();
  RestorePace();
  _cycleAsked = false;
  _lowest = _heapBytes;
  SetCycleMark();
  _watchdog = {};
  // A third of a century stands for longer ones, which the clock's type cannot hold.
  _maxCallSeconds = limits.maxCallSeconds > 0 ? std::min(limits.maxCallSeconds, 1e9) : 0;
  const bool watched = _maxCallSeconds > 0;
  luaJIT_setmode(_main, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_FLUSH);
  luaJIT_setmode(_main, 0, LUAJIT_MODE_ENGINE | (watched ? LUAJIT_MODE_OFF : LUAJIT_MODE_ON));
  if (watched) _watchdog = std::jthread([this](std::stop_token stop) { WatchCalls(std::move(stop)); });
}

void Machine::WatchCalls(std::stop_token stop) {
  using Clock = std::chrono::steady_clock;
  const std::chrono::duration<double> limit(_maxCallSeconds);
  // A call is seen to be overdue within a tenth of the limit after it is.
  const auto tick = std::clamp<Clock::duration>(std::chrono::duration_cast<Clock::duration>(limit / 10),
                                                std::chrono::milliseconds(1), std::chrono::milliseconds(100));
  uint64_t seen = 0;
  uint64_t stuck = 0;
  Clock::time_point since = Clock::now();
  std::unique_lock lock(_watchMutex);
  while (!stop.stop_requested()) {
    _watchWake.wait_for(lock, stop, tick, [] { return false; });
    const uint64_t call = _call.load(std::memory_order_relaxed);
    const Clock::time_point now = Clock::now();
    if (call != seen) {
      seen = call;
      since = now;
      continue;
    }
    if (call == 0 || now - since < limit) continue;
    if (_overdue.exchange(call) != call && lua_gethook(_main) != &OnOvertime) {
      _replacedHook = lua_gethook(_main);
      _replacedMask = lua_gethookmask(_main);
      _replacedCount = lua_gethookcount(_main);
    }
    // On every tick, as a script's own hook may have taken its place. Lua lets another thread set a hook.
    lua_sethook(_main, &OnOvertime, LUA_MASKCOUNT, 1);
    _hooked = call;
    // The hook ends a call at its next step in Lua; one still running a limit later is inside a function of C,
    // which no hook reaches, and the log is told once, as it may never return.
    if (now - since < 2 * limit || stuck == call) continue;
    stuck = call;
    lock.unlock();
    Log::Error("A call from the engine has run for more than {} s inside a function that Lua cannot end there",
               _maxCallSeconds);
    lock.lock();
  }
}

void Machine::OnOvertime(lua_State* thread, lua_Debug* /*frame*/) {
  lua_pushlightuserdata(thread, &machineKey);
  lua_rawget(thread, LUA_REGISTRYINDEX);
  Machine& machine = *static_cast<Machine*>(lua_touserdata(thread, -1));
  lua_pop(thread, 1);
  const uint64_t overdue = machine._overdue.load();
  if (overdue == 0 || overdue != machine._call.load(std::memory_order_relaxed)) {
    // Set as an earlier call ended.
    const std::lock_guard lock(machine._watchMutex);
    if (machine._overdue.load() == overdue) {
      machine._overdue = 0;
      machine.RestoreHook();
    }
    return;
  }
  // Raised at every step until the call has returned, so that a script's pcall only passes it on to its caller.
  machine.RaiseOverdue(thread);
}

int Machine::RaiseOverdue(lua_State* thread) const {
  PushText(thread,
           fmt::format("{}the call from the engine has run for more than {} s", Where(thread, 0), _maxCallSeconds));
  return lua_error(thread);
}

void Machine::StartTally(ScriptState::Tally measure) {
  _tally = Tallied{measure, 0, {}, {}};
  _tally->last = Measure();
  const std::lock_guard lock(_watchMutex);
  // While the watchdog's hook is on, the tally's replaces the one that the watchdog puts back.
  if (lua_gethook(_main) == &OnOvertime) {
    _replacedHook = &OnTallyCall, _replacedMask = LUA_MASKCALL | LUA_MASKRET, _replacedCount = 0;
  } else {
    lua_sethook(_main, &OnTallyCall, LUA_MASKCALL | LUA_MASKRET, 0);
  }
}

std::map<std::string, double> Machine::EndTally() {
  if (!_tally) return {};
  ChargeRunning();
  const std::lock_guard lock(_watchMutex);
  if (_replacedHook == &OnTallyCall) {
    _replacedHook = nullptr, _replacedMask = 0;
  } else if (lua_gethook(_main) == &OnTallyCall) {
    lua_sethook(_main, nullptr, 0, 0);
  }
  return std::exchange(_tally, std::nullopt)->charged;
}

double Machine::Measure() const {
  if (_tally->measure == ScriptState::Tally::HeapKiB) {
    return lua_gc(_main, LUA_GCCOUNT, 0) + lua_gc(_main, LUA_GCCOUNTB, 0) / 1024.0;
  }
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void Machine::OnTallyCall(lua_State* thread, lua_Debug* frame) {
  lua_pushlightuserdata(thread, &machineKey);
  lua_rawget(thread, LUA_REGISTRYINDEX);
  Machine& machine = *static_cast<Machine*>(lua_touserdata(thread, -1));
  lua_pop(thread, 1);
  if (!machine._tally) return;
  machine.ChargeRunning();
  // The callers are counted afresh at each event, since a tail call and a function of the engine's may return
  // without one: the one that calls or returns stands above them, and once it returns its caller runs again.
  size_t callers = 0;
  for (lua_Debug caller{}; lua_getstack(thread, static_cast<int>(callers) + 1, &caller) != 0;) ++callers;
  std::vector<std::string>& running = machine._tally->running;
  running.resize(callers);
  if (frame->event == LUA_HOOKRET || frame->event == LUA_HOOKTAILRET) return;
  lua_getinfo(thread, "nS", frame);
  running.emplace_back(std::string_view(frame->what) == "C" ? "" : frame->name ? frame->name : "?");
}

// Only the time inside a Lua function is charged: the rest of the frame, between the engine's calls into Lua, goes
// to nobody.
void Machine::ChargeRunning() {
  Tallied& tally = *_tally;
  const double now = Measure();
  const auto innermost =
      std::find_if(tally.running.rbegin(), tally.running.rend(), [](const std::string& name) { return !name.empty(); });
  if (innermost != tally.running.rend() && now > tally.last) tally.charged[*innermost] += now - tally.last;
  tally.last = now;
}

void Machine::RestoreHook() {
  lua_sethook(_main, std::exchange(_replacedHook, nullptr), std::exchange(_replacedMask, 0),
              std::exchange(_replacedCount, 0));
}

std::optional<double> Machine::SecondsLeft() const {
  if (_maxCallSeconds <= 0 || _call.load(std::memory_order_relaxed) == 0) return std::nullopt;
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - _callStarted;
  return std::max(0.0, _maxCallSeconds - spent.count());
}

void Machine::EndCall() {
  _call.store(0, std::memory_order_relaxed);
  if (const size_t refused = std::exchange(_refused, 0)) {
    Log::Error("The Lua heap holds {} bytes and may hold no more than {}: an allocation of {} more was refused",
               _heapBytes, _maxHeapBytes, refused);
  }
  // What the call left may be garbage, which must not hold the ceiling against the calls after it.
  if (_collectDue) Collect(_main);
  RestorePace();
  if (_overdue.load() == 0) return;
  const std::lock_guard lock(_watchMutex);
  _overdue = 0;
  RestoreHook();
}

Machine::~Machine() {
  _watchdog = {};
  lua_close(_main);
  while (!_released.empty()) std::exchange(_released, {});
  std::erase(LiveMachines(), this);
}

void Machine::OnAbandoned(const Object& object) {
  if (!IsMainThread()) return;
  for (Machine* machine : LiveMachines()) {
    if (const auto found = machine->_shares.find(&object); found != machine->_shares.end()) found->second->LetGo();
  }
}

int Machine::Trampoline(lua_State* thread) {
  Machine& machine = MachineOf(thread);
  Job* job = std::exchange(machine._job, nullptr);
  // A script can get hold of this function through the debug library.
  if (!job) return 0;
  try {
    job->work(job->context, {machine, thread});
  } catch (const std::exception&) {
    job->failure = std::current_exception();
  }
  return 0;
}

int Machine::OnError(lua_State* thread) {
  Machine& machine = MachineOf(thread);
  if (!lua_isstring(thread, 1)) {
    // A failing `__tostring` raised inside this handler would leave Lua's "error in error handling", which names
    // neither the error's place nor what failed.
    machine.PushKept(thread, Kept::ErrorText);
    lua_pushvalue(thread, 1);
    const int status = lua_pcall(thread, 1, LUA_MULTRET, 0);
    if (status == 0 && lua_gettop(thread) == 1) {
      lua_pushfstring(thread, "(an error that is a %s)", luaL_typename(thread, 1));
    } else if (status != 0 || !lua_isstring(thread, -1)) {
      const std::string why = status != 0 && lua_isstring(thread, -1)
                                  ? fmt::format(" (its __tostring: {})", lua_tostring(thread, -1))
                                  : std::string(" (its __tostring gives no text)");
      PushText(thread, fmt::format("{}an error whose text cannot be made{}", Where(thread), why));
    }
  }
  lua_tostring(thread, -1);
  if (std::exchange(machine._passedOn, {}) != TextAt(thread, -1) || machine._traceback.empty()) {
    luaL_traceback(thread, thread, nullptr, 1);
    machine._traceback = TextAt(thread, -1);
    lua_pop(thread, 1);
  }
  return 1;
}

void Machine::RunErased(void* context, void (*work)(void*, Lua)) {
  const Ref<ScriptState> owner = &_owner;
  const Ref<Machine> self = this;
  const Lua lua{*this, _current};
  const bool outermost = _depth == 0;
  const Level level(lua);
  if (!lua_checkstack(lua, 3)) throw ScriptFailure("stack overflow");

  const int top = lua_gettop(lua);
  const ScopeExit restore([&] { lua_settop(lua, top); });
  Job job{context, work, nullptr};
  PushKept(lua, Kept::OnError);
  PushKept(lua, Kept::Trampoline);
  _job = &job;
  if (outermost && _watchdog.joinable()) {
    _callStarted = std::chrono::steady_clock::now();
    _call.store(++_calls, std::memory_order_relaxed);
  }
  // While a message handler runs, Lua refuses to run another: what the call raised would read "error in error
  // handling". There its text and trace are made once the call has failed.
  const bool inHandler = lua_status(lua) == LUA_ERRERR;
  const int status = lua_pcall(lua, 0, 0, inHandler ? 0 : top + 1);
  if (inHandler && status != 0 && status != LUA_ERRMEM) {
    lua_pushvalue(lua, top + 1);
    lua_insert(lua, -2);
    lua_pcall(lua, 1, 1, 0);
  }
  _job = nullptr;
  if (outermost) EndCall();
  if (status != 0) throw ScriptFailure(std::string(TextAt(lua, -1)), std::exchange(_traceback, {}));
  if (job.failure) std::rethrow_exception(job.failure);
}

void Machine::NoteFailure(const std::exception& failure, const BoundMember* member) {
  _message = member ? fmt::format("{}.{}: {}", member->type->Name(), member->name, failure.what()) : failure.what();
  const auto* inner = dynamic_cast<const ScriptFailure*>(&failure);
  _traceback = inner ? inner->Traceback() : "";
}

int Machine::Raise(lua_State* thread) {
  lua_settop(thread, 0);
  _passedOn = Where(thread) + _message;
  PushText(thread, _passedOn);
  return lua_error(thread);
}

void Machine::NoteRaisedHere(lua_State* thread, int level) {
  if (lua_type(thread, -1) != LUA_TSTRING) return;
  _passedOn = TextAt(thread, -1);
  luaL_traceback(thread, thread, nullptr, level);
  _traceback = TextAt(thread, -1);
  lua_pop(thread, 1);
}

Ref<ObjectShare> Machine::Share(Object& object) {
  const auto found = _shares.find(&object);
  return found != _shares.end() ? Ref(found->second) : MakeRef<ObjectShare>(*this, object);
}

void Machine::ReleaseReference(int reference) {
  const std::lock_guard lock(_referenceMutex);
  _releasedReferences.push_back(reference);
}

void Machine::DropReferences() {
  if (!lua_checkstack(_current, 1)) return;
  const std::lock_guard lock(_referenceMutex);
  for (const int reference : _releasedReferences) luaL_unref(_current, LUA_REGISTRYINDEX, reference);
  _releasedReferences.clear();
}

void Machine::DropReleased() {
  const Ref<Machine> self = this;
  while (!_released.empty()) {
    const Value dropped = std::move(_released.back());
    _released.pop_back();
  }
  if (_shares.size() > 2 * _sharesAfterSweep + 256) DropDestroyed();
  DropReferences();
}

void Machine::DropDestroyed() {
  // A running call may be inside a method of one of them.
  if (_depth != 0) return;
  const Ref<Machine> self = this;
  std::vector<Ref<ObjectShare>> destroyed;
  for (const auto& [object, share] : _shares) {
    if (object->IsDestroyed()) destroyed.emplace_back(share);
  }
  for (const Ref<ObjectShare>& share : destroyed) share->LetGo();
  _sharesAfterSweep = _shares.size();
}

Anchor::Anchor(Lua lua, int index) : _machine(&lua.machine), _identity(lua_topointer(lua, index)) {
  lua.machine.DropReferences();
  lua_pushvalue(lua, index);
  _reference = luaL_ref(lua, LUA_REGISTRYINDEX);
}

Anchor::~Anchor() {
  if (Machine* machine = _machine.Get()) machine->ReleaseReference(_reference);
}

Machine& Anchor::Home() const {
  if (!_machine) Fail<NullFailure>("the Lua state has been closed");
  return *_machine;
}

void Anchor::Push(Lua lua) const {
  if (!_machine) return lua_pushnil(lua);
  if (_machine.Get() != &lua.machine) Fail<CastFailure>("the value belongs to another Lua state");
  lua_rawgeti(lua, LUA_REGISTRYINDEX, _reference);
}

bool Anchor::IsSame(const CallTarget& other) const {
  const auto* anchor = dynamic_cast<const Anchor*>(&other);
  return anchor && anchor->_machine == _machine && anchor->_identity == _identity;
}

void Anchor::Call(std::span<const View> arguments, const View& result) {
  // Like a listener whose owner is gone, a callback into a closed state gives the default result.
  if (IsAlive()) Call(arguments, std::span(&result, result ? 1 : 0));
}

void Anchor::Call(std::span<const View> arguments, std::span<const View> results) {
  Home().Run([&](Lua lua) {
    luaL_checkstack(lua, static_cast<int>(arguments.size() + results.size()) + LUA_MINSTACK, "arguments");
    Push(lua);
    for (const View& argument : arguments) script::Push(lua, argument);
    lua_call(lua, static_cast<int>(arguments.size()), static_cast<int>(results.size()));
    for (size_t i = 0; i < results.size(); ++i) ReadResult(lua, static_cast<int>(i) + 1, results[i]);
  });
}

std::string Anchor::Name() const {
  std::string name;
  if (!IsAlive()) return name;
  Home().Run([&](Lua lua) {
    Push(lua);
    if (!lua_isfunction(lua, -1)) return;
    lua_Debug function;
    lua_getinfo(lua, ">S", &function);
    if (function.linedefined > 0) name = fmt::format("the function at {}:{}", function.short_src, function.linedefined);
  });
  return name;
}

void PushFunction(Lua lua, lua_CFunction function, int upvalues) {
  lua_pushlightuserdata(lua, &lua.machine);
  lua_insert(lua, -1 - upvalues);
  lua_pushcclosure(lua, function, 1 + upvalues);
}

void SetFunctions(Lua lua, std::initializer_list<luaL_Reg> functions) {
  for (const luaL_Reg& function : functions) {
    PushFunction(lua, function.func);
    lua_setfield(lua, -2, function.name);
  }
}

}  // namespace quorvel::script
