/*
 * Exercises the resource manager from lookup by name through loading, callbacks, reference counts,
 * expiry and pools, along with the development loaders that plug into it. Tests that need a
 * manager put their files, built-in assets and switch files in place first, then call
 * StartResources, and then move time on with Step, StepSeconds or Tick. What happened is read back
 * from the listeners' notes, from weak references that show whether an object still lives, and
 * from the log, where TakeErrors counts the expected messages. Several tests also write static
 * switches, hooks and pool settings, which are shared state beyond the manager itself.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/assets/built_in_assets.h"
#include "engine/assets/bundle.h"
#include "engine/assets/template.h"
#include "engine/base/files.h"
#include "engine/base/text/json.h"
#include "engine/platform/folders.h"
#include "engine/render/assets/material.h"
#include "engine/render/quality.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/time.h"
#include "engine/script/script_state.h"
#include "foundation/editing/editor_adapter.h"
#include "foundation/path_tools.h"
#include "resources/development/custom_static_data_source.h"
#include "resources/development/distributed_asset_loaders.h"
#include "resources/development/distributed_rfile_loader.h"
#include "resources/development/single_bundle_asset_loader.h"
#include "resources/frame_load_lock.h"
#include "resources/pools/pools_proxy.h"
#include "resources/pools/resource_pool_setting.h"
#include "resources/raw/rfile.h"
#include "support/resources/resource_test.h"

namespace quorvel {
namespace {

using testing::ElementsAre;

class ManagerTest : public test::ResourceTest {
 public:
  // Both files are in place before a test body runs, so StartResources finds them. Tests count on
  // each text being the bare name: "a" for a.txt and "b" for b.txt.
  ManagerTest() {
    AddAssetFile("a.txt", "a", "letters");
    AddAssetFile("b.txt", "b", "letters");
  }

  /// A listener that notes `name` and then does `also`.
  ResourceManager2::LoadedCallback Listener(std::string name, std::function<void()> also = nullptr) {
    // The name and the extra action are captured by value because the callback runs in a later
    // step. The name is noted before the action runs, so an action that looks at `calls` already
    // finds its own entry there.
    return [this, name, also](ResourceRequest2&) {
      calls.push_back(name);
      if (also) also();
    };
  }

  // One list for all listeners of a test, so it shows their order relative to each other as well
  // as how often each ran.
  std::vector<std::string> calls;
};

TEST_F(ManagerTest, TheFirstLoaderThatKnowsANameServesIt) {
  // The name a.txt now exists both as an asset and as a raw file. Load answers with the asset's
  // "a", while ReadBytes goes to the raw file and gets "raw".
  AddRawFile("a.txt", "raw");
  AddRawFile("config.json", "{}");
  BuiltInAssets::AddFile("config.txt", "built in");
  ResourceManager2& manager = StartResources();
  EXPECT_EQ(Load("a.txt")->As<TextAsset>()->Text(), "a");
  EXPECT_EQ(manager.ReadBytes("a.txt")->Text(), "raw");
  EXPECT_EQ(Load("config.json")->rfile()->Contents()->Text(), "{}");
  // The built-in file was added as config.txt yet answers to config.bytes, so the extension does
  // not matter there. The name config.json has a raw file, and that one is served above.
  EXPECT_EQ(Load("config.bytes")->As<TextAsset>()->Text(), "built in");
  // An unknown name gives an empty result, from the asynchronous and the synchronous call alike,
  // so callers have to test what they get.
  EXPECT_FALSE(manager.LoadResource("nothing.txt"));
  EXPECT_FALSE(manager.LoadResourceSync("nothing.txt"));
}

TEST_F(ManagerTest, AHeldRawFileIsReadAgainAfterAnotherTookTheBuffer) {
  AddRawFile("one.lua", "first");
  AddRawFile("two.lua", "second");
  ResourceManager2& manager = StartResources();
  const Ref<AnyAsset> held = manager.LoadResourceSync("one.lua", true);
  EXPECT_EQ(manager.ReadBytes("two.lua")->Text(), "second");
  // The asset for one.lua is still held while two.lua is read in between. If the held file handed
  // out the buffer as it stands, this would give "second".
  EXPECT_EQ(manager.ReadBytes("one.lua")->Text(), "first");
}

TEST_F(ManagerTest, RealPathsKeepTheDataFolderAndFallBackToTheBuiltInOne) {
  // A data folder with capitals shows which part of a path is folded to lower case:
  // "/Data/Here.zip" becomes "/data/here.zip", but "Home With Capitals" has to survive, or the
  // path would miss on a case-sensitive file system.
  Folders::Configure(Folders::Content(), folder.Path("Home With Capitals"));
  const std::string downloaded = PathTools::GameDataPath();
  const std::string builtIn = PathTools::BuildinGameDataPath();
  ASSERT_THAT(downloaded, testing::HasSubstr("Capitals"));
  files::WriteText(downloaded + "/data/here.zip", "");
  EXPECT_EQ(ResourceManager2::GetRealFileFullPath(downloaded + "/Data/Here.zip"), downloaded + "/data/here.zip");
  // No other.zip was written to either folder. The built-in path is returned all the same, so a
  // result from here does not prove that the file exists.
  EXPECT_EQ(ResourceManager2::GetRealFileFullPath(downloaded + "/Data/Other.zip"), builtIn + "/data/other.zip");
  EXPECT_EQ(ResourceManager2::GetRealFileFullPath(builtIn + "/Data/Here.zip"), builtIn + "/data/here.zip");
  EXPECT_EQ(ResourceManager2::GetRealDirectoryFullPath(downloaded + "/DATA"), downloaded + "/data");
}

TEST_F(ManagerTest, ThePackageSwitchIsFoundUnderItsOwnSpelling) {
  AddRawFile("one.lua", "first");
  // The line ending is part of the test: "true\r\n" has to count as true.
  files::WriteText(PathTools::GameDataPath() + "/PackageFile.txt", "true\r\n");
  ResourceManager2& manager = StartResources();
  EXPECT_TRUE(ResourceManager2::PACKAGE_FILE_ENABLE());
  // With the switch on, the raw file is not found by ReadBytes although it was added above.
  EXPECT_FALSE(manager.ReadBytes("one.lua"));
  const Ref<ScriptState> lua = MakeRef<ScriptState>();
  EXPECT_TRUE(lua->DoString("return ResourceManager2._packageFileEnable").As<bool>()) << "the cached switch";
  // Scripts share the cached value and can write it. The file still says true, so the false below
  // shows that the cache wins over the file.
  lua->DoString("ResourceManager2._packageFileEnable = false");
  EXPECT_FALSE(ResourceManager2::PACKAGE_FILE_ENABLE());

  // The downloaded switch lies in the home, where anything may stand at its name: only a short regular file is read,
  // and without one the built-in switch decides.
  files::WriteText(PathTools::BuildinGameDataPath() + "/PackageFile.txt", "true");
  const std::string downloaded = PathTools::GameDataPath() + "/PackageFile.txt";
  namespace fs = std::filesystem;
  // Opening a FIFO for reading blocks until a writer comes, and the link's relative target
  // resolves to the link itself, so simply opening the name could hang or fail.
  const std::pair<const char*, std::function<void()>> kDamages[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(downloaded.c_str(), 0644), 0); }},
      {"a link to itself", [&] { fs::create_symlink("PackageFile.txt", downloaded); }},
      {"a folder", [&] { files::CreateFolder(downloaded + "/x"); }},
      {"a sparse 2 GiB file",
       [&] {
         // The file starts with "false" so that a reader taking just its first bytes would give
         // the wrong answer. The size is 2147483648 bytes, one more than a signed 32-bit integer
         // holds, hence the 64-bit shift.
         files::WriteText(downloaded, "false\n");
         fs::resize_file(downloaded, int64_t{2} << 30);
       }},
  };
  for (const auto& [kind, damage] : kDamages) {
    // The name has to be free before the next kind is made, since mkfifo and create_symlink both
    // refuse an existing one.
    fs::remove_all(downloaded);
    damage();
    // Setting nil drops the cached answer. Without it the first round would see the false set
    // above, and later rounds would repeat the round before them without looking at the file.
    lua->DoString("ResourceManager2._packageFileEnable = nil");
    EXPECT_TRUE(ResourceManager2::PACKAGE_FILE_ENABLE()) << kind;
  }
}

TEST_F(ManagerTest, LowResolutionSubstitutesAreTakenOnlyWhereTheyExist) {
  // The set is uneven on purpose of the cases below: p has both an _l2 and a _low form, q has just
  // _low, and r has nothing at all.
  for (const char* name : {"p.prefab", "p_l2.prefab", "p_low.prefab", "q_low.prefab", "body_low_d.tga", "m_d.mat"}) {
    AddRawFile(name, "");
  }
  ResourceManager2& manager = StartResources();
  EXPECT_EQ(manager.TryGetLowLeveResourceName("p.prefab"), "p_low.prefab");
  // The quality level decides which form is preferred: before this call p.prefab gives
  // p_low.prefab, and at level 0 it gives p_l2.prefab. With no _l2 form, as for q.prefab, _low is
  // taken.
  QualityStore::Current().SetLevel(0);
  const std::pair<const char*, const char*> cases[] = {
      {"p.prefab", "p_l2.prefab"},      {"q.prefab", "q_low.prefab"}, {"r.prefab", "r.prefab"},
      {"body_d.tga", "body_low_d.tga"}, {"body_n.tga", "body_n.tga"}, {"m.mat", "m_d.mat"},
  };
  // For textures the mark goes before the last suffix, so body_d.tga becomes body_low_d.tga. There
  // is no body_low_n.tga, so body_n.tga keeps its name.
  for (const auto& [name, substitute] : cases) EXPECT_EQ(manager.TryGetLowLeveResourceName(name), substitute);

  ResourceManager2::lowResourceEnable = true;
  EXPECT_EQ(manager.LoadResource("p.prefab")->ResourceName(), "p_l2.prefab");
  // The override fails when called, which proves that HIGH_RES_ONLY skips it as well as the
  // substitutes. It is set after the load above, which could otherwise run into it.
  manager.SetFunResNameOverride([](const std::string&) -> std::string { Fail("ignored"); });
  EXPECT_EQ(manager.LoadResource("p.prefab", ResourceMask::HIGH_RES_ONLY)->ResourceName(), "p.prefab");
}

TEST_F(ManagerTest, GripsShareOneObjectThatOutlivesThemForHalfASecond) {
  ResourceManager2& manager = StartResources();
  const Ref<AnyAsset> first = Load("a.txt");
  const Ref<AnyAsset> second = Load("a.txt");
  // A weak reference lets the test watch the object without keeping it alive.
  const Weak<TextAsset> text = first->As<TextAsset>();
  EXPECT_EQ(first->ReferenceCount(), 2);
  EXPECT_FALSE(first->Release());
  // Release returns true just for the grip that gives back the last reference. A released grip has
  // no engine object any more, even while the object itself still waits to expire.
  EXPECT_TRUE(second->Release());
  EXPECT_FALSE(first->engineObj());

  StepSeconds(0.4f);
  EXPECT_TRUE(manager.LoadResource("a.txt")->IsLoaded());
  // The load after 0.4 seconds finds the object still there but does not hold on to it. The
  // further 0.7 seconds exceed the half second by themselves, whether or not that load restarted
  // the wait.
  StepSeconds(0.7f);
  EXPECT_FALSE(text);
  EXPECT_FALSE(manager.LoadResource("a.txt")->IsLoaded());
}

TEST_F(ManagerTest, AGripGivesBackOnlyItsOwnReferences) {
  StartResources();
  const Ref<AnyAsset> first = Load("a.txt");
  const Ref<AnyAsset> second = Load("a.txt");
  first->IncreaseReferenceCount();
  first->DecreaseReferenceCount();
  // The shared count goes from 2 to 3 and back to 2, and this second decrease changes nothing: a
  // grip can take back what it added, but its first reference goes through Release alone.
  first->DecreaseReferenceCount();
  EXPECT_EQ(second->ReferenceCount(), 2);
  first->IncreaseReferenceCount();
  EXPECT_FALSE(first->Release());
  EXPECT_TRUE(first->As<TextAsset>());
  // The extra reference made this grip worth two releases: the one above left it usable at a count
  // of 2, and this one empties it at 1. The releases in the loop below must not eat into the
  // second grip's reference.
  EXPECT_FALSE(first->Release());
  EXPECT_FALSE(first->As<TextAsset>());
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(first->Release());
  EXPECT_EQ(second->ReferenceCount(), 1);
  StepSeconds(1);
  EXPECT_TRUE(second->As<TextAsset>());
  EXPECT_TRUE(second->Release());
}

TEST_F(ManagerTest, AGroupAveragesItsRequestsAndDisposesThem) {
  ResourceManager2& manager = StartResources();
  Load("a.txt");
  // a.txt is already loaded and b.txt is not, so the progress is (1 + 0) / 2 = 0.5. The unknown
  // name adds no request; counted as a third, it would change the average.
  const Ref<ResourceRequestGroup2> group = manager.LoadResources({"a.txt", "nothing.txt", "b.txt"});
  const Ref<ResourceRequest2> pending = group->Requests()->back();
  EXPECT_EQ(ResourceRequestGroup2::Empty()->Handle(), 0);
  EXPECT_GT(group->Handle(), 0) << "handles count up from 1 over the whole run";
  EXPECT_EQ(group->Progress(), 0.5f);
  group->Dispose();
  EXPECT_FALSE(group->IsLoaded());
  EXPECT_EQ(group->Handle(), -1);
  // After disposal a pending request reports that it is loaded but has no asset, so IsLoaded alone
  // does not tell that there is something to use.
  EXPECT_TRUE(pending->IsLoaded());
  EXPECT_FALSE(pending->ToAnyAsset());
}

TEST_F(ManagerTest, ListenersAreCalledOnceEachLastAddedFirst) {
  ResourceManager2& manager = StartResources();
  // Kept in variables because adding twice and removing both have to name the same listener.
  const auto first = Listener("first");
  const auto removed = Listener("removed");
  EXPECT_TRUE(manager.LoadResourceCallback("a.txt", first));
  EXPECT_FALSE(manager.LoadResourceCallback("a.txt", first));
  manager.LoadResourceCallback("a.txt", removed);
  // This listener runs first, being the last one added, and tries to remove another while the
  // entry is firing. That is refused with an error, so "first" is still called.
  manager.LoadResourceCallback("a.txt", Listener("last", [&] { manager.RemoveResourceCallback("a.txt", first); }));
  manager.RemoveResourceCallback("a.txt", removed);
  Step(6);
  EXPECT_EQ(log.TakeErrors("Can't RemoveListener when firing event!"), 1);
  // The asset is loaded by now, so the listener runs inside the call, and false means that nothing
  // is left waiting. For the duplicate above, false meant that the listener was not added again.
  EXPECT_FALSE(manager.LoadResourceCallback("a.txt", Listener("at once")));
  EXPECT_THAT(calls, ElementsAre("last", "first", "at once"));
}

TEST_F(ManagerTest, AListenerThatFailsIsCalledAgainInTheNextTick) {
  StartResources().LoadResourceCallback("a.txt", Listener("try", [&] {
                                          // The first call finds one note and fails; the second
                                          // finds two and succeeds. The remaining steps show that
                                          // a listener that succeeded is not called again.
                                          if (calls.size() == 1) Fail("not yet");
                                        }));
  Step(8);
  EXPECT_THAT(calls, ElementsAre("try", "try"));
  EXPECT_EQ(log.TakeErrors("not yet"), 1);
}

TEST_F(ManagerTest, AListenerForAnEntryThatEndedInThisPassIsStillCalled) {
  AddAssetFile("slow.asset", R"({"$class": "DataAsset", "needs": {"$asset": "a.txt"}})", "letters");
  ResourceManager2& manager = StartResources();
  const auto leaving = Listener("leaving");
  manager.LoadResourceCallback("a.txt", Listener("a"));
  // By the time this runs, the entry for a.txt has already been served in the same pass, and
  // removing `leaving` empties the one for slow.asset. Listeners added to either must not be lost
  // with the entry. Each of the two additions logs an error because the pass is still running.
  manager.LoadResourceCallback("b.txt", Listener("b", [&] {
                                 manager.LoadResourceCallback("a.txt", Listener("after done"));
                                 manager.RemoveResourceCallback("slow.asset", leaving);
                                 EXPECT_TRUE(manager.LoadResourceCallback("slow.asset", Listener("after emptied")));
                               }));
  manager.LoadResourceCallback("slow.asset", leaving);
  Step(8);
  EXPECT_THAT(calls, ElementsAre("a", "b", "after done", "after emptied"));
  EXPECT_EQ(log.TakeErrors("Can't LoadResourceCallBack when _updating callbacks!"), 2);
}

TEST_F(ManagerTest, AGroupListenerIsKeptWhileItWaits) {
  // The tests pass a temporary reference, so once the call returns nothing but the manager can
  // keep the waiter alive. The sizes live outside it for the same reason.
  struct Waiter final : Object, ILoadResourceGroupListener {
    explicit Waiter(std::vector<size_t>& heard) : sizes(heard) {}
    void OnLoaded(ResourceRequestGroup2& group) override { sizes.push_back(group.Requests()->size()); }
    std::vector<size_t>& sizes;
  };
  ResourceManager2& manager = StartResources();
  std::vector<size_t> sizes;
  int handle = 0;
  // An empty list is answered at once: the listener hears a group of 0 requests, the handle is -1
  // and nothing waits. That is the leading 0 in the sizes below.
  EXPECT_FALSE(manager.LoadResourceGroupCallback({}, *MakeRef<Waiter>(sizes), handle));
  EXPECT_EQ(handle, -1);
  EXPECT_TRUE(manager.LoadResourceGroupCallback({"a.txt", "b.txt"}, *MakeRef<Waiter>(sizes), handle));
  EXPECT_TRUE(manager.LoadResourceGroupCallback(handle, *MakeRef<Waiter>(sizes)));
  Step(6);
  EXPECT_THAT(sizes, ElementsAre(0, 2, 2));
  // The handle is no use once its group has been delivered; a late listener has to look at the
  // false.
  EXPECT_FALSE(manager.LoadResourceGroupCallback(handle, *MakeRef<Waiter>(sizes)));
}

TEST_F(ManagerTest, ThePeriodicCollectionFreesUnusedBuiltInAssets) {
  BuiltInAssets::AddFile("hint.txt", "hint");
  ResourceManager2& manager = StartResources();
  const Weak<Asset> hint = BuiltInAssets::Load("hint");
  // Together the two ticks make 300. The unused asset survives the first 290 and goes with the
  // last 10, so the period ends between them.
  manager.Tick(290);
  EXPECT_TRUE(hint);
  manager.Tick(10);
  EXPECT_FALSE(hint);
}

TEST_F(ManagerTest, ABuiltInTemplateIsClonedAndItsClonesDestroyed) {
  BuiltInAssets::Add("models/tree", [] { return MakeRef<Template>("tree"); });
  const Ref<AnyAsset> tree = StartResources().LoadResourceSync("models/tree.prefab");
  const Handle<SceneObject> clone = tree->SpawnInstance();
  EXPECT_TRUE(clone->ActiveInHierarchy());
  tree->Recycle(clone);
  // The clone is checked a frame after Recycle. It is gone then, not kept in a pool for the next
  // SpawnInstance.
  Step();
  EXPECT_FALSE(clone);
}

TEST_F(ManagerTest, AMissingDevelopmentAssetBecomesARedBox) {
  const Ref<RequestBase> request = MakeRef<DistributedAssetLoader>()->CreateRequest("models/rock.prefab");
  EXPECT_EQ(log.TakeErrors("file not exist! resName=models/rock.prefab"), 1);
  const Handle<SceneObject> box = ResourceManager2::Root()->GetChild(0)->GetSceneObject();
  EXPECT_EQ(box->GetComponent<MBErrorRes>()->resourceName, "models/rock.prefab");
  EXPECT_EQ(box->GetComponent<Renderer>()->SharedMaterial()->MainColor(), Color(1, 0, 0, 1));
  // The red must go to a material of the box's own. Tinting the shared default would colour
  // whatever else uses it.
  EXPECT_NE(Material::Default()->MainColor(), Color(1, 0, 0, 1));
}

TEST_F(ManagerTest, LooseFilesComeFromTheFirstListedFolderAndNeverFromOutside) {
  const std::string root = PathTools::RootDataPath();
  files::WriteText(PathTools::BuildConfigRoot() + "/distributed_rfile.json", R"({"directories": ["one", "two"]})");
  // Each file contains its own relative name, so the text that is read tells which folder it came
  // from.
  for (const char* name : {"one/x.lua", "two/x.lua", "secret.lua"}) files::WriteText(files::Join(root, name), name);
  ResourceManager2& manager = StartResources();
  EXPECT_TRUE(manager.CheckResourceName("x.lua"));
  manager.AddLoader(MakeRef<DistributedRFileLoader>());
  // Seen from the folder "one", this name leads to secret.lua in the root, which does exist. It is
  // refused because of where it lies, not because it is missing.
  EXPECT_FALSE(manager.CheckResourceName("../secret.lua"));
  // The second round loads the name again after a release, and must find the same file.
  for (int round = 0; round < 2; ++round) {
    const Ref<AnyAsset> asset = Load("x.lua");
    EXPECT_EQ(asset->rfile()->Contents().value_or(RawBytes()).Text(), "one/x.lua");
    asset->Release();
  }
}

TEST_F(ManagerTest, TheEditorLoaderAsksTheHost) {
  // An empty file is enough, since the hook below makes its text from the path. The hook would
  // answer for other.txt too, so the failed load below shows that the file has to exist first.
  files::WriteText(EditorAdapter::FileOfAsset("Assets/notes.txt"), "");
  EditorAdapter::Hooks()._loadAssetAtPath = [](std::string_view path, const reflect::TypeInfo&) {
    return MakeRef<TextAsset>(std::string(path));
  };
  StartResources().AddLoader(MakeRef<EditorDistributedAssetLoader>());
  EXPECT_EQ(Load("notes.txt")->As<TextAsset>()->Text(), "Assets/notes.txt");
  EXPECT_FALSE(Load("other.txt"));

  const auto loader = MakeRef<EditorDistributedAssetLoader>();
  const Ref<RequestBase> request = loader->CreateRequest("notes.txt");
  // The request outlives its loader here. Asking it for the asset then gives nothing and logs an
  // error.
  loader->Release();
  EXPECT_FALSE(request.As<IAnyAssetRequest>()->ToAnyAsset());
  EXPECT_EQ(log.TakeErrors("EditorDistributedAssetRequest::ToAnyAsset() _innerManager is null"), 1);
}

TEST_F(ManagerTest, ASingleBundleIsClosedWhenItsAssetExpires) {
  BundleWriter writer("solo");
  // The path inside the bundle differs from the released one; the record written below ties
  // "ui/solo.txt" to the bundle file.
  writer.Add("anywhere/solo.txt", "solo");
  writer.Save(folder.Path("solo"));
  const Json item = Json::Members{{"releaseAssetPath", "ui/solo.txt"}, {"singleAssetPath", folder.Path("solo")}};
  files::WriteText(PathTools::GameDataPath() + "/single_asset_bundle/single_bundle_asset.json",
                   fmt::format(R"({{"items": [{}]}})", item.Dump()));
  StartResources().AddLoader(MakeRef<SingleBundleAssetLoader>());
  const Ref<AnyAsset> asset = Load("ui/solo.txt");
  EXPECT_EQ(asset->As<TextAsset>()->Text(), "solo");
  asset->Release();
  // Release alone leaves the bundle open. It closes when the asset expires, within the 0.7 seconds
  // that follow.
  EXPECT_EQ(Bundle::AllOpen().size(), 1u);
  StepSeconds(0.7f);
  EXPECT_TRUE(Bundle::AllOpen().empty());
}

TEST_F(ManagerTest, ReleasingTheSingleBundleLoaderClosesBundlesBeforeTheirAssets) {
  BundleWriter writer("solo");
  writer.Add("anywhere/solo.txt", "solo");
  writer.Save(folder.Path("solo"));
  const Json item = Json::Members{{"releaseAssetPath", "ui/solo.txt"}, {"singleAssetPath", folder.Path("solo")}};
  files::WriteText(PathTools::GameDataPath() + "/single_asset_bundle/single_bundle_asset.json",
                   fmt::format(R"({{"items": [{}]}})", item.Dump()));
  const auto loader = MakeRef<SingleBundleAssetLoader>();
  StartResources().AddLoader(loader);
  const Ref<AnyAsset> asset = Load("ui/solo.txt");
  ASSERT_EQ(Bundle::AllOpen().size(), 1u);
  // The asset is still held at this point. Closing the bundle takes the raw object away first, so
  // the later attempt to destroy it finds nothing and logs the one error below.
  EXPECT_TRUE(loader->Release());
  EXPECT_TRUE(Bundle::AllOpen().empty());
  EXPECT_EQ(log.TakeErrors("_DestroyRawObject() error: rawObject not exist!"), 1);
}

TEST_F(ManagerTest, ADataSourceRewindsItsStream) {
  const Ref<FileStream> stream = FileUtil::SafeOpenRead(folder.Write("entry", "abc"));
  // From offset 2 just one byte would be left to read, so the 3 below proves that the source
  // starts again at the beginning.
  stream->Seek(2);
  CustomStaticDataSource source;
  source.SetStream(nullptr);
  source.SetStream(stream);
  Bytes read(3);
  EXPECT_EQ(source.GetSource()->Read(read), 3u);
}

TEST_F(ManagerTest, NamedPoolsAreBoundedAndExpireWhole) {
  struct Arrow : Object {};
  int destroyed = 0;
  const auto pools = MakeRef<PoolsProxy<Arrow>>(
      nullptr, [&](Arrow&) { ++destroyed; }, nullptr, nullptr, 2);
  const std::vector arrows{pools->Reuse("oak"), pools->Reuse("oak"), pools->Reuse("oak")};
  // The bound is 2, so the third arrow is destroyed on its return. Of the two kept, the first one
  // returned is handed out first.
  for (const Ref<Arrow>& arrow : arrows) pools->Recycle(arrow, "oak");
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(pools->Reuse("oak"), arrows.front());
  // The name given on return picks the pool: "ash" now holds the first arrow and "oak" the second.
  // After 31 seconds "ash" expires, while "oak" was used by Reuse and stays.
  pools->Recycle(arrows.front(), "ash");

  Time::Skip(31);
  Step();
  pools->Tick();
  EXPECT_EQ(destroyed, 2) << "the pool that was taken from lives longer";
  EXPECT_EQ(pools->Count(), 1);
}

TEST_F(ManagerTest, PoolSettingsScaleTheOriginalValues) {
  ResourcePoolSetting::SetInstancePoolExpirationTimeScale(2);
  ResourcePoolSetting::SetInstancePoolExpirationTimeScale(0.5f);
  // The scale applies to the original 30, giving 15. Scaling the already doubled 60 would give 30.
  EXPECT_EQ(Pool<SceneObject>::inExpirationTime, 15);
  std::vector<int> sizes;
  ResourcePoolSetting::OnPoolMaxCacheSize().Add([&](int size) { sizes.push_back(size); });
  // A negative scale is cut off at a size of 0.
  for (const float scale : {0.55f, -1.0f}) ResourcePoolSetting::SetPoolMaxCacheSizeByScale(scale);
  EXPECT_THAT(sizes, ElementsAre(11, 0));
}

TEST_F(ManagerTest, TheFrameBudgetIsRenewedEachFrame) {
  FrameLoadLock lock(2);
  FrameLoadLock none(0);
  for (int frame = 0; frame < 2; ++frame) {
    // A braced list is evaluated from left to right, so the two loads allowed per frame are the
    // first two calls. A budget of 0 means no loads, not unlimited ones.
    EXPECT_THAT((std::vector{lock.CanLoad(), lock.CanLoad(), lock.CanLoad()}), ElementsAre(true, true, false))
        << "frame " << frame;
    EXPECT_FALSE(none.CanLoad()) << "frame " << frame;
    Step();
  }
}

}  // namespace
}  // namespace quorvel
