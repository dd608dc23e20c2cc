/*
 * Sends objects through the JSON, CSV, binary and octet formats and back, comparing the exact
 * output as well as the objects read. Apart from the octets, the formats find fields through
 * descriptions that the Persisting fixture adds to the reflection registry. Damaged input is part
 * of the checks: it may be refused or logged, and a failed save must leave the earlier file as it
 * was. For three formats, test::ExpectSurvivesCorruption feeds altered bytes to the reader.
 */
#include "foundation/persistence/persistence.h"

#include "engine/base/text/text.h"
#include "foundation/foundation_test.h"
#include "foundation/persistence/csv_util.h"
#include "foundation/persistence/octets.h"
#include "foundation/persistence/serializable.h"
#include "support/corruption.h"

namespace quorvel {
namespace {

using testing::ElementsAre;

struct Sheet;
// The defaults are chosen to be noticed: an id of -1 shows that no value was read, and the grade
// is outside ASCII.
struct Row : Object {
  int id = -1;
  std::string name;
  bool rare = false;
  char16_t grade = u'中';
};
// The sheet is held weakly because the sheet owns its rows; a strong reference would form a cycle
// that never frees itself.
struct OwnedRow : Row {
  Weak<Sheet> sheet;
  StringMap<float> weights;
  std::optional<SerializableVector3> place;
};
struct Sheet : Object {
  std::vector<Ref<Row>> rows;
};
// Has no description in the registry, so saving it fails.
struct Undescribed {};
using Scores = SerializableDictionary<std::string, int>;

class Persisting : public FoundationTest {
 public:
  Persisting() {
    reflect::Registry& types = reflect::Types();
    types.Class<Row>("Row")
        .Field("id", &Row::id)
        .Field("name", &Row::name)
        .Field("rare", &Row::rare)
        .Field("grade", &Row::grade);
    types.Class<OwnedRow, Row>("OwnedRow")
        .Field("sheet", &OwnedRow::sheet)
        .Field("weights", &OwnedRow::weights)
        .Field("place", &OwnedRow::place);
    types.Class<Sheet>("Sheet").Field("rows", &Sheet::rows);
    Scores::Describe(types, "Scores");
  }
};

TEST_F(Persisting, JsonFilesSurviveAFailedSave) {
  const std::string path = folder.Path("scores.json");
  EXPECT_FALSE(Serializer::json.Deserialize<Scores>(path));
  // The first key holds a comma, a quote, a bracket and a backslash, which must come through the
  // escaping unharmed. The dictionary is stored as two parallel arrays.
  Serializer::json.Serialize(path, Scores({{"x,\"[\\", 1}, {"y", 2}}));
  EXPECT_EQ(files::ReadText(path), "{\n\"keys\":[\n\"x,\\\"[\\\\\",\n\"y\"]\n,\n\"values\":[\n1,\n2]\n}");
  // The save fails and is logged, and the scores written before can still be loaded from the same
  // path.
  Persistence::json.Save(path, Undescribed());
  EXPECT_GT(log.TakeErrors(), 0);
  EXPECT_EQ(Persistence::json.LoadFile<Scores>(path)->ToDictionary().At("y"), 2);
}

TEST_F(Persisting, BadJsonIsLoggedAndGivesNone) {
  // A key without a value is dropped, while a repeated key makes the whole read give null.
  EXPECT_EQ(JsonUtil::FromJson<Scores>(R"({"keys":["a","b"],"values":[1]})")->ToDictionary().Count(), 1);
  EXPECT_FALSE(JsonUtil::FromJson<Scores>(R"({"keys":["a","a"],"values":[1,2]})"));
  EXPECT_FALSE(JsonUtil::FromJson<Row>("{oops", "row.json"));
  EXPECT_EQ(log.TakeErrors("path = row.json, json = {oops"), 1);
  log.TakeErrors();
}

TEST_F(Persisting, CsvRoundTripsQuotesAndLineEnds) {
  // The first name holds a quote, a comma and a line end, so a row can span two lines of text. The
  // quoted grade """" is a single quote character. Lines end in a comma, and the last has no line
  // end.
  const std::string csv = "id,name,rare,grade,\r\n1,\"a\"\",\r\nb\",True,\"\"\"\",\r\n2,\"\",False,\"中\",";
  const Ref<Sheet> sheet = CSVUtil::FromCSVToTemplate<Sheet>(csv);
  ASSERT_EQ(sheet->rows.size(), 2u);
  EXPECT_EQ(sheet->rows[0]->name, "a\",\r\nb");
  EXPECT_EQ(CSVUtil::TemplateToCSV(sheet), csv);
  test::ExpectSurvivesCorruption(AsBytes(csv),
                                 [](ByteView bytes) { CSVUtil::FromCSVToTemplate<Sheet>(AsText(bytes)); });
  log.TakeErrors();
}

TEST_F(Persisting, CsvNamesWhatIsWrong) {
  const Ref<Sheet> sheet = CSVUtil::FromCSVToTemplate<Sheet>("id,colour\r\n1,red\r\n\r\n3\r\n");
  ASSERT_EQ(sheet->rows.size(), 3u);
  // The row with a value under the unknown title becomes null. The blank line still gives a row,
  // with its defaults, and the short line fills just its id.
  EXPECT_FALSE(sheet->rows[0]);
  EXPECT_EQ(sheet->rows[1]->id, -1);
  EXPECT_EQ(sheet->rows[2]->id, 3);
  EXPECT_EQ(log.TakeErrors("与colour对应的数据字段不存在"), 1);
  EXPECT_THAT([] { CSVUtil::FromCSVToTemplate<Sheet>("name,id\r\na,1\r\nb,abc"); },
              testing::ThrowsMessage<FormatFailure>("3行，2列：应当是int类型"));
  // Row has no list that could take the lines, so nothing is read and the structure is reported.
  EXPECT_FALSE(CSVUtil::FromCSVToTemplate<Row>("id"));
  EXPECT_EQ(log.TakeErrors("请输入合理的数据结构"), 1);

  const std::vector<std::string> titles = {"[k", "n", "k]"};
  // The line has more cells than there are titles. The list runs from the [k cell to the k] cell,
  // so its length comes from the closing mark, and titleColumn ends past all three titles.
  CSVUtil::Row row{titles, CSVUtil::SplitCsvLine("[k,4,5,k],next"), 2};
  std::vector<int> numbers;
  EXPECT_TRUE(CSVUtil::FromCSVToDataList(row, reflect::ViewOf(numbers)));
  EXPECT_THAT(numbers, ElementsAre(4, 5));
  EXPECT_EQ(row.titleColumn, 3u);
}

TEST_F(Persisting, AnObjectGraphKeepsClassesAndSharing) {
  const Ref<Sheet> sheet = MakeRef<Sheet>();
  const Ref<OwnedRow> row = MakeRef<OwnedRow>();
  row->sheet = sheet;
  row->weights = {{"gold", 0.5f}};
  row->place.emplace(kUp);
  // One row appears twice with a null between, and it points back to its sheet, so the writer
  // meets both sharing and a cycle.
  sheet->rows = {row, nullptr, row};
  const std::string path = folder.Path("sheet.bin");
  Serializer::bin.Serialize(path, sheet);
  // As written on x86-64: the arm64 build writes and reads the very same bytes.
  EXPECT_EQ(text::ToHex(files::Read(path)),
            "514f47310700055368656574010000000104726f777304030000000702084f776e6564526f77070000000302696401ff"
            "ffffffffffffff04046e616d65030005047261726501000000000000000006056772616465012d4e0000000000000705"
            "7368656574080008077765696768747305010000000304676f6c6402000000000000e03f0905706c616365060a1d4672"
            "616d65776f726b2e53657269616c697a61626c65566563746f7233030000000b01780200000000000000000c01790200"
            "0000000000f03f0d017a020000000000000000000801");

  const Ref<Sheet> read = Serializer::bin.Deserialize<Sheet>(path);
  const Ref<OwnedRow> first = read->rows.at(0).As<OwnedRow>();
  // Compares identity, not content: the repeated row is one object again, and its weak reference
  // leads to the sheet just read.
  EXPECT_TRUE(first->sheet == read && !read->rows.at(1) && read->rows.at(2) == first);
  EXPECT_EQ(first->weights.At("gold"), 0.5f);
  EXPECT_EQ(first->place.value().y, 1);
  // The stored class decides: a Sheet can't be returned as a Row.
  EXPECT_THROW(Serializer::bin.Deserialize<Row>(path), CastFailure);
  test::ExpectSurvivesCorruption(files::Read(path), [](ByteView bytes) {
    ByteReader reader(bytes);
    Serializer::bin.Deserialize<Sheet>(reader);
  });
}

TEST(Octets, ScopesCountThemselves) {
  OctetsWriter writer;
  {
    // The scope's size is filled in when it closes and includes its own 4 bytes: 4 + 6 for "a" + 4
    // for the empty string + 2 for é = 16. The string "a" counts itself the same way, 4 + 1 + 1 =
    // 6. The vector is written after the scope and isn't counted.
    const MarshalScope scope(writer);
    writer.Write("a");
    writer.Write("");
    writer.Write(u'é');
  }
  writer.Write(Vec2(1, 2));
  EXPECT_THAT(writer.Data(),
              ElementsAre(16, 0, 0, 0, 6, 0, 0, 0, 1, 'a', 0, 0, 0, 0, 0xC3, 0xA9, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40));
  // A lone 0xFF isn't valid UTF-8 and is refused when writing.
  EXPECT_THROW(writer.Write("\xFF"), RangeFailure);

  const auto read = [](ByteView bytes) {
    OctetsReader reader(bytes);
    const MarshalScope scope(reader);
    const std::string first = reader.ReadString(), second = reader.ReadString();
    char16_t letter = 0;
    reader.Read(letter);
    // Braces evaluate from left to right, so the vector is read before the last call. By then
    // nothing is left, and asking for 9 bytes gives none.
    return std::tuple{scope.size, first, second, letter, reader.ReadVector2().y, reader.ReadBytes(9).size()};
  };
  EXPECT_THAT(read(writer.Data()), testing::FieldsAre(16, "a", "", u'é', 2, 0));
  test::ExpectSurvivesCorruption(writer.Data(), read);
}

}  // namespace
}  // namespace quorvel
