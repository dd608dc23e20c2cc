/*
 * Checks how objects and data assets are copied, saved, loaded and unloaded, from a source folder,
 * from bundles and from built-in scenes. Many tests follow one path: MakeLamps builds a pair of
 * lamps that refer to each other's objects, the pair is cloned or written out and read back, and
 * ExpectLamps compares the result. Where a test reads back from disk, the original is destroyed
 * first so that it cannot be mistaken for the copy. Expected errors are taken from the log, often
 * with their count.
 */
#include <gmock/gmock.h>

#include "engine/assets/asset_file.h"
#include "engine/assets/built_in_assets.h"
#include "engine/assets/bundle.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/assets/importer.h"
#include "engine/assets/named_scenes.h"
#include "engine/assets/template.h"
#include "engine/base/files.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene.h"
#include "support/corruption.h"
#include "support/engine_test.h"

namespace quorvel {
namespace {

using testing::ElementsAre;

struct Recipe : DataAsset {
  std::vector<int> amounts;
  Ref<TextAsset> notes;
  Ref<Recipe> base;
};

// Notes the range that OnCreate saw. As rangeWhenCreated is not a registered field, a copy can
// show 4.5 there only if its own OnCreate ran after its fields were filled; the lamp built by
// MakeLamps is created with the default 1.
struct Lamp : Component {
  void OnCreate() override { rangeWhenCreated = range; }

  float range = 1;
  float rangeWhenCreated = 0;
  Handle<Lamp> partner;
  Handle<Transform> pivot;
  Handle<SceneObject> spark;
  Ref<Recipe> recipe;
};

class AssetsTest : public test::EngineTest {
 public:
  // Gtest builds a new fixture for each test, so these registrations run again every time under
  // the same names.
  AssetsTest() {
    reflect::Registry& types = reflect::Types();
    types.Class<Recipe, DataAsset>("Recipe")
        .Field("amounts", &Recipe::amounts)
        .Field("notes", &Recipe::notes)
        .Field("base", &Recipe::base);
    types.Class<Lamp, Component>("Lamp")
        .Field("range", &Lamp::range)
        .Field("partner", &Lamp::partner)
        .Field("pivot", &Lamp::pivot)
        .Field("spark", &Lamp::spark)
        .Field("recipe", &Lamp::recipe);
  }

  /// A lamp that refers to a second one on its inactive child.
  static Handle<Lamp> MakeLamps() {
    const Handle<SceneObject> root = SceneObject::Create("lamp");
    const Handle<SceneObject> arm = SceneObject::Create("arm", root->GetTransform());
    arm->GetTransform()->SetLocalPose({1, 2, 3}, FromEuler({0, 90, 0}), {2, 2, 2});
    arm->SetLayer(9);
    arm->SetActive(false);
    const Handle<Lamp> lamp = root->AddComponent<Lamp>();
    lamp->range = 4.5f;
    lamp->partner = arm->AddComponent<Lamp>();
    lamp->partner->SetEnabled(false);
    lamp->pivot = arm->GetTransform();
    return lamp;
  }

