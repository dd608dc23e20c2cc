#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <lua.hpp>
#include <random>

#include "engine/base/lifetime/global.h"
#include "engine/script/script_state.h"
#include "support/script_reach.h"

namespace quorvel {
namespace {

using testing::HasSubstr;

/// Shows what an expression gives, as the same Lua code makes it in each state: each result, a string quoted, or the
/// error that it raised; each of an iterator's steps for `collect`.
constexpr std::string_view kShow = R"lua(
function show(...)
  local shown = {}
  for i = 1, select("#", ...) do
    local value = select(i, ...)
    local kind = type(value)
    shown[i] = kind == "string" and string.format("%q", value) or kind == "table" and kind or tostring(value)
  end
  return table.concat(shown, ",")
end
-- Each step of an iterator, up to a bound that no case reaches.
function collect(step)
  local steps = {}
  for i = 1, 60 do
    local results = {step()}
    steps[i] = show(unpack(results))
    if #results == 0 or results[1] == nil then break end
  end
  return table.concat(steps, ";")
end
return function(expression)
  -- Called as an argument, not in a tail call, so that an error names the function and the place.
  local run, wrong = loadstring("return show(" .. expression .. ")", "=case")
  if not run then return "does not load: " .. wrong end
  local ok, shown = pcall(run)
  return ok and shown or "error: " .. show(shown)
end
)lua";

/// Lua's own library in a state of its own, where no engine function stands in for it.
class LibraryState {
 public:
  LibraryState() : _lua(luaL_newstate()) {
    luaL_openlibs(_lua);
    luaJIT_setmode(_lua, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
  }
  ~LibraryState() { lua_close(_lua); }
  lua_State* Native() const { return _lua; }

 private:
  lua_State* _lua;
};

/// Evaluates expressions through `kShow` in one state.
class Evaluator {
 public:
  explicit Evaluator(lua_State* lua) : _lua(lua) {
    if (luaL_loadbuffer(lua, kShow.data(), kShow.size(), "=show") != 0 || lua_pcall(lua, 0, 1, 0) != 0) {
      ADD_FAILURE() << lua_tostring(lua, -1);
    }
    _show = luaL_ref(lua, LUA_REGISTRYINDEX);
  }

  std::string operator()(const std::string& expression) const {
    const int top = lua_gettop(_lua);
    lua_rawgeti(_lua, LUA_REGISTRYINDEX, _show);
    lua_pushlstring(_lua, expression.data(), expression.size());
    const bool ran = lua_pcall(_lua, 1, 1, 0) == 0;
    size_t size = 0;
    const char* text = lua_tolstring(_lua, -1, &size);
    std::string shown = (ran ? "" : "failed: ") + std::string(text ? text : "?", size);
    lua_settop(_lua, top);
    return shown;
  }

 private:
  lua_State* _lua;
  int _show;
};

/// A Lua literal of any bytes.
std::string Quoted(std::string_view bytes) {
  std::string quoted = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && c != '"' && c != '\\') {
      quoted += c;
    } else {
      quoted += fmt::format("\\{:03}", byte);
    }
  }
  return quoted + "\"";
}

/// Makes subjects and patterns of every kind of item, some of them wrong, from a few characters, so that they meet.
class Generator {
 public:
  explicit Generator(uint32_t seed) : _random(seed) {}

  std::string Subject() {
    std::string subject;
    for (int n = Below(13); n > 0; --n) subject += Pick(kCharacters);
    return subject;
  }

  std::string Pattern() {
    std::string pattern;
    if (Below(6) == 0) pattern += '^';
    for (int n = 1 + Below(4); n > 0; --n) pattern += Item(2);
    if (Below(6) == 0) pattern += '$';
    // Now and then one that ends wrong.
    if (Below(40) == 0) pattern += Pick({"%", "[a", "[^", "(", ")", "%b", "%bx", "%f", "%fa", "[%"});
    return pattern;
  }

