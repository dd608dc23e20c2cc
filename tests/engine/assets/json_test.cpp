/*
 * Checks the JSON text layer on its own, then the reflected types that are written to JSON, read
 * back and cloned. The JsonValue tests need no registered types; the RecordTest fixture registers
 * Record and its links first. Record has a field of each awkward kind, so that one value can
 * exercise numbers, enums, optionals, maps and object references.
 */
#include "engine/reflect/json.h"

#include <gmock/gmock.h>

#include "engine/reflect/clone.h"
#include "engine/reflect/registry.h"
#include "support/corruption.h"

namespace quorvel {
namespace {

using reflect::JsonForm;
using testing::HasSubstr;
using testing::ThrowsMessage;

enum class Mood { Calm, Angry };

struct Link : Object {
  int weight = 1;
  Ref<Link> next;
  Weak<Link> previous;
};

struct HeavyLink : Link {
  float mass = 0;
};

// Left unregistered on purpose of the refusal test, which needs a link whose class cannot be named
// in the output.
struct UndescribedLink : Link {};

struct Record {
  int64_t id = 7;
  uint8_t small = 0;
  float ratio = 0.1f;
  Mood mood = Mood::Calm;
  std::optional<std::string> note;
  std::vector<int> numbers{1, 2};
  std::map<std::string, int> counts;
  Ref<Link> first;
  reflect::Value anything;
  // Counts the AfterLoad calls. It is registered as unstored, so neither JSON nor a clone carries
  // it over.
  int loads = 0;
};

class RecordTest : public testing::Test {
 public:
  RecordTest() {
    reflect::Registry& types = reflect::Types();
    types.Enum<Mood::Calm, Mood::Angry>("Mood");
    types.Class<Link>("Link")
        .Field("weight", &Link::weight)
        .Field("next", &Link::next)
        .Field("previous", &Link::previous);
    types.Class<HeavyLink, Link>("HeavyLink").Field("mass", &HeavyLink::mass);
    types.Struct<Record>("Record")
        .Field("id", &Record::id)
        .Field("small", &Record::small)
        .Field("ratio", &Record::ratio)
        .Field("mood", &Record::mood)
        .Field("note", &Record::note)
        .Field("numbers", &Record::numbers)
        .Field("counts", &Record::counts)
        .Field("first", &Record::first)
        .Field("anything", &Record::anything)
        .Field("loads", &Record::loads, reflect::kUnstored)
        .AfterLoad([](Record& self) { ++self.loads; });
  }
};

TEST(JsonValue, TextSurvivesARoundTripInOrder) {
  const std::string text = R"({"z":[1,-2.5,1e+30,true,null],"a":"é\"\\\n\u0001","big":9007199254740993,"empty":{}})";
  // The byte order mark in front is skipped and not written back. The number 9007199254740993 is
  // 2^53 + 1, which a double cannot hold, so integers must not pass through one.
  const Json json = Json::Parse("\xEF\xBB\xBF" + text);
  EXPECT_EQ(json.Dump(), text);
  EXPECT_EQ(Json::Parse(json.Dump(Json::Layout::Indented)), json);
}

TEST(JsonValue, FloatsAreShortAndExact) {
  EXPECT_EQ(Json(0.1f).Dump(), "0.1");
  // Widened to double, 0.1f would print as 0.10000000149011612. The list also takes in the largest
  // float, the smallest denormal, and an infinity, for which JSON has no number.
  for (const float value : {0.1f, -3.0f, 7.038531e-26f, 3.4028235e38f, 1e-45f, -INFINITY}) {
    EXPECT_EQ(Json::Parse(Json(value).Dump()).AsFloat(), value);
  }
}

TEST(JsonValue, BadTextIsRefused) {
  // The 100000 open brackets must end in a FormatFailure and not in an exhausted stack.
  for (const std::string& text :
       {std::string(), std::string("{\"a\":}"), std::string("1 2"), std::string(100000, '[')}) {
    EXPECT_THROW(Json::Parse(text), FormatFailure);
  }
  EXPECT_THROW(Json::Parse("1e300").AsInt64(), FormatFailure);
  test::ExpectSurvivesCorruption(AsBytes(R"({"a":[1,2.5,"x"],"b":{"c":null}})"),
                                 [](ByteView bytes) { Json::Parse(AsText(bytes)); });
}