  static void ExpectLamps(const SceneObject& root) {
    const Handle<Lamp> lamp = root.GetComponent<Lamp>();
    const Handle<Transform> arm = root.GetTransform()->Find("arm");
    EXPECT_EQ(lamp->rangeWhenCreated, 4.5f);
    EXPECT_EQ(lamp->pivot, arm);
    EXPECT_EQ(lamp->partner, arm->GetComponent<Lamp>());
    EXPECT_FALSE(lamp->partner->Enabled());
    EXPECT_FALSE(arm->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(arm->GetSceneObject()->Layer(), 9);
    // Covers the whole local pose: forward (0, 0, 1) is scaled to (0, 0, 2), turned 90 degrees
    // about y to (2, 0, 0) and moved by (1, 2, 3), which gives (3, 2, 3).
    EXPECT_TRUE(Approximately(arm->PointToWorld(kForward), Vec3(3, 2, 3)));
  }

  Ref<Bundle> OpenBundle(const std::string& name, const std::map<std::string, std::string>& contents) {
    BundleWriter writer(name);
    for (const auto& [path, bytes] : contents) writer.Add(path, bytes);
    writer.Save(folder.Path(name));
    return Bundle::Open(folder.Path(name));
  }

  // Must stay declared before the store, whose initializer reads it.
  const std::string source = folder.Path("source");
  const Ref<FolderStore> store = MakeRef<FolderStore>(source);
};

TEST_F(AssetsTest, ACopyRemapsInnerReferencesAndSharesTheRest) {
  const Handle<Lamp> lamp = MakeLamps();
  lamp->spark = SceneObject::Create("outside");
  lamp->recipe = MakeRef<Recipe>();
  // Copying a component copies its whole object tree. The partner and pivot lie inside that tree
  // and must point into the copy, while the spark and the recipe lie outside it and stay shared.
  const Ref<Lamp> copy = Instantiate(*lamp);
  ASSERT_NE(copy->GetSceneObject(), lamp->GetSceneObject());
  ExpectLamps(*copy->GetSceneObject());
  EXPECT_EQ(copy->spark, lamp->spark);
  EXPECT_EQ(copy->recipe, lamp->recipe);
}

TEST_F(AssetsTest, ASavedTemplateIsDormantAndSpawnsWhatWasSaved) {
  folder.Write("source/notes.txt", "stir");
  const Ref<Template> spark = MakeRef<Template>("spark");
  SaveAsset(*spark, source, "fx/spark.prefab");
  const Handle<Lamp> lamp = MakeLamps();
  lamp->spark = spark->Root();
  // Both lamps hold one recipe without a path, so it is stored within the prefab and has to come
  // back as a single shared object. The spark and the notes have paths and are stored as
  // references, which is why just those two are listed below.
  lamp->partner->recipe = lamp->recipe = MakeRef<Recipe>();
  lamp->recipe->notes = AssetAt<TextAsset>("notes.txt");
  SaveTemplate(*lamp->GetSceneObject(), source, "lamp.prefab");
  DestroyNow(lamp->GetSceneObject());

  EXPECT_THAT(Importers::References("lamp.prefab", files::Read(source + "/lamp.prefab")),
              ElementsAre("fx/spark.prefab", "notes.txt"));
  const Ref<Template> loaded = store->Load<Template>("lamp.prefab");
  EXPECT_FALSE(SceneObject::Find("lamp"));
  // Zero means that OnCreate has not run on the template's own lamp; it first runs on what Spawn
  // makes.
  EXPECT_EQ(loaded->Root()->GetComponent<Lamp>()->rangeWhenCreated, 0);

  // The spark and the notes are now held through the loaded template alone, and must survive this
  // for the spawned copy to find them.
  AssetStore::UnloadUnusedAssets();
  const Handle<SceneObject> spawned = loaded->Spawn();
  ExpectLamps(*spawned);
  const Handle<Lamp> copy = spawned->GetComponent<Lamp>();
  EXPECT_EQ(copy->spark, store->Load<Template>("fx/spark.prefab")->Root());
  EXPECT_EQ(copy->recipe, copy->partner->recipe);
  EXPECT_EQ(copy->recipe->notes->Text(), "stir");
}

TEST_F(AssetsTest, APrimitiveKeepsItsBuiltInMeshAndItsOwnMaterial) {
  const Handle<SceneObject> cube = CreatePrimitive(Primitive::Cube);
  cube->GetComponent<Renderer>()->OwnMaterial()->SetMainColor({0, 1, 0, 1});
  SaveTemplate(*cube, source, "cube.prefab");
  // The mesh is stored by its built-in path, whereas the changed material has to travel inside the
  // file to bring its green back.
  EXPECT_THAT(files::ReadText(source + "/cube.prefab"), testing::HasSubstr("builtin:meshes/cube"));
  const Ref<Material> material =
      store->Load<Template>("cube.prefab")->Spawn()->GetComponent<Renderer>()->SharedMaterial();
  EXPECT_EQ(material->MainColor(), Color(0, 1, 0, 1));
  EXPECT_EQ(material->GetShader(), Material::Default()->GetShader());
}

TEST_F(AssetsTest, ACopyOfADataAssetHasItsOwnFieldsAndNoPath) {
  const Ref<Recipe> recipe = AssetAt<Recipe>("soup.asset");
  recipe->amounts = {1, 2};
  recipe->notes = MakeRef<TextAsset>("hot");
  const Ref<Recipe> copy = Instantiate(*recipe);
  // Clearing the original shows that the copy has a list of its own, although it shares the notes.
  recipe->amounts.clear();
  EXPECT_THAT(copy->amounts, ElementsAre(1, 2));
  EXPECT_EQ(copy->notes, recipe->notes);
  EXPECT_EQ(copy->Path(), "");
  EXPECT_THROW(AssetToText(*copy), Failure) << "the notes have no path and would come back empty";
}

TEST_F(AssetsTest, ABadFileIsLoggedAndLeavesNothingBehind) {
  folder.Write("source/unknown.prefab", R"({"children": [{"components": [{"$class": "Nothing"}]}]})");
  folder.Write("source/mistyped.prefab", R"({"components": [{"$class": "Lamp", "range": []}]})");
  folder.Write("outside.txt", "secret");
  // Counted before the loads, so that any object built before an import fails and not destroyed
  // again shows up as a difference. In the first file the unknown class sits on a child, below a
  // valid parent.
  const size_t objects = EngineObject::All().size();
  EXPECT_FALSE(store->Load("unknown.prefab"));
  EXPECT_FALSE(store->Load("mistyped.prefab"));
  EXPECT_EQ(log.TakeErrors("cannot be imported"), 2);
  EXPECT_EQ(EngineObject::All().size(), objects);
  EXPECT_FALSE(store->Load("../outside.txt"));
}

TEST_F(AssetsTest, FilesThatReferToEachOtherLoadWithoutTheClosingReference) {
  folder.Write("source/a.asset", R"({"$class": "Recipe", "base": {"$asset": "b.asset"}})");
  folder.Write("source/b.asset", R"({"$class": "Recipe", "base": {"$asset": "a.asset"}})");
  // Loading a needs b, which needs a again while a is still loading. That last reference stays
  // null, so the chain ends after b.
  EXPECT_FALSE(store->Load<Recipe>("a.asset")->base->base);
  EXPECT_EQ(log.TakeErrors("a.asset"), 2);
}

TEST_F(AssetsTest, OnlyUnusedAssetsAreUnloaded) {
  Importers::Register(".pair", {[](ImportContext& file) {
                        file.AddPart("second", MakeRef<TextAsset>("2"));
                        return MakeRef<TextAsset>("1");
                      }});
  folder.Write("source/x.pair", "");
  // A weak reference does not keep the main asset alive, so it goes at the next unload although
  // its second part is still in use. Loading the file again makes a new main asset, but the part's
  // path must still give the very object held by `used`.
  const Weak<Asset> unused = store->Load("x.pair");
  const Ref<Asset> used = store->Load("x.pair#second");
  EXPECT_EQ(used->Path(), "x.pair#second");
  ASSERT_TRUE(unused);
  AssetStore::UnloadUnusedAssets();
  EXPECT_FALSE(unused);
  EXPECT_TRUE(store->Load("x.pair"));
  EXPECT_EQ(store->Load("x.pair#second"), used);
}

TEST_F(AssetsTest, ABundleFindsReferencesInOthersAndUnloadsWithOrWithoutItsAssets) {
  const Ref<Bundle> texts = OpenBundle("texts", {{"text/Notes.txt", std::string(5000, 'x')}});
  const Ref<Bundle> recipes =
      OpenBundle("recipes", {{"r/soup.asset", R"({"$class": "Recipe", "notes": {"$asset": "text/Notes.txt"}})"}});
  const Ref<Recipe> soup = recipes->Load<Recipe>("Assets/r/soup.asset");
  // A bundle finds an entry by its full path, with or without a leading Assets/, or by its file
  // name in any case.
  EXPECT_EQ(recipes->Load("SOUP.asset"), soup);
  EXPECT_EQ(soup->notes->Text().size(), 5000u);
  EXPECT_FALSE(recipes->Load("r/stew.asset"));

  // Unloading with false leaves the soup alive after its bundle is gone. Unloading with true
  // destroys the text too, so the reference the soup still holds reads as null.
  recipes->Unload(false);
  texts->Unload(true);
  EXPECT_FALSE(recipes);
  EXPECT_TRUE(Bundle::AllOpen().empty());
  EXPECT_FALSE(soup->notes);
}

TEST_F(AssetsTest, AsynchronousLoadsEndInALaterFrame) {
  // Leaves the file on disk but no longer open, so that the asynchronous opening below has work to
  // do.
  OpenBundle("texts", {{"a.txt", "alpha"}})->Unload(true);
  const Ref<BundleLoad> missing = Bundle::OpenAsync(folder.Path("missing"));
  const Ref<BundleLoad> opening = Bundle::OpenAsync(folder.Path("texts"));
  EXPECT_FALSE(opening->IsDone());
  Step();
  EXPECT_TRUE(missing->IsDone());
  EXPECT_FALSE(missing->Result());
  EXPECT_EQ(log.TakeErrors("cannot be opened"), 1);

  const Ref<AssetLoad> loading = opening->Result()->LoadAsync("a.txt");
  EXPECT_FALSE(loading->Result());
  Step();
  EXPECT_EQ(loading->Result().As<TextAsset>()->Text(), "alpha");
}

TEST_F(AssetsTest, DamagedBundlesAndTemplatesFailCleanly) {
  const std::string text = TemplateToText(*MakeLamps()->GetSceneObject());
  BundleWriter writer("lamps");
  writer.Add("lamp.prefab", text);
  writer.Add("a.txt", "a");
  const auto read = [](ByteView bytes) {
    const Ref<Bundle> bundle = Bundle::FromBytes({bytes.begin(), bytes.end()});
    for (const std::string& path : bundle->Paths()) bundle->Load(path);
    bundle->Unload(true);
  };
  test::ExpectSurvivesCorruption(writer.ToBytes(), read);
  // Damage to the packed bytes can be caught by the bundle's own checks before the template is
  // parsed. Here the text is damaged first and then packed into a sound bundle, so the damage
  // reaches the template reader.
  test::ExpectSurvivesCorruption(AsBytes(text), [&](ByteView bytes) {
    BundleWriter damaged("lamps");
    damaged.Add("lamp.prefab", bytes);
    read(damaged.ToBytes());
  });
  EXPECT_GT(log.TakeErrors(), 0);
}

TEST_F(AssetsTest, DamageThatAReadOfABundleFileFindsIsToldToTheGameOnEveryWayOfReading) {
  std::vector<std::string> told;
  Bundle::Hooks().damaged = [&](std::string_view file, std::string_view what) {
    told.push_back(fmt::format("{} {}", files::Name(file), what));
  };
  // The hook is static and refers to the local `told`, so it has to be cleared before that vector
  // dies, even when an assertion returns early.
  const ScopeExit forget([] { Bundle::Hooks().damaged = nullptr; });
  // As deflating does not shorten it, the note appears in the file as it is, and the search below
  // can find its offset.
  const std::string note = "a note that deflating makes no shorter";
  OpenBundle("notes", {{"note.txt", note}})->Unload(true);
  const Bytes sound = files::Read(folder.Path("notes"));
  const auto damaged = [&](std::string_view name, int64_t offset) {
    Bytes bytes = sound;
    bytes.at(offset) ^= 0x20;
    files::Write(folder.Path(name), bytes);
    return folder.Path(name);
  };
  const int64_t entry = std::ranges::search(sound, AsBytes(note)).begin() - sound.begin();
  // Offset 5 in the note is the e of "note", which the flipped bit 0x20 turns into E, so the file
  // keeps its length.
  const std::string signature = damaged("signature", 0), entryBytes = damaged("entry", entry + 5);

  EXPECT_FALSE(Bundle::Open(signature));
  EXPECT_FALSE(Bundle::Open(folder.Path("missing")));
  const Ref<BundleLoad> opening = Bundle::OpenAsync(signature);
  opening->Finish();
  EXPECT_FALSE(opening->Result());
  // Two entries for three openings: the missing file is an ordinary failure and is not reported as
  // damage.
  EXPECT_THAT(told, ElementsAre("signature not a bundle", "signature not a bundle"));
  told.clear();

  const Ref<Bundle> bundle = Bundle::Open(entryBytes);
  ASSERT_TRUE(bundle) << "an entry is checked as it is unpacked";
  EXPECT_FALSE(bundle->Load("note.txt"));
  const Ref<AssetLoad> loading = bundle->LoadAsync("note.txt");
  loading->Finish();
  EXPECT_FALSE(loading->Result());
  EXPECT_THAT(told, ElementsAre("entry note.txt is damaged", "entry note.txt is damaged"));
  bundle->Unload(true);
  // Bytes that were never a file have no file to mend.
  told.clear();
  EXPECT_THROW(Bundle::FromBytes(files::Read(signature)), Failure);
  Bundle::FromBytes(files::Read(entryBytes))->Load("note.txt");
  EXPECT_TRUE(told.empty());
  EXPECT_GT(log.TakeErrors(), 0);
}

TEST_F(AssetsTest, TheManifestListsIndirectNeedsFirstAndSurvivesCycles) {
  const Ref<BundleManifest> manifest = MakeRef<BundleManifest>();
  manifest->Add("hero", {"materials"});
  manifest->Add("materials", {"textures", "hero"});
  manifest->Save(folder.Path("asset"));
  const Ref<Bundle> bundle = Bundle::Open(folder.Path("asset"));
  const Ref<BundleManifest> copy = BundleManifest::CopyFrom(*bundle);
  bundle->Unload(true);
  // Dependencies come before what needs them: hero needs materials, which needs textures. The way
  // back from materials to hero ends the walk, and hero is not listed as its own need.
  EXPECT_THAT(copy->AllDependencies("hero"), ElementsAre("textures", "materials"));
}

TEST_F(AssetsTest, ANamedSceneIsAddedAndUnloaded) {
  const Handle<SceneObject> scene = SceneObject::Create("night");
  MakeLamps()->GetTransform()->SetParent(scene->GetTransform());
  BuiltInAssets::AddFile("scenes/night.scene", TemplateToText(*scene));
  DestroyNow(scene);
  const Handle<SceneObject> hero = SceneObject::Create("hero");

  ASSERT_TRUE(NamedScenes::Load("night", SceneLoadMode::Add));
  // The leading slash asks for a root: the children of the saved "night" object become roots of
  // the scene, and the object itself does not appear above them.
  ExpectLamps(*SceneObject::Find("/lamp"));
  NamedScenes::Unload("night");
  Step();
  EXPECT_THAT(Scene::Roots(), ElementsAre(hero));

  NamedScenes::Load("night", SceneLoadMode::Replace);
  EXPECT_FALSE(hero);
  EXPECT_EQ(Scene::ActiveName(), "night");
  EXPECT_FALSE(NamedScenes::Load("day", SceneLoadMode::Add));
  EXPECT_EQ(log.TakeErrors("no scene"), 1);
}

}  // namespace
}  // namespace quorvel
