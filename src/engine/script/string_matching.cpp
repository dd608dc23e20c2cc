#include "engine/script/string_matching.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quorvel::script {
namespace {

// Lua 5.1's patterns, which scripts and stored data are written in, with its limits and the texts of its errors: a
// pattern ends at its first NUL, a match holds at most 32 captures, and the matcher nests at most 200 deep.
constexpr int kMaxCaptures = 32;
constexpr int kMaxNesting = 200;
constexpr char kEscape = '%';
/// How much work the matcher does between two looks at the call's time, in characters of the subject or the pattern
/// that it reads: a step reads the item that it is at, and testing a character against an item reads the item.
constexpr ptrdiff_t kWorkBetweenLooks = 1024;
/// How many places a plain search tries between two looks at the call's time.
constexpr size_t kPlacesBetweenLooks = size_t{64} << 10;
/// The longest needle that a plain search looks for as the library does, by comparing it at each place where its
/// first character is: that reads a place at most this many times, and is quicker than `memmem` for a short subject.
constexpr size_t kShortNeedle = 16;

/// What the pattern is wrong in, raised as Lua's error of that text once the matcher has been left.
struct PatternError {
  const char* message;
};
/// The call from the engine ran past its time in the middle of a match.
struct Overdue {};

/// The classes of the C locale, which Lua's are whatever the process's locale.
enum CharacterClass : uint16_t {
  kAlpha = 1 << 0,
  kControl = 1 << 1,
  kDigit = 1 << 2,
  kLower = 1 << 3,
  kPunctuation = 1 << 4,
  kSpace = 1 << 5,
  kUpper = 1 << 6,
  kHexDigit = 1 << 7,
  kNul = 1 << 8,
};

constexpr std::array<uint16_t, 256> kClassesOf = [] {
  std::array<uint16_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    uint16_t& of = classes[c];
    if (c == 0) of |= kNul;
    if (c < 32 || c == 127) of |= kControl;
    if (c >= '0' && c <= '9') of |= kDigit | kHexDigit;
    if (c >= 'a' && c <= 'z') of |= kAlpha | kLower;
    if (c >= 'A' && c <= 'Z') of |= kAlpha | kUpper;
    if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) of |= kHexDigit;
    if (c == ' ' || (c >= '\t' && c <= '\r')) of |= kSpace;
    if (c > 32 && c < 127 && !(of & (kAlpha | kDigit))) of |= kPunctuation;
  }
  return classes;
}();

/// The classes that each lower-case letter after a `%` names.
constexpr std::array<uint16_t, 26> kNamedClasses = [] {
  std::array<uint16_t, 26> named{};
  for (const auto& [letter, classes] : {std::pair{'a', kAlpha},
                                        {'c', kControl},
                                        {'d', kDigit},
                                        {'l', kLower},
                                        {'p', kPunctuation},
                                        {'s', kSpace},
                                        {'u', kUpper},
                                        {'x', kHexDigit},
                                        {'z', kNul}}) {
    named[letter - 'a'] = classes;
  }
  named['w' - 'a'] = kAlpha | kDigit;
  // The library reads `%g` as the printable characters but the space, though Lua 5.1 takes it for a plain `g`.
  named['g' - 'a'] = kAlpha | kDigit | kPunctuation;
  return named;
}();

[[gnu::always_inline]] inline bool Is(int c, uint16_t classes) {
  return (kClassesOf[static_cast<unsigned char>(c)] & classes) != 0;
}

/// Whether `c` is in the class that the letter after a `%` names; any other character after it stands for itself.
[[gnu::always_inline]] inline bool MatchesClass(int c, int letter) {
  const int lower = letter | 0x20;
  const uint16_t named = lower >= 'a' && lower <= 'z' ? kNamedClasses[lower - 'a'] : 0;
  if (named == 0) return letter == c;
  // An upper-case letter names the complement.
  return Is(c, named) != Is(letter, kUpper);
}

/// Whether `c` is in the set from the `[` at `set` to the `]` at `last`.
bool MatchesSet(int c, const char* set, const char* last) {
  bool in = true;
  if (set[1] == '^') {
    in = false;
    ++set;
  }
  while (++set < last) {
    if (*set == kEscape) {
      ++set;
      if (MatchesClass(c, static_cast<unsigned char>(*set))) return in;
    } else if (set[1] == '-' && set + 2 < last) {
      set += 2;
      if (static_cast<unsigned char>(set[-2]) <= c && c <= static_cast<unsigned char>(*set)) return in;
    } else if (static_cast<unsigned char>(*set) == c) {
      return in;
    }
  }
  return !in;
}