TEST_F(RecordTest, TheRecordFormIsPlain) {
  Record record;
  record.mood = Mood::Angry;
  record.counts["left out"] = 1;
  // The plain form leaves out the map and the unstored field, writes the enum as its number, and
  // turns the empty optional into an empty string, which is why it cannot restore everything.
  EXPECT_EQ(reflect::ToJson(record).Dump(),
            R"({"id":7,"small":0,"ratio":0.1,"mood":1,"note":"","numbers":[1,2],"first":null,"anything":null})");
}

TEST_F(RecordTest, TheCompleteFormLosesNothing) {
  Record record;
  record.id = INT64_MAX;
  record.mood = Mood::Angry;
  record.counts = {{"a", 1}, {"b", 2}};
  record.first = MakeRef<Link>();
  // Held as a Ref<Link>, so the class has to be stored with it for a HeavyLink to come back.
  record.first->next = MakeRef<HeavyLink>();
  record.anything = 2.5f;
  const Json json = reflect::ToJson(record, JsonForm::Complete);
  const Record read = reflect::FromJson<Record>(Json::Parse(json.Dump()));

  EXPECT_EQ(reflect::ToJson(read, JsonForm::Complete), json);
  EXPECT_EQ(read.id, INT64_MAX);
  EXPECT_EQ(read.counts, record.counts);
  EXPECT_FALSE(read.note);
  EXPECT_TRUE(read.first->next.As<HeavyLink>());
  EXPECT_TRUE(read.anything.Is<float>());
}

TEST_F(RecordTest, ReadingOverwritesOnlyWhatIsNamed) {
  Record record;
  record.ratio = 3;
  // The text "12" becomes a number and the 4 becomes text, the list is replaced and not extended,
  // and the unknown name is passed over.
  reflect::FromJson(Json::Parse(R"({"id":"12","numbers":[5],"unknown":1,"note":4})"), record);
  EXPECT_EQ(record.id, 12);
  EXPECT_EQ(record.ratio, 3);
  EXPECT_EQ(record.numbers, std::vector{5});
  EXPECT_EQ(record.note, "4");
  EXPECT_EQ(record.loads, 1);
}

TEST_F(RecordTest, AValueThatDoesNotFitNamesItsPlace) {
  // In turn: 256 is one more than a uint8_t holds, an object stands where a list belongs, the
  // fault lies two links deep, and the class named is no Link.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"small":256})", "small"},
      {R"({"numbers":{}})", "numbers"},
      {R"({"first":{"next":{"weight":[]}}})", "first.next.weight"},
      {R"({"first":{"$class":"Record"}})", "first"},
  };
  for (const auto& [text, place] : cases) {
    EXPECT_THAT([&text = text] { reflect::FromJson<Record>(Json::Parse(text)); },
                ThrowsMessage<FormatFailure>(HasSubstr(place)));
  }
}

TEST_F(RecordTest, WhatCouldNotComeBackIsNotWritten) {
  const Ref<Link> link = MakeRef<Link>();
  // The first pass makes the link its own successor, an endless chain; the second gives it a
  // successor of an unregistered class.
  for (const Ref<Link>& next : {link, Ref<Link>(MakeRef<UndescribedLink>())}) {
    link->next = next;
    EXPECT_THROW(reflect::ToJson(*link), Failure);
  }
}

TEST_F(RecordTest, ACloneIsDeepAndRemapsBackPointers) {
  Record record;
  record.loads = 5;
  record.first = MakeRef<Link>();
  record.first->next = MakeRef<HeavyLink>();
  record.first->next->previous = record.first;
  record.first->next->weight = 9;

  const Record copy = reflect::Clone(record);
  // One and not 5 or 6: the copy starts from zero and its own AfterLoad runs once.
  EXPECT_EQ(copy.loads, 1);
  EXPECT_NE(copy.first->next, record.first->next);
  EXPECT_EQ(copy.first->next.As<HeavyLink>()->weight, 9);
  EXPECT_EQ(copy.first->next->previous, copy.first);
}

}  // namespace
}  // namespace quorvel
