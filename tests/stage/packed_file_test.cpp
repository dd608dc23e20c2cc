/*
 * Builds packed stage files in memory, opens them through the shared reader and checks what the
 * factory loads from them. Data runs from records to entry bytes, then through Pack into one file
 * on disk, and back through InitStage and the Load calls. The reader is one instance shared by all
 * the tests, so a file is swapped by closing, writing and opening, in that order. Problems met
 * while reading or saving are mostly expected in the fixture's log, and a test takes the lines it
 * provoked and checks their number.
 */
#include "engine/base/files.h"
#include "foundation/path_tools.h"
#include "stage/export/export_data_factory.h"
#include "stage/export/stage_tables_generated.h"
#include "stage/records/cell_layers.h"
#include "stage/stage_test.h"
#include "support/corruption.h"

namespace quorvel {
namespace {

using Factory = ExportDataFactory;
using Reader = StageResourceManager;

class PackedFileTest : public test::StageTest {
 public:
  static void Open(ByteView file) {
    // The reader is closed before the file is replaced, because opening a stage that is already
    // open keeps what was read before.
    Reader::Instance().Destroy();
    files::Write(files::Join(PathTools::GameDataPath(), Reader::PackedFileName(1)), file);
    Reader::Instance().InitStage(1);
  }

  // Every call builds new records, so a test may change its node without touching another. Two
  // calls must still save to equal bytes, since the test of the writers compares their output byte
  // for byte.
  static CellInfo FullNode() {
    CellInfo node;
    const auto item = node.item.emplace_back(StageItemTarget::CreateTarget());
    item->SetPos({1.5f, 2, 3});
    // The negative angles here are deliberate input: they come back within one turn, so -90 is
    // read as 270 and the sub item's -45 as 315.
    item->SetRot({0, -90, 0});
    item->item_res_name = "rock";
    item->sub_item_list.push_back({"moss", kOne, kOne, {-45, 0, 0}, 2});
    node.grass.emplace_back(CombineData::CreateTarget())->exportDatas = {{{3, 4, 1, {-1.5f, 0, 0}}}};
    node.lod.emplace_back(LodMesh::CreateTarget())->exportDatas = {{{{1, 2, 4, kOne}, 14}}};
    node.water.emplace_back(OceanMesh::CreateTarget())->meshData = MakeRef<OceanMeshData>();
    node.water[0]->meshData->vertices = {kUp};
    node.export_cell = {2, 1, 0, {1, 2}, {3, 4}};
    node.terrain = {{{{{1, 2, 3, 0, 4, 5}}}}, {{{{1, 2, 3, 1, 0, 5, 6, 7}}}}};
    return node;
  }

