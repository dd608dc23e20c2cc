/*
 * Loads assets out of real bundles and follows them until they are unloaded. The fixture first
 * writes assets into named bundles, then `StartResources` starts the manager on them; a bundle
 * file changed after that point disagrees with the mapping, which is how the failure tests work.
 * Loading and unloading both take frames, so the tests step until a condition holds, often
 * `NothingIsLoaded`. The later tests repeat the work with `AssetLoader`, which counts whole
 * bundles.
 */
#include <gmock/gmock.h>

#include "engine/assets/bundle.h"
#include "engine/assets/template.h"
#include "engine/base/files.h"
#include "engine/reflect/registry.h"
#include "engine/script/script_state.h"
#include "foundation/path_tools.h"
#include "resources/bundles/asset_loader.h"
#include "resources/bundles/asset_resource.h"
#include "resources/bundles/assetbundle_setting.h"
#include "resources/bundles/bundle_pack.h"
#include "resources/bundles/bundle_resource.h"
#include "resources/development/debug_asset_bundle.h"
#include "support/resources/resource_test.h"

namespace quorvel {
namespace {

using testing::HasSubstr;

struct Sign : Component {
  Ref<TextAsset> text;
};

// Can refer to an asset of any type, which lets a test draw a dependence between any two bundles.
struct Note : DataAsset {
  Ref<Asset> about;
};

class BundleLoadingTest : public test::ResourceTest {
 public:
  // The types are registered before a template that uses them is written. The sign in `signs`
  // refers to a text in `texts`, so loading the sign always needs two bundles.
  BundleLoadingTest() {
    reflect::Types().Class<Sign, Component>("Sign").Field("text", &Sign::text);
    reflect::Types().Class<Note, DataAsset>("Note").Field("about", &Note::about);
    AddAssetFile("text/hello.txt", "hello", "texts");
    const Ref<Template> sign = MakeRef<Template>("sign");
    sign->Root()->AddComponent<Sign>()->text = AssetAt<TextAsset>("text/hello.txt");
    AddAsset(kSign, *sign, "signs");
  }

  // `about` may name an asset that is added only later, which is what makes cycles possible.
  void AddNote(const std::string& name, const std::string& about, std::string_view bundle) {
    const Ref<Note> note = MakeRef<Note>();
    note->about = AssetAt<Asset>(about);
    AddAsset(name, *note, bundle);
  }

  static std::string_view TextOn(const Handle<SceneObject>& sign) { return sign->GetComponent<Sign>()->text->Text(); }
  static size_t AssetCount() { return AssetResourceManager::Instance()->GetAllResource().size(); }
  // Looks at all three layers: assets, the bundle records and the bundles open in the engine. An
  // asset can be gone while its bundle is still open.
  static bool NothingIsLoaded() {
    return AssetCount() == 0 && BundleResourceManager::Instance().GetAllResources().empty() &&
           Bundle::AllOpen().empty();
  }