  /// A pattern that a piece of `subject` matches, mostly: each character of it as itself, a class or a set, some
  /// repeated, some captured.
  std::string PatternOf(std::string_view subject) {
    const size_t start = subject.empty() ? 0 : Below(static_cast<int>(subject.size()));
    const std::string_view piece = subject.substr(start, Below(6));
    std::string pattern = start == 0 && Below(3) == 0 ? "^" : "";
    int open = 0;
    for (const char c : piece) {
      if (Below(5) == 0) {
        pattern += Below(3) == 0 ? "()" : "(";
        if (pattern.back() == '(') ++open;
      }
      const auto byte = static_cast<unsigned char>(c);
      const bool special = std::string_view("^$*+?.([%-])").find(c) != std::string_view::npos;
      switch (Below(5)) {
        case 0:
          pattern += '.';
          break;
        case 1:
          pattern += c == 0               ? "%z"
                     : std::isalpha(byte) ? "%a"
                     : std::isdigit(byte) ? "%d"
                     : std::isspace(byte) ? "%s"
                     : std::ispunct(byte) ? "%p"
                                          : "%C";
          break;
        case 2:
          pattern += "[" + std::string(special ? "%" : "") + std::string(1, c) + "x]";
          break;
        default:
          if (special) pattern += '%';
          pattern += c;
          break;
      }
      if (Below(4) == 0) pattern += Pick("*+-?");
      if (open > 0 && Below(3) == 0) {
        pattern += ')';
        --open;
      }
    }
    while (open-- > 0) pattern += ')';
    if (start + piece.size() == subject.size() && Below(3) == 0) pattern += '$';
    return pattern;
  }

  std::string Replacement() {
    switch (Below(6)) {
      case 0:
        return "{a = 'A', ab = 1, b = false, [''] = 'E', x = {}}";
      case 1:
        return "function(...) return show(...) end";
      case 2:
        return Pick({"function() return nil end", "function() return false end", "function() return 7 end",
                     "function() return {} end", "function(a) return a .. a end"});
      case 3:
        return "12";
      default: {
        std::string text;
        for (int n = Below(5); n > 0; --n) text += Pick({"x", "%0", "%1", "%2", "%%", "%a", "\\0", "-", "x", "%0"});
        if (Below(8) == 0) text += '%';
        return Quoted(text);
      }
    }
  }

  /// Where `find` and `match` start, and how many `gsub` replaces: mostly none.
  std::string Number() {
    if (Below(3) != 0) return "nil";
    return Pick({"1", "2", "3", "0", "-1", "-3", "-20", "20", "1.5", "-1.5", "'2'", "5"});
  }

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }

 private:
  static constexpr std::string_view kCharacters{"aaaabbbxy()[]%.-^$  1\0\n\xe9", 24};

  char Pick(std::string_view characters) { return characters[Below(static_cast<int>(characters.size()))]; }
  std::string Pick(std::initializer_list<const char*> choices) { return choices.begin()[Below(choices.size())]; }

  /// One item of a pattern; `depth` bounds the captures nested in it.
  std::string Item(int depth) {
    std::string item;
    switch (Below(14)) {
      case 0:
      case 1:
        item = std::string(1, Pick(kCharacters));
        break;
      case 3:
        item = Pick({".",  "%a", "%d", "%s", "%w", "%p", "%l", "%u", "%c", "%x", "%z", "%A", "%D", "%S",
                     "%W", "%P", "%L", "%U", "%C", "%X", "%Z", "%g", "%G", "%%", "%.", "%(", "%]"});
        break;
      case 4:
        item = Set();
        break;
      case 5:
        item = std::string("%b") + Pick("()ab[]x") + Pick("()ab[]x");
        return item;
      case 6:
        item = "%f" + Set();
        return item;
      case 7:
        return Below(4) == 0 ? Pick({"%1", "%2", "%3", "%0"}) : ".";
      case 8:
        return "()";
      case 9:
      case 10:
      case 11:
        if (depth > 0) {
          std::string inner;
          for (int n = Below(3); n > 0; --n) inner += Item(depth - 1);
          return "(" + inner + ")";
        }
        item = "a";
        break;
      default:
        item = Pick({"a", "b", "ab", "a", "b", "x", ".", " "});
        break;
    }
    if (Below(2) == 0) item += Pick("*+-?");
    return item;
  }

  std::string Set() {
    std::string set = "[";
    if (Below(3) == 0) set += '^';
    if (Below(6) == 0) set += ']';
    for (int n = Below(4); n > 0; --n) {
      switch (Below(4)) {
        case 0:
          set += Pick({"a-b", "x-z", "(-)", "%a", "%d", "%s", "%W", "%]", "%%", "-"});
          break;
        default:
          set += Pick(kCharacters);
          break;
      }
    }
    return set + "]";
  }

  std::mt19937 _random;
};

