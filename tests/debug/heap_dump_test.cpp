/*
 * Checks a heap dump that computes sizes from a fixed memory model instead of measuring them. The
 * first group of tests builds type records and size trees directly from small described classes,
 * whose expected sizes can be added up by hand. The second group runs a stage, starts the full and
 * the quick dump through Lua, and reads the resulting archives with the unzip tool. The dump's
 * root path and job counters are static, so they carry over from one dump to the next.
 */
#include "debug/heap_dump.h"

#include <cstdio>

#include "engine/assets/asset.h"
#include "engine/base/files.h"
#include "engine/platform/device.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "stage/stage_test.h"
#include "support/wait_for.h"

namespace quorvel {
namespace {

using Dump = EngineHeapDump_For_Mobile;

class Empty : public Object {};
class TwoNumbers : public Object {
 public:
  int64_t wide = 0;
  int32_t narrow = 0;
};
// By the model both fields take 4 bytes, the flag too, which makes 8 with no header.
struct NumberAndFlag {
  int32_t number = 0;
  bool flag = false;
};
// One field for each way a member can be treated: lists and references are followed, while the raw
// pointer and the weak handle add their own 8 bytes and are not followed.
class Holder : public Object {
 public:
  std::vector<int32_t> ten = std::vector<int32_t>(10);
  std::vector<Ref<Empty>> nulls = std::vector<Ref<Empty>>(3);
  Ref<Empty> first, second, none;
  Empty* raw = reinterpret_cast<Empty*>(uintptr_t{1});  // never read
  Handle<Empty> weak;
};
// Takes 16 + 8 + 4 bytes, rounded up to 32, so a chain's size is 32 times its length.
class Link : public Object {
 public:
  Ref<Link> next;
  int32_t number = 0;
};
class NumberAndText : public DataAsset {
 public:
  int32_t number = 0;
  std::string text = "abc";
};
class Probe : public Component {
 public:
  int32_t number = 7;
  std::string text = "abc";
};
struct Statics {
  static inline int32_t count = 0;
  static inline Empty* pointer = nullptr;
};

void DescribeTestClasses() {
  auto& types = reflect::Types();
  // The registry outlives a single test, and each fixture calls this function. Empty is described
  // together with all the others, so it can answer for the whole set.
  if (reflect::TypeOf<Empty>().IsDescribed()) return;
  types.Class<Empty>("HeapTest.Empty");
  types.Class<TwoNumbers>("HeapTest.TwoNumbers").Field("wide", &TwoNumbers::wide).Field("narrow", &TwoNumbers::narrow);
  types.Struct<NumberAndFlag>("HeapTest.NumberAndFlag")
      .Field("number", &NumberAndFlag::number)
      .Field("flag", &NumberAndFlag::flag);
  types.Class<Holder>("HeapTest.Holder")
      .Field("ten", &Holder::ten)
      .Field("nulls", &Holder::nulls)
      .Field("first", &Holder::first)
      .Field("second", &Holder::second)
      .Field("none", &Holder::none)
      .Field("raw", &Holder::raw)
      .Field("weak", &Holder::weak);
  // The angle brackets are part of the name, and written lines must show them unchanged.
  types.Class<Link>("HeapTest.Link<Chain>").Field("next", &Link::next).Field("number", &Link::number);
  types.Class<NumberAndText, DataAsset>("HeapTest.NumberAndText")
      .Field("number", &NumberAndText::number)
      .Field("text", &NumberAndText::text);
  types.Class<Probe, Component>("HeapTest.Probe").Field("number", &Probe::number).Field("text", &Probe::text);
  types.StaticClass("HeapTest.Statics").StaticField("count", &Statics::count).StaticField("pointer", &Statics::pointer);
}

// Runs a command and returns all it printed. A nonzero exit code fails the test but still returns
// the output, so the checks that follow show what was there.
std::string Shell(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

/// The newest archive in the persistent data folder whose name starts with `stem`.
std::string ArchiveOf(std::string_view stem) {
  // The stem has to start the file name, so asking for "engine_heap_dump" does not also find the
  // archives of "fast_engine_heap_dump". Taking the last entry as the newest relies on the order
  // of the list.
  const std::vector<std::string> found =
      files::ListFiles(Folders::PersistentData(), files::Depth::Top, std::string(stem) + "-*.zip");
  EXPECT_FALSE(found.empty());
  return found.empty() ? std::string() : found.back();
}

class HeapSizeTest : public test::EngineTest {
 protected:
  HeapSizeTest() {
    // Described before the type records are started and asked for, since the sizes come from the
    // described fields.
    DescribeTestClasses();
    Dump::TypeData::Start();
  }

  // Carries nodes under test: it has no fields, so whatever a node gains comes from the parse call
  // that the test makes.
  const Ref<Empty> empty = MakeRef<Empty>();

  template <class T>
  static const Dump::TypeData& Record() {
    return Dump::TypeData::Get(reflect::TypeOf<T>());
  }
  /// The node of one field of `holder`.
  std::unique_ptr<Dump::StructOrClass> Node(const Object& holder, std::string_view field) const {
    // A fresh set for each call, so an object met in an earlier call is not skipped in this one.
    Dump::SeenObjects seen;
    auto node = std::make_unique<Dump::StructOrClass>(std::string(), reflect::View(*empty), Record<Empty>(), seen);
    node->ParseField(*reflect::ClassOf(holder).Find(field), reflect::View(holder), seen);
    // A field that yields no node, such as a null reference or a raw pointer, comes back as null.
    if (node->Children.empty()) return nullptr;
    return std::move(node->Children.front());
  }
};

TEST_F(HeapSizeTest, ClassesGetAHeaderAndAMinimumAndValueTypesNeither) {
  // The bare header would be 16; the minimum for a class lifts it to 24.
  EXPECT_EQ(Record<Empty>().Size, 24);
  EXPECT_EQ(Record<TwoNumbers>().Size, 32);  // 16 + 8 + 4, rounded up
  EXPECT_EQ(Record<NumberAndFlag>().Size, 8);
  EXPECT_TRUE(Dump::TypeData::IsStaticallySized(reflect::TypeOf<NumberAndFlag>()));
  EXPECT_EQ(Dump::TypeData::GetStaticSize(reflect::TypeOf<NumberAndFlag>()), 8);
  EXPECT_FALSE(Record<TwoNumbers>().DynamicSizedFields);
  // Five references of 8 and a raw pointer and a handle of 8 each; only the lists and references are walked.
  ASSERT_TRUE(Record<Holder>().DynamicSizedFields);
  EXPECT_EQ(Record<Holder>().DynamicSizedFields->size(), 5u);
  EXPECT_EQ(Record<Holder>().Size, 16 + 7 * 8);
  // All character types count 1 byte whatever their native width, while a plain 16-bit number
  // keeps its 2.
  for (const reflect::TypeInfo* character : {&reflect::TypeOf<char>(), &reflect::TypeOf<char16_t>(),
                                             &reflect::TypeOf<char32_t>(), &reflect::TypeOf<wchar_t>()}) {
    EXPECT_EQ(Dump::TypeData::Get(*character).Size, 1) << character->FullName();
  }
  EXPECT_EQ(Dump::TypeData::Get(reflect::TypeOf<uint16_t>()).Size, 2);
  // The model's own figure, not the native size of a bool.
  EXPECT_EQ(Dump::TypeData::Get(reflect::TypeOf<bool>()).Size, 4);
}

TEST_F(HeapSizeTest, ArraysAndTextsFollowTheModel) {
  const auto holder = MakeRef<Holder>();
  const auto ten = Node(*holder, "ten");
  ASSERT_TRUE(ten);
  // 24 for the list and 10 numbers of 4 bytes.
  EXPECT_EQ(ten->Size, 24 + 40);
  EXPECT_EQ(ten->ArraySize, 10);
  EXPECT_TRUE(ten->Children.empty());
  const auto nulls = Node(*holder, "nulls");
  ASSERT_TRUE(nulls);
  // 32 for a list of references, 8 more than for a list of numbers, and 3 slots of 8 bytes. Null
  // slots take their space but get no nodes.
  EXPECT_EQ(nulls->Size, 32 + 24);
  EXPECT_TRUE(nulls->Children.empty());
  EXPECT_FALSE(Node(*holder, "none"));
  EXPECT_FALSE(Node(*holder, "raw"));

  std::string lines;
  ten->Write(lines, "  ");
  EXPECT_EQ(lines, "  ten (" + std::string(reflect::TypeOf<std::vector<int32_t>>().FullName()) + ":10) : 64\n");

  // A text takes 32 bytes up to three characters and 8 more for each further group of four begun,
  // so seven take 40 and eight take 48. The last text is six bytes long and still takes 32, which
  // shows that bytes are not what is counted: six characters would take 40.
  for (const auto& [text, size] : std::vector<std::pair<std::string, int>>{
           {"", 32}, {"abc", 32}, {"abcd", 40}, {"abcdefg", 40}, {"abcdefgh", 48}, {"\xe4\xbd\xa0\xe5\xa5\xbd", 32}}) {
    Dump::SeenObjects seen;
    Dump::StructOrClass node("text", reflect::View(*empty), Record<Empty>(), seen);
    node.ParseItem(reflect::ViewOf(text), "t", seen);
    // The node starts with the 24 bytes of its Empty. A text is added to its owner's size and gets
    // no child.
    EXPECT_EQ(node.Size, 24 + size) << text;
    EXPECT_TRUE(node.Children.empty());
  }
}

TEST_F(HeapSizeTest, AnObjectCountsOnceUnderARootAndAgainUnderAnother) {
  const auto holder = MakeRef<Holder>();
  // Two fields share one object: the first one met gets the node and the 24 bytes, the second adds
  // nothing beyond its own reference.
  holder->first = holder->second = MakeRef<Empty>();
  Dump::SeenObjects seen;
  Dump::StructOrClass root("root", reflect::View(*holder), Record<Holder>(), seen);
  ASSERT_EQ(root.Children.size(), 3u);  // ten, nulls, first
  EXPECT_EQ(root.Children[2]->Identifier, "first");
  // The holder itself, the ten numbers, the three null slots and the shared object: 216 bytes.
  EXPECT_EQ(root.Size, 72 + 64 + 56 + 24);
  Dump::SeenObjects other;
  // With its own set of seen objects a second root counts everything afresh, so sizes of different
  // roots may overlap.
  Dump::StructOrClass again("again", reflect::View(*holder), Record<Holder>(), other);
  EXPECT_EQ(again.Size, root.Size);
}

TEST_F(HeapSizeTest, AChainDeeperThanTheStackIsWalkedAndFreed) {
  // Long enough that one nested call per link would be likely to overflow the stack, in the walk
  // as well as in freeing the tree.
  constexpr int kLength = 200000;
  const auto head = MakeRef<Link>();
  Link* last = head.Get();
  // The raw pointer stays valid because each link is owned by the one before it, and the first by
  // head.
  for (int i = 1; i < kLength; ++i) last = (last->next = MakeRef<Link>()).Get();
  {
    Dump::SeenObjects seen;
    Dump::StructOrClass root("head", reflect::View(*head), Record<Link>(), seen);
    // A node's size includes everything below it, so the root holds the whole 6,400,000 bytes.
    EXPECT_EQ(root.Size, kLength * 32);
    EXPECT_EQ(root.Children.size(), 1u);
  }
  // Unlinked from the fourth on, so that freeing the chain does not recurse either.
  for (Ref<Link> link = std::exchange(head->next->next->next, nullptr); link;) {
    // The next link is taken out before the current one is released, so each link dies with an
    // empty reference and its destructor has nothing to follow.
    link = std::exchange(link->next, nullptr);
  }
  // Written depth first, each level four blanks further in.
  Dump::SeenObjects seen;
  Dump::StructOrClass three("head", reflect::View(*head), Record<Link>(), seen);
  std::string lines;
  three.Write(lines, "");
  EXPECT_EQ(lines,
            "head (HeapTest.Link<Chain>) : 96\n"
            "    next (HeapTest.Link<Chain>) : 64\n"
            "        next (HeapTest.Link<Chain>) : 32\n");
}

TEST_F(HeapSizeTest, RootsWriteTheirFilesWhenTheyHoldAnything) {
  Dump::engineHeapDumpRootPath = folder.Path("dump");
  // Must exist before the root below is made, since its constructor writes a file into this
  // folder.
  files::CreateFolder(Dump::engineHeapDumpRootPath + "/sobjects");
  const auto asset = MakeRef<NumberAndText>();
  asset->SetName("note.v<1>");
  const Dump::StructOrClass root(*asset);
  // What 4 for the number and 32 for a text of three characters come to, with no class header on
  // top.
  EXPECT_EQ(root.Size, 36);
  EXPECT_TRUE(root.Children.empty());
  const std::string identifier = "note.v<1>" + std::to_string(asset->InstanceId());
  EXPECT_EQ(root.Identifier, identifier);
  // This file can be read at once, unlike those of static roots, which must be waited for. Its
  // name is the size and the sanitized identifier, while the text inside keeps the identifier as
  // it is.
  EXPECT_EQ(files::ReadText(Dump::engineHeapDumpRootPath + "/sobjects/36-" + Dump::Sanitize(identifier)),
            identifier + " (HeapTest.NumberAndText): 36 bytes\n");
  // Dots become underscores and angle brackets become round ones.
  EXPECT_EQ(Dump::Sanitize("a.b<c>.d"), "a_b(c)_d");

  // A static root of 4 bytes: its file is written on the pool; one of none queues nothing.
  Dump::ThreadJobsPrinting = Dump::ThreadJobsDone = 0;
  Statics::count = 5;
  const Dump::StructOrClass statics(*reflect::Types().Find("HeapTest.Statics"), folder.Path("dump/") + "s/");
  // The count alone makes up the 4 bytes: the static raw pointer adds nothing, and neither does
  // the value 5.
  EXPECT_EQ(statics.Size, 4);
  EXPECT_EQ(Dump::ThreadJobsPrinting, 1);
  const Dump::StructOrClass none(reflect::TypeOf<Empty>(), folder.Path("dump/"));
  EXPECT_EQ(Dump::ThreadJobsPrinting, 1);
  // The pool's thread may wait long for a turn on a busy machine, and frames do nothing for it: it is given time.
  ASSERT_TRUE(test::WaitFor(
      "the first write", [] { return Dump::ThreadJobsDone == 1; }, std::chrono::seconds(60)));
  // The folder "s" is missing: the write fails, and is counted all the same.
  EXPECT_FALSE(files::IsFile(folder.Path("dump/s/4-HeapTest_Statics")));
  // With the folder in place the same root is built again, and this time its file appears.
  files::CreateFolder(folder.Path("dump/s"));
  const Dump::StructOrClass written(*reflect::Types().Find("HeapTest.Statics"), folder.Path("dump/") + "s/");
  ASSERT_TRUE(test::WaitFor(
      "the second write", [] { return Dump::ThreadJobsDone == 2; }, std::chrono::seconds(60)));
  EXPECT_EQ(files::ReadText(folder.Path("dump/s/4-HeapTest_Statics")), "Static (HeapTest.Statics): 4 bytes\n");
}

/// Only the 2D textures are listed as textures; targets and cubes are left out.
struct Textures {
  Textures() {
    image->SetName("heap_image");
    target->SetName("heap_target");
    cube->SetName("heap_cube");
  }
  // Held by reference so that the textures are still alive while the dump runs. The uneven size
  // lets a test tell width from height.
  Ref<ImageTexture> image = MakeRef<ImageTexture>(2, 3);
  Ref<RenderTexture> target = MakeRef<RenderTexture>(4, 4);
  Ref<CubeTexture> cube = MakeRef<CubeTexture>(
      std::array<Bitmap, 6>{Bitmap(1, 1), Bitmap(1, 1), Bitmap(1, 1), Bitmap(1, 1), Bitmap(1, 1), Bitmap(1, 1)});
};

class HeapDumpTest : public test::StageTest {
 protected:
  void SetUp() override {
    DescribeTestClasses();
    // The stage must be saved before the boot, so that there is one to load. The probe is made
    // after loading and so belongs to the running stage.
    Save(Blank(32, 32, 16));
    Boot();
    Load(1);
    probeObject = SceneObject::Create("heap_probe");
    probe = probeObject->AddComponent<Probe>();
    child = SceneObject::Create("heap_child");
    child->GetTransform()->SetParent(probeObject->GetTransform());
    Step();
  }

  Handle<SceneObject> probeObject, child;
  Handle<Probe> probe;
};

TEST_F(HeapDumpTest, TheFullDumpOfARunningStageListsALiveComponentWithItsModelSize) {
  // The blanks are dropped in the archive's name, which then contains "Model7X".
  Device::Facts().model = "Model 7 X";
  // A name that makes no file name: the object is listed among the failures, and the dump goes on.
  SceneObject::Create("no/file")->AddComponent<Probe>();
  const Textures textures;
  Lua("Game.DumpEngineHeap()");
  // The folder is a work area: once the archive is packed it is removed.
  EXPECT_FALSE(files::IsFolder(Folders::PersistentData() + "/engine_heap_dump"));
  const std::string archive = ArchiveOf("engine_heap_dump");
  ASSERT_FALSE(archive.empty());
  EXPECT_TRUE(files::Name(archive).starts_with("engine_heap_dump-Model7X-[")) << archive;
  EXPECT_TRUE(archive.ends_with("].zip"));
  // The terminal says where it went.
  EXPECT_TRUE(log.Contains(LogKind::Notice, "The heap dump is in " + archive));

  // The single quotes keep the shell from treating the brackets in the archive's name as a
  // pattern.
  const std::string listing = Shell("unzip -Z1 '" + archive + "'");
  // 36 is 4 for the number and 32 for the text "abc", as for the asset in the size tests.
  const std::string probeFile = "uobjects/36-heap_probe" + std::to_string(probe->InstanceId());
  EXPECT_NE(listing.find("log.txt\n"), std::string::npos);
  EXPECT_NE(listing.find(probeFile + "\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("statics/Assembly-Native/"), std::string::npos);
  // Entries carry the times of their files, not the format's first day.
  EXPECT_EQ(Shell("unzip -l '" + archive + "'").find("1980-01-01"), std::string::npos);
  EXPECT_EQ(Shell("unzip -p '" + archive + "' '" + probeFile + "'"),
            "heap_probe" + std::to_string(probe->InstanceId()) + " (HeapTest.Probe): 36 bytes\n");

  // From here on this name means the text from the archive and hides the fixture's log.
  const std::string log = Shell("unzip -p '" + archive + "' log.txt");
  EXPECT_NE(log.find("Instance\theap_probe\t" + std::to_string(probeObject->InstanceId()) + "\n"), std::string::npos);
  EXPECT_NE(log.find("    Type HeapTest.Probe (ID: " + std::to_string(probe->InstanceId()) + ") of size 36\n"),
            std::string::npos);
  EXPECT_NE(log.find("Total tracked memory (including duplicates, so too high) = "), std::string::npos);
  EXPECT_NE(log.find("Engine components of total size: "), std::string::npos);
  EXPECT_NE(log.find("Assembly: Assembly-Native of total size: "), std::string::npos);
  EXPECT_NE(log.find("Assembly: Quorvel.Generic of total size: 0\n"), std::string::npos);
  // Single objects are listed first and the totals follow.
  EXPECT_LT(log.find("Instance\t"), log.find("Total tracked memory"));
  EXPECT_NE(log.find("Texture\theap_image\t"), std::string::npos);
  EXPECT_EQ(log.find("Texture\theap_target\t"), std::string::npos);
  EXPECT_EQ(log.find("Texture\theap_cube\t"), std::string::npos);
  // A failure stands on a line of its own that starts with a bracket and the type. It comes after
  // the assemblies, and the second search proves that there is exactly one: the probe with the
  // usable name did not fail.
  const size_t failure = log.find("\n[HeapTest.Probe, ");
  ASSERT_NE(failure, std::string::npos);
  EXPECT_GT(failure, log.find("Assembly: Quorvel.Generic"));
  EXPECT_EQ(log.find("\n[HeapTest.Probe, ", failure + 1), std::string::npos);
  // The static classes of the game have their files, named by size and sanitized full name.
  EXPECT_NE(listing.find("statics/Assembly-Native/4-HeapTest_Statics\n"), std::string::npos);

  // A second dump deletes and rebuilds the folder; a quick dump leaves the full dump's archive alone.
  Lua("Game.DumpEngineHeap()");
  EXPECT_FALSE(files::IsFolder(Folders::PersistentData() + "/engine_heap_dump"));
  Lua("Game.FastDumpEngineHeap()");
  EXPECT_TRUE(files::IsFile(ArchiveOf("engine_heap_dump")));
  // Each kind of dump sets the shared root path to its own folder, and the path stays so after the
  // folder is gone.
  EXPECT_EQ(Dump::engineHeapDumpRootPath, Folders::PersistentData() + "/fast_engine_heap_dump");
}

TEST_F(HeapDumpTest, TheQuickDumpListsObjectsByKindWithRootsFirst) {
  const Textures textures;
  Lua("Game.FastDumpEngineHeap()");
  const std::string archive = ArchiveOf("fast_engine_heap_dump");
  ASSERT_FALSE(archive.empty());
  EXPECT_FALSE(files::IsFolder(Folders::PersistentData() + "/fast_engine_heap_dump"));
  EXPECT_TRUE(log.Contains(LogKind::Notice, "The quick heap dump is in " + archive));
  const std::string listing = Shell("unzip -Z1 '" + archive + "'");
  for (const char* name : {"instance_log.txt", "dataasset_log.txt", "texture_log.txt", "particlesystem_log.txt",
                           "mesh_log.txt", "animationclip_log.txt", "assetbundle_log.txt", "material_log.txt"}) {
    EXPECT_NE(listing.find(std::string(name) + "\n"), std::string::npos) << name;
  }
  const std::string instances = Shell("unzip -p '" + archive + "' instance_log.txt");
  const std::string rootLine = "heap_probe\t" + std::to_string(probeObject->InstanceId()) + "\n";
  const std::string childLine = "Child: heap_child\t" + std::to_string(child->InstanceId()) + "\n";
  ASSERT_NE(instances.find(rootLine), std::string::npos);
  ASSERT_NE(instances.find(childLine), std::string::npos);
  // The first match lies 7 characters into the child's line, the length of "Child: ", so the child
  // is not listed as a root before that.
  EXPECT_EQ(instances.find("heap_child\t" + std::to_string(child->InstanceId()) + "\n"), instances.find(childLine) + 7);
  // No child line comes before this root.
  EXPECT_LT(instances.find(rootLine), instances.find("Child: "));
  const std::string textureLines = Shell("unzip -p '" + archive + "' texture_log.txt");
  // Name, instance id, width 2 and height 3.
  EXPECT_NE(textureLines.find("heap_image\t" + std::to_string(textures.image->InstanceId()) + "\t2\t3\n"),
            std::string::npos);
  EXPECT_EQ(textureLines.find("heap_target"), std::string::npos);
  EXPECT_EQ(textureLines.find("heap_cube"), std::string::npos);
  // A destroyed object is left out.
  DestroyNow(child);
  Lua("Game.FastDumpEngineHeap()");
  EXPECT_EQ(Shell("unzip -p '" + ArchiveOf("fast_engine_heap_dump") + "' instance_log.txt").find("heap_child"),
            std::string::npos);
}

}  // namespace
}  // namespace quorvel