  static inline const std::string kSign = "props/sign.prefab";
};

TEST_F(BundleLoadingTest, AScriptLoadsSpawnsRecyclesAndReleasesATemplate) {
  StartResources();
  const Ref<ScriptState> lua = MakeRef<ScriptState>();
  lua->DoString(R"(
    ResourceManager2.Instance:LoadResourceCallback("props/sign.prefab", function(request)
      asset = request:ToAnyAsset()
      sign = asset:SpawnInstance()
    end))");
  ASSERT_TRUE(StepUntil([] { return static_cast<bool>(SceneObject::Find("sign")); }));
  const Handle<SceneObject> sign = SceneObject::Find("sign");
  // Held weakly, so the test itself does not keep the text loaded.
  const Weak<TextAsset> text = sign->GetComponent<Sign>()->text;
  EXPECT_EQ(text->Text(), "hello");
  EXPECT_EQ(Bundle::AllOpen().size(), 2u);

  // A recycled instance goes to a pool, and the next spawn hands out that same object.
  EXPECT_TRUE(lua->DoString("asset:Recycle(sign) return asset:SpawnInstance() == sign").As<bool>());
  // The instance has to be back before the release, which then succeeds; the pooled object waits
  // under `RecycleRoot` until the template is unloaded.
  EXPECT_TRUE(lua->DoString("asset:Recycle(sign) return asset:Release()").As<bool>());
  EXPECT_EQ(sign->GetTransform()->Parent()->Name(), "RecycleRoot");
  ASSERT_TRUE(StepUntil(&NothingIsLoaded, 60));
  EXPECT_FALSE(sign);
  EXPECT_FALSE(text);
}

TEST_F(BundleLoadingTest, ASynchronousLoadFinishesAnAsynchronousOneAtAnyStage) {
  // Waiting 0 to 6 frames catches the pending load at different stages. The resources start anew
  // in each round, so none profits from an earlier load.
  for (int frames = 0; frames < 7; ++frames) {
    ResourceManager2& manager = StartResources();
    const Ref<ResourceRequest2> pending = manager.LoadResource(kSign);
    Step(frames);
    const Ref<AnyAsset> asset = manager.LoadResourceSync(kSign);
    EXPECT_EQ(TextOn(asset->SpawnInstance()), "hello") << frames;
    // The pending request is completed by the synchronous load and shares its asset instead of
    // loading a second copy.
    EXPECT_EQ(pending->ToAnyAsset()->instance(), asset->instance());
    EXPECT_EQ(Bundle::AllOpen().size(), 2u);
  }
}

TEST_F(BundleLoadingTest, ASynchronousLoadOfAnAssetThatItsBundleLacksGivesNone) {
  ResourceManager2& manager = StartResources();
  // Replaces the bundle with an empty one after the start, so the mapping still promises the text.
  BundleWriter("texts").Save(BundlePath("texts"));
  EXPECT_FALSE(manager.LoadResourceSync("text/hello.txt"));
  EXPECT_EQ(log.TakeErrors("could not be loaded from its bundle"), 1);
  EXPECT_TRUE(StepUntil(&NothingIsLoaded, 10));
}

TEST_F(BundleLoadingTest, AssetsOfAMissingBundleDoNotBlockTheOthers) {
  const std::vector<std::string> names{"lost/1.txt", "lost/2.txt", "lost/3.txt", "lost/4.txt"};
  for (const std::string& name : names) AddAssetFile(name, "x", "gone");
  ResourceManager2& manager = StartResources();
  // Deleted after the start, so the assets are still known and only opening the bundle fails.
  files::Remove(BundlePath("gone"));
  const Ref<ResourceRequestGroup2> lost = manager.LoadResources(names);
  ASSERT_TRUE(StepUntil([&] { return lost->IsLoaded(); }, 10));
  EXPECT_EQ(log.TakeErrors("Load Asset Error"), 4);
  // Four assets fail, but the bundle they share is tried only once.
  EXPECT_EQ(log.TakeErrors("cannot be opened"), 1);

  // A failed load still gives an `AnyAsset`, which holds no object but is released like any other.
  const Ref<AnyAsset> empty = lost->Requests()->front()->ToAnyAsset();
  EXPECT_FALSE(empty->engineObj());
  empty->Release();
  lost->Dispose();
  Load(kSign)->Release();
  EXPECT_TRUE(StepUntil(&NothingIsLoaded, 60));
}

TEST_F(BundleLoadingTest, ABundleOutsideTheAssetFolderIsNeverOpened) {
  // The bundle's name climbs out of the asset folder, so it is refused before anything is opened.
  AddAssetFile("text/stray.txt", "stray", "../outside");
  StartResources();
  EXPECT_FALSE(Load("text/stray.txt")->As<TextAsset>());
  EXPECT_TRUE(Bundle::AllOpen().empty());
  EXPECT_EQ(log.TakeErrors("leaves the folder"), 1);
  EXPECT_EQ(log.TakeErrors("Load Asset Error"), 1);
}

TEST_F(BundleLoadingTest, NamesWithoutARecordAndCyclesAreLoggedAndLoad) {
  AddNote("a.asset", "b.asset", "notes");
  AddNote("b.asset", "a.asset", "notes");
  StartResources();
  // This is the name of a bundle, not of an asset, so no record is found for it.
  EXPECT_FALSE(Load("texts")->engineObj());
  EXPECT_EQ(log.TakeErrors("no dependence record"), 1);
  EXPECT_TRUE(Load("a.asset")->dataAsset());
  EXPECT_EQ(log.TakeErrors("closes a cycle"), 1);
  // Takes the remaining errors that name these assets; how many there are is not checked.
  log.TakeErrors(".asset");
}

TEST_F(BundleLoadingTest, LoadsAndReleasesAreSpreadOverFrames) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) AddAssetFile(names.emplace_back(fmt::format("many/{}.txt", i)), "x", "crowd");
  const Ref<ResourceRequestGroup2> group = StartResources().LoadResources(names);
  int mostAtOnce = 0;
  ASSERT_TRUE(StepUntil([&] {
    // Sampled in every frame, so the check below shows that the limit is reached and not exceeded.
    mostAtOnce = std::max(mostAtOnce, AssetResourceManager::Instance()->GetLoadingCount());
    return group->IsLoaded();
  }));
  EXPECT_EQ(mostAtOnce, AssetbundleSetting::MaxSameTimeAssetLoading);

