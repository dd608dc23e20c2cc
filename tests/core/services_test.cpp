/*
 * Checks the services that the rest of the program shares: singletons, routines, creation hooks,
 * game hooks, file helpers, memory relief and logging. These are largely reached through static
 * calls or an Instance, so several tests depend on the order of their steps, and some put the
 * shared state back at the end. The fixture supplies a temporary folder, a log whose errors are
 * taken out by count, and a clock that moves by steps.
 */
#include <gmock/gmock.h>

#include "core/defines.h"
#include "core/diagnostics/delay_debug_log.h"
#include "core/diagnostics/father.h"
#include "core/diagnostics/profiling.h"
#include "core/game_hooks.h"
#include "core/routine_manager.h"
#include "core/scripting/macro_path.h"
#include "engine/assets/built_in_assets.h"
#include "engine/base/text/text.h"
#include "engine/platform/java_bridge.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/file_util.h"
#include "foundation/instance_creator.h"
#include "foundation/path_tools.h"
#include "resources/resource_manager.h"
#include "support/core_test.h"

namespace quorvel {
namespace {

using testing::ElementsAre;

struct Manager final : SingletonComponent<Manager> {
  // Instance() must already return this object while it is being set up, or an initialiser that
  // uses it would create a second one.
  void OnSingletonInit() override { sawItself = &Instance() == this; }
  bool sawItself = false;
};

Routine Count(int* frames) {
  // The count goes up when the routine resumes, not when it starts to wait, so it gives the frames
  // that have passed. The pointer must stay valid for as long as the routine can run.
  for (;; ++*frames) co_await NextFrame{};
}

using ServicesTest = test::CoreTest;

TEST_F(ServicesTest, AComponentSingletonIsMadeOnDemandAndAfreshAfterItsRelease) {
  EXPECT_FALSE(Manager::HasInstance());
  const Handle<Manager> first = &Manager::Instance();
  EXPECT_TRUE(first->sawItself);
  EXPECT_EQ(first->Name(), "!_Manager");
  EXPECT_TRUE(first->GetSceneObject()->SurvivesSceneLoads());

  first->Release();
  EXPECT_TRUE(first->IsRelease());
  EXPECT_FALSE(Manager::HasInstance());
  // A released singleton gives up its role at once but lives on until the next Step. For that
  // moment two objects exist, and the new one must be the instance.
  const Handle<Manager> second = &Manager::Instance();
  Step();
  EXPECT_FALSE(first);
  EXPECT_EQ(second, &Manager::Instance());
}

TEST_F(ServicesTest, TheFirstSingletonPlacedInASceneBecomesTheInstance) {
  const Handle<Manager> placed = SceneObject::Create("placed")->AddComponent<Manager>();
  // Destroying a later copy must not clear the instance that the first one holds.
  DestroyNow(SceneObject::Create("second")->AddComponent<Manager>());
  EXPECT_EQ(placed, &Manager::Instance());
  EXPECT_FALSE(placed->GetSceneObject()->SurvivesSceneLoads());
}

TEST_F(ServicesTest, ReleasingTheRoutineManagerStopsItsRoutinesAtOnce) {
  int frames = 0;
  RoutineManager::CreateRoutine(Count(&frames));
  Step(2);
  RoutineManager::Instance().Release();
  // The two further steps must not move the count on from 2.
  Step(2);
  EXPECT_EQ(frames, 2);
}

TEST_F(ServicesTest, TheInstanceHooksSeeEveryCreationAndDestruction) {
  std::vector<std::string> seen;
  // `moment` is captured by value because the returned hook outlives this call; `seen` is shared
  // by reference. The two digits tell whether the made object and the original were given.
  const auto note = [&](const char* moment) {
    return [&seen, moment](Ref<EngineObject> made, Ref<EngineObject> original, const std::string& catalogue) {
      seen.push_back(fmt::format("{} {:d} {:d} {}", moment, bool(made), bool(original), catalogue));
    };
  };
  InstanceCreator::OnBeforeCreate().Add(note("before"));
  InstanceCreator::OnAfterCreate().Add(note("after"));
  InstanceCreator::OnBeforeDestroy().Add([&](Ref<EngineObject> object) { seen.push_back("end " + object->Name()); });

  const Handle<SceneObject> rock = InstanceCreator::New("rock");
  // The copy reports its original in both events, and the object it made only in the second.
  EXPECT_NE(InstanceCreator::Instantiate(*rock, "props"), rock.Get());
  // Destroying null announces nothing: the expected list ends with the one entry for the rock.
  InstanceCreator::Destroy(nullptr);
  InstanceCreator::Destroy(rock);
  EXPECT_THAT(seen, ElementsAre("before 0 0 no_catalogue", "after 1 0 no_catalogue", "before 0 1 props",
                                "after 1 1 props", "end rock"));
  // Destruction takes effect with the next Step, so the handle still holds here.
  EXPECT_TRUE(rock);
  Step();
  EXPECT_FALSE(rock);
}

TEST_F(ServicesTest, AnEmptyGameQueryGivesNoHostNoStageAndNoClient) {
  EXPECT_FALSE(GameQuery::HostPlayer());
  EXPECT_FALSE(GameQuery::HostPosition());
  EXPECT_EQ(GameQuery::StageID(), -1);
  EXPECT_FALSE(GameQuery::GameClient());

  GameQuery& game = GameQuery::Instance();
  Handle<Transform> host = SceneObject::Create("Host")->GetTransform();
  host->SetPosition({1, 2, 3});
  game.funGetHostPlayer = [&host] { return host; };
  game.funGetStageID = [] { return 7; };
  EXPECT_EQ(GameQuery::HostPlayer(), host);
  EXPECT_EQ(GameQuery::HostPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(GameQuery::StageID(), 7);
  // The hook still returns its handle afterwards, but the node behind it is gone, so the position
  // must come back empty.
  DestroyNow(host->GetSceneObject());
  EXPECT_FALSE(GameQuery::HostPosition()) << "a host whose node is gone";
}

TEST_F(ServicesTest, TheSceneEffectsAndTheActorsAskTheOneGroundHook) {
  // A reference to the hook itself: setting or clearing it here shows at once through the other
  // class, as both names lead to the same object.
  Callback<float(float, float)>& terrain = GameFunction::Instance().funGetTerrainHeight;
  EXPECT_EQ(&GameAdapter::Instance().funGetSceneHeight, &terrain);
  terrain = [](float x, float z) { return x + z; };
  EXPECT_EQ(GameAdapter::Instance().funGetSceneHeight(1, 2), 3);
  terrain = nullptr;
  EXPECT_FALSE(GameAdapter::Instance().funGetSceneHeight);
}

TEST_F(ServicesTest, SafeCopyAndMoveReplaceTheDestinationButNeverTheSourceItself) {
  using Transfer = bool (*)(std::string_view, std::string_view);
  // The move comes last on purpose: the checks after the loop rely on "from" being gone.
  for (const Transfer transfer : {Transfer{&FileUtil::SafeCopy}, Transfer{&FileUtil::SafeMove}}) {
    const std::string from = folder.Write("from", "new");
    const std::string to = folder.Write("to", "old");
    EXPECT_FALSE(transfer(folder.Path("missing"), to));
    EXPECT_EQ(files::ReadText(to), "old");

    // Another spelling of the same path has to be recognised as the source, or the replacement
    // could wipe out the only copy.
    EXPECT_FALSE(transfer(from, folder.Path("home/../from")));
    EXPECT_EQ(log.TakeErrors("same file"), 1);
    EXPECT_TRUE(transfer(from, to));
    EXPECT_EQ(files::ReadText(to), "new");
  }
  EXPECT_FALSE(FileUtil::SafeDelete(folder.Path("from")));
  EXPECT_FALSE(FileUtil::SafeOpenRead(folder.Path("from")));
  // "to" is a file, so nothing can be opened below it.
  EXPECT_FALSE(FileUtil::SafeOpenWrite(folder.Path("to/below")));
  // Of the three failed calls above, one logs an error.
  EXPECT_EQ(log.TakeErrors(), 1);

  EXPECT_EQ(FileUtil::CreateDirectory(folder.Path("a/b")), folder.Path("a/b"));
  // A folder that already exists gives no path back, so the result tells whether this call made
  // it.
  EXPECT_EQ(FileUtil::CreateDirectory(folder.Path("a/b")), std::nullopt);
  // Were its first step dropped, this relative path would make the folder "c" at the root of the test's folder.
  EXPECT_EQ(FileUtil::CreateDirectory("relative" + folder.Path("c")), std::nullopt);
  EXPECT_FALSE(files::IsFolder(folder.Path("c")));
  EXPECT_EQ(log.TakeErrors("takes an absolute path"), 1);
}

TEST_F(ServicesTest, AStreamIsCopiedOnlyIntoAnArrayThatHoldsIt) {
  const std::string path = folder.Write("ten", "0123456789");
  // A buffer of 4 needs the rounds 4, 4 and 2 for the ten bytes; one of 16 takes them in a single
  // round.
  for (const size_t bufferSize : {4, 16}) {
    Bytes destination(10), buffer(bufferSize);
    EXPECT_EQ(FileUtil::SafeCopy(FileUtil::SafeOpenRead(path), &destination, &buffer), 10);
    EXPECT_EQ(AsText(destination), "0123456789");
  }
  Bytes small(8);
  EXPECT_EQ(FileUtil::SafeCopy(FileUtil::SafeOpenRead(path), &small, nullptr), 0);
  EXPECT_EQ(log.TakeErrors("smaller then source stream length! src=10, dst=8"), 1);
}

TEST_F(ServicesTest, LowMemoryUnloadsAtMostOnceAnIntervalAndOnlyWhileHooked) {
  ResourceManager2::MIN_GC_TIME = 1;
  BuiltInAssets::Add("probe", [] { return MakeRef<TextAsset>(); });
  const auto unloadsAfter = [&](float seconds) {
    // Only a weak reference is kept, so whether the asset outlives the low-memory event shows
    // whether an unload took place.
    const Weak<Asset> unused = BuiltInAssets::Load("probe");
    StepSeconds(seconds);
    Engine::LowMemory().Raise();
    return !unused;
  };
  Father::SaveUs();
  // Hooking twice counts as once: the single Thanks below is enough to unhook.
  Father::SaveUs();
  EXPECT_FALSE(unloadsAfter(0.5f));
  // 0.5 + 0.6 = 1.1 seconds have passed, more than the interval of 1. The next try comes only 0.8
  // seconds after this unload and does nothing.
  EXPECT_TRUE(unloadsAfter(0.6f));
  EXPECT_FALSE(unloadsAfter(0.8f));
  Father::Thanks();
  EXPECT_FALSE(unloadsAfter(2));
}

TEST_F(ServicesTest, TheJavaLoggerGetsItsTagOnce) {
  // The failed call must not count as having set the tag, since SetTag is still expected before
  // the first line that gets through.
  EXPECT_THROW(Father::AndroidLogger::Logi("no such class"), Failure);
  std::vector<std::string> calls;
  for (const std::string method : {"SetTag", "Logw"}) {
    JavaBridge::Define(Father::AndroidLogger::kClassName).DefineMethod(method, [&, method](const JavaArguments& given) {
      calls.push_back(method + " " + JavaCast<std::string>(given[0]));
      return JavaValue();
    });
  }
  Father::AndroidLogger::Logw("a");
  Father::AndroidLogger::Logw("b");
  EXPECT_THAT(calls, ElementsAre("SetTag Quorvel", "Logw a", "Logw b"));
}

TEST_F(ServicesTest, DiagnosticsCountScopesAndDelayLines) {
  EXPECT_THAT((std::array{LuaProfileScope::AddName("a"), LuaProfileScope::AddName("b"), LuaProfileScope::AddName("a")}),
              ElementsAre(0, 1, 0));
  // The tracker records when it leaves its scope, so the three rounds give a count of 3.
  for (int i = 0; i < 3; ++i) const TimeTracker tracker = TimeTracker::Record("load");
  EXPECT_EQ(TimeTracker::Dump(), "load[3]:\t0, avg:0\n");
  TimeTracker::Reset();
  EXPECT_EQ(TimeTracker::Dump(), "");
  {
    // A scope still running at a reset adds to a total under no name when it ends.
    TimeTracker stopped = TimeTracker::Record("stop");
    stopped.Stop();
    stopped.Start();
    TimeTracker::Reset();
    EXPECT_EQ(TimeTracker::Dump(), "");
  }
  // The nameless total has a count of 0, and its average 0 / 0 prints as NaN.
  EXPECT_EQ(TimeTracker::Dump(), "[0]:\t0, avg:NaN\n");
  TimeTracker::Reset();
  { const TimeTracker again = TimeTracker::Record("load"); }
  EXPECT_EQ(TimeTracker::Dump(), "load[1]:\t0, avg:0\n");
  TimeTracker::Reset();

  DelayDebugLog::Instance().Error("later");
  EXPECT_FALSE(log.Contains("later"));
  DelayDebugLog::Instance().Update();
  // The second Update must not write the line again.
  DelayDebugLog::Instance().Update();
  EXPECT_EQ(std::ranges::count(log.Entries(), "later", &LogEntry::message), 1);
}

TEST_F(ServicesTest, TheDefinesAreDumpedInOrder) {
  const std::vector<std::string> lines = text::Lines(Defines::Dump());
  // One line comes before the defines, which is why the first define is lines[1]; 53 and 5 defines
  // follow. Adding a define or switching one on changes the numbers here and below.
  ASSERT_EQ(lines.size(), 1 + 53 + 5);
  EXPECT_EQ(lines[1], "GAME_DLL, 0");
  EXPECT_EQ(lines.back(), "ENGINE_OPTIMAL, 1");
  EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& line) { return line.ends_with(", 1"); }), 11);
}

TEST_F(ServicesTest, OnlyTheFirstMacroOfAFolderIsReplaced) {
  std::vector<std::string> folders = {"%Script%/%quorvel%", "plain"};
  // One macro is replaced in a folder, and it is not the one that stands first in the text:
  // %quorvel% becomes a path while %Script% before it stays.
  MacroPath::ReplaceMacroPath(folders);
  EXPECT_THAT(folders,
              ElementsAre("%Script%/" + PathTools::RootPrgPath() + "/quorvel_client/Assets/Script/Quorvel", "plain"));
}

}  // namespace
}  // namespace quorvel
