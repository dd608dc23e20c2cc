/*
 * Pins the foundation helpers to literal results, so that a change to a stored hash, a digest or a
 * drawn sequence shows up at once. The value tests push a number past its limits and read back
 * what was kept. The state machine and the event system are judged by the callbacks they make:
 * these are written to a list, whose order is compared as a whole. The trace reaches the machine
 * and its states as a plain pointer, so it has to outlive them.
 */
#include <gmock/gmock.h>

#include "foundation/finite_state_machine.h"
#include "foundation/helpers/extended_string.h"
#include "foundation/ipv6_converter.h"
#include "foundation/md5_digest.h"
#include "foundation/string_hash.h"
#include "foundation/values/bit_boolean.h"
#include "foundation/values/random.h"
#include "foundation/values/range_value.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::ElementsAre;

TEST(StringHash, MatchesTheStoredValues) {
  // An embedded zero ends the hashing: "a\0b", built with its length of 3, gets the hash of "a".
  const std::pair<std::string, int32_t> cases[] = {{"", 371857150},          {"a", 372029373},    {"A", 372029405},
                                                   {"ab", 1093630535},       {"abc", 1099313834}, {"abcd", -1664220650},
                                                   {{"a\0b", 3}, 372029373}, {"aé", 1738834112}};
  for (const auto& [name, hash] : cases) EXPECT_EQ(StringHash(name), hash) << name;
  // The emoji is two UTF-16 units, and hashing runs over those, not over UTF-8 bytes. Each unit
  // goes into its own half, both started from 5381, and the halves are joined in wrapping unsigned
  // arithmetic.
  EXPECT_EQ(static_cast<uint32_t>(StringHash("😀")), (5381u * 33 ^ 0xD83D) + (5381u * 33 ^ 0xDE00) * 1566083941u);
}

TEST(Random, FollowsItsSequenceAndTakesNoStepOnAnEmptyRange) {
  Random random(0);
  for (const int32_t drawn : {335903614, 436792849, 452360226}) EXPECT_EQ(random.RandInt(), drawn);
  random.SetSeed(1);
  EXPECT_EQ(random.RandInt(5, 5), 5);
  // The width of this range, 4294967295, does not fit in int32_t, and the answer is the low bound.
  EXPECT_EQ(random.RandInt(INT32_MIN, INT32_MAX), INT32_MIN);
  EXPECT_EQ(random.Dice(0, 3), 3);
  EXPECT_EQ(random.RandFloat(0), 0);
  // The raw draw 1817669548 leaves 548 modulo 1000, which makes 558; the calls since SetSeed must
  // not have used that draw up.
  EXPECT_EQ(random.RandInt(10, 1010), 10 + 1817669548 % 1000);
}

TEST(Timers, SaturateAndKnowTheEndless) {
  Timer endless(-1);
  EXPECT_FALSE(endless.Increase(1e6f));
  EXPECT_EQ(endless.Unit(), 0);
  EXPECT_EQ(Timer(0).Unit(), 1);
  Counter counter(10);
  EXPECT_FALSE(counter.Increase(8));
  // A negative amount is ignored: the count stays at 8 of 10, which leaves 0.2, where subtracting
  // would leave 0.6. The next amount would overflow int32_t if it were simply added, yet the count
  // has to stop at 10.
  EXPECT_FALSE(counter.Increase(-4));
  EXPECT_FLOAT_EQ(counter.RemainUnit(), 0.2f);
  EXPECT_TRUE(counter.Increase(INT32_MAX));
  EXPECT_EQ(counter.Current(), 10);
}

TEST(Ranges, WrapAndClamp) {
  // Both ends belong to the range, so 360 stays. Whole turns from outside land on the opposite
  // end: -360 on 360, and 720 on 0.
  for (const auto [written, stored] : {std::array{-10, 350}, {-360, 360}, {370, 10}, {720, 0}, {360, 360}}) {
    EXPECT_EQ(FloatRoundRangeValue(0, 360, written).Value(), stored);
    EXPECT_EQ(IntRoundRangeValue(0, 360, written).Value(), stored);
  }
  // A range of no width has nothing to wrap by, so the value stays as written. In the next check
  // the bounds come in descending order and are put right before 15 is clamped to 10.
  EXPECT_EQ(IntRoundRangeValue(5, 5, 9).Value(), 9);
  EXPECT_EQ(IntRangeValue(10, 0, 15).ToString(), "(10,[0,10])");
}