  group->Dispose();
  ASSERT_TRUE(StepUntil([] { return AssetCount() < 20; }));
  // Ten assets go in a frame: 20 become 10 in the first frame that releases any, and 0 in the
  // next.
  EXPECT_EQ(AssetCount(), 10u);
  Step();
  EXPECT_EQ(AssetCount(), 0u);
}

TEST_F(BundleLoadingTest, BundlesThatOnlyHoldEachOtherGoWithThePeriodicSearch) {
  // The assets form no cycle, but their bundles do: `left.asset` needs `texts`, and `right.asset`
  // in `texts` needs `left`.
  AddNote("left.asset", "text/hello.txt", "left");
  AddAssetFile("left.txt", "x", "left");
  AddNote("right.asset", "left.txt", "texts");
  StartResources();
  for (const Ref<AnyAsset>& asset : {Load("left.asset"), Load("right.asset")}) asset->Release();
  StepSeconds(5);
  EXPECT_EQ(AssetCount(), 0u);
  // With the assets gone, each bundle is still counted by the other, so counting alone would keep
  // both open.
  EXPECT_EQ(Bundle::AllOpen().size(), 2u);
  // After 5 + 26 = 31 seconds the periodic search has run and found that nothing outside holds the
  // pair.
  StepSeconds(26);
  EXPECT_TRUE(NothingIsLoaded());
  EXPECT_THAT(DependenceGraphic::Test(), testing::ElementsAre("0", "1"));
}

TEST_F(BundleLoadingTest, AReleasedTemplateMakesItsBundleLoadAnew) {
  AddAssetFile("props/label.txt", "label", "signs");
  StartResources();
  // Shares the bundle `signs` with the template, so it keeps that bundle in use after the template
  // is released.
  const Ref<AnyAsset> neighbour = Load("props/label.txt");
  Load(kSign)->Release();
  ASSERT_TRUE(StepUntil([] { return AssetCount() == 1; }));
  EXPECT_TRUE(neighbour->As<TextAsset>());
  EXPECT_EQ(TextOn(Load(kSign)->SpawnInstance()), "hello");
  // Loading the template again replaced the bundle, and the neighbour's asset went with the old
  // one.
  EXPECT_FALSE(neighbour->As<TextAsset>());
}

TEST_F(BundleLoadingTest, ATemplateWithInstancesOutKeepsWhatTheyUse) {
  StartResources();
  const Ref<AnyAsset> asset = Load(kSign);
  const Handle<SceneObject> sign = asset->SpawnInstance();
  asset->Release();
  // Longer than the 31 seconds after which the search above had closed unused bundles, so the
  // instance alone must be what keeps its text.
  StepSeconds(32);
  EXPECT_EQ(TextOn(sign), "hello");
}

TEST_F(BundleLoadingTest, APreloadWarmsThePoolAndHoldsUntilCleared) {
  ResourceManager2& manager = StartResources();
  manager.AddHoldRes(kSign, 2);
  // A name that is not known must not keep the sign from being warmed.
  manager.AddHoldRes("unknown.prefab", 1);
  StepSeconds(2);
  EXPECT_THAT(AssetResourceManager::Instance()->DebugInfo(), HasSubstr("goCountInPool=2"));
  manager.ClearHoldRes();
  EXPECT_TRUE(StepUntil(&NothingIsLoaded, 60));
}

TEST_F(BundleLoadingTest, ReleasingTheManagerUnloadsWhatIsStillHeld) {
  ResourceManager2& manager = StartResources();
  const Ref<AnyAsset> asset = Load(kSign);
  const Ref<ResourceRequest2> request = manager.LoadResource(kSign);
  manager.Release();
  // Checked without a step: `Release` closes the bundles at once, even with an asset held and a
  // request open.
  EXPECT_TRUE(Bundle::AllOpen().empty());
  EXPECT_FALSE(asset->SpawnInstance());
  EXPECT_FALSE(request->ToAnyAsset());
  Step();
  // What is still held can be given back after the manager is gone, and doing so must not bring a
  // new manager to life.
  EXPECT_TRUE(asset->Release());
  request->Dispose();
  EXPECT_FALSE(ResourceManager2::HasInstance());
}