/// Whether `c` matches the single item from `item` to `next`, the character after it.
[[gnu::always_inline]] inline bool MatchesItem(int c, const char* item, const char* next) {
  switch (*item) {
    case '.':
      return true;
    case kEscape:
      return MatchesClass(c, static_cast<unsigned char>(item[1]));
    case '[':
      return MatchesSet(c, item, next - 1);
    default:
      return static_cast<unsigned char>(*item) == c;
  }
}

/// Where the single item at `item` ends.
[[gnu::always_inline]] inline const char* ItemEnd(const char* item) {
  switch (*item++) {
    case kEscape:
      if (*item == '\0') throw PatternError{"malformed pattern (ends with '%')"};
      return item + 1;
    case '[':
      if (*item == '^') ++item;
      // A `]` right after the `[` or `^` belongs to the set, as an escaped one does.
      do {
        if (*item == '\0') throw PatternError{"malformed pattern (missing ']')"};
        if (*item++ == kEscape && *item != '\0') ++item;
      } while (*item != ']');
      return item + 1;
    default:
      return item;
  }
}

/// Matches one pattern against one subject, from a place in it, looking at the call's time as it goes.
class Matcher {
 public:
  Matcher(const Machine& machine, const char* subject, size_t size)
      : _machine(machine), _begin(subject), _end(subject + size) {}

  const char* End() const { return _end; }

  /// Where the match of `pattern` from `at` ends, or null when there is none.
  const char* MatchAt(const char* at, const char* pattern) {
    _level = 0;
    _nesting = 0;
    return Match(at, pattern);
  }

  /// Pushes capture `i`, or the match from `start` to `end` for a 0 when the pattern has no captures.
  void PushCapture(lua_State* thread, int i, const char* start, const char* end) const {
    if (i >= _level) {
      if (i != 0) throw PatternError{"invalid capture index"};
      lua_pushlstring(thread, start, static_cast<size_t>(end - start));
      return;
    }
    const Capture& capture = _captures[i];
    if (capture.size == kUnfinished) throw PatternError{"unfinished capture"};
    if (capture.size == kPosition) {
      lua_pushinteger(thread, capture.start - _begin + 1);
    } else {
      lua_pushlstring(thread, capture.start, static_cast<size_t>(capture.size));
    }
  }

  /// Pushes every capture, or the whole match when there are none and `start` is given; answers how many. Lua gives
  /// a function of C room for `LUA_MINSTACK` values: beside the two results that `find` pushes first, the few
  /// captures that most patterns have need no more.
  int PushCaptures(lua_State* thread, const char* start, const char* end) const {
    const int count = _level == 0 && start ? 1 : _level;
    if (count > LUA_MINSTACK - 4) luaL_checkstack(thread, count, "too many captures");
    for (int i = 0; i < count; ++i) PushCapture(thread, i, start, end);
    return count;
  }

  /// Adds capture `i` (0 for the whole match from `start` to `end`, when the pattern has no captures) to `buffer`.
  void AddCapture(luaL_Buffer& buffer, int i, const char* start, const char* end) {
    if (i < _level && _captures[i].size >= 0) {
      luaL_addlstring(&buffer, _captures[i].start, static_cast<size_t>(_captures[i].size));
      Spend(_captures[i].size);
      return;
    }
    PushCapture(buffer.L, i, start, end);
    luaL_addvalue(&buffer);
  }

  /// Counts `work` towards the next look at the call's time, and ends the match there if the call is overdue.
  void Spend(ptrdiff_t work) {
    if ((_untilLook -= work) > 0) [[likely]]
      return;
    _untilLook = kWorkBetweenLooks;
    if (_machine.IsOverdue()) throw Overdue{};
  }

 private:
  static constexpr ptrdiff_t kUnfinished = -1, kPosition = -2;

  struct Capture {
    const char* start;
    /// Or one of `kUnfinished` and `kPosition`.
    ptrdiff_t size;
  };