class StringMatchingTest : public testing::Test {
 protected:
  ~StringMatchingTest() override {
    lua = nullptr;
    ReleaseGlobals();
  }

  /// Each expression whose result in the engine's state differs from that in the library's, with both.
  std::vector<std::string> Differences(const std::vector<std::string>& expressions) {
    std::vector<std::string> differences;
    for (const std::string& expression : expressions) {
      const std::string expected = library(expression), actual = engine(expression);
      if (actual != expected)
        differences.push_back(fmt::format("{}\n  library: {}\n  engine:  {}", expression, expected, actual));
      if (differences.size() == 20) break;
    }
    return differences;
  }

  /// The text of the failure that `source`, run as the chunk "frame", ends with, or "no error".
  std::string ErrorOf(std::string_view source) {
    try {
      lua->DoString(source, "frame");
    } catch (const ScriptFailure& failure) {
      return failure.what();
    }
    return "no error";
  }

  Ref<ScriptState> lua = MakeRef<ScriptState>();
  LibraryState plain;
  Evaluator engine{lua->Native()}, library{plain.Native()};
};

// Patterns made of every kind of item, with captures and position captures, anchors, `%b`, `%f`, classes and sets,
// some wrong, against subjects of the same characters: each function gives what the library's gives, results and
// errors alike.
TEST_F(StringMatchingTest, GeneratedPatternsMatchAsTheLibrarysDo) {
  // The engine's state holds the engine's own functions, which differ from the library's.
  for (const char* name : {"find", "match", "gmatch", "gsub"}) {
    lua_State* const thread = lua->Native();
    lua_getglobal(thread, "string");
    lua_getfield(thread, -1, name);
    EXPECT_TRUE(test::IsEngineFunction(*lua, thread, -1)) << name;
    lua_pop(thread, 2);
  }
  Generator generate(20261231);
  std::vector<std::string> expressions;
  for (int i = 0; i < 20000; ++i) {
    const std::string bytes = generate.Subject();
    const std::string subject = Quoted(bytes);
    const std::string pattern = Quoted(i % 2 == 0 ? generate.Pattern() : generate.PatternOf(bytes));
    switch (i / 2 % 5) {
      case 0:
        expressions.push_back(fmt::format("string.find({}, {}, {}, {})", subject, pattern, generate.Number(),
                                          generate.Below(5) == 0 ? "true" : "nil"));
        break;
      case 1:
        expressions.push_back(fmt::format("string.match({}, {}, {})", subject, pattern, generate.Number()));
        break;
      case 2:
        expressions.push_back(fmt::format("collect(string.gmatch({}, {}))", subject, pattern));
        break;
      default:
        expressions.push_back(
            fmt::format("string.gsub({}, {}, {}, {})", subject, pattern, generate.Replacement(), generate.Number()));
        break;
    }
  }
  EXPECT_THAT(Differences(expressions), testing::IsEmpty());
}