TEST_F(BundleLoadingTest, ReportsNameWhoHoldsWhat) {
  StartResources();
  Load(kSign);
  AssetResource::DebugInfo_Print_All_Refered();
  EXPECT_THAT(
      files::ReadText(PathTools::Combine(PathTools::RootDataPath(), "aos", "running_time_asset_references.log")),
      HasSubstr("BundleResource:texts 被以下资源引用:\n\ttext/hello.txt\n\tsigns\n"));
  BundleResourceManager::WriteDebugInfoToFile();
  EXPECT_THAT(files::ReadText(PathTools::GameDataPath() + "/debug_bundle_info.txt"),
              HasSubstr("\tBundlename:texts refcount:2 其中assetRef:1\n"));
  DebugAssetBundle::GetDebugInfo("texts");
  EXPECT_TRUE(log.Contains("(Bundle)texts(2)\n=============Takers===============\n(Bundle)signs(1)"));
}

/// The same game data, through the loader that goes by whole bundles.
class BundlePackTest : public BundleLoadingTest {
 public:
  // Starts as the other tests do, then releases and initialises the manager again before giving it
  // the `AssetLoader`, so both ways of loading see the same data.
  ResourceManager2& StartPackLoader() {
    ResourceManager2& manager = StartResources();
    manager.OnRelease();
    manager.OnInit(false);
    manager.AddLoader(MakeRef<AssetLoader>());
    return manager;
  }
};

TEST_F(BundlePackTest, DependenciesStayOpenAsLongAsThePackThatNeedsThem) {
  AddNote("note.asset", "text/late.txt", "signs");
  AddAssetFile("text/late.txt", "late", "texts");
  StartPackLoader();
  const Ref<AnyAsset> sign = Load(kSign);
  StepSeconds(3);
  EXPECT_EQ(TextOn(sign->instance()), "hello");
  // Comes from the pack that is already open but needs a text not asked for so far, so `texts`
  // must still be open to supply it.
  const Ref<AnyAsset> note = Load("note.asset");
  EXPECT_EQ(note->As<Note>()->about.As<TextAsset>()->Text(), "late");

  sign->Release();
  note->Release();
  EXPECT_TRUE(StepUntil([] { return Bundle::AllOpen().empty(); }));
}

TEST_F(BundlePackTest, BundlesThatNeedEachOtherLoadAndClose) {
  AddAssetFile("props/label.txt", "label", "signs");
  // Closes the circle: the sign in `signs` needs `texts`, and this note in `texts` needs `signs`.
  AddNote("note.asset", "props/label.txt", "texts");
  const Ref<ResourceRequestGroup2> group = StartPackLoader().LoadResources({kSign, "note.asset"});
  ASSERT_TRUE(StepUntil([&] { return group->IsLoaded(); }));
  // Requests keep the order of the names, so the last one is the note. It is released on its own,
  // apart from the group.
  const Ref<AnyAsset> note = group->Requests()->back()->ToAnyAsset();
  EXPECT_TRUE(note->As<Note>()->about);
  note->Release();
  group->Dispose();
  EXPECT_TRUE(StepUntil([] { return Bundle::AllOpen().empty(); }));
}

TEST_F(BundlePackTest, ARequestWhoseBundleIsMissingEndsWithoutAnAsset) {
  StartPackLoader();
  files::Remove(BundlePath("texts"));
  // Here the load gives no `AnyAsset` at all, unlike the other loader, which gives an empty one.
  EXPECT_FALSE(Load("text/hello.txt"));
  EXPECT_EQ(log.TakeErrors(" AssetBundle in request is null.texts"), 1);
  EXPECT_EQ(log.TakeErrors("cannot be opened"), 1);
}

TEST_F(BundlePackTest, ARequestThatWasDroppedWhileWaitingGoesOnWhenAskedForAgain) {
  ResourceManager2& manager = StartPackLoader();
  // Dropped before a single frame has passed, so the second load meets a request abandoned while
  // it waited.
  manager.LoadResource(kSign)->Dispose();
  Step(2);
  EXPECT_TRUE(Load(kSign)->instance());
}

TEST_F(BundlePackTest, ATemplateItemRefusesItsReleaseWhileInstancesAreOut) {
  // Asks the loader itself, since the test needs the `TemplateItem` that it makes.
  const Ref<RequestBase> request = StartPackLoader().GetLoader(LoaderType::Asset)->CreateRequest(kSign);
  ASSERT_TRUE(StepUntil([&] { return request->IsLoaded(); }));
  const Ref<TemplateItem> item = request.As<IAnyAssetRequest>()->ToAnyAsset().Cast<TemplateItem>();
  const Handle<SceneObject> sign = item->SpawnInstance();
  // A refused release changes nothing for the caller: the item is still held, and the release has
  // to be repeated once the instance is back.
  EXPECT_FALSE(item->Release());
  item->Recycle(sign);
  EXPECT_TRUE(item->Release());
}

}  // namespace
}  // namespace quorvel