  const char* Match(const char* s, const char* p) {
    if (++_nesting > kMaxNesting) [[unlikely]]
      throw PatternError{"pattern too complex"};
    Spend(1);
    // Each `continue` matches the rest of the pattern from `s` without nesting deeper.
    for (;;) {
      switch (*p) {
        case '(':
          s = p[1] == ')' ? StartCapture(s, p + 2, kPosition) : StartCapture(s, p + 1, kUnfinished);
          break;
        case ')':
          s = EndCapture(s, p + 1);
          break;
        case '\0':
          break;
        case '$':
          if (p[1] != '\0') goto item;
          if (s != _end) s = nullptr;
          break;
        case kEscape:
          if (p[1] == 'b') {
            s = MatchBalance(s, p + 2);
            if (!s) break;
            p += 4;
            continue;
          }
          if (p[1] == 'f') {
            p += 2;
            if (*p != '[') throw PatternError{"missing '[' after '%f' in pattern"};
            const char* next = ItemEnd(p);
            // Its end is found, and two characters tested, each by a pass over the set.
            Spend(3 * (next - p));
            const int previous = s == _begin ? 0 : static_cast<unsigned char>(s[-1]);
            const int current = s < _end ? static_cast<unsigned char>(*s) : 0;
            if (MatchesSet(previous, p, next - 1) || !MatchesSet(current, p, next - 1)) {
              s = nullptr;
              break;
            }
            p = next;
            continue;
          }
          if (Is(p[1], kDigit)) {
            s = MatchBackReference(s, p[1]);
            if (!s) break;
            p += 2;
            continue;
          }
          goto item;
        default:
        item : {
          // A single item, and what repeats it. Finding its end and testing a character each read it once.
          const char* next = ItemEnd(p);
          Spend(next - p);
          const bool matches = s < _end && MatchesItem(static_cast<unsigned char>(*s), p, next);
          switch (*next) {
            case '?':
              if (matches) {
                if (const char* end = Match(s + 1, next + 1)) {
                  s = end;
                  break;
                }
              }
              p = next + 1;
              continue;
            case '*':
              s = Longest(s, p, next);
              break;
            case '+':
              s = matches ? Longest(s + 1, p, next) : nullptr;
              break;
            case '-':
              s = Shortest(s, p, next);
              break;
            default:
              if (!matches) {
                s = nullptr;
                break;
              }
              ++s;
              p = next;
              continue;
          }
          break;
        }
      }
      break;
    }
    --_nesting;
    return s;
  }

  /// As many repetitions of the item at `p` as match, then fewer, until the rest matches.
  const char* Longest(const char* s, const char* p, const char* next) {
    ptrdiff_t count = 0;
    while (s + count < _end && MatchesItem(static_cast<unsigned char>(s[count]), p, next)) {
      ++count;
      Spend(next - p);
    }
    for (; count >= 0; --count) {
      if (const char* end = Match(s + count, next + 1)) return end;
    }
    return nullptr;
  }

  /// As few repetitions of the item at `p` as let the rest match.
  const char* Shortest(const char* s, const char* p, const char* next) {
    for (;;) {
      if (const char* end = Match(s, next + 1)) return end;
      if (s < _end && MatchesItem(static_cast<unsigned char>(*s), p, next)) {
        ++s;
        Spend(next - p);
      } else {
        return nullptr;
      }
    }
  }

  const char* StartCapture(const char* s, const char* p, ptrdiff_t kind) {
    if (_level >= kMaxCaptures) throw PatternError{"too many captures"};
    _captures[_level] = {s, kind};
    ++_level;
    const char* end = Match(s, p);
    if (!end) --_level;
    return end;
  }

  const char* EndCapture(const char* s, const char* p) {
    int open = _level - 1;
    while (open >= 0 && _captures[open].size != kUnfinished) --open;
    if (open < 0) throw PatternError{"invalid pattern capture"};
    _captures[open].size = s - _captures[open].start;
    const char* end = Match(s, p);
    if (!end) _captures[open].size = kUnfinished;
    return end;
  }

  /// `%b` and the two characters at `p`.
  const char* MatchBalance(const char* s, const char* p) {
    if (p[0] == '\0' || p[1] == '\0') throw PatternError{"unbalanced pattern"};
    if (s >= _end || *s != p[0]) return nullptr;
    const char open = p[0], close = p[1];
    int depth = 1;
    for (const char* at = s + 1; at < _end; ++at) {
      if (*at == close) {
        if (--depth == 0) {
          Spend(at - s);
          return at + 1;
        }
      } else if (*at == open) {
        ++depth;
      }
    }
    Spend(_end - s);
    return nullptr;
  }

