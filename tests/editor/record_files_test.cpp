/*
 * Tests EditorDataRW, which writes reflected templates to CSV or JSON files and reads them back.
 * The fixture registers three small types and fills one table; each test writes or prepares a file
 * in the temporary folder, then checks its text or bytes and the objects read from it. Reflection
 * supplies the column names and their order, so the types must be registered before any file is
 * handled. The last test covers input that cannot be written or found and checks that existing
 * files keep their content.
 */
#include "editor/record_files.h"

#include "engine/base/files.h"
#include "engine/reflect/registry.h"
#include "foundation/register.h"
#include "support/core_test.h"

namespace quorvel::Framework {
namespace {

// One record, a line in the CSV file. It has one field for each kind of cell the tests need: whole
// number, fraction, flag, single character and text.
struct Entry : Object {
  int id = 0;
  float weight = 0;
  bool open = false;
  char16_t mark = u'-';
  std::string name;
};
// A CSV file holds the entries and loses the title; a JSON file keeps both.
struct Table : Object {
  std::string title;
  std::vector<Ref<Entry>> entries;
};
// It has no list of records, so no CSV text can be made from it.
struct NoList : Object {
  int id = 0;
};

Ref<Entry> MakeEntry(int id, float weight, bool open, char16_t mark, std::string name) {
  Ref<Entry> entry = MakeRef<Entry>();
  entry->id = id;
  entry->weight = weight;
  entry->open = open;
  entry->mark = mark;
  entry->name = std::move(name);
  return entry;
}

class RecordFiles : public test::CoreTest {
 public:
  // The order of the Field calls for Entry is the order of the columns. The table can be filled
  // here because its member initialiser has already run.
  RecordFiles() {
    reflect::Registry& types = reflect::Types();
    RegisterFoundation(types);
    types.Class<Entry>("Entry")
        .Field("id", &Entry::id)
        .Field("weight", &Entry::weight)
        .Field("open", &Entry::open)
        .Field("mark", &Entry::mark)
        .Field("name", &Entry::name);
    types.Class<Table>("Table").Field("title", &Table::title).Field("entries", &Table::entries);
    types.Class<NoList>("NoList").Field("id", &NoList::id);
    table->title = "spawns";
    // The values are chosen for their trouble in CSV: quotes, a comma and a line break inside a
    // text, a quote as a single character, and a character outside ASCII.
    table->entries = {MakeEntry(-3, 1.5f, true, u'"', "a \"b\", c"), MakeEntry(7, 0, false, u'中', "x\r\ny")};
  }