TEST(Ranges, BoundsJumpOnceAndThenGlide) {
  FloatRangeValue range(0, 10, 8);
  range.SetStep(2);
  range.SetRange(0, 5);
  EXPECT_EQ(range.Value(), 5);
  // This second change glides: 2 a second for 0.3 s takes the upper bound from 5 to 5.6, the next
  // tick stops it at 6, and then Tick answers false because nothing moves any more.
  range.SetRange(0, 6);
  EXPECT_TRUE(range.Tick(0.3f));
  EXPECT_FLOAT_EQ(range.Max(), 5.6f);
  EXPECT_TRUE(range.Tick(0.3f));
  EXPECT_FALSE(range.Tick(0.3f));

  Vector3TweenValue point;
  point.SetStep(2);
  // The first value is taken at once and the second is approached by 2 a tick; the last step is
  // cut to 1 so as not to pass 3.
  point.SetValue(kZero);
  point.SetValue({0, 3, 0});
  for (const float height : {2, 3, 3}) {
    point.Tick(1);
    EXPECT_EQ(point.Value().y, height);
  }
}

TEST(Ranges, AnElasticValueOvershootsAndSpringsBack) {
  ElasticFloatRangeValue range(2, 10, 5);
  range.SetElastic(1, 2);
  range.SetValue(10.5f);
  EXPECT_EQ(range.Value(), 10.25f);
  range.SetValue(14);
  // Each tick after the first gives back 2 * 0.25 = 0.5, until the value rests exactly on the
  // bound.
  for (const float value : {11.0f, 10.5f, 10.0f, 10.0f}) {
    range.Tick(0.25f);
    EXPECT_EQ(range.Value(), value);
  }
}

using Trace = std::vector<std::string>;

/// Goes to the state that an event names; state 5 leaves for 9, which does not exist, after 48 ms.
struct TracedState : FiniteState<Trace*> {
  TracedState(Trace* trace, int id) : FiniteState(trace), type(id) {}
  int GetStateType() const override { return type; }
  void OnEnter(const Ref<FrameworkEvent>& e, int last) override {
    content->push_back(fmt::format("enter {} from {} by {}", type, last, e->Type()));
  }
  void OnLeave(const Ref<FrameworkEvent>& e, int next) override {
    content->push_back(fmt::format("leave {} for {} by {}", type, next, e->Type()));
  }
  int OnEvent(const Ref<FrameworkEvent>& e) override { return e->Type(); }
  // Answering the state's own type means staying. The timer counts whole milliseconds, 16 for a
  // tick of 0.0166 s, so the third tick meets 48 exactly.
  int OnTick(float) override { return timer.Current() == 48 ? 9 : type; }
  int type;
};

struct TracedMachine : FiniteStateMachine<Trace*> {
  using FiniteStateMachine::FiniteStateMachine;
  Ref<State> CreateState(int type) override { return type == 9 ? nullptr : MakeRef<TracedState>(content, type); }
};

TEST(FiniteStateMachine, TellsBothSidesOfEachChange) {
  Trace trace;
  TracedMachine machine(&trace);
  EXPECT_FALSE(machine.Tick(1));
  machine.Reset();
  // The first Reset only enters state 0, while this one leaves it before entering it again. The
  // Tick before them adds nothing to the trace.
  machine.Reset();
  EXPECT_TRUE(machine.Input(MakeRef<FrameworkEvent>(5)));
  EXPECT_FALSE(machine.Input(MakeRef<FrameworkEvent>(5)));
  // The third tick leaves state 5, but CreateState gives null for 9, so the machine ends with no
  // state and Tick still answers false.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(machine.Tick(0.0166f));
  EXPECT_FALSE(machine.state);
  EXPECT_THAT(trace, ElementsAre("enter 0 from 0 by -1", "leave 0 for 0 by -1", "enter 0 from 0 by -1",
                                 "leave 0 for 5 by 5", "enter 5 from 0 by 5", "leave 5 for 9 by -2"));
}

TEST(EventSystem, KeepsEventsThatArriveMeanwhileForTheNextPass) {
  struct Echo : Object, IEventListener {
    void OnEvent(const Ref<FrameworkEvent>& e) override {
      heard.push_back(e->Type());
      // Each event heard sends another, so a pass that also took in new arrivals would never end;
      // 10 and 20 wait for the second Process.
      system.Input(MakeRef<FrameworkEvent>(e->Type() * 10));
    }
    EventSystem1 system{this};
    std::vector<int> heard;
  } echo;
  for (const int type : {1, 2}) echo.system.Input(MakeRef<FrameworkEvent>(type));
  echo.system.Input(nullptr);
  echo.system.Process();
  EXPECT_THAT(echo.heard, ElementsAre(1, 2));
  echo.system.Process();
  EXPECT_THAT(echo.heard, ElementsAre(1, 2, 10, 20));
}