// What the generator does not make: wrong arguments, methods on strings, numbers as strings, the limits of captures
// and nesting, long subjects, and the places of errors raised from Lua code and from C.
TEST_F(StringMatchingTest, ArgumentsLimitsAndErrorsAreTheLibrarys) {
  const std::vector<std::string> expressions = {
      "string.find()",
      "string.find('a')",
      "string.find(nil, 'a')",
      "string.find('a', {})",
      "string.find('a', 'a', {})",
      "string.find('abc', 'b', 'x')",
      "string.find(12345, 3)",
      "string.find('a.b', '.', 1, true)",
      "string.find('a\\0b', '\\0b')",
      "string.find('a\\0b', '%z')",
      "string.find('abc', '', 10)",
      "string.find('abc', '', 4)",
      "string.find('abc', 'c', -1)",
      "string.find('abc', 'a', -100)",
      "('hello world'):find('o w')",
      "('hello'):find('l+')",
      "('x'):find()",
      "string.match('key = value', '(%w+) = (%w+)')",
      "('x'):match('()x()')",
      "string.match(2^53, '%d+')",
      "string.match('a', '(')",
      "string.match('a', ')')",
      "string.match('a', '%')",
      "string.match('a', '[a')",
      "string.match('a', '%f')",
      "string.match('a', '%ba')",
      "string.match('a', '(a)%2')",
      "string.match('aa', '(a)%1')",
      "string.match('a', '(a%1)')",
      "string.find(('a'):rep(300), ('a?'):rep(300))",
      "string.find(('a'):rep(199), ('a?'):rep(199))",
      "string.match(('a'):rep(40), ('(a)'):rep(32))",
      "string.match(('a'):rep(40), ('(a)'):rep(33))",
      "string.match(('ab'):rep(5000), '^(.-)b$')",
      "#string.gsub(('x'):rep(100000), 'x', '%0%0')",
      "string.match(('a'):rep(100000), '.-$')",
      "string.find(('(a)'):rep(100), '%b()', 50)",
      "string.match('THE (quick) fox', '%f[%a]%a+', 5)",
      "string.gsub('THE (quick) fox', '%f[%a]', '|')",
      "string.gsub('abc', '', '-')",
      "string.gsub('abc', '^', '-')",
      "string.gsub('abc', '$', '-')",
      "string.gsub('abc', '.', {a = 1, b = true})",
      "string.gsub('abc', 'b', 'x', 'y')",
      "string.gsub('abc', 'b')",
      "string.gsub('abc', 'b', nil)",
      "string.gsub('abc', 'b', true)",
      "string.gsub('abc', '()', '%1')",
      "string.gsub('abc', '(b)', '%2')",
      "string.gsub('abc', 'b', '%1')",
      "string.gsub('abc', '%w', '%0%0', 2.7)",
      "string.gsub('abc', '%w', '%0', -1)",
      "string.gsub(123, 2, 5)",
      "('x y'):gsub('%s', '_')",
      "string.gsub('abc', '(a)', function() error('inner') end)",
      "string.gsub('abc', '(a)', function() error({}) end)",
      "string.gsub('abc', '.', setmetatable({}, {__index = function(_, k) return k:upper() end}))",
      "collect(string.gmatch('^a^a', '^a'))",
      "collect(string.gmatch('abc', ''))",
      "collect(string.gmatch('', 'x*'))",
      "collect(string.gmatch('k=v, a=b', '(%w+)=(%w+)'))",
      "collect(string.gmatch('a', '(a'))",
      "collect(string.gmatch('abc', '()'))",
      "string.gmatch('a')",
      "string.gmatch(nil, 'a')",
      "collect(('one two'):gmatch('%a+'))",
      "pcall(string.find, 'a', '%')",
      "pcall(string.gsub, 'a', '.', {}, {})",
      "pcall(string.match)",
      "select('#', string.gmatch('a', 'b')())",
      "string.find('a', '[%a-z]')",
      "string.find('-', '[a-]')",
      "string.find(']', '[]]')",
      "string.find('^', '[^^]')",
      "string.find('b', '[^]a]')",
  };
  EXPECT_THAT(Differences(expressions), testing::IsEmpty());
}

// Each letter after a `%`, alone and in a set, stands for the same characters as in the library's patterns, of all
// 256; those that name no class stand for themselves.
TEST_F(StringMatchingTest, EachClassLetterTakesTheLibrarysCharacters) {
  std::vector<std::string> expressions;
  for (char letter = 'A'; letter <= 'z'; ++letter) {
    if (!std::isalpha(static_cast<unsigned char>(letter))) continue;
    for (const char* item : {"%{}", "[%{}]"}) {
      expressions.push_back(fmt::format(
          "(function() local t = {{}} for c = 0, 255 do t[c + 1] = string.find(string.char(c), '{}') and 1 or 0 end "
          "return table.concat(t) end)()",
          fmt::format(fmt::runtime(item), letter)));
    }
  }
  EXPECT_THAT(Differences(expressions), testing::IsEmpty());
}

