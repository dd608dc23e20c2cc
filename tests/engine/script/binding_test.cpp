/*
 * Tests how C++ types described to a registry appear in Lua: members, overloads, conversions,
 * containers, events, object lifetimes, error texts, and the limits that a state puts on time,
 * memory and nesting. The types at the top exist to be described, and two functions describe them.
 * The fixture registers them anew for each test, then makes a state and gives it one torch that
 * C++ and Lua share. Tests run Lua source and compare either what its expressions print as, the
 * error it ends with, or what it changed in the torch.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <chrono>
#include <cstring>
#include <lua.hpp>
#include <map>
#include <set>

#include "engine/base/lifetime/global.h"
#include "engine/base/math/math.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/register.h"
#include "engine/reflect/registry.h"
#include "engine/script/script_hooks.h"
#include "engine/script/script_state.h"
#include "engine/script/surface.h"
#include "support/log_capture.h"
#include "support/script_failure.h"

namespace quorvel {
namespace {

using reflect::Value;
using testing::ElementsAre;
using testing::HasSubstr;

// The values are not consecutive, so that reading Wax as 4 proves that the declared value arrives
// and not its position.
enum class Fuel { Oil = 1, Wax = 4 };

// A plain value that holds a list of its own kind. Conversion from a Lua table therefore recurses,
// and a table that contains itself would recurse without end; one of the mistakes tested below
// does just that.
struct Flame {
  float height = 1;
  std::string name;
  std::vector<Flame> sparks;
};

class ISwitch {
 public:
  virtual ~ISwitch() = default;
  virtual void Toggle() = 0;
};

// The destructible base. Destroy marks the object while its owners may still hold its memory, so
// scripts can meet an object that is dead but not yet freed.
class Prop : public Object {
 public:
  void Destroy() { MarkDestroyed(); }
  int weight = 0;
};

// ISwitch comes first among the bases, so the Prop part of a torch lies at another address than
// the torch. A binding that passed the torch's own address for a Prop would read the wrong memory,
// which Weigh, Held and Toggle would show.
class Torch : public ISwitch, public Prop {
 public:
  // The default reach here is 1, while the description gives scripts a default of 2. A range of 1
  // or 2 therefore tells which way a torch was made.
  explicit Torch(float reach = 1) : range(reach) {}

  void Toggle() override { _lit = !_lit; }
  bool Lit() const { return _lit; }
  void SetLit(bool lit) { _lit = lit; }
  const std::vector<int>& Burns() const { return _burns; }
  // Blend and Mix compute alike but differ in the number and order of parameters and in constness,
  // so that each has a signature of its own to convert for.
  double Blend(int steps, float by, bool flip, double offset) { return (flip ? -steps : steps) * by + offset; }
  int Half(int n) const { return n / 2; }
  double Mix(float by, int steps, bool flip) const { return (flip ? -steps : steps) * by; }
  float Scaled(float by, bool flip) const { return (flip ? -range : range) * by; }
  std::string Tag(std::string_view prefix, int n) const { return std::string(prefix) + std::to_string(n); }
  int Letters(std::string_view text, bool twice) const { return static_cast<int>(text.size()) * (twice ? 2 : 1); }
  const std::string& Title() const { return flame.name; }
  // Each argument has its own decimal digit and 9 stands for none: weights 2, 3 and 1 give 231,
  // and 2 with two nulls gives 299. The three parameters take an object by reference, by pointer
  // and by handle, of which the reference cannot be null.
  int Weigh(const Prop& first, Prop* second, Handle<Prop> third) const {
    return first.weight * 100 + (second ? second->weight : 9) * 10 + (third ? third->weight : 9);
  }
  Torch* Itself() { return this; }
  Prop* Held() const { return holder.Get(); }
  Handle<Prop> Holder() const { return holder; }
  // Points into the optional's own storage, so a spare made after a reset has the address of the
  // one before it, with a new life.
  Prop* Spare() { return spare ? &*spare : nullptr; }

  float range;
  int seed = 0;
  int64_t id = 0;
  uint64_t mask = 0;
  Fuel fuel = Fuel::Oil;
  Vec3 position;
  std::optional<std::string> label;
  Flame flame;
  std::vector<Flame> flames;
  std::array<float, 2> lods{};
  StringMap<Flame> byName;
  std::set<int> layers;
  Handle<Prop> holder;
  Prop* raw = nullptr;
  // Held by value and therefore a part of the torch: it ends with the torch, whoever else refers
  // to it.
  Prop bracket;
  std::optional<Prop> spare;
  Value data;
  Callback<int(int, std::string_view)> measure;
  Event<Ref<Torch>, int> onOut;
  // One value for the whole test program; no fixture resets it.
  static inline int count = 0;

 private:
  bool _lit = false;
  std::vector<int> _burns{5, 6};
};

// Describes the enum, the struct and the classes. The dots in a name become nested tables in Lua,
// and the short name Torch is reachable as well. Fields that scripts cannot see, cannot assign or
// that have no storage of their own are marked or typed so on purpose, because the error tests
// rely on them. The static property hands out a reference to a global map, so edits by scripts
// change that map and not a copy.
void DescribeProps(reflect::Registry& types) {
  types.Enum<Fuel::Oil, Fuel::Wax>("Props.Torch.Fuel");
  types.Struct<Flame>("Flame")
      .Field("height", &Flame::height)
      .Field("name", &Flame::name)
      .Field("sparks", &Flame::sparks);
  types.Class<ISwitch>("ISwitch").Method("Toggle", &ISwitch::Toggle);
  types.Class<Prop>("Prop").Constructor<>().Field("weight", &Prop::weight).Method("Destroy", &Prop::Destroy);
  types.Class<Torch, Prop>("Props.Torch")
      .Constructor<float>(Defaults(2.0f))
      .Field("range", &Torch::range)
      .Field("seed", &Torch::seed, reflect::kHidden)
      .Field("id", &Torch::id)
      .Field("mask", &Torch::mask)
      .Field("fuel", &Torch::fuel)
      .Field("position", &Torch::position)
      .Field("label", &Torch::label)
      .Field("flame", &Torch::flame)
      .Field("flames", &Torch::flames)
      .Field("lods", &Torch::lods)
      .Field("byName", &Torch::byName)
      .Field("layers", &Torch::layers)
      .Field("holder", &Torch::holder)
      .Field("raw", &Torch::raw)
      .Field("bracket", &Torch::bracket, reflect::kUnstored)
      .Field("data", &Torch::data)
      .Field("measure", &Torch::measure)
      .Field("onOut", &Torch::onOut)
      .Property("Lit", &Torch::Lit, &Torch::SetLit)
      .Method("Blend", &Torch::Blend)
      .Method("Half", &Torch::Half)
      .Method("Mix", &Torch::Mix)
      .Method("Scaled", &Torch::Scaled)
      .Method("Tag", &Torch::Tag)
      .Method("Letters", &Torch::Letters)
      .Method("Title", &Torch::Title)
      .Method("Weigh", &Torch::Weigh)
      .Method("Itself", &Torch::Itself)
      .Method("Held", &Torch::Held)
      .Method("Holder", &Torch::Holder)
      .Method("Spare", &Torch::Spare)
      .Property("Burns", &Torch::Burns)
      .StaticField("count", &Torch::count)
      .StaticProperty(
          "table", []() -> auto& { return Global<std::map<int, std::vector<int>>>(); })
      .Constant("MaxRange", 40);
}

// Pick has an overload for each kind of value and returns the name of the one chosen, so a test
// sees the decision itself. The other functions cover defaults, parameters changed by reference,
// containers, interfaces, types given as arguments, callbacks and a C++ failure.
void DescribeCalls(reflect::Registry& types) {
  types.StaticClass("Util")
      .StaticMethod("Pick", [](float) { return "float"; })
      .StaticMethod("Pick", [](int) { return "int"; })
      .StaticMethod("Pick", [](int64_t) { return "int64"; })
      .StaticMethod("Pick", [](bool) { return "bool"; })
      .StaticMethod("Pick", [](std::string_view) { return "text"; })
      .StaticMethod("Pick", [](Prop*) { return "prop"; })
      .StaticMethod("Pick", [](Torch&) { return "torch"; })
      .StaticMethod("Pick", [](Vec3) { return "vector"; })
      .StaticMethod("Pick", [](std::span<const int>) { return "ints"; })
      .StaticMethod("Pick", [](const std::vector<std::string>&) { return "texts"; })
      .StaticMethod(
          "Pick", [](int, int, int last) { return last; }, Defaults(9))
      .StaticMethod(
          "Join", [](const char* a, const std::string& b, int n) { return a + b + std::to_string(n); },
          Defaults("-", 3))
      .StaticMethod("Split",
                    [](float value, int& whole, float scale, Vec3& rest) {
                      // Added to what came in and not assigned, so the result shows whether the
                      // caller's value arrived: 2.5 is cut to 2, which gives 2 from nothing and 12
                      // from 10. Of rest only x is set, so a given y of 1 must come back
                      // unchanged.
                      whole += static_cast<int>(value);
                      rest.x = scale;
                      return true;
                    })
      .StaticMethod("Fill",
                    [](std::vector<int>& items) {
                      // Replaces the whole list with a shorter one. A script's table of three must
                      // end with two entries, so a leftover third would show.
                      items = {7, 8};
                    })
      .StaticMethod("Bytes", [](std::span<const uint8_t> bytes) { return bytes.size() + bytes[0]; })
      .StaticMethod("Invert",
                    [](const StringMap<int>& map) {
                      // Throws away the map's shape on purpose: {a = 4} comes back as a table
                      // whose key 4 holds "a", so both directions and both key types are
                      // converted.
                      return std::map<int, std::string>{{map.At("a"), "a"}};
                    })
      .StaticMethod("Flip", [](ISwitch& thing) { thing.Toggle(); })
      .StaticMethod("Exists", [](Handle<Prop> prop) { return static_cast<bool>(prop); })
      .StaticMethod("Make", [](const reflect::TypeInfo& type) { return type.Create(); })
      .StaticMethod("Run", [](const Callback<void()>& work) { work(); })
      .StaticMethod("Break", [] { Fail("broken"); });
}

// Gives each test a fresh registry, a fresh state and one torch, held by the fixture and by the
// Lua global of the same name.
class Binding : public testing::Test {
 protected:
  // The types are described before the state is made and before the torch is handed to it, since
  // that needs its description. The registry can be filled again for each test because the
  // destructor releases the globals.
  Binding() {
    RegisterReflect(reflect::Types());
    DescribeProps(reflect::Types());
    DescribeCalls(reflect::Types());
    lua = MakeRef<ScriptState>();
    lua->Globals().Set("torch", torch);
  }
  // The state goes first, while the globals that hold the type descriptions and script hooks still
  // exist. The torch is a member and goes after this body.
  ~Binding() override {
    lua = nullptr;
    ReleaseGlobals();
  }

  /// What the expressions print as, joined by commas.
  std::string Show(std::string_view expressions) {
    // Counting with select('#') keeps nils in the middle and at the end, which a table's length
    // would lose; the inner brackets cut each select to one value. The helper stays on the first
    // line, so an error in the expressions is still reported at chunk:1.
    const std::string source =
        "local function show(...) local texts = {} for i = 1, select('#', ...) do "
        "texts[i] = tostring((select(i, ...))) end return table.concat(texts, ',') end ";
    return lua->DoString(fmt::format("{} return show({})", source, expressions)).As<std::string>();
  }
  std::string ErrorOf(std::string_view source) { return test::ErrorOf(*lua, source); }

  Ref<Torch> torch = MakeRef<Torch>();
  Ref<ScriptState> lua;
};

TEST_F(Binding, TheSurfaceListsWhatScriptsReachAndHow) {
  const std::string surface = script::ScriptSurface(reflect::Types());
  for (std::string_view line :
       {"class Props.Torch : ISwitch\n", "  range instance read-write float\n", "  Burns instance read List<int32>\n",
        "  Lit instance read-write bool\n", "  Half instance call (int32) -> int32\n",
        "  count static read-write int32\n", "  Pick static call (int32, int32, int32 [1 defaulted]) -> int32\n",
        "  onOut instance event (Torch, int32)\n", "  measure instance read-write Callback (int32, string) -> int32\n",
        "enum Props.Torch.Fuel\n", "  Wax = 4\n"})
    EXPECT_THAT(surface, HasSubstr(line));
  // Hidden members are not there, and an inherited one stands under its own class only.
  EXPECT_THAT(surface, testing::Not(HasSubstr("  seed ")));
  // The first and the last place being the same means that the inherited field is not listed a
  // second time under Torch.
  EXPECT_EQ(surface.find("  weight "), surface.rfind("  weight "));
}

TEST_F(Binding, ReachesMembersOfTheClassItsBasesAndInterfaces) {
  // Assigns several members at once to mix the conversions: 3.9 is cut to 3 for the int, and the
  // table gives x and y by position and z by name. Toggle runs three times, once on the torch and
  // twice through the interface, so an unlit torch ends lit.
  lua->DoString(R"(torch.range, torch.weight, torch.fuel, torch.label = 2.5, 3.9, Fuel.Wax, "old"
                   torch:Toggle() Util.Flip(torch) Util.Flip(torch)
                   torch.holder, torch.position, Torch.count = torch, {1, 2, z = 3}, Torch.MaxRange + 1)");
  EXPECT_EQ(torch->range, 2.5f);
  EXPECT_EQ(torch->weight, 3);
  EXPECT_EQ(torch->fuel, Fuel::Wax);
  EXPECT_EQ(torch->label, "old");
  EXPECT_EQ(torch->position, Vec3(1, 2, 3));
  EXPECT_EQ(Torch::count, 41);
  // Reading the holder back must give the very object that scripts already have, with its real
  // class and not the Prop that the field declares.
  EXPECT_EQ(Show("torch.Lit, rawequal(torch.holder, torch), typeof(torch.holder) == Props.Torch, Props.Torch.Fuel.Wax"),
            "true,true,true,4");
  // Torch(5) passes the reach and Torch.New() gets the described default of 2. Util.Make creates
  // through the type description instead, where the C++ default of 1 applies; it accepts both a
  // class and its name.
  EXPECT_EQ(Show("Torch(5).range, Torch.New().range, Util.Make(Torch).range, Util.Make('Prop'), Flame{name='a'}.name"),
            "5,2,1,Prop,a");
}

TEST_F(Binding, ConvertsArgumentsAndResults) {
  // Overloads follow the value: 1 is an int, 1.5 a float, 2^40 is too large for int32 and becomes
  // int64, and '1' stays text. Two arguments fit only the overload with a default, which gives 9.
  // For Join a nil text is empty, so nil and 5 give "5" and the default 3, and trailing nils count
  // as left out. Bytes sees two bytes, the letter 65 and a zero, so 2 + 65 is 67, which shows that
  // text is not cut at the zero.
  const std::pair<const char*, const char*> cases[]{
      {"Util.Pick(1), Util.Pick(1.5), Util.Pick(2^40), Util.Pick(true), Util.Pick('1')", "int,float,int64,bool,text"},
      {"Util.Pick(torch), Util.Pick(Prop()), Util.Pick(nil), Util.Pick(Vec3.up)", "torch,prop,prop,vector"},
      {"Util.Pick{1}, Util.Pick{'a'}, Util.Pick{x = 1}, Util.Pick(1, 2), Util.Pick(1, 2, 3)", "ints,texts,vector,9,3"},
      {"Util.Join('a'), Util.Join(nil, 5), Util.Join('a', 'b', nil, nil)", "a-3,53,ab3"},
      {"Util.Split(2.5, nil, 4)", "true,2,(4.0, 0.0, 0.0)"},
      {"Util.Split(2.5, 10, 4, Vec3(0, 1, 0))", "true,12,(4.0, 1.0, 0.0)"},
      {"(function() local t = {1, 2, 3} Util.Fill(t) return unpack(t) end)()", "7,8"},
      {"Util.Bytes('A\\0'), Util.Invert{a = 4}[4]", "67,a"},
      {"2 * Vec3(1, 2, 3) - Vec3.one, -Vec2(1, 2), Vec3(3, 4).length", "(1.0, 3.0, 5.0),(-1.0, -2.0),5"},
      {"Quat.FromEuler(0, 90, 0) * Vec3.forward == Vec3.right, Vec3() == Vec3.up, Rect() == Rect()", "true,false,true"},
  };
  for (const auto& [expressions, shown] : cases) EXPECT_EQ(Show(expressions), shown) << expressions;
}

// Methods of numbers and flags alone are called past the general conversions, those of up to three parameters by a
// call made for their signature; what the conversions and their errors do must not change.
TEST_F(Binding, MethodsOfNumbersAndFlagsConvertAsAnyOther) {
  // Worked values: 3 * 0.5 + 0.25 is 1.75, and -1.25 when flipped. 7.9 is cut to 7 and halved to
  // 3, and -3 halves to -1 towards zero. 2^31 wraps to the lowest int32, whose half is
  // -1073741824. The loop adds 1 to 300, which is 45150, in three rounds: 135450. A box mistaken
  // for an earlier one at the same address would spoil that sum.
  const std::pair<const char*, const char*> cases[]{
      {"torch:Blend(3, 0.5, false, 0.25), torch:Blend(3, 0.5, true, 0.25), torch:Half(7.9), torch:Half(-3)",
       "1.75,-1.25,3,-1"},
      {"torch:Blend('3', 0.5, false, 0), torch:Blend(Int64(3), 0.5, false, 0), torch:Blend(3, 0.5, false, 0, nil)",
       "1.5,1.5,1.5"},
      {"torch:Half(2^31), Util.Pick(torch:Half(9))", "-1073741824,int"},
      {"torch:Mix(0.5, 3, false), torch:Mix(0.25, '-4', true), torch:Mix(2, 2.9, false), torch:Mix(1, 2, false, nil)",
       "1.5,1,4,2"},
      {"torch:Scaled(0.5, false), torch:Scaled('2', true), Torch.Scaled(torch, 3, false), "
       "(function() torch:Toggle() return torch.Lit end)()",
       "0.5,-2,3,true"},
      // Many selves, collected and made again in the same memory, each reached by its own box.
      {"(function() local total = 0 for round = 1, 3 do local torches = {} "
       "for i = 1, 300 do torches[i] = Torch(i) end for i = 1, 300 do total = total + torches[i]:Scaled(1, false) end "
       "torches = nil collectgarbage() collectgarbage() end return total end)()",
       "135450"},
  };
  for (const auto& [expressions, shown] : cases) EXPECT_EQ(Show(expressions), shown) << expressions;
  // All of these run in one state and in this order. The torch is destroyed by the line before the
  // last, and the last relies on it, so new mistakes belong above those two. A dot instead of a
  // colon passes the first argument as the object itself.
  const std::pair<const char*, const char*> mistakes[]{
      {"torch:Blend(3, 0.5, 1, 0)", "Torch.Blend: argument 3: expected bool, got number"},
      {"torch:Blend(3, 0.5, false)", "Torch.Blend: argument 4: expected double, got no value"},
      {"torch:Blend(3, 0.5, false, 0, 1)", "Torch.Blend: takes 4 arguments, got 5"},
      {"torch.Half(3)", "Torch.Half: expected Torch, got number"},
      {"torch.Half(Prop(), 3)", "Torch.Half: expected Torch, got Prop"},
      {"torch:Scaled(2, 1)", "Torch.Scaled: argument 2: expected bool, got number"},
      {"torch:Scaled(2)", "Torch.Scaled: argument 2: expected bool, got no value"},
      {"torch:Scaled(2, true, 1)", "Torch.Scaled: takes 2 arguments, got 3"},
      {"torch:Mix(1, 2, 0)", "Torch.Mix: argument 3: expected bool, got number"},
      {"torch:Mix(1, {}, true)", "Torch.Mix: argument 2: expected int32, got table"},
      {"torch:Mix(1, 2)", "Torch.Mix: argument 3: expected bool, got no value"},
      {"torch:Mix(1, 2, true, 3)", "Torch.Mix: takes 3 arguments, got 4"},
      {"Torch.Mix(Prop(), 1, 2, true)", "Torch.Mix: expected Torch, got Prop"},
      {"torch:Scaled({}, true)", "Torch.Scaled: argument 1: expected float, got table"},
      {"Torch.Scaled(Prop(), 2, true)", "Torch.Scaled: expected Torch, got Prop"},
      {"torch:Scaled(1, true) Torch.Scaled(io.stdout, 2, true)", "Torch.Scaled: expected Torch, got userdata"},
      {"torch:Destroy() torch:Half(3)", "Torch.Half: the Torch has been destroyed"},
      {"torch:Scaled(1, true)", "Torch.Scaled: the Torch has been destroyed"},
  };
  for (const auto& [source, message] : mistakes) EXPECT_THAT(ErrorOf(source), HasSubstr(message)) << source;
}

// Methods of texts and objects are called directly as well; an object argument may be given as any class it is, and
// each parameter finds its part in objects of each class anew.
TEST_F(Binding, MethodsOfTextsAndObjectsConvertAsAnyOther) {
  // The weights are torch 3, prop 2 and other 1, so the digits that Weigh returns name its
  // arguments in order.
  torch->weight = 3;
  torch->flame.name = "wick";
  lua->DoString("prop = Prop() prop.weight = 2 other = Torch() other.weight = 1");
  // A number given for a text is written out first: Tag(5, 1) is "51", and 12.5 has four letters.
  // 'a\0b' counts as three, so the zero inside is kept. Held returns a pointer and Holder a
  // handle, yet both must give the one box that the script has, and both must give nil once the
  // held Prop is destroyed.
  const std::pair<const char*, const char*> cases[]{
      {"torch:Tag('t', 3), torch:Tag('', -1), #torch:Tag('a\\0b', 12), torch:Title(), torch:Tag(5, 1)",
       "t3,-1,5,wick,51"},
      {"torch:Letters('abc', false), torch:Letters('', true), torch:Letters('a\\0b', true), torch:Letters(12.5, false)",
       "3,0,6,4"},
      {"torch:Weigh(prop, torch, other), torch:Weigh(torch, prop, torch), torch:Weigh(other, other, prop)",
       "231,323,112"},
      {"torch:Weigh(prop, nil, nil), Torch.Weigh(other, torch, prop, prop)", "299,322"},
      {"rawequal(torch:Itself(), torch), rawequal(other:Itself(), other), torch:Held(), torch:Holder()",
       "true,true,nil,nil"},
      {"(function() torch.holder = other local a, b = torch:Held(), torch:Holder() torch.holder = prop "
       "return rawequal(a, other), rawequal(b, other), rawequal(torch:Held(), prop), rawequal(torch:Holder(), prop) "
       "end)()",
       "true,true,true,true"},
      {"(function() local gone = Prop() torch.holder = gone gone:Destroy() return torch:Held(), torch:Holder() end)()",
       "nil,nil"},
  };
  for (const auto& [expressions, shown] : cases) EXPECT_EQ(Show(expressions), shown) << expressions;
  // Order matters here too: the last case destroys the global other. A reference parameter refuses
  // nil, a wrong type and a destroyed object, each with a message of its own, while the pointer
  // and the handle accept nil.
  const std::pair<const char*, const char*> mistakes[]{
      {"torch:Tag({}, 1)", "Torch.Tag: argument 1: expected"},
      {"torch:Tag('x')", "Torch.Tag: argument 2: expected int32, got no value"},
      {"torch:Tag('x', 1, 2)", "Torch.Tag: takes 2 arguments, got 3"},
      {"torch:Letters({}, true)", "Torch.Letters: argument 1: expected"},
      {"torch:Letters('x', 1)", "Torch.Letters: argument 2: expected bool, got number"},
      {"torch:Letters('x')", "Torch.Letters: argument 2: expected bool, got no value"},
      {"torch:Letters('x', true, 2)", "Torch.Letters: takes 2 arguments, got 3"},
      {"Torch.Letters(prop, 'x', true)", "Torch.Letters: expected Torch, got Prop"},
      {"torch:Weigh(1, torch, torch)", "Torch.Weigh: argument 1: expected Prop, got number"},
      {"torch:Weigh(nil, torch, torch)", "Torch.Weigh: argument 1: expected Prop, got nil"},
      {"torch:Weigh(Vec3(), torch, torch)", "Torch.Weigh: argument 1: expected Prop, got Vec3"},
      {"local dead = Prop() dead:Destroy() torch:Weigh(dead, torch, torch)",
       "Torch.Weigh: argument 1: the Prop has been"},
      {"torch:Weigh(torch, torch)", "Torch.Weigh: argument 3"},
      {"torch.Itself(prop)", "Torch.Itself: expected Torch, got Prop"},
      {"Torch.Tag(io.stdout, 'x', 1)", "Torch.Tag: expected Torch, got userdata"},
      {"other:Destroy() other:Title()", "Torch.Title: the Torch has been destroyed"},
  };
  for (const auto& [source, message] : mistakes) EXPECT_THAT(ErrorOf(source), HasSubstr(message)) << source;
}

// An object given back that ends while a script holds its box, and another made in its memory, each have their own box.
TEST_F(Binding, AnObjectMadeWhereAGivenOneEndedGetsABoxOfItsOwn) {
  // The optional reuses its storage, so the second spare has the address of the first. A lookup of
  // boxes by address alone would give the script its old box, which would then seem alive again
  // with weight 2.
  torch->spare.emplace().weight = 1;
  lua->DoString("first = torch:Spare() again = torch:Spare()");
  torch->spare.reset();
  torch->spare.emplace().weight = 2;
  EXPECT_EQ(Show("rawequal(first, again), IsNull(first), rawequal(torch:Spare(), first), torch:Spare().weight, "
                 "rawequal(torch:Spare(), torch:Spare())"),
            "true,true,false,2,true");
  EXPECT_THAT(ErrorOf("return first.weight"), HasSubstr("destroyed"));
}

// A call knows a box it has seen by its address; once Lua has collected the box, a userdata of another kind that Lua
// puts in its memory must be looked at afresh.
TEST_F(Binding, AnotherUserdataInTheMemoryOfACollectedSelfIsNotTakenForIt) {
  lua_State* native = lua->Native();
  lua->Globals().Set("gone", MakeRef<Torch>());
  // Two calls, so that the second meets a box that the first has already seen.
  lua->DoString("gone:Scaled(1, false) gone:Scaled(1, false)");
  lua_getglobal(native, "gone");
  // The address and the size are kept because an allocator tends to give the same memory to a
  // request of the same size. The pointer is only compared afterwards and never read through.
  const void* place = lua_touserdata(native, -1);
  const size_t size = lua_objlen(native, -1);
  lua_pop(native, 1);
  // Collected twice, since Lua frees a userdata with a finalizer in the cycle after the one that
  // ran the finalizer.
  lua->DoString("gone = nil collectgarbage() collectgarbage()");

  lua_newtable(native);
  // Makes up to 64 userdata until one lands on the old address. Those that miss are kept in the
  // table, so that their memory stays taken and the next attempt has to go elsewhere; the one that
  // hits becomes a global.
  bool isReused = false;
  for (int i = 1; i <= 64 && !isReused; ++i) {
    // Zeroed, so that nothing of the old box remains that could make it pass for a torch.
    void* made = std::memset(lua_newuserdata(native, size), 0, size);
    isReused = made == place;
    // Either call takes the new userdata off the stack, which leaves the table on top for the next
    // round.
    isReused ? lua_setglobal(native, "impostor") : lua_rawseti(native, -2, i);
  }
  lua_pop(native, 1);
  ASSERT_TRUE(isReused) << "Lua gave the collected box's memory to none of the userdata made after it";
  EXPECT_THAT(ErrorOf("Torch.Scaled(impostor, 1, false)"), HasSubstr("Torch.Scaled: expected Torch, got userdata"));
}

TEST_F(Binding, KeepsEveryBitOfLongIntegers) {
  // This is 2^53 + 1, the first whole number that a double cannot hold, so any passage through a
  // plain Lua number would change it.
  torch->id = 9'007'199'254'740'993;
  torch->mask = UINT64_MAX;
  // Adding, joining to text, comparing signed with unsigned, and use as a table key all keep the
  // exact value. Two reads of the field must give the same key, or the lookup would return nil.
  EXPECT_EQ(Show("torch.id, 'id' .. torch.id + 2, torch.mask, torch.id < torch.mask, ({[torch.id] = 1})[torch.id]"),
            "9007199254740993,id9007199254740995,18446744073709551615,true,1");
  EXPECT_EQ(Show("torch.id == Int64('9007199254740993'), torch.id % 1000 == 993, Util.Pick(torch.id)"),
            "true,true,int64");
  // A decimal text also sets a long integer, here one far outside the exact range of a double.
  lua->DoString("torch.mask, torch.id = torch.mask - 1, '-9223372036854775807'");
  EXPECT_EQ(torch->mask, UINT64_MAX - 1);
  EXPECT_EQ(torch->id, -INT64_MAX);
}

TEST_F(Binding, EditsListsMapsAndStructsInPlace) {
  // Containers are edited through references into the torch. After 100 more flames the list has
  // probably moved in memory, yet first still means the first element, so its height of 7 must
  // arrive there. Flames are then removed down to three. Removing y while pairs walks the map
  // gives "xz", followed by the names a, b and c. The position is a value: changing the copy
  // leaves the torch's x at 0. Indices start at 1, so lods[2] is the second entry.
  lua->DoString(R"(
    torch.flames = {{name = "a"}, {name = "c"}}
    local first = torch.flames[1]
    torch.flames:Insert(2, {name = "b"})
    for i = 1, 100 do torch.flames[#torch.flames + 1] = {} end
    first.height = 7
    while torch.flames.Count > 3 do torch.flames:RemoveAt(4) end
    torch.flame.sparks:Add(first)
    torch.lods[2] = 0.5
    for _, name in ipairs{"x", "y", "z"} do torch.byName[name] = {} end
    torch.byName.z.height = 3
    names = ""
    for name in pairs(torch.byName) do names = names .. name torch.byName.y = nil end
    for _, flame in ipairs(torch.flames) do names = names .. flame.name end
    torch.layers = {4} torch.layers[9] = true
    Torch.table[1] = {2} Torch.table[1]:Add(3)
    local copy = torch.position copy.x = 5)");
  EXPECT_EQ(Show("names, torch.flames:IndexOf{name = 'c'}, torch.byName.y, #torch.Burns"), "xzabc,3,nil,2");
  EXPECT_EQ(torch->flames[0].height, 7);
  EXPECT_EQ(torch->flame.sparks.at(0).name, "a");
  EXPECT_THAT(torch->lods, ElementsAre(0, 0.5f));
  EXPECT_EQ(torch->byName.At("z").height, 3);
  EXPECT_THAT(torch->layers, ElementsAre(4, 9));
  EXPECT_THAT((Global<std::map<int, std::vector<int>>>()[1]), ElementsAre(2, 3));
  EXPECT_EQ(torch->position.x, 0);
}

TEST_F(Binding, FunctionsAreRemovableCallbacks) {
  // The listener is added twice on purpose: with n 2 and range 1 each adds 2, so heard is 4, and
  // one Remove must leave one behind.
  lua->DoString(R"(heard = 0
                   function listen(who, n) heard = heard + n * who.range end
                   function measure(n, text) return n + #text end
                   torch.onOut:Add(listen) torch.onOut:Add(listen) torch.measure = measure
                   UpdateEvent:Add(function(scaled, unscaled) frame = scaled + unscaled end))");
  torch->onOut.Raise(torch, 2);
  lua->onUpdate.Raise(1, 2);
  EXPECT_EQ(torch->measure(1, "abc"), 4);
  EXPECT_EQ(Show("heard, frame, torch.measure == measure, torch.onOut:Remove(listen), #torch.onOut"),
            "4,3,true,true,1");
  // A Lua function converted to a C++ callback a second time must equal the one that the script
  // added, or C++ could not take it off the event again.
  EXPECT_TRUE(torch->onOut.Remove(lua->Globals().Function("listen").ToCallback<void(Ref<Torch>, int)>()));

  // Takes the script's function out and puts a C++ one in its place, which scripts can then call
  // like their own.
  const auto fromScript = std::exchange(torch->measure, [](int n, std::string_view) { return -n; });
  EXPECT_EQ(Show("torch.measure(3, '')"), "-3");
  // Closing the state empties callbacks that point into it. The one still held tests false and,
  // when called, returns the default 0 instead of reaching into a closed state.
  lua->Close();
  EXPECT_FALSE(fromScript);
  EXPECT_EQ(fromScript(1, "a"), 0);
}

// A script's listener that fails is logged with the event's name, the function's and the script's traceback, and the
// engine's raise goes on to the other listeners. A failing listener of the engine's own still ends the raise for its
// caller, and a script that raises an event itself sees any listener's failure, as for any call.
TEST_F(Binding, AFailingListenerOfAnEventIsNamedWithItsTraceAndTheOthersStillHear) {
  test::LogCapture log;
  lua->DoString(
      "heard = 0\n"
      "torch.onOut:Add(function() torch:Blink() end)\n"
      "torch.onOut:Add(function(who, n) heard = heard + n end)");
  torch->onOut.Raise(torch, 2);
  EXPECT_EQ(Show("heard"), "2");
  const std::vector<LogEntry> entries = log.Entries();
  // Searched for by its whole text, since the log may hold entries from elsewhere as well.
  const auto named = std::ranges::find_if(entries, [](const LogEntry& entry) {
    return entry.message == "onOut listener, the function at chunk:2: chunk:2: Torch has no member 'Blink'";
  });
  ASSERT_NE(named, entries.end());
  EXPECT_THAT(named->stack, testing::HasSubstr("\n\tchunk:2: in function <chunk:2>"));
  EXPECT_EQ(log.TakeErrors("onOut listener"), 1);

  // Raised by the script itself, the failure reaches pcall, and the listener after it is not
  // called, so heard stays 2 where a third raise would have made it 5.
  EXPECT_EQ(Show("pcall(torch.onOut.Raise, torch.onOut, torch, 3), heard"), "false,2");
  // So does one inside a handler of `xpcall`, where Lua runs no other handler.
  EXPECT_THAT(Show("select(2, xpcall(error, function() return select(2, pcall(torch.onOut.Raise, torch.onOut, torch, "
                   "3)) end))"),
              testing::EndsWith("chunk:2: Torch has no member 'Blink'"));
  EXPECT_EQ(log.TakeErrors(), 0);

  torch->onOut.Clear();
  // This C++ listener comes before the script's, so heard staying at 2 proves that the raise ended
  // at the failure.
  torch->onOut.Add([](const Ref<Torch>&, int) { Fail("dropped"); });
  lua->DoString("torch.onOut:Add(function(who, n) heard = heard + n end)");
  EXPECT_THROW(torch->onOut.Raise(torch, 1), Failure);
  EXPECT_EQ(Show("heard"), "2");
}

TEST_F(Binding, MistakesAreErrorsThatNameTheMember) {
  // Each source runs in the same state, so these also show that a mistake does not spoil the state
  // for the next. Among them are a reference to a flame whose list has been cleared, a table that
  // contains itself, a function that calls itself through C++, and an error value that is a table
  // and has no text.
  const std::pair<const char*, const char*> cases[]{
      {"torch.range = 'far'", "chunk:1: Torch.range: expected float, got string"},
      {"return torch.wick", "chunk:1: Torch has no member 'wick'"},
      {"torch.seed = 1", "Torch has no member 'seed'"},
      {"torch.Toggle()", "Torch.Toggle: expected Torch, got no value"},
      {"torch.Toggle(Prop())", "Torch.Toggle: expected ISwitch, got Prop"},
      {"torch.Toggle(io.stdout)", "Torch.Toggle: expected Torch, got userdata"},
      {"torch.Toggle = 1", "Torch.Toggle: cannot be assigned"},
      {"torch.raw = torch", "Torch.raw: cannot be assigned"},
      {"torch.holder = Vec3()", "Torch.holder: expected Prop, got Vec3"},
      {"Torch.MaxRange = 1", "Torch.MaxRange: cannot be assigned"},
      {"return Torch.range", "Torch.range is not static"},
      {"ISwitch()", "ISwitch.New: scripts cannot make one"},
      {"Util.Flip(nil)", "Util.Flip: argument 1: expected ISwitch, got nil"},
      {"Util.Join()", "Util.Join: argument 1: expected string, got no value"},
      {"Util.Break(1)", "Util.Break: takes 0 arguments, got 1"},
      {"Util.Break()", "Util.Break: broken"},
      {"Util.Pick(print)", "Util.Pick: no overload takes (function)"},
      {"torch.Burns:Add(1)", "can only be read"},
      {"torch.lods[3] = 1", "index 3 is outside 1..2"},
      {"torch.lods:RemoveAt(1)", "fixed length"},
      {"torch.flames:Add{} local f = torch.flames[1] torch.flames:Clear() f.height = 1",
       "Flame.height: the Flame is no"},
      {"local t = {} t.sparks = {t} torch.flame = t", "nested too deeply"},
      {"local function f() Util.Run(f) end f()", "Util.Run: C stack overflow"},
      {"local x = 1LL require 'ffi'", "module 'ffi' not found"},
      {"error{}", "an error that is a table"},
      {"x = = 1", "chunk:1: unexpected symbol"},
  };
  for (const auto& [source, message] : cases) EXPECT_THAT(ErrorOf(source), HasSubstr(message)) << source;
  // The refused assignment of 'far' has left the range as it was.
  EXPECT_EQ(Show("torch.range"), "1");
}

// Every way by which Lua reaches Lua again through C, nested without end, fails with Lua's own error, which a pcall
// catches, and the state goes on; nested 60 deep, deeper than the game's own scripts go, each works.
TEST_F(Binding, NestingThroughCEndsInACatchableCStackOverflow) {
  // Kept as a global because the socket shapes below use it from inside nest.
  lua->DoString("socket = require 'socket.core'");
  // Each entry is the body of a global function nest(n), which reaches nest(n - 1) by a different
  // function of C. Callbacks that C may call more than once recurse on the first call only, by r =
  // r or nest(n - 1); otherwise the number of calls would multiply at each level. Where C returns
  // the failure as a value, the body raises it again so that it travels all the way out.
  const std::pair<const char*, const char*> shapes[]{
      {"wrap", "return coroutine.wrap(nest)(n - 1)"},
      {"resume",
       "local ok, r = coroutine.resume(coroutine.create(nest), n - 1) if not ok then error(r, 0) end return r"},
      {"gsub", "local r ('x'):gsub('x', function() r = nest(n - 1) end) return r"},
      {"gsub's table",
       "local r ('x'):gsub('x', setmetatable({}, {__index = function() r = nest(n - 1) end})) return r"},
      {"sort", "local r table.sort({1, 2}, function(a, b) r = r or nest(n - 1) return a < b end) return r"},
      {"sort's __lt", R"(local r local order = {__lt = function() r = r or nest(n - 1) return false end}
                        table.sort({setmetatable({}, order), setmetatable({}, order)}) return r)"},
      {"foreach", "local r table.foreach({1}, function() r = nest(n - 1) end) return r"},
      {"format's __tostring",
       "return string.format('%s', setmetatable({}, {__tostring = function() return nest(n - 1) end}))"},
      {"os.time's __index", R"(local r os.time(setmetatable({}, {__index = function(_, key)
                                 if key == 'year' then r = nest(n - 1) end return 2000 end})) return r)"},
      {"require", R"(local name = 'nested' .. n package.preload[name] = function() return nest(n - 1) end
                    local r = require(name) package.loaded[name] = nil return r)"},
      {"a reader of load", "local r load(function() r = r or nest(n - 1) end) return r"},
      {"a callback", "local r Util.Run(function() r = nest(n - 1) end) return r"},
      {"socket.protect", "return socket.protect(function() return nest(n - 1) end)()"},
      {"socket.newtry", R"(local r local ok, e = pcall(socket.newtry(function() r = nest(n - 1) end), nil, 'x')
                          if type(e) == 'string' then error(e, 0) end return r)"},
      {"socket.select's getfd",
       "local r socket.select({{getfd = function() r = r or nest(n - 1) return -1 end}}, nil, 0) return r"},
  };
  for (const auto& [shape, step] : shapes) {
    // At 0 the function returns "bottom", which must come back through all the levels. The global
    // is replaced for each shape.
    lua->DoString(fmt::format("function nest(n) if n == 0 then return 'bottom' end {} end", step));
    EXPECT_EQ(Show("nest(60)"), "bottom") << shape;
    // A million levels are never reached. Each level may put its place in front of the message, so
    // any number of prefixes is allowed before Lua's own text.
    EXPECT_THAT(Show("pcall(nest, 1e6)"), testing::MatchesRegex("false,(chunk:[0-9]+: (Util.Run: )?)+C stack overflow"))
        << shape;
    EXPECT_EQ(Show("1 + 1"), "2");
  }
}

// On a thread whose stack is too small for every level, the levels end where its stack would.
TEST_F(Binding, NestingEndsBeforeASmallStackDoes) {
  std::string shown;
  // Makes a state of its own on the small thread, then nests without end. The sum after the failed
  // pcall shows that this state still works.
  const auto run = [&] {
    const auto small = MakeRef<ScriptState>();
    shown = small
                ->DoString(R"(
      local function nest() local r ('x'):gsub('x', function() r = nest() end) return r end
      return tostring(select(2, pcall(nest))) .. ', then ' .. 1 + 1)")
                .As<std::string>();
  };
  pthread_attr_t attributes;
  // The thread is made with pthread because std::thread offers no way to choose the size of its
  // stack.
  pthread_attr_init(&attributes);
  // Room for about 80 levels of `string.gsub`.
  pthread_attr_setstacksize(&attributes, size_t{1} << 20);
  pthread_t thread;
  // The thread gets the address of the lambda, which lives in this function, so it has to be
  // joined before the function returns. The join also makes it right to read shown afterwards.
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* work) -> void* {
                  (*static_cast<decltype(run)*>(work))();
                  return nullptr;
                },
                const_cast<void*>(static_cast<const void*>(&run))),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_THAT(shown, testing::MatchesRegex("(chunk:[0-9]+: )+C stack overflow, then 2"));
}

TEST_F(Binding, DestroyedObjectsAreErrorsOrNone) {
  // Sets up what could go wrong: a reference to a list inside the torch, and a listener of the
  // torch that returns the torch, which makes a circle through Lua and C++.
  lua->DoString("flames = torch.flames torch.onOut:Add(function() return torch end) torch:Destroy()");
  // The second pass repeats the checks after a full collection, as the answers must not depend on
  // whether Lua has already cleaned up.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_THAT(ErrorOf("torch:Toggle()"), HasSubstr("Torch.Toggle: the Torch has been destroyed"));
    EXPECT_THAT(ErrorOf("return torch.range"), HasSubstr("Torch.range: the Torch has been destroyed"));
    EXPECT_THAT(ErrorOf("flames:Add{}"), HasSubstr("destroyed"));
    EXPECT_THAT(ErrorOf("Util.Flip(torch)"), HasSubstr("Util.Flip: argument 1: the Torch has been destroyed"));
    EXPECT_EQ(Show("IsNull(torch), Util.Exists(torch), torch"), "true,false,destroyed Torch");
    lua->Collect();
  }
  // The one owner left is the fixture, so neither the global, the list nor the listener's circle
  // still holds the torch.
  EXPECT_EQ(torch.Peek()->OwnerCount(), 1u);
}

TEST_F(Binding, ObjectsLiveAsLongAsScriptsHoldThem) {
  // The handle lets C++ watch the torch without owning it. The script also keeps lods, a reference
  // to a part of the torch.
  const Handle<Torch> made = lua->DoString("made = Torch() lods = made.lods return made").As<Handle<Torch>>();
  lua->DoString("bracket = made.bracket made = nil");
  lua->Collect();
  // The name made is gone, yet the torch lives, because the reference to its lods keeps the whole
  // object.
  EXPECT_TRUE(made);
  lua->DoString("lods = nil");
  // Collected twice because letting go happens in finalizers, and what one of them releases may
  // need another cycle.
  lua->Collect();
  lua->Collect();
  EXPECT_FALSE(made);
  // It was a part of the torch, which Lua's share in it could not keep.
  EXPECT_THAT(ErrorOf("return bracket.weight"), HasSubstr("destroyed"));
}

TEST_F(Binding, CallsLuaWithValuesAndReadsTables) {
  // The table mixes named entries and a list, so that reading it as one kind has to ignore the
  // other: as a list it gives 10 and 20, while Entries counts all four.
  lua->DoString(R"(Main = {Sub = {Check = function(t, list, text) return t.range + #list, text .. "!", nil end},
                           flame = {height = 4, sparks = {{}}}, 10, 20}
                   torch.data = {1.5})");
  const ScriptTable main = lua->Globals().Table("Main");
  const ScriptFunction check = main.Function("Sub.Check");
  // The range of 1 and the two list items give 3. The third result is nil, which becomes an empty
  // Ref.
  EXPECT_EQ((check.CallMany<int, std::string, Ref<Torch>>(torch.Get(), std::vector{1, 2}, "hi")),
            std::make_tuple(3, "hi!", Ref<Torch>()));
  // The trailing nil is counted as a result and not dropped.
  EXPECT_EQ(check.CallValues(std::vector<Value>{torch, "ab", 1}).size(), 3u);
  EXPECT_EQ(main.Get<Flame>("flame").sparks.size(), 1u);
  EXPECT_EQ(main.RawGet<std::string>(2), "20");
  EXPECT_THAT(main.As<std::vector<int>>(), ElementsAre(10, 20));
  EXPECT_EQ(main.Entries().size(), 4u);
  EXPECT_EQ(torch->data.As<ScriptTable>().Get<float>(1), 1.5f);
  // An entry of the wrong kind and a missing path both give an empty object here, while Get below
  // throws on a type that does not fit.
  EXPECT_FALSE(main.Function("flame") || main.Table("No.Such"));
  EXPECT_THROW(main.Get<int>("flame"), CastFailure);
  EXPECT_EQ(main, lua->Globals().Table("Main"));
}

TEST_F(Binding, LoadsModulesAndTracesErrorsThroughNativeCalls) {
  // Modules come from this function instead of a disk. It gets the dots of a module's name as
  // slashes, and an empty result means that there is no such file.
  lua->readFile = [](std::string_view name) -> std::optional<std::string> {
    if (name != "game/rules") return std::nullopt;
    return "local function deepest() error('no') end\nreturn {Fail = function() deepest() end}";
  };
  lua->describeMissingFile = [](std::string_view name) { return fmt::format("\n\tno file '{}'", name); };
  // Returning the globals lets the test see that require passes on the very same table.
  lua->Preload("client", [&] { return lua->Globals(); });
  EXPECT_EQ(Show("require('cjson').decode('[5]')[1], (require('cjson.safe').decode('[')), "
                 "type(require('socket.core').tcp), require('client') == _G"),
            "5,nil,function,true");
  EXPECT_THAT(ErrorOf("require 'a.b'"), HasSubstr("no file 'a/b'"));
  EXPECT_THROW(lua->DoFile("Init.lua"), ScriptFailure);
  // Caught by hand, as both the message and the traceback of the one exception are checked.
  try {
    // The first part runs a native call inside a coroutine and must succeed. The second fails two
    // functions deep in a module that C++ called, so the message has to name the native function
    // and the place in the module.
    lua->DoString("coroutine.wrap(function() Util.Run(os.time) end)() Util.Run(require('game.rules').Fail)");
    FAIL();
  } catch (const ScriptFailure& failure) {
    EXPECT_THAT(failure.what(), HasSubstr("Util.Run: game/rules:1: no"));
    EXPECT_THAT(failure.Traceback(), HasSubstr("deepest"));
  }
}

TEST_F(Binding, OnlySourceTextLoadsWhicheverWayAChunkComes) {
  // string.dump turns a function into byte code, which every attempt below tries to bring in by a
  // different door.
  const auto dump = lua->DoString("return string.dump(function() return 'ran' end)").As<std::string>();
  lua->Globals().Set("dump", dump);
  // Serves the byte code plainly and behind a byte order mark and a first line beginning with #,
  // which are skipped before a file is compiled. The check has to look at what follows them.
  lua->readFile = [&](std::string_view name) -> std::optional<std::string> {
    if (name == "game/dumped") return dump;
    if (name == "game/marked") return "\xEF\xBB\xBF#!first line\n" + dump;
    if (name == "game/text") return "return 'text'";
    return std::nullopt;
  };
  // DoString and Load must both refuse, and Load does so before anything is run. Each attempt
  // gives the chunk a name, which the message repeats.
  for (const auto& load : std::initializer_list<std::function<void()>>{
           [&] { lua->DoString(dump, "given"); }, [&] { lua->Load(dump, "given"); },
           [&] { lua->DoString("\xEF\xBB\xBF" + dump, "given"); },
           [&] { lua->DoString("\xEF\xBB\xBF#!first line\n" + dump, "given"); }}) {
    EXPECT_THAT([&] { load(); }, testing::ThrowsMessage<ScriptFailure>(
                                     HasSubstr("given: byte code is refused, only source text is loaded")));
  }
  EXPECT_THAT(ErrorOf("return Util.Run(function() require 'game.dumped' end)"),
              HasSubstr("game/dumped: byte code is refused"));
  EXPECT_THAT(ErrorOf("require 'game.marked'"), HasSubstr("game/marked: byte code is refused"));
  EXPECT_THAT([&] { lua->DoFile("game/dumped"); },
              testing::ThrowsMessage<ScriptFailure>(HasSubstr("game/dumped: byte")));
  // Whatever mode a script asks for, through a reader or behind a first line or a byte order mark.
  EXPECT_EQ(
      Show(R"(select(2, load("#!first line\n" .. dump, "=line")), select(2, load("\239\187\191" .. dump, "=mark")),
                    select(2, load("\239\187\191#\n" .. dump, "@both", "b")))"),
      "line: byte code is refused, only source text is loaded,mark: byte code is refused, only source text is "
      "loaded,both: byte code is refused, only source text is loaded");
  // The reader gives the first 5 bytes and then the rest, so the refusal cannot depend on getting
  // the chunk whole. Without a name the chunk is called (string), and load called in brackets
  // shows its first result, nil.
  EXPECT_EQ(
      Show(R"(select(2, load(dump, "=named")), select(2, load(dump, "@file", "b")), select(2, load(dump)),
                    select(2, loadstring(dump, "=other")), (load("#!first line\n" .. dump)),
                    select(2, load(coroutine.wrap(function() coroutine.yield(dump:sub(1, 5)) coroutine.yield(dump:sub(6)) end), "=read")))"),
      "named: byte code is refused, only source text is loaded,file: byte code is refused, only source text is "
      "loaded,(string): byte code is refused, only source text is loaded,other: byte code is refused, only source "
      "text is loaded,nil,read: byte code is refused, only source text is loaded");
  // Source text loads as it did, with its names, environments and readers.
  EXPECT_EQ(Show(R"(load("return x", "=e", "t", {x = 5})(), loadstring("return 1 + 1")(), require "game.text",
                    select(2, pcall(load("error 'e'", "=place"))), select(2, load("x x")),
                    load(coroutine.wrap(function() coroutine.yield("return ") coroutine.yield("'pieces'") end))())"),
            "5,2,text,place:1: e,[string \"x x\"]:1: '=' expected near 'x',pieces");
  EXPECT_EQ(Show("pcall(load, {}), select(2, pcall(load, function() return 1 end))"),
            "false,chunk:1: reader function must return a string");
}

TEST_F(Binding, ACallThatRunsTooLongEndsAtItsLineAndTheStateGoesOn) {
  // A limit of 0 switches that check off, so only time is limited here.
  lua->SetLimits({.maxCallSeconds = 0.2, .maxHeapBytes = 0});
  // The hook of a tally is put back after each.
  lua->StartTally(ScriptState::Tally::HeapKiB);
  // However the script hides its loop: in a pcall that it repeats, in a coroutine, in a function that Lua compiles.
  for (const std::string_view runaway :
       {"while true do end", "while true do pcall(function() while true do end end) end",
        "coroutine.wrap(function()\n local i = 0 while true do i = i + 1 end end)()",
        "Util.Run(function() for i = 1, 1e15 do end end)"}) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THAT(ErrorOf(runaway), testing::MatchesRegex("chunk:[12]: .*the call from the engine has run for more "
                                                        "than 0.2 s"))
        << runaway;
    // Ten times the limit, which leaves room for a slow machine but still fails if the loop went
    // on.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  }
  // Compiled code would not run the hook that ends a long call, so the compiler is off under a
  // time limit, and a script's own jit.on fails.
  EXPECT_EQ(Show("jit.status(), (pcall(jit.on))"), "false,false");
  lua->DoString("function Gathers() local kept = {} for i = 1, 1000 do kept[i] = {} end return kept end Gathers()");
  // A thousand tables take far more than 10 KiB, so the tally still measures after the runaway
  // calls.
  EXPECT_GT(lua->EndTally()["Gathers"], 10);
  // The limit is for each call, however many add up to more. Each call lasts its time on the wall clock, which the
  // limit reads too, so that a busy or emulated machine stretches none of them.
  lua->SetLimits({.maxCallSeconds = 1, .maxHeapBytes = 0});
  lua->DoString("gettime = require('socket.core').gettime");
  // Fifteen calls of 0.08 s make 1.2 s together, above the limit of 1 s, though each stays well
  // below it.
  for (int i = 0; i < 15; ++i) lua->DoString("local t = gettime() while gettime() - t < 0.08 do end");
  lua->SetLimits({.maxCallSeconds = 0, .maxHeapBytes = 0});
  // Without a time limit the compiler is back and jit.on works again; it returns nothing, so only
  // the status is printed.
  EXPECT_EQ(Show("jit.status(), jit.on()"), "true");
}

// No hook reaches into a function of C, so a call that stays in one runs on, and the log is told once.
TEST_F(Binding, ACallStuckInAFunctionOfCIsLoggedOnce) {
  test::LogCapture log;
  // Fills the list before the limit is set, with a fixed formula that gives unsorted numbers and
  // the same ones on each run.
  lua->DoString("numbers = {} for i = 1, 2e6 do numbers[i] = (i * 7919) % 1000003 end");
  lua->SetLimits({.maxCallSeconds = 0.05, .maxHeapBytes = 0});
  // A sort of two million numbers runs in C alone; the call ends at the first step in Lua after it returns.
  EXPECT_THAT(ErrorOf("table.sort(numbers) numbers = 1"),
              testing::HasSubstr("the call from the engine has run for more than 0.05 s"));
  lua->SetLimits({.maxCallSeconds = 0, .maxHeapBytes = 0});
  EXPECT_EQ(log.TakeErrors("inside a function that Lua cannot end there"), 1);
}

TEST_F(Binding, AnAllocationBeyondTheCeilingIsLuasOwnMemoryError) {
  // A ceiling of 64 MiB on the heap, with no limit of time.
  lua->SetLimits({.maxCallSeconds = 0, .maxHeapBytes = size_t{64} << 20});
  // Each string differs by its number, so Lua cannot share one copy among them and the heap really
  // grows.
  EXPECT_EQ(ErrorOf("local kept = {} for i = 1, 1e8 do kept[i] = 'a string of its own ' .. i end"),
            "not enough memory");
  // What the failed call held is garbage now, which its end collected: the state works again.
  EXPECT_EQ(Show("pcall(string.rep, 'x', 100 * 2^20)"), "false,not enough memory");
  // The pieces that a reader gives `load` are held on the same heap: 40 of 16 MiB, one long comment, do not fit.
  EXPECT_EQ(Show(R"(pcall(load, coroutine.wrap(function()
                      local piece = string.rep('x', 16 * 2^20)
                      coroutine.yield('--')
                      for i = 1, 40 do coroutine.yield(piece) end
                    end)))"),
            "false,not enough memory");
  // A string of 10 MiB fits again, which shows that the earlier failures left no garbage in the
  // way.
  EXPECT_EQ(Show("#string.rep('x', 10 * 2^20)"), "10485760");
  // Within a call, the next call into the engine after a refusal collects: garbage never holds the ceiling for long.
  EXPECT_EQ(Show(R"((function()
                      local garbage = {}
                      for i = 1, 40 do garbage[i] = string.rep('x', 2^20) .. i end
                      garbage = nil
                      for i = 1, 5 do if pcall(string.rep, 'y', 50 * 2^20) then return 'not refused' end end
                      Util.Exists(nil)
                      return #string.rep('z', 25 * 2^20)
                    end)())"),
            "26214400");
  EXPECT_LT(lua->MemoryBytes(), size_t{64} << 20);
}

// Garbage that would fit is collected before the ceiling refuses anything, though Lua's own pace would collect only
// once the heap had doubled: with 150 MiB live under 256, a loop that makes and drops 1 MiB strings, in Lua alone or
// through the engine's functions, in one call or in many, runs as long as it likes. The interpreter and compiled code
// alike; each string goes into a table, so that the compiler cannot leave it unmade.
TEST_F(Binding, GarbageThatWouldFitIsCollectedBeforeTheCeilingRefuses) {
  // With a limit, which no loop here meets however slow the machine, the state is interpreted; without one, compiled.
  for (const double seconds : {600.0, 0.0}) {
    SCOPED_TRACE(seconds);
    lua->SetLimits({.maxCallSeconds = seconds, .maxHeapBytes = size_t{256} << 20});
    // Each string is slightly smaller than 1 MiB, and the number at its end keeps Lua from sharing
    // one copy. They stay live in a global throughout the loops below.
    lua->DoString("Live = {} for i = 1, 150 do Live[i] = string.rep('l', 2^20 - 32) .. i end");
    for (const std::string_view loop :
         {"local kept = {} for i = 1, 1000 do kept[1] = string.rep('x', 2^20) .. i end return #kept[1]",
          "local kept = {} for i = 1, 400 do local t = {} for j = 1, 2^14 do t[j] = j end kept[1] = t end "
          "return #kept[1]",
          "local kept = {} for i = 1, 400 do kept[1] = Util.Exists(nil) and '' or string.rep('y', 2^20) .. i end "
          "return #kept[1]"}) {
      // The loops end with a string of over 2^20 letters or a table of 2^14 entries, so the
      // smaller of the two is the bound for all.
      EXPECT_GE(lua->DoString(loop).As<int>(), 1 << 14) << loop;
      // The same waste spread over many calls, each leaving 1 MiB behind when it ends.
      EXPECT_EQ(lua->DoString("Kept = string.rep('z', 2^20) .. 1 Kept = nil return 'ran'").As<std::string>(), "ran");
    }
    // The collector's settings stay the script's: the multiplier that it set, and a stop, which a plain Lua keeps too.
    constexpr std::string_view kGarbage = "local kept = {} for i = 1, 300 do kept[1] = string.rep('x', 2^20) .. i end";
    // Setting the multiplier returns the value before it, so 300 coming back means that the extra
    // collections did not change it.
    EXPECT_EQ(lua->DoString(fmt::format(R"(collectgarbage("setstepmul", 300) {}
                                           return collectgarbage("setstepmul", 200))",
                                        kGarbage))
                  .As<int>(),
              300);
    // With the collector stopped, 300 MiB of garbage on top of the 150 live cannot fit under 256,
    // and the script's stop is respected up to the error.
    EXPECT_EQ(Show(fmt::format(R"(pcall(function() collectgarbage("stop") {} end))", kGarbage)),
              "false,not enough memory");
    // The script's stop would otherwise stay in force for the checks that follow.
    lua->DoString("collectgarbage('restart')");
    // What is live still counts: past the ceiling, Lua's "not enough memory", and the state goes on.
    EXPECT_EQ(Show("pcall(function() for i = 151, 400 do Live[i] = string.rep('l', 2^20) .. i end end)"),
              "false,not enough memory");
    lua->DoString("Live = nil");
    lua->Collect();
    // Nearly everything was held by Live, so a heap that stays large would mean that strings are
    // still kept somewhere.
    EXPECT_LT(lua->MemoryBytes(), size_t{32} << 20);
  }
}

TEST_F(Binding, HooksHearEveryAccess) {
  std::vector<std::string> heard;
  // Makes a listener that notes its own label in front of the type and the member. The label is a
  // view of a literal and outlives the listener.
  const auto note = [&](std::string_view what) {
    return [&heard, what](ScriptState&, std::string_view type, std::string_view member) {
      heard.push_back(fmt::format("{} {}.{}", what, type, member));
    };
  };
  auto& hooks = Global<ScriptHooks>();
  hooks.onCallFunctionWithCalssName.Add(note("call"));
  hooks.onCallPropertyGetWithCalssName.Add(note("get"));
  hooks.onCallPropertySetWithCalssName.Add(note("set"));
  // Assigned and not added, as this hook is a single callback. It notes the stack trace, which
  // must already name the line that makes the call.
  hooks.onCallFunction = [&](ScriptState& state) { heard.push_back(state.StackTrace()); };
  lua->DoString("torch.Lit = torch.Lit\ntorch:Toggle()");
  EXPECT_THAT(heard, ElementsAre("get Torch.Lit", "set Torch.Lit", HasSubstr("chunk:2"), "call Torch.Toggle"));
}

TEST_F(Binding, AScriptMayEndItsOwnState) {
  // The chunk first calls the function that it is given, then goes on to set the range. That
  // second step runs after its state has been closed.
  const ScriptFunction script = lua->Load("(...)() torch.range = 8");
  // Empties the fixture's reference before closing, so that nothing but the running call keeps the
  // state in being.
  script.Call(Callback<void()>([&] { std::exchange(lua, nullptr)->Close(); }));
  EXPECT_EQ(torch->range, 8);
  // The closed state has given up its share of the torch, and the fixture's is left.
  EXPECT_EQ(torch->OwnerCount(), 1u);
  // The function has outlived its state, and calling it throws instead of running.
  EXPECT_THROW(script.Call(), NullFailure);
}

TEST_F(Binding, AWatcherHearsTheAllocationsOfEveryState) {
  // The watch is a plain function, and stays for the rest of the run.
  static int64_t heard = 0;
  ScriptState::WatchAllocations([] { ++heard; });
  const auto later = MakeRef<ScriptState>();
  // One state was made before the watch began and one after it; both must report.
  for (ScriptState* state : {lua.Get(), later.Get()}) {
    const int64_t before = heard;
    state->DoString("local t = {} for i = 1, 100 do t[i] = {} end");
    // A hundred tables need at least one allocation each. The difference is compared because other
    // work also counts.
    EXPECT_GE(heard - before, 100);
  }
}

}  // namespace
}  // namespace quorvel
