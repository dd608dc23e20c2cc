/*
 * Tests the profiler that tags scene objects and compares samples of them taken at different
 * times. InstanceCreator tags an object as it is made, Sample records what is alive and tags the
 * rest, and GetResults pairs the samples and sorts objects into survivors, new and dead by their
 * serial numbers. ShowResults writes the same comparison to a tab-separated file and hands its
 * path to openFile. Samples, detail flags and the callback are static, so the fixtures clean up
 * after each test.
 */
#include "debug/profiling/instance_profiler.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_state.h"
#include "foundation/instance_creator.h"
#include "support/engine_test.h"
#include "support/game/game_test.h"

namespace quorvel::GameMemProfiler {
namespace {

class InstanceProfilerTest : public test::EngineTest {
 protected:
  // The profiler's state would otherwise reach the next test. The callback must go as well, since
  // it holds a reference to a local string of the test that set it.
  ~InstanceProfilerTest() override {
    InstanceProfiler::ClearAll();
    InstanceProfiler::SetDetailFlags(DetailFlags::None);
    InstanceProfiler::Release();
    InstanceProfiler::openFile = nullptr;
  }
};

TEST_F(InstanceProfilerTest, OffItTouchesNothing) {
  InstanceProfiler::Init();
  // With the detail flags at None an object gets no tag, and Sample below records nothing.
  const Handle<SceneObject> made = InstanceCreator::New("made");
  EXPECT_FALSE(made->GetComponent<MBProfilerTag>());
  InstanceProfiler::Sample("s");
  EXPECT_EQ(InstanceProfiler::SamplersCount(), 0);
  EXPECT_EQ(InstanceProfiler::ShowResults(0, 1), "");
}

TEST_F(InstanceProfilerTest, SamplesCompareBySerialNumber) {
  InstanceProfiler::Init();
  InstanceProfiler::SetDetailFlags(DetailFlags::All);
  std::string opened;
  InstanceProfiler::openFile = [&](const std::string& path) { opened = path; };
  const Handle<SceneObject> kept = InstanceCreator::New("kept", "monsters");
  const Handle<SceneObject> gone = InstanceCreator::New("gone");
  const Handle<SceneObject> plain = SceneObject::Create("plain");
  ASSERT_TRUE(kept->GetComponent<MBProfilerTag>());
  EXPECT_EQ(kept->GetComponent<MBProfilerTag>()->tag.catalogue, "monsters");
  // The stack has to fit in one cell of a report that keeps one object to a line, so it may hold
  // no line breaks.
  EXPECT_FALSE(text::Contains(kept->GetComponent<MBProfilerTag>()->tag.callStack, "\n"));
  EXPECT_NE(kept->GetComponent<MBProfilerTag>()->tag.callStack, "");
  InstanceProfiler::Sample("first");
  // This object was not made through InstanceCreator, so Sample tags it with the fallback
  // catalogue. It is the third to be numbered, after kept and gone.
  EXPECT_EQ(plain->GetComponent<MBProfilerTag>()->tag.catalogue, "untraced(unknow)");
  EXPECT_EQ(plain->GetComponent<MBProfilerTag>()->tag.index, 3u);

  // DestroyNow takes the object out at once, so the next sample already misses it.
  DestroyNow(gone);
  InstanceCreator::New("new");
  InstanceProfiler::Sample("second");
  EXPECT_TRUE(InstanceProfiler::GetResults(0, 2).empty());  // the end must lie below the count
  InstanceProfiler::Sample("third");

  // Three samples give the pairs 0-1, 0-2 and 1-2, in that order. From 0 to 1, kept and plain
  // survive, gone is dead and new is new; nothing changed from 1 to 2.
  const std::vector<Result> results = InstanceProfiler::GetResults(0, 2);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ((std::pair{results[1].samplerIndex1, results[1].samplerIndex2}), (std::pair{0, 2}));
  EXPECT_EQ(results[0].survivals.size(), 2u);
  ASSERT_EQ(results[0].deads.size(), 1u);
  EXPECT_EQ(results[0].deads[0].name, "gone");
  ASSERT_EQ(results[0].news.size(), 1u);
  EXPECT_EQ(results[0].news[0].name, "new");
  EXPECT_TRUE(results[2].news.empty() && results[2].deads.empty());

  // A disabled sample drops out of every pair, which leaves 0-2. That pair has the same four
  // objects, hence four lines under the title.
  InstanceProfiler::SetSamplerEnable(1, false);
  EXPECT_EQ(InstanceProfiler::GetResults(0, 2).size(), 1u);
  const std::string path = InstanceProfiler::ShowResults(0, 2);
  EXPECT_EQ(opened, path);
  const std::vector<std::string> lines = text::Lines(files::ReadText(path));
  ASSERT_EQ(lines.size(), 5u);  // the title, two survivals, one new and one dead
  EXPECT_EQ(lines[0], "from-to\tname\tstate\ttime\tcatalogue\tpath\tindex\tcallStack\t");
  EXPECT_TRUE(lines[1].starts_with("#first(go:3|f:"));
  EXPECT_TRUE(text::Contains(lines[3], "\tnew\t"));
  EXPECT_TRUE(text::Contains(lines[4], "gone\tdead\t"));

  // One enabled sample is left and there is nothing to pair it with, so no path comes back.
  InstanceProfiler::SetSamplerEnable(0, false);
  EXPECT_EQ(InstanceProfiler::ShowResults(0, 2), "");
}

class InstanceProfilerScripts : public test::GameTest {
 protected:
  ~InstanceProfilerScripts() override {
    InstanceProfiler::ClearAll();
    InstanceProfiler::SetDetailFlags(DetailFlags::None);
    InstanceProfiler::Release();
  }
};

TEST_F(InstanceProfilerScripts, ReadTheSamplesAndTheirComparisons) {
  // This test never boots the game, so it makes an object itself to give the samples something to
  // hold.
  SceneObject::Create("root");
  const auto scripts = MakeRef<ScriptState>();
  scripts->BindClasses();
  // Lua tables count from one, but GetSampler and GetResults take indices from zero: samplers[2]
  // is b, while GetSampler(0) is a. An index out of range gives an empty sampler instead of an
  // error, and results[2] is the 0-2 pair.
  scripts->DoString(R"(
    local P = Framework.GameMemProfiler.InstanceProfiler
    P.Init()
    P.SetDetailFlags(Framework.GameMemProfiler.DetailFlags.CreatedTime)
    P.Sample("a")
    P.Sample("b")
    P.Sample("c")
    local samplers = P.Samplers
    assert(P.SamplersCount == 3 and #samplers == 3 and samplers[2].name == "b" and samplers[2].enable)
    local first = P.GetSampler(0)
    assert(first.name == "a" and #first.instances > 0 and first.title:find("^a%(go:"))
    assert(P.GetSampler(3).name == "" and #P.GetSampler(-1).instances == 0)
    local results = P.GetResults(0, 2)
    assert(#results == 3 and results[2].samplerIndex1 == 0 and results[2].samplerIndex2 == 2)
    assert(#results[1].survivals == #first.instances and #results[1].news == 0 and #results[1].deads == 0)
    assert(results[1].survivals[1].index == first.instances[1].index)
    assert(#P.GetResults(0, 3) == 0))");
  scripts->Close();
}

}  // namespace
}  // namespace quorvel::GameMemProfiler