// A plain search, asked for or of a needle with no special character, finds what the library's finds: empty needles,
// starts before the subject, past its end and counted from it, zeros inside, needles as long as the subject or longer,
// and needles on either side of the places where the search looks at the time, short ones and ones longer than the
// stretch between two looks.
TEST_F(StringMatchingTest, PlainSearchesFindWhatTheLibrarysFinds) {
  std::vector<std::string> expressions = {
      "string.find('', '')",
      "string.find('', '', 2)",
      "string.find('', '', -1)",
      "string.find('', 'a')",
      "string.find('abc', '', 0)",
      "string.find('abc', '', 3)",
      "string.find('abc', '', 4)",
      "string.find('abc', '', 5)",
      "string.find('abc', '', -1)",
      "string.find('abc', '', -4)",
      "string.find('abc', '', -100)",
      "string.find('abc', '', 2^31)",
      "string.find('abc', '', -2^31)",
      "string.find('abc', '', 2^40)",
      "string.find('abc', 'c', 4)",
      "string.find('abc', 'c', 3)",
      "string.find('abc', 'a', 2^40)",
      "string.find('abc', 'abc', -3)",
      "string.find('abc', 'abc', -2)",
      "string.find('abc', 'abc', -2^31)",
      "string.find('abc', 'abcd')",
      "string.find('abcabc', 'bc', 2.9)",
      "string.find('abcabc', 'bc', '-2')",
      "string.find('a\\0b\\0c', '\\0c')",
      "string.find('a\\0b\\0c', '\\0', 3)",
      "string.find('\\0\\0\\0', '\\0\\0', -2)",
      "string.find('a\\0b', 'a\\0c')",
      "string.find('a\\0b', 'a\\0', 1, true)",
      "string.find('a%b', '%b', 1, 1)",
      "string.find('a[b', '[', 1, 0)",
      "string.find('a(b', '(', nil, true)",
      "string.find('ab', 'b', 1, nil)",
      "string.find('a.b', 'a.b', 1, {})",
  };
  // A special character on either side of the places where `find`'s scan of the pattern for one looks at the time,
  // in a pattern that matches at once and in one that fails at once.
  for (const int before : {65534, 65535, 65536, 65537, 131071, 131072, 131073}) {
    for (const char* special : {".", "%a", "x?", "(x)", "[x]", "x$"}) {
      for (const char* subject : {"('a'):rep({}) .. 'x'", "'b'"}) {
        expressions.push_back(fmt::format("string.find({}, ('a'):rep({}) .. '{}')",
                                          fmt::format(fmt::runtime(subject), before), before, special));
      }
    }
  }
  for (const int before : {65533, 65534, 65535, 65536, 65537, 131071, 131072, 131073, 200000}) {
    for (const char* init : {"nil", "3", "-70000", "65536", "65537"}) {
      expressions.push_back(fmt::format("string.find(('x'):rep({}) .. 'ab' .. ('x'):rep(9), 'ab', {})", before, init));
      expressions.push_back(
          fmt::format("string.find(('x'):rep({}) .. ('ab'):rep(50000), ('ab'):rep(40000), {})", before, init));
      // The library's search compares the needle at each place where its first character is, so that is rare here.
      for (const int needle : {40, 65540, 70000, 70001}) {
        expressions.push_back(fmt::format(
            "string.find(('x'):rep({}) .. 'y' .. ('x'):rep(70000), 'y' .. ('x'):rep({}), {})", before, needle, init));
      }
    }
  }
  Generator generate(20270101);
  for (int i = 0; i < 4000; ++i) {
    const std::string subject = generate.Subject();
    std::string needle;
    if (i % 2 == 0 && !subject.empty()) {
      const int from = generate.Below(static_cast<int>(subject.size()));
      needle = subject.substr(from, generate.Below(4));
    } else {
      for (int n = generate.Below(3); n > 0; --n) needle += "ab\0 x"[generate.Below(5)];
    }
    expressions.push_back(fmt::format("string.find({}, {}, {}, {})", Quoted(subject), Quoted(needle), generate.Number(),
                                      generate.Below(3) == 0 ? "true" : "nil"));
  }
  EXPECT_THAT(Differences(expressions), testing::IsEmpty());
}