  /// `%1` to `%9`: the text of that capture again.
  const char* MatchBackReference(const char* s, char digit) {
    const int i = digit - '1';
    if (i < 0 || i >= _level || _captures[i].size == kUnfinished) throw PatternError{"invalid capture index"};
    // A position capture's size, taken as a count, is more than any subject holds.
    const auto size = static_cast<size_t>(_captures[i].size);
    if (static_cast<size_t>(_end - s) < size) return nullptr;
    // A comparison that fails may have read the whole capture as well.
    Spend(static_cast<ptrdiff_t>(size));
    return std::memcmp(_captures[i].start, s, size) == 0 ? s + size : nullptr;
  }

  const Machine& _machine;
  const char* const _begin;
  const char* const _end;
  int _level = 0;
  int _nesting = 0;
  ptrdiff_t _untilLook = kWorkBetweenLooks;
  Capture _captures[kMaxCaptures];
};

/// What a plain search answers when the call has run past its time before the needle is found.
constexpr size_t kOverdue = std::string_view::npos - 1;

constexpr std::string_view kSpecials("^$*+?.([%-", 10);

/// `HasSpecials` of a pattern longer than one slice, which raises the call's error when the call has run past its time
/// before the end.
[[gnu::noinline]] bool HasSpecialsInSlices(lua_State* thread, std::string_view pattern) {
  for (size_t at = 0;; at += kPlacesBetweenLooks) {
    if (pattern.substr(at, kPlacesBetweenLooks).find_first_of(kSpecials) != std::string_view::npos) return true;
    if (pattern.size() - at <= kPlacesBetweenLooks) return false;
    if (MachineOf(thread).IsOverdue()) MachineOf(thread).RaiseOverdue(thread);
  }
}

/// Whether the pattern has a character that makes it more than its plain text; if not, `find` looks for the text. A
/// pattern may be as long as a string can be, so one longer than a slice is read in slices, with a look at the call's
/// time between them.
bool HasSpecials(lua_State* thread, std::string_view pattern) {
  if (pattern.size() > kPlacesBetweenLooks) [[unlikely]]
    return HasSpecialsInSlices(thread, pattern);
  return pattern.find_first_of(kSpecials) != std::string_view::npos;
}

/// Where `needle` first is in `subject` at or after `from`, which is at most its size, or `npos`, in time linear in
/// both: a needle longer than `kShortNeedle` is looked for by `memmem`, which takes time linear in what it is given,
/// whatever that holds. The subject is searched in slices of places to try, each with the needle's length after it,
/// so that the time is looked at between them; a slice holds at least as many places as the needle is long, so that
/// no character is in more than two of them; `kOverdue` when the call has run past its time first. Inlined: a call of
/// its own makes a search in a short line measurably slower than the library's.
[[gnu::always_inline]] inline size_t FindPlain(lua_State* thread, std::string_view subject, std::string_view needle,
                                               size_t from) {
  if (needle.size() > subject.size() - from) return std::string_view::npos;
  if (needle.empty()) return from;
  const size_t last = subject.size() - needle.size();
  const size_t places = std::max(kPlacesBetweenLooks, needle.size());
  for (size_t at = from;; at += places) {
    const size_t window = std::min(places, last - at + 1) + needle.size() - 1;
    if (needle.size() <= kShortNeedle) {
      const size_t found = subject.substr(at, window).find(needle);
      if (found != std::string_view::npos) return at + found;
    } else if (const void* found = memmem(subject.data() + at, window, needle.data(), needle.size())) {
      return static_cast<size_t>(static_cast<const char*>(found) - subject.data());
    }
    // Also after the last slice, so that searches that another function of C makes one after another end with it.
    if (MachineOf(thread).IsOverdue()) return kOverdue;
    if (last - at < places) return std::string_view::npos;
  }
}

/// An integer argument as the library converts one: towards zero, and one out of range as the processor does.
int32_t IntegerArgument(lua_State* thread, int at, int32_t absent) {
  if (lua_isnoneornil(thread, at)) return absent;
  const lua_Number number = luaL_checknumber(thread, at);
  if (number > -2147483649.0 && number < 2147483648.0) return static_cast<int32_t>(number);
#if defined(__aarch64__)
  if (std::isnan(number)) return 0;
  return number > 0 ? INT32_MAX : INT32_MIN;
#else
  return INT32_MIN;
#endif
}