TEST(SmallHelpers, GiveTheirKnownAnswers) {
  EXPECT_EQ(IPV6Converter::ConvertIpv4HostToIpv6("192.0.2.33"), "64:ff9b::c000:0221");
  for (const char* host : {"1.2.3", "a.b.c.d", "1.2.3.4444"})
    EXPECT_THROW(IPV6Converter::ConvertIpv4HostToIpv6(host), RangeFailure);
  BitBoolean flag(35, false);
  EXPECT_FALSE(flag.Value());
  flag.SetEnable(3, true);
  EXPECT_TRUE(flag.Value());
  EXPECT_EQ(Md5Calulator::FromBytes(AsBytes("abc")), "900150983cd24fb0d6963f7d28e17f72");
  // The offset counts within the middle 16 digits of the digest, 3cd24fb0d6963f7d: four digits
  // from offset 2 are d24f.
  EXPECT_EQ(Md5sum().GetHexDigest16(AsBytes("abc"), 2, 4), "d24f");
  EXPECT_EQ(Md5sum().GetAssetDigest(ByteView()), "8f00");
}

TEST(Md5Calulator, DigestsAFileAndNamesAMissingOne) {
  const test::TempFolder folder;
  EXPECT_EQ(Md5Calulator::FromFileByStream(folder.Write("abc.txt", "abc")), "900150983cd24fb0d6963f7d28e17f72");
  const std::string missing = folder.Path("none.txt");
  EXPECT_THAT([&] { Md5Calulator::FromFileByStream(missing); },
              testing::ThrowsMessage<RangeFailure>("<" + missing + ">, 不存在"));
}

TEST(ExtendedString, ComparesMeasuresAndJoins) {
  EXPECT_EQ(ExtendedString::GetEditDistanceEx("flaw", "lawn"), 2);
  // A missing string counts as empty and the emoji as two UTF-16 units, so the distance is 1 + 2
  // insertions.
  EXPECT_EQ(ExtendedString::GetEditDistanceEx(std::nullopt, "a😀"), 3);
  // Comparison starts at the end, so c against d decides before z is reached. The 1 in the next
  // call leaves out the last character, and "ab" equals "ab".
  EXPECT_EQ(ExtendedString::ReversedCompareToEx("zbc", "abd", 0), -1);
  EXPECT_EQ(ExtendedString::ReversedCompareToEx("abc", "abd", 1), 0);
  EXPECT_EQ(ExtendedString::JoinEx(", ", std::vector<std::optional<int>>{1, std::nullopt, 2}), "1, 2");
  EXPECT_TRUE(ExtendedString::EndsWithEx("A.TGA", Trace{".png", ".tga"}, ExtendedString::CompareOptions::IgnoreCase));
}

TEST(ExtendedString, ResolvesEscapes) {
  // Only the first quoted stretch is taken. The unknown escape \q keeps its backslash, an escaped
  // quote does not close the string, and the three \x bytes join into one UTF-8 character.
  const std::pair<const char*, const char*> cases[] = {{R"(x "a\tb\q\"" "c")", "a\tb\\q\""},
                                                       {R"("\xE4\xBD\xA0!")", "你!"},
                                                       {"\"\\u4F60\"", "你"},
                                                       {R"("\x41\nB")", "AB"}};
  std::string found;
  for (const auto& [written, meant] : cases) {
    EXPECT_TRUE(ExtendedString::GetEscapeString(written, found));
    EXPECT_EQ(found, meant);
  }
  for (const char* open : {"none", "\"open", "\"open\\"}) EXPECT_FALSE(ExtendedString::GetEscapeString(open, found));
  // A missing or unclosed quote merely answers false, but a hex escape without its second digit
  // throws, as does a text that ends in a backslash right after such an escape.
  for (const char* cut : {"\"\\x4", "\"\\x4g\"", "\"\\x41\\"})
    EXPECT_THROW(ExtendedString::GetEscapeString(cut, found), Failure);
}

}  // namespace
}  // namespace quorvel