  // Googletest builds a new fixture for each test, so a record recycled in one test cannot turn up
  // in the pools of another.
  EditorDataPools pools;
};

TEST_F(PackedFileTest, ANodeIsReadBackIntoPooledRecords) {
  // A record with leftover data goes into the pool first. The load below has to hand out this same
  // object, with the old mask emptied and the new export data filled in.
  const auto used = CombineData::CreateTarget();
  used->grassMask = {1};
  pools.Recycle(used, &reflect::TypeOf<CombineData>());
  Open(Reader::Pack({{3, Factory::SaveCellInfos({{9, FullNode()}, {10, {}}})},
                     {Reader::BOLCK_INDEX, Factory::SaveBlock(*MakeRef<BlockAsset>())}}));

  const CellInfo node = Factory::LoadCellInfo(1, 3, 9, pools).value();
  EXPECT_EQ(node.item.at(0)->rot().y, 270);
  EXPECT_EQ(node.item[0]->pos(), Vec3(1.5f, 2, 3));
  EXPECT_EQ(node.item[0]->sub_item_list.at(0).rot.x, 315);
  EXPECT_EQ(node.grass.at(0), used);
  EXPECT_TRUE(used->grassMask.empty());
  EXPECT_EQ(used->exportDatas->at(0).export_pos.x, -1.5f);
  EXPECT_EQ(node.lod.at(0)->exportDatas->at(0).export_uv, 14);
  EXPECT_EQ(node.water.at(0)->meshData->vertices.at(0), kUp);
  EXPECT_EQ(node.terrain->side[0].datas, FullNode().terrain->side[0].datas);
  // Node 10 was saved without content, so it is found and has an empty mask. Node 11 was not
  // saved, so loading it gives no value at all.
  EXPECT_TRUE(Factory::OnlyLoadCellValue(1, 3, 10)->cellMask.empty());
  EXPECT_FALSE(Factory::LoadCellInfo(1, 3, 11, pools));
  OrderedMap<int, uint8_t> blocks;
  // An asset without blocks is a valid entry: the map stays empty and no failure is logged.
  Factory::LoadBlock(blocks);
  EXPECT_TRUE(blocks.empty());
  EXPECT_FALSE(log.Contains("faild"));
}

// A request is served from the kept array when that is long enough, and the span is cut to the
// length asked for. The contents are not cleared: the 5 written at index 7 is still there on the
// next request for 8, so a caller must write each element before reading it. Asking for 9 brings a
// longer array, which then serves the request for 1.
TEST_F(PackedFileTest, TheArrayCacheKeepsAnArrayThatIsLongEnough) {
  const std::span<uint16_t> first = ArrayCache::GetUshortArray(8);
  first[7] = 5;
  EXPECT_EQ(ArrayCache::GetUshortArray(3).data(), first.data());
  EXPECT_EQ(ArrayCache::GetUshortArray(8)[7], 5);
  const std::span<uint16_t> longer = ArrayCache::GetUshortArray(9);
  EXPECT_EQ(longer.size(), 9);
  EXPECT_EQ(ArrayCache::GetUshortArray(1).data(), longer.data());
  EXPECT_EQ(ArrayCache::GetByteArray(0).size(), 0);
  EXPECT_EQ(ArrayCache::GetIntArray(4).size(), 4);
  EXPECT_THROW(ArrayCache::GetIntArray(-1), Failure);
}

TEST_F(PackedFileTest, AValueThatDoesNotFitIsLogged) {
  const CellInfo node = FullNode();
  // The node is const, but its records are held by reference, so the item can still be changed and
  // the node passed on below carries the change.
  node.item[0]->SetPos({-4, 0, 0});
  // Both problems are logged by one call, so the first does not end the save. Node ids are stored
  // in 16 bits, which end at 65535, so 70000 does not fit.
  Factory::SaveCellInfos({{70000, node}});
  EXPECT_EQ(log.TakeErrors("position -4"), 1);
  EXPECT_EQ(log.TakeErrors("node id 70000"), 1);
}

TEST_F(PackedFileTest, TheDataStartsOneStepAfterTheTable) {
  // The table takes 2 bytes plus 10 for each entry, and the data starts at 1024 plus 128 times one
  // more than the whole steps in the table. With 12 entries that is 122 bytes and 1152, with 13 it
  // is 132 bytes and 1280. With 51 the table is exactly 512 bytes and still gets the extra step:
  // 1024 + 5 * 128 = 1664.
  for (const auto& [count, start] : {std::pair(0, 1152), {12, 1152}, {13, 1280}, {51, 1664}}) {
    Factory::Entries entries;
    // Indexing creates an empty entry, so the size of the packed file is also the place where data
    // would start.
    for (int id = 0; id < count; ++id) entries[id];
    EXPECT_EQ(Reader::Pack(entries).size(), start) << count;
  }
}

TEST_F(PackedFileTest, AnEntryPastTheEndFailsAndAnOddOneKeepsWholeWords) {
  // The mask entry has five bytes: two little-endian words, 1 and 2, and a single 9 that is left
  // out. The block entry is stored last, so dropping one byte of the file puts its end outside
  // while the masks stay readable.
  Bytes file = Reader::Pack({{Reader::CUBE_MASK_CELL_INDEX, {1, 0, 2, 0, 9}}, {Reader::BOLCK_INDEX, {1, 2, 3}}});
  file.pop_back();
  Open(file);
  EXPECT_THAT(Reader::Instance().ReadCellBytes().cubeMasks, testing::ElementsAre(1, 2));
  EXPECT_FALSE(Reader::Instance().ReadBytes(Reader::BOLCK_INDEX));
  EXPECT_EQ(log.TakeErrors("outside the file"), 1);
}

TEST_F(PackedFileTest, ANegativeBeginOrLengthAndACutTableFailWithoutReading) {
  const Bytes good = Reader::Pack({{Reader::HEIGHT_CELL_INDEX, {1, 2, 3}}, {Reader::BOLCK_INDEX, {4, 5}}});
  const auto patched = [&](size_t at, int32_t value) {
    Bytes file = good;
    std::memcpy(file.data() + at, &value, sizeof(value));
    return file;
  };
  // The first entry's begin is at byte 4 and its length at byte 8; the second's at 14 and 18.
  for (const Bytes& file : {patched(14, -1), patched(18, -2), patched(18, 1 << 30)}) {
    Open(file);
    EXPECT_FALSE(Reader::Instance().ReadBytes(Reader::BOLCK_INDEX));
    EXPECT_EQ(log.TakeErrors("outside the file"), 1);
  }
  // The same check guards the reader of whole-stage cells, which answers with an empty array.
  Open(patched(8, -3));
  EXPECT_TRUE(Reader::Instance().ReadCellBytes().heights.empty());
  EXPECT_EQ(log.TakeErrors("outside the file"), 1);

  // Two entries need a table of 2 + 2 * 10 = 22 bytes, so 15 bytes end inside the second one. The
  // first entry's row is complete, yet nothing can be read from a file whose table is cut.
  Open(Bytes(good.begin(), good.begin() + 15));
  EXPECT_FALSE(Reader::Instance().ReadBytes(Reader::HEIGHT_CELL_INDEX));
  EXPECT_EQ(log.TakeErrors(), 1);
}

TEST_F(PackedFileTest, OpeningTheOpenFileAgainKeepsTheTerrainIndex) {
  // One entry: node 9 at 5, 6 bytes long.
  files::Write(files::Join(PathTools::GameDataPath(), "resource/stage_terrain_index_1.combine"),
               Bytes{1, 0, 9, 0, 5, 0, 0, 0, 6, 0, 0, 0});
  Open(Reader::Pack({{Reader::HEIGHT_CELL_INDEX, {1, 2, 3}}}));
  // This second call finds stage 1 already open. The index read by the first call and the packed
  // entries must both remain usable.
  Reader::Instance().InitStage(1);
  EXPECT_TRUE(Reader::Instance().HasTerrainFile());
  EXPECT_EQ(Reader::Instance().GetTerrainIndex(9).file_length, 6);
  EXPECT_EQ(Reader::Instance().ReadBytes(Reader::HEIGHT_CELL_INDEX)->size(), 3u);
}

TEST_F(PackedFileTest, ACellBlockKeepsOneTypeForEachMask) {
  using namespace FlatBuffersClass;
  // The entry is built by hand so that it can hold two masks and three types; both loaders must
  // drop the surplus 5. FlatBuffers needs children finished before the table that refers to them,
  // hence vectors, cell, nodes and root in this order.
  flatbuffers::FlatBufferBuilder fbb;
  const auto masks = fbb.CreateVector(std::vector<uint8_t>{1, 2});
  const auto types = fbb.CreateVector(std::vector<uint8_t>{3, 4, 5});
  const auto cell = CreateCellDataFB(fbb, 2, 1, masks, types);
  const auto nodes = fbb.CreateVector(std::vector{CreateCellInfoFB(fbb, 9, 0, 0, 0, cell)});
  const auto ids = fbb.CreateVector(std::vector<uint16_t>{9});
  fbb.Finish(CreateCellInfoSFB(fbb, nodes, ids));
  Open(Reader::Pack({{3, Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize())}}));
  EXPECT_THAT(Factory::OnlyLoadCellValue(1, 3, 9)->cellType, testing::ElementsAre(3, 4));
  EXPECT_THAT(Factory::LoadCellInfo(1, 3, 9, pools)->runtime_cell->cellType, testing::ElementsAre(3, 4));
}

TEST_F(PackedFileTest, TheWholeStageCellsThatCannotBeReadAreLoggedAsTheirs) {
  // The heights, read first, are stored last.
  Bytes file = Reader::Pack({{Reader::HEIGHT_CELL_INDEX, {1, 2}}, {Reader::CUBE_MASK_CELL_INDEX, {1, 0, 2, 0}}});
  file.pop_back();
  Open(file);
  // The cut heights fail first, and that failure empties the cube masks too although their bytes
  // are whole. A caller gets no partly filled result.
  const StageCellArrays cells = Factory::LoadAllStageCell();
  EXPECT_TRUE(cells.heights.empty());
  EXPECT_TRUE(cells.cubeMasks.empty());
  EXPECT_EQ(log.TakeErrors("ExportDataFactory::LoadAllStageCell hit Exception "), 1);
}

TEST_F(PackedFileTest, TheWritersWriteEachEntryToItsFile) {
  const std::string path = folder.Path("export/stage_1");
  Factory::SaveCellInfos({{9, FullNode()}}, path);
  EXPECT_EQ(files::Read(path + ".fb"), Factory::SaveCellInfos({{9, FullNode()}}));
  const std::vector<GameArea> areas{{7, 1, {kUp, kOne}, kZero, kOne}};
  Factory::SaveGameArea(areas, path + "_area");
  EXPECT_EQ(files::Read(path + "_area.fb"), Factory::SaveGameArea(areas));
  Factory::SaveBlock(*MakeRef<BlockAsset>(), path + "_block");
  EXPECT_EQ(files::Read(path + "_block.fb"), Factory::SaveBlock(*MakeRef<BlockAsset>()));

  HeightAsset heights;
  CubeMaskAsset cubeMasks;
  CellPassAsset pass;
  heights.Reset(3, 3);
  cubeMasks.Reset(3, 3);
  pass.Reset(3, 3);
  heights.target->heights[0] = 7;
  cubeMasks.target->cubeMasks[1] = 0x0102;
  pass.target->cell_pass = {3, 0, 1, 2, 0, 0, 0, 0, 1};
  // A longer file is put there beforehand. The size of 18 checked below, nine masks of two bytes,
  // shows that saving replaces the file and leaves no old tail.
  files::Write(path + "_cube_mask.fb", Bytes(40, 9));
  Factory::SaveAllStageCell(heights, cubeMasks, pass, path);
  EXPECT_EQ(files::Read(path + "_height.fb"), Bytes({7, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(files::Read(path + "_cube_mask.fb").size(), 18);
  // Mask 1 occupies bytes 2 and 3 with the low byte first, so 0x0102 puts 2 at byte 2.
  EXPECT_EQ(files::Read(path + "_cube_mask.fb")[2], 2);
  // Each cell takes two bits, the first cell in the highest ones. 3, 0, 1, 2 become 11 00 01 10,
  // which is 198; four zeros give 0; the ninth cell's 1 is padded on the right to 01 000000, which
  // is 64.
  EXPECT_EQ(files::Read(path + "_cell_pass.fb"), Bytes({198, 0, 64}));
}

TEST_F(PackedFileTest, DamagedEntriesAreSurvived) {
  test::ExpectSurvivesCorruption(Factory::SaveCellInfos({{9, FullNode()}}), [&](ByteView entry) {
    Open(Reader::Pack({{3, Bytes(entry.begin(), entry.end())}}));
    Factory::LoadCellInfo(1, 3, 9, pools);
  });
  // The count makes sure that much of the damage really reached the decoder and was caught there;
  // without it the test would also pass if the damage went unnoticed.
  EXPECT_GT(log.TakeErrors("ExportDataFactory::CellInfoSFB hit Exception "), 100);
}

}  // namespace
}  // namespace quorvel