/// Runs `work`, and raises the error of a wrong pattern, or that of a call past its time, once it has been left.
template <class Work>
int Matching(Lua lua, Work work) {
  const char* wrong = nullptr;
  bool overdue = false;
  try {
    return work();
  } catch (const PatternError& error) {
    wrong = error.message;
  } catch (const Overdue&) {
    overdue = true;
  }
  if (overdue) return lua.machine.RaiseOverdue(lua);
  return luaL_error(lua, "%s", wrong);
}

// `find`, `match` and `gmatch` call no Lua, and throw nothing but the matcher's own failures, which they catch: they
// take no level of nesting, as the library's own do not.

/// `string.find` and `string.match`.
template <bool kFind>
int FindOrMatch(lua_State* thread) {
  size_t size = 0, patternSize = 0;
  const char* subject = luaL_checklstring(thread, 1, &size);
  const char* pattern = luaL_checklstring(thread, 2, &patternSize);
  const int given = lua_gettop(thread);
  int64_t start = given >= 3 ? IntegerArgument(thread, 3, 1) : 1;
  start = start < 0 ? start + static_cast<int64_t>(size) : start - 1;
  const auto from = static_cast<size_t>(std::clamp<int64_t>(start, 0, static_cast<int64_t>(size)));
  if (kFind && ((given >= 4 && lua_toboolean(thread, 4)) || !HasSpecials(thread, {pattern, patternSize}))) {
    const size_t found = FindPlain(thread, {subject, size}, {pattern, patternSize}, from);
    if (found == kOverdue) return MachineOf(thread).RaiseOverdue(thread);
    if (found == std::string_view::npos) {
      lua_pushnil(thread);
      return 1;
    }
    lua_pushinteger(thread, static_cast<lua_Integer>(found + 1));
    lua_pushinteger(thread, static_cast<lua_Integer>(found + patternSize));
    return 2;
  }
  const Lua lua{MachineOf(thread), thread};
  return Matching(lua, [&] {
    Matcher matcher(lua.machine, subject, size);
    const bool anchored = *pattern == '^';
    if (anchored) ++pattern;
    const char* at = subject + from;
    do {
      if (const char* end = matcher.MatchAt(at, pattern)) {
        if (!kFind) return matcher.PushCaptures(lua, at, end);
        lua_pushinteger(lua, at - subject + 1);
        lua_pushinteger(lua, end - subject);
        return matcher.PushCaptures(lua, nullptr, nullptr) + 2;
      }
    } while (at++ < matcher.End() && !anchored);
    lua_pushnil(lua);
    return 1;
  });
}

/// Where `gmatch`'s iterator is: its subject and pattern, which its upvalues 3 and 4 keep, and the place to go on from.
struct Iteration {
  const char* subject;
  size_t size;
  const char* pattern;
  size_t from;
};

/// The iterator that `gmatch` answers, with its `Iteration` as upvalue 2, which a step reaches in one call where
/// upvalues of their own would take five. An anchor is matched as the character that it is, as in Lua 5.1.
int NextMatch(lua_State* thread) {
  const Lua lua{MachineOf(thread), thread};
  auto& iteration = *static_cast<Iteration*>(lua_touserdata(thread, lua_upvalueindex(2)));
  return Matching(lua, [&] {
    Matcher matcher(lua.machine, iteration.subject, iteration.size);
    for (const char* at = iteration.subject + iteration.from; at <= matcher.End(); ++at) {
      if (const char* end = matcher.MatchAt(at, iteration.pattern)) {
        // An empty match goes on one further, so that the next one is not the same.
        iteration.from = static_cast<size_t>(end - iteration.subject) + (end == at ? 1 : 0);
        return matcher.PushCaptures(thread, at, end);
      }
    }
    return 0;
  });
}

int Gmatch(lua_State* thread) {
  size_t size = 0;
  const char* subject = luaL_checklstring(thread, 1, &size);
  const char* pattern = luaL_checklstring(thread, 2, nullptr);
  lua_settop(thread, 2);
  *static_cast<Iteration*>(lua_newuserdata(thread, sizeof(Iteration))) = {subject, size, pattern, 0};
  lua_insert(thread, 1);
  PushFunction({MachineOf(thread), thread}, &NextMatch, 3);
  return 1;
}