// A match that backtracks without end, from each function and as a method, ends with the error that ends Lua code
// past the call's time, placed at the script's line; a pcall around it only passes it on, and the state goes on.
TEST_F(StringMatchingTest, AMatchPastTheCallsTimeEndsWithTheCallsError) {
  lua->SetLimits({.maxCallSeconds = 0.2, .maxHeapBytes = 0});
  constexpr std::string_view kSubject = "('a'):rep(40)", kPattern = "('a?'):rep(40) .. ('a'):rep(40)";
  const std::string calls[] = {
      fmt::format("string.find({}, {})", kSubject, kPattern),
      fmt::format("{}:match({})", kSubject, kPattern),
      fmt::format("string.gmatch({}, {})()", kSubject, kPattern),
      fmt::format("string.gsub({}, {}, 'x')", kSubject, kPattern),
      fmt::format("string.gsub('.', '.', function() return string.find({}, {}) end)", kSubject, kPattern),
      // The other ways a match backtracks or scans again: the shortest and longest repetitions, back references, and a
      // balance that gsub looks for from every place.
      fmt::format("string.find({}, ('a-'):rep(40) .. 'b')", kSubject),
      fmt::format("string.match({}, ('a*'):rep(40) .. 'b')", kSubject),
      fmt::format("string.find({}, ('(a*)'):rep(8) .. '%1%2%3%4%5%6%7%8b')", kSubject),
      "string.gsub(('('):rep(300000), '%b()', '')",
  };
  for (const std::string& call : calls) {
    EXPECT_THAT(ErrorOf(fmt::format("local found\nfound = {}\nreturn found", call)),
                HasSubstr("frame:2: the call from the engine has run for more than 0.2 s"))
        << call;
    EXPECT_EQ(lua->DoString("return ('one two'):gsub('%a+', '<%0>')").As<std::string>(), "<one> <two>") << call;
  }
  EXPECT_THAT(ErrorOf(fmt::format("local ok = pcall(string.find, {}, {})\nreturn ok", kSubject, kPattern)),
              HasSubstr("the call from the engine has run for more than 0.2 s"));

  // Items that cost more than a step each: a set, tested against each character by a pass over it, alone and
  // repeated, and a run of plain characters, compared again at each place. A matcher that counted each such test or
  // comparison as one step would look at the time only after a thousand of them, seconds after the limit. The bound
  // on how long each call takes is 40 times the limit, and ten times what making its texts takes, which grows as
  // everything else does on an emulated or busy machine.
  struct Costly {
    std::string subject, pattern;
    /// Whether the pattern has no special character, so that `find` looks for it as plain text (the next test).
    bool plain = false;
  };
  constexpr int kLong = 10'000'000;
  const std::string set = fmt::format("('b'):rep({}) .. 'a'", kLong);
  const Costly costly[] = {
      {"('a'):rep(2000)", fmt::format("'[' .. {} .. ']*x'", set)},
      {"('a'):rep(2000)", fmt::format("'[' .. {} .. ']-x'", set)},
      {"('a'):rep(2000)", fmt::format("'[^' .. ('b'):rep({}) .. ']+x'", kLong)},
      {"('a'):rep(2000)", fmt::format("'[' .. {} .. ']?x'", set)},
      {"('a'):rep(2000)", fmt::format("'%f[' .. {} .. ']x'", set)},
      {fmt::format("('a'):rep({})", kLong + 2000), fmt::format("('a'):rep({}) .. 'b$'", kLong)},
      {fmt::format("('a'):rep({})", kLong + 2000), fmt::format("('a'):rep({}) .. 'b'", kLong), true},
      // A back-reference that fails compares as much of the capture as the subject holds, at each place of `.-`.
      {fmt::format("('a'):rep({0}) .. 'b' .. ('a'):rep({0} - 1) .. 'x'", 8 * kLong), "'^(a*)b.-%1'"},
  };
  constexpr double kLimit = 0.05;
  const auto secondsSince = [](std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (const auto& [subject, pattern, plainText] : costly) {
    lua->SetLimits({.maxCallSeconds = 600, .maxHeapBytes = 0});
    const auto making = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorOf(fmt::format("local subject, pattern = {}, {}", subject, pattern)), "no error");
    const double most = 40 * kLimit + 10 * secondsSince(making);
    lua->SetLimits({.maxCallSeconds = kLimit, .maxHeapBytes = 0});
    for (const std::string& call :
         {fmt::format("string.find({}, {})", subject, pattern), fmt::format("string.match({}, {})", subject, pattern),
          fmt::format("string.gmatch({}, {})()", subject, pattern),
          fmt::format("string.gsub({}, {}, 'x')", subject, pattern)}) {
      if (plainText && call.starts_with("string.find")) continue;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_THAT(ErrorOf("return " + call), HasSubstr("the call from the engine has run for more than 0.05 s"))
          << call;
      EXPECT_LT(secondsSince(start), most) << call;
    }
  }

  // `find` reads the whole pattern for a special character before it searches, which a pattern as long as a string
  // can be makes long: a pattern without one, whose plain text is longer than the subject, and one whose only special
  // character is its last.
  for (const std::string_view pattern : {"('a'):rep(2^28)", "('a'):rep(2^28) .. '.'"}) {
    lua->SetLimits({.maxCallSeconds = 600, .maxHeapBytes = 0});
    const auto making = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorOf(fmt::format("Long = {}", pattern)), "no error");
    const double most = 40 * kLimit + 10 * secondsSince(making);
    lua->SetLimits({.maxCallSeconds = kLimit, .maxHeapBytes = 0});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THAT(ErrorOf("return string.find('x', Long)"),
                HasSubstr("the call from the engine has run for more than 0.05 s"))
        << pattern;
    EXPECT_LT(secondsSince(start), most) << pattern;
  }
  lua->SetLimits({.maxCallSeconds = 600, .maxHeapBytes = 0});
  lua->DoString("Long = nil collectgarbage()");

  // What a table or a function gives `gsub` for each match is copied into its result, however long.
  lua->SetLimits({.maxCallSeconds = 600, .maxHeapBytes = 0});
  const auto making = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorOf("Long = ('b'):rep(4000000) Replacement = {a = Long}"), "no error");
  const double most = 40 * kLimit + 10 * secondsSince(making);
  lua->SetLimits({.maxCallSeconds = kLimit, .maxHeapBytes = 0});
  for (const char* replacement : {"Replacement", "function() return Long end"}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THAT(ErrorOf(fmt::format("return string.gsub(('a'):rep(2000), 'a', {})", replacement)),
                HasSubstr("the call from the engine has run for more than 0.05 s"))
        << replacement;
    EXPECT_LT(secondsSince(start), most) << replacement;
  }
  lua->DoString("Long, Replacement = nil, nil");
}