  Ref<Table> table = MakeRef<Table>();
};

TEST_F(RecordFiles, CsvHasTrailingCommasAndCrLfAndReadsBack) {
  // Neither folder in this path exists yet; the writer has to create them.
  const std::string path = folder.Path("new/deeper/table.csv");
  EditorDataRW::WriteDataToCSV(path, table);
  // Every line ends in a comma, and CR LF stands between lines but not after the last. Texts and
  // characters are quoted even when they need not be, and a quote inside is doubled, so the single
  // character " becomes four quotes.
  EXPECT_EQ(files::ReadText(path),
            "id,weight,open,mark,name,\r\n"
            "-3,1.5,True,\"\"\"\",\"a \"\"b\"\", c\",\r\n"
            "7,0,False,\"中\",\"x\r\ny\",");
  const Ref<Table> read = EditorDataRW::ReadDataFromCSV<Table>(path);
  ASSERT_EQ(read->entries.size(), 2u);
  EXPECT_EQ(read->entries[0]->name, "a \"b\", c");
  EXPECT_EQ(read->entries[0]->mark, u'"');
  EXPECT_EQ(read->entries[0]->weight, 1.5f);
  EXPECT_TRUE(read->entries[0]->open);
  EXPECT_EQ(read->entries[1]->name, "x\r\ny");
  EXPECT_EQ(read->entries[1]->mark, u'中');
  EXPECT_EQ(read->title, "");  // only the table is in a CSV file

  // An empty list still writes the header, and reading that gives a table with no entries rather
  // than no table.
  table->entries.clear();
  EditorDataRW::WriteDataToCSV(path, table);
  EXPECT_EQ(files::ReadText(path), "id,weight,open,mark,name,");
  EXPECT_TRUE(EditorDataRW::ReadDataFromCSV<Table>(path)->entries.empty());
}

TEST_F(RecordFiles, SpreadsheetFilesRead) {
  const std::string path = folder.Path("sheet.csv");
  // Columns may come in another order, without the trailing comma and with flags in any case. The
  // last line has one cell for three columns, and its comma belongs to the text because of the
  // quotes.
  files::WriteText(path, "name,id,open\r\nplain,4,TRUE\r\n,5,false\r\n\"quoted, last\"");
  const Ref<Table> read = EditorDataRW::ReadDataFromCSV<Table>(path);
  ASSERT_EQ(read->entries.size(), 3u);
  EXPECT_EQ(read->entries[0]->name, "plain");
  EXPECT_TRUE(read->entries[0]->open);
  EXPECT_EQ(read->entries[1]->name, "");
  EXPECT_EQ(read->entries[1]->id, 5);
  EXPECT_EQ(read->entries[2]->name, "quoted, last");

  files::WriteText(path, "id,name\r\n,a");
  EXPECT_THAT([&] { EditorDataRW::ReadDataFromCSV<Table>(path); },
              testing::ThrowsMessage<FormatFailure>("2行，1列：应当是int类型"));

  files::WriteText(path, "id,colour\r\n1,red\r\n2,blue");
  const Ref<Table> unknown = EditorDataRW::ReadDataFromCSV<Table>(path);
  // An unknown column does not stop the read: both rows keep their place in the list as empty
  // references, with one message for each.
  ASSERT_EQ(unknown->entries.size(), 2u);
  EXPECT_TRUE(!unknown->entries[0] && !unknown->entries[1]);
  EXPECT_EQ(log.TakeErrors("与colour对应的数据字段不存在"), 2);
}

TEST_F(RecordFiles, JsonKeepsTheWholeTemplate) {
  const std::string path = folder.Path("table.json");
  EditorDataRW::WriteDataToJson(path, table);
  const std::string json = files::ReadText(path);
  // The text is broken into lines but not indented, so no two spaces follow each other.
  EXPECT_EQ(json.find("  "), json.npos);
  EXPECT_EQ(json.substr(0, 2), "{\n");
  const Ref<Table> read = EditorDataRW::ReadDataFromJson<Table>(path);
  EXPECT_EQ(read->title, "spawns");
  ASSERT_EQ(read->entries.size(), 2u);
  EXPECT_EQ(read->entries[0]->name, "a \"b\", c");

  // Broken JSON gives an empty reference, and the message quotes the path and the text.
  files::WriteText(path, "{broken");
  EXPECT_FALSE(EditorDataRW::ReadDataFromJson<Table>(path));
  EXPECT_EQ(log.TakeErrors("path = " + path + ", json = {broken"), 1);
  log.TakeErrors();
}

TEST_F(RecordFiles, EncodingsWriteTheirMarkAndReadBack) {
  for (const auto encoding :
       {EditorDataRW::Encoding::UTF8, EditorDataRW::Encoding::Unicode, EditorDataRW::Encoding::BigEndianUnicode}) {
    const std::string path = folder.Path("encoded.csv");
    EditorDataRW::WriteDataToCSV(path, table, encoding);
    const Bytes bytes = files::Read(path);
    EXPECT_EQ(bytes, EditorDataRW::Encode(*CSVUtil::TemplateToCSV(table), encoding));
    // The mark decides, whatever the reader is told.
    EXPECT_EQ(EditorDataRW::ReadDataFromCSV<Table>(path)->entries.at(1)->name, "x\r\ny");
  }
  // Without a mark the encoding passed in decides. Each pair is a character with its low byte
  // first, so six bytes give three characters.
  const Bytes unmarked = {'i', 0, 'd', 0, ',', 0};
  EXPECT_EQ(EditorDataRW::Decode(unmarked, EditorDataRW::Encoding::Unicode), "id,");
}

TEST_F(RecordFiles, FailuresLeaveFilesAlone) {
  const std::string path = folder.Path("kept.csv");
  EditorDataRW::WriteDataToCSV(path, table);
  const std::string before = files::ReadText(path);

  // No text for the template: logged, and neither an existing nor a new file is touched.
  EditorDataRW::WriteDataToCSV(path, MakeRef<NoList>());
  EditorDataRW::WriteDataToCSV(folder.Path("fresh.csv"), MakeRef<NoList>());
  EXPECT_EQ(log.TakeErrors("请输入合理的数据结构"), 2);
  EXPECT_EQ(files::ReadText(path), before);
  EXPECT_FALSE(files::IsFile(folder.Path("fresh.csv")));

  // The type is not registered, so its JSON text cannot be made, and the file written before has
  // to survive the attempt.
  struct Undescribed {};
  const std::string json = folder.Path("kept.json");
  EditorDataRW::WriteDataToJson(json, table);
  const std::string jsonBefore = files::ReadText(json);
  EditorDataRW::WriteDataToJson(json, Undescribed());
  EXPECT_GT(log.TakeErrors(), 0);
  EXPECT_EQ(files::ReadText(json), jsonBefore);

  // A null template is likewise no reason to empty the file.
  EditorDataRW::WriteDataToCSV(path, Ref<Table>());
  EXPECT_EQ(files::ReadText(path), before);

  EXPECT_FALSE(EditorDataRW::ReadDataFromCSV<Table>(folder.Path("missing.csv")));
  EXPECT_EQ(log.TakeErrors(folder.Path("missing.csv") + "不存在"), 1);

  // A file that cannot be written is named and throws.
  const std::string blocked = path + "/inside.csv";
  EXPECT_THROW(EditorDataRW::WriteDataToCSV(blocked, table), IoFailure);
  EXPECT_EQ(log.TakeErrors("请关闭" + blocked), 1);
  log.TakeErrors();
}

}  // namespace
}  // namespace quorvel::Framework