/// Adds the replacement of the match from `start` to `end` to `buffer`: the replacement at 3 is a string (or a
/// number) with `%0` to `%9`, a table indexed by the first capture or a function called with the captures, whose
/// false or nil keeps the match.
void AddReplacement(Lua lua, Matcher& matcher, luaL_Buffer& buffer, const char* start, const char* end,
                    std::string_view text, int kind) {
  if (kind == LUA_TSTRING) {
    matcher.Spend(static_cast<ptrdiff_t>(text.size()));
    // The text ends in a NUL, which a `%` at its end adds.
    for (size_t i = 0; i < text.size(); ++i) {
      const size_t plain = text.find(kEscape, i);
      if (plain != i) {
        const size_t until = std::min(plain, text.size());
        luaL_addlstring(&buffer, text.data() + i, until - i);
        i = until;
        if (i == text.size()) break;
      }
      const char escaped = text.data()[++i];
      if (!Is(escaped, kDigit)) {
        luaL_addchar(&buffer, escaped);
      } else if (escaped == '0') {
        luaL_addlstring(&buffer, start, static_cast<size_t>(end - start));
        matcher.Spend(end - start);
      } else {
        matcher.AddCapture(buffer, escaped - '1', start, end);
      }
    }
    return;
  }
  if (kind == LUA_TFUNCTION) {
    // The buffer holds pieces of the result on the stack.
    luaL_checkstack(lua, kMaxCaptures + 1, "too many captures");
    lua_pushvalue(lua, 3);
    const int captures = matcher.PushCaptures(lua, start, end);
    lua_call(lua, captures, 1);
  } else {
    matcher.PushCapture(lua, 0, start, end);
    lua_gettable(lua, 3);
  }
  if (!lua_toboolean(lua, -1)) {
    lua_pop(lua, 1);
    lua_pushlstring(lua, start, static_cast<size_t>(end - start));
  } else if (!lua_isstring(lua, -1)) {
    luaL_error(lua, "invalid replacement value (a %s)", luaL_typename(lua, -1));
  }
  size_t added = 0;
  lua_tolstring(lua, -1, &added);
  luaL_addvalue(&buffer);
  matcher.Spend(static_cast<ptrdiff_t>(added));
}

int Gsub(Lua lua) {
  size_t size = 0;
  const char* subject = luaL_checklstring(lua, 1, &size);
  const char* pattern = luaL_checklstring(lua, 2, nullptr);
  int kind = lua_type(lua, 3);
  const auto most = static_cast<int>(luaL_optinteger(lua, 4, static_cast<lua_Integer>(static_cast<int>(size + 1))));
  if (kind != LUA_TNUMBER && kind != LUA_TSTRING && kind != LUA_TFUNCTION && kind != LUA_TTABLE) {
    luaL_argerror(lua, 3, "string/function/table expected");
  }
  std::string_view text;
  if (kind == LUA_TNUMBER || kind == LUA_TSTRING) {
    size_t textSize = 0;
    const char* chars = lua_tolstring(lua, 3, &textSize);
    text = {chars, textSize};
    kind = LUA_TSTRING;
  }
  const bool anchored = *pattern == '^';
  if (anchored) ++pattern;
  return Matching(lua, [&] {
    Matcher matcher(lua.machine, subject, size);
    luaL_Buffer buffer;
    luaL_buffinit(lua, &buffer);
    const char* at = subject;
    int count = 0;
    while (count < most) {
      const char* end = matcher.MatchAt(at, pattern);
      if (end) {
        ++count;
        AddReplacement(lua, matcher, buffer, at, end, text, kind);
      }
      if (end && end > at) {
        at = end;
      } else if (at < matcher.End()) {
        luaL_addchar(&buffer, *at++);
      } else {
        break;
      }
      if (anchored) break;
    }
    luaL_addlstring(&buffer, at, static_cast<size_t>(matcher.End() - at));
    luaL_pushresult(&buffer);
    lua_pushinteger(lua, count);
    return 2;
  });
}

}  // namespace

void InstallStringMatching(Lua lua) {
  lua_getglobal(lua, "string");
  // `gsub` calls its function, or its table's metamethods, from C, so it counts a level as the binding's functions do.
  SetFunctions(
      lua, {{"find", &FindOrMatch<true>}, {"match", &FindOrMatch<false>}, {"gmatch", &Gmatch}, {"gsub", &Enter<Gsub>}});
  lua_pop(lua, 1);
}

}  // namespace quorvel::script