// A plain search takes time linear in its subject and needle: the search that held a frame for minutes, comparing the
// needle at each place, gives its answer within the limit. It looks at the call's time as it goes, and ends with the
// call's error when the call is overdue: here in one of the many searches that a sort makes from C, with no step in
// Lua between them, and the sort returns straight to the engine, which would end the call without the error.
TEST_F(StringMatchingTest, APlainSearchIsLinearAndEndsWithTheCallsError) {
  lua->SetLimits({.maxCallSeconds = 5, .maxHeapBytes = 0});
  EXPECT_EQ(ErrorOf("local found = string.find(('a'):rep(4000000), ('a'):rep(2000000) .. 'b')\n"
                    "assert(found == nil)\n"
                    "found = ('.'):rep(4000000):find(('.'):rep(2000000) .. 'b', 1, true)\n"
                    "assert(found == nil)\n"
                    "assert(string.find(('a'):rep(4000000) .. 'b', ('a'):rep(2000000) .. 'b') == 2000001)"),
            "no error");
  lua->DoString("words = {} for i = 1, 300000 do words[i] = string.format('%07d', i) end");
  lua->SetLimits({.maxCallSeconds = 0.05, .maxHeapBytes = 0});
  EXPECT_THAT(ErrorOf("return table.sort(words, string.find)"),
              HasSubstr("the call from the engine has run for more than 0.05 s"));
  EXPECT_EQ(lua->DoString("return select(2, ('one two'):find('two', -5, true))").As<int>(), 7);
}

}  // namespace
}  // namespace quorvel
