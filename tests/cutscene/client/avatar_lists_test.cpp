/*
 * Tests the item strips of an avatar menu in layers: the arithmetic that centres items, the
 * mapping from a list type to the configured avatar, and whole strips on real widgets. The widget
 * tests build a scroll view, give its list an adapter and drive it by injected input, raised
 * button events or a script. A click changes the selection in Helper, and that change makes the
 * strips it concerns rebuild their items. Config and Helper are static state shared by the tests,
 * so both fixtures clear them before filling them and again afterwards, and Config receives its
 * avatar before Helper::ChangeToDefault selects from it.
 */
#include "cutscene/client/lists/avatar_lists.h"

#include <gtest/gtest.h>

#include "cutscene/client/register.h"
#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "cutscene/register.h"
#include "engine/input/input_injector.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_state.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/events/event_router.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/layout/layout_groups.h"
#include "support/engine_test.h"

namespace quorvel::cinema {
namespace {

using Type = UICinemaListItemType;

TEST(ItemListSnapping, CentresEachItemAndMarksTheTwoItemsAtEitherEnd) {
  ItemListSnapping snap;
  // The arguments are item count, item size, spacing and viewport size. Five items need 5 * 100 +
  // 4 * 10 = 540, more than 300, so the strip has to scroll.
  snap.Setup(5, 100, 10, 300);
  EXPECT_TRUE(snap.JumpButtonEnable());
  // The content position that centres item i is (300 - 100) / 2 - i * (100 + 10): 100 for item 0,
  // -10 for item 1, and 110 less for each further item.
  EXPECT_EQ(snap.CenterPositions(), (std::vector<float>{100, -10, -120, -230, -340}));
  struct Case {
    float value;
    float position;
    int index;
    bool first, last;
  };
  // The inputs lie beyond both ends, near a stop, exactly on one and midway between two. The flags
  // cover two items at each end: indices 0 and 1 are first, 3 and 4 are last, so index 2 alone is
  // neither.
  for (const Case& c :
       {Case{500, 100, 0, true, false}, Case{-5, -10, 1, true, false}, Case{-120, -120, 2, false, false},
        Case{-231, -230, 3, false, true}, Case{-1000, -340, 4, false, true},
        // equally far from -10 and -120: the earlier wins
        Case{-65, -10, 1, true, false}}) {
    const auto closest = snap.ClosestTo(c.value);
    EXPECT_EQ(closest.position, c.position) << c.value;
    EXPECT_EQ(closest.index, c.index) << c.value;
    EXPECT_EQ(closest.first, c.first) << c.value;
    EXPECT_EQ(closest.last, c.last) << c.value;
  }

  // Two items that do not fit are at both ends wherever they stand.
  snap.Setup(2, 100, 10, 150);
  // The stops are 25 and -85, so 100 picks item 0 and -200 picks item 1. With two items, each is
  // within the first two and the last two, so both flags hold for both.
  for (float value : {100.f, -200.f}) {
    EXPECT_TRUE(snap.ClosestTo(value).first);
    EXPECT_TRUE(snap.ClosestTo(value).last);
  }
}

TEST(ItemListSnapping, AStripThatFitsHasNoPositionsAndNoJumps) {
  ItemListSnapping snap;
  // 540 is exactly the length of the five items with their gaps. An equal size counts as fitting,
  // so this is the boundary at which jumping turns off.
  snap.Setup(5, 100, 10, 540);
  EXPECT_FALSE(snap.JumpButtonEnable());
  EXPECT_TRUE(snap.CenterPositions().empty());
  // With no positions to search, the result falls back to position 0 and index 0 whatever value is
  // asked for.
  const auto closest = snap.ClosestTo(-50);
  EXPECT_EQ(closest.position, 0);
  EXPECT_EQ(closest.index, 0);

  // Without a viewport nothing fits; the first item is centred half an item back.
  snap.Setup(1, 80, 0, 0);
  EXPECT_TRUE(snap.JumpButtonEnable());
  // The same formula with an empty viewport: (0 - 80) / 2 = -40.
  EXPECT_EQ(snap.CenterPositions(), std::vector<float>{-40});
}

// Checks the list data without widgets, on one small avatar: two hair styles with the colours 11,
// 12 and 13, one skin with two faces and one skin with none.
class AvatarListDataTest : public testing::Test {
 protected:
  using Config = plugins::LuaDatas::PlayerAvatarConfig;
  using Helper = plugins::LuaDatas::PlayerAvatarConfigHelper;

  // Starts from cleared static state, so a selection or avatar left by an earlier test cannot leak
  // in. The selection itself is not made here; the test does that once the avatar is stored.
  void SetUp() override {
    Config::Clear();
    Helper::Reset();
    // The default ids are hair 12, skin 20 and face 30. Hair 12 is the second colour of the first
    // style, so the default style index and colour index differ.
    auto avatar = Config::Avatar::Create(12, 20, 30);
    for (const std::vector<int>& ids : {std::vector<int>{11, 12}, std::vector<int>{13}}) {
      auto style = Config::HairTable::Create("style", "icon");
      for (int id : ids) style->ColorList.push_back(Config::HairColorTable::Create(id, kWhite, "hair", ""));
      avatar->HairList.push_back(style);
    }
    auto skin = Config::SkinTable::Create(20, "skin", kWhite);
    skin->FaceList.push_back(Config::FaceTable::Create(30, "", "", "face30"));
    skin->FaceList.push_back(Config::FaceTable::Create(31, "", "", "face31"));
    avatar->SkinList.push_back(skin);
    avatar->SkinList.push_back(Config::SkinTable::Create(40, "bare", kWhite));
    // The keys are gender 1 and grow stage 4, the same pair that the test passes to
    // ChangeToDefault.
    Config::SetAvatar(1, 4, avatar);
  }
  void TearDown() override {
    Helper::Reset();
    Config::Clear();
  }
};

TEST_F(AvatarListDataTest, ListsFollowTheSelectedAvatar) {
  Helper::ChangeToDefault(1, 4);
  struct Case {
    Type type;
    int count;
    // Holds one value more than the list has items, to probe the index just past the end. Hair
    // styles are identified by their index, so index 2 gives 2 there, while the lists of ids give
    // 0.
    std::vector<int> values;
    std::optional<int> select;
  };
  for (const Case& c :
       {Case{Type::None, 0, {0}, std::nullopt}, Case{Type::UIPlayerHairList, 2, {0, 1, 2}, 0},
        Case{Type::UIPlayerHairColorList, 2, {11, 12, 0}, 1}, Case{Type::UIPlayerSkinList, 2, {20, 40, 0}, 0},
        Case{Type::UIPlayerFaceList, 2, {30, 31, 0}, 0}}) {
    EXPECT_EQ(AvatarListData::ItemCount(c.type), c.count) << static_cast<int>(c.type);
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(AvatarListData::ValueAt(c.type, static_cast<int>(i)), c.values[i]) << static_cast<int>(c.type);
    // A colour index counts within the selected style. Hair 12 is therefore style 0, colour 1,
    // which is why the two hair lists expect different indices.
    EXPECT_EQ(AvatarListData::SelectIndex(c.type), c.select) << static_cast<int>(c.type);
  }
  EXPECT_TRUE(AvatarListData::IsSelected(Type::UIPlayerHairColorList, 12));
  // The value 0 is what ValueAt returns for this type, yet it does not count as selected, because
  // the type has no selection at all.
  EXPECT_FALSE(AvatarListData::IsSelected(Type::None, 0));

  // A hair-style click selects the style and its first colour.
  AvatarListData::Apply(Type::UIPlayerHairList, 1);
  EXPECT_EQ(Helper::SelectHairIndex(), 1);
  EXPECT_EQ(Helper::SelectHairID(), 13);
  // The colour list follows the newly selected style, which holds the single colour 13.
  EXPECT_EQ(AvatarListData::ItemCount(Type::UIPlayerHairColorList), 1);
  AvatarListData::Apply(Type::UIPlayerSkinList, 40);
  // Skin 40 was created without faces, so selecting it empties the face list and leaves no face
  // index, although the avatar itself still exists.
  EXPECT_EQ(AvatarListData::ItemCount(Type::UIPlayerFaceList), 0);
  EXPECT_EQ(AvatarListData::SelectIndex(Type::UIPlayerFaceList), std::nullopt);

  // Without an avatar of the selected gender and grow stage every list is empty and no index is known.
  Config::Clear();
  EXPECT_EQ(AvatarListData::ItemCount(Type::UIPlayerSkinList), 0);
  EXPECT_EQ(AvatarListData::SelectIndex(Type::UIPlayerHairList), std::nullopt);
}

TEST(AvatarListData, EachChangeConcernsItsOwnLists) {
  using Change = AvatarListData::Change;
  const std::vector<Type> all{Type::None, Type::UIPlayerHairList, Type::UIPlayerHairColorList, Type::UIPlayerSkinList,
                              Type::UIPlayerFaceList};
  // Collects the types that a change concerns, in the order of all, so that the expected vectors
  // must keep that order too.
  auto concerned = [&](Change change) {
    std::vector<Type> types;
    for (Type type : all)
      if (AvatarListData::Concerns(change, type)) types.push_back(type);
    return types;
  };
  // A gender change concerns even Type::None. A skin change reaches the faces because they belong
  // to a skin, but a face change does not reach back to the skins.
  EXPECT_EQ(concerned(Change::Gender), all);
  EXPECT_EQ(concerned(Change::Hair), (std::vector<Type>{Type::UIPlayerHairList, Type::UIPlayerHairColorList}));
  EXPECT_EQ(concerned(Change::Skin), (std::vector<Type>{Type::UIPlayerSkinList, Type::UIPlayerFaceList}));
  EXPECT_EQ(concerned(Change::Face), std::vector<Type>{Type::UIPlayerFaceList});
}

/// Counts the list's own jumps.
class CountingList : public UICinemaItemList {
 public:
  void Execute() override { ++jumps; }
  int jumps = 0;
};

/// Avatar strips on the real widgets, clicked and dragged through the event router.
class AvatarStrips : public test::EngineTest {
 protected:
  using Config = plugins::LuaDatas::PlayerAvatarConfig;
  using Helper = plugins::LuaDatas::PlayerAvatarConfigHelper;

  // Builds five hair styles and two skins, then selects the defaults, hair 1 and skin 40. This
  // must be done before a test creates a strip, since the adapter reads its items from this data.
  AvatarStrips() {
    Config::Clear();
    Helper::Reset();
    auto avatar = Config::Avatar::Create(1, 40, 0);
    for (int style = 0; style < 5; ++style) {
      auto hair = Config::HairTable::Create("style", "");
      // Even styles get one colour and odd styles two. The ids are 10 * style + colour + 1, so
      // style 1 has 11 and 12, and moving from style 0 to style 1 visibly changes the length of
      // the colour strip.
      for (int colour = 0; colour <= style % 2; ++colour)
        hair->ColorList.push_back(Config::HairColorTable::Create(10 * style + colour + 1, kWhite, "hair", ""));
      avatar->HairList.push_back(hair);
    }
    avatar->SkinList.push_back(Config::SkinTable::Create(40, "skin", kWhite));
    avatar->SkinList.push_back(Config::SkinTable::Create(41, "dark", kBlack));
    Config::SetAvatar(1, 4, avatar);
    Helper::ChangeToDefault(1, 4);
  }
  ~AvatarStrips() override {
    Helper::Reset();
    Config::Clear();
  }

  /// A horizontal strip 300 wide of items 100 wide, 10 apart, with its jump buttons below.
  Handle<CountingList> Strip(std::string_view name, Vec2 position, UICinemaListItemType type, bool attach = true) {
    const auto view = widgets::AddScrollView(*canvas, {name, position, {300, 120}}, kHorizontal);
    // Without scroll limits and inertia the content rests exactly where a snap puts it, which lets
    // the tests compare positions with ==.
    view->limit = ScrollLimit::None;
    view->inertia = false;
    view->viewport->SetPivot({0, 1});
    const auto layout = view->content->GetSceneObject()->AddComponent<LineLayout>(kHorizontal);
    layout->SetSpacing(10);
    // The layout must not resize the items: the expected stops rely on their own width of 100 plus
    // the spacing of 10.
    layout->SetSetsWidths(false);
    layout->SetSetsHeights(false);
    // This button is the template for the items. It has to exist before Init, which reports an
    // error when the content has no child to use.
    const auto item = widgets::AddButton(*view->content, {"item", {}, {100, 80}}, "");
    widgets::Add<TextureImage>(*item, {"rawimage_color", {}, {20, 20}});
    const auto list = view->content->GetSceneObject()->AddComponent<CountingList>();
    list->ItemType = type;
    list->ScrollView = view;
    list->PreviousButton = widgets::AddButton(*canvas, {"previous", position + Vec2(-100, -80), {60, 30}}, "<");
    list->NextButton = widgets::AddButton(*canvas, {"next", position + Vec2(100, -80), {60, 30}}, ">");
    list->Init({}, {});
    // Passing attach as false leaves the list on its own item source, so that a test can supply
    // the adapter later.
    if (attach) list->SetItemListAdapter(MakeRef<UICinemaClientActorItemListAdapter>(type));
    Step();
    return list;
  }
  // Returns the active children in order. The template stays under the content as an inactive
  // child, so a plain child count would be one too high.
  static std::vector<Handle<SceneObject>> Items(const UICinemaItemList& list) {
    std::vector<Handle<SceneObject>> items;
    const auto content = list.GetTransform();
    for (int i = 0; i < content->ChildCount(); ++i)
      if (content->GetChild(i)->GetSceneObject()->ActiveSelf()) items.push_back(content->GetChild(i)->GetSceneObject());
    return items;
  }
  // Clicks the centre of the object's rectangle through the input queue, then waits until the
  // queue is empty and steps once more so that the effects of the click can settle. The object
  // must be in view and not covered, or the click lands elsewhere.
  void Click(const Handle<SceneObject>& object) {
    const auto rect = object->GetComponent<RectTransform>();
    InputInjector::Click(rect->PointToWorld({rect->LocalRect().Center(), 0}));
    ASSERT_TRUE(StepUntil([] { return !InputInjector::HasPending(); }));
    Step();
  }
  float Scrolled(const UICinemaItemList& list) const { return list.GetTransform()->LocalPosition().x; }

  Handle<EventRouter> router = EventRouter::Ensure();
  Handle<Canvas> canvas = widgets::AddCanvas(*SceneObject::Create("Menu"));
};

TEST_F(AvatarStrips, ButtonsStepThroughTheStripAndStopTwoItemsFromEitherEnd) {
  const auto hair = Strip("hair", {0, 150}, UICinemaListItemType::UIPlayerHairList);
  ASSERT_EQ(Items(*hair).size(), 5u);
  EXPECT_EQ(hair->Snapping().CenterPositions(), (std::vector<float>{100, -10, -120, -230, -340}));
  // A new adapter's first build snaps to the position nearest the start: the second item's.
  EXPECT_EQ(Scrolled(*hair), -10);
  EXPECT_FALSE(hair->PreviousButton->Interactable());
  EXPECT_TRUE(hair->NextButton->Interactable());

  Click(hair->NextButton->GetSceneObject());
  EXPECT_EQ(Scrolled(*hair), -120);
  EXPECT_TRUE(hair->PreviousButton->Interactable());
  EXPECT_TRUE(hair->NextButton->Interactable());
  Click(hair->NextButton->GetSceneObject());
  EXPECT_EQ(Scrolled(*hair), -230);
  // At -230 item 3 is centred. It is one of the last two, so the next button stops here and -340
  // is not reached by stepping.
  EXPECT_FALSE(hair->NextButton->Interactable());
  Click(hair->PreviousButton->GetSceneObject());
  Click(hair->PreviousButton->GetSceneObject());
  EXPECT_EQ(Scrolled(*hair), -10);
  EXPECT_FALSE(hair->PreviousButton->Interactable());
  EXPECT_TRUE(hair->NextButton->Interactable());

  // A drag only rethinks the buttons; the content stays where the finger left it.
  const Vec2 middle = hair->ScrollView->GetRectTransform()->PointToWorld({0, 0, 0});
  InputInjector::BeginTouch(0, middle);
  // The first point equals the touch position and moves nothing; the next two pull the finger 40
  // and then 120 to the left. Emptying the queue after each point keeps the moves from piling up.
  for (const Vec2& point : {middle, middle - Vec2(40, 0), middle - Vec2(120, 0)}) {
    InputInjector::MoveTouch(0, point);
    ASSERT_TRUE(StepUntil([] { return !InputInjector::HasPending(); }));
  }
  InputInjector::EndTouch(0);
  ASSERT_TRUE(StepUntil([] { return !InputInjector::HasPending(); }));
  Step(2);
  // From -10 the bounds accept a travel of between 50 and 110 for the finger's 120, which leaves
  // open how much movement the start of a drag absorbs. They also show that the content did not
  // snap to -120.
  EXPECT_LT(Scrolled(*hair), -60);
  EXPECT_GT(Scrolled(*hair), -120);
  // Item 2 becomes the closest once the content has passed -65, halfway between -10 and -120. It
  // is neither first nor last, so both buttons are on.
  EXPECT_TRUE(hair->PreviousButton->Interactable());
  EXPECT_TRUE(hair->NextButton->Interactable());
}

TEST_F(AvatarStrips, HorizontalAndVerticalStripsCentreTheItemThatTheButtonsStepTo) {
  for (const int axis : {kHorizontal, kVertical}) {
    const bool across = axis == kHorizontal;
    const auto view = widgets::AddScrollView(*canvas, {"view", {}, across ? Vec2(300, 120) : Vec2(120, 300)}, axis);
    view->limit = ScrollLimit::None;
    view->inertia = false;
    view->viewport->SetPivot({0, 1});
    const auto layout = view->content->GetSceneObject()->AddComponent<LineLayout>(axis);
    layout->SetSpacing(10);
    layout->SetSetsWidths(false);
    layout->SetSetsHeights(false);
    // A square item gives the same length along either axis, so the same sequence of indices is
    // expected for both directions.
    widgets::AddButton(*view->content, {"item", {}, {100, 100}}, "");
    const auto list = view->content->GetSceneObject()->AddComponent<CountingList>();
    list->ScrollView = view;
    list->PreviousButton = widgets::AddButton(*canvas, {"previous", {-100, -200}, {60, 30}}, "<");
    list->NextButton = widgets::AddButton(*canvas, {"next", {100, -200}, {60, 30}}, ">");
    list->Init({}, {});
    list->SetItemListAdapter(MakeRef<UICinemaClientActorItemListAdapter>(UICinemaListItemType::UIPlayerHairList));
    Step();
    // The index of the item in the middle of the viewport, -1 for none; whether each button can be pressed.
    const auto centred = [&] {
      const Vec3 middle = view->viewport->PointToWorld({view->viewport->LocalRect().Center(), 0});
      const auto items = Items(*list);
      int index = -1;
      for (size_t i = 0; i < items.size(); ++i) {
        const auto rect = items[i]->GetComponent<RectTransform>();
        const Vec3 at = rect->PointToWorld({rect->LocalRect().Center(), 0});
        if (std::abs(across ? at.x - middle.x : at.y - middle.y) < 0.01f) index = static_cast<int>(i);
      }
      return std::tuple(index, list->PreviousButton->Interactable(), list->NextButton->Interactable());
    };
    // A new adapter's first build snaps to the position nearest the start: the second item's.
    EXPECT_EQ(centred(), std::tuple(1, false, true)) << across;
    // Raising the event directly skips the router, and no Step follows, so the content and both
    // buttons must be up to date by the time Raise returns.
    list->NextButton->onClick->Raise();
    EXPECT_EQ(centred(), std::tuple(2, true, true)) << across;
    list->NextButton->onClick->Raise();
    EXPECT_EQ(centred(), std::tuple(3, true, false)) << across;
    list->PreviousButton->onClick->Raise();
    EXPECT_EQ(centred(), std::tuple(2, true, true)) << across;
    Destroy(view->GetSceneObject());
    Step();
  }
}

TEST_F(AvatarStrips, AClickedHairItemChangesTheSelectionAndRebuildsOnlyTheHairStrips) {
  const auto hair = Strip("hair", {0, 150}, UICinemaListItemType::UIPlayerHairList);
  // The default style 0 has one colour, so this strip starts with a single item.
  const auto colours = Strip("colours", {0, -20}, UICinemaListItemType::UIPlayerHairColorList);
  const auto skins = Strip("skins", {0, -190}, UICinemaListItemType::UIPlayerSkinList);
  hair->AutoExecute = true;
  EXPECT_EQ(Items(*colours).size(), 1u);
  // Two skins fit: the buttons are off for good.
  EXPECT_FALSE(skins->PreviousButton->Interactable());
  EXPECT_FALSE(skins->NextButton->Interactable());
  const auto skinItems = Items(*skins);
  // Each item forwards its clicks through an event sender that jumps nowhere itself.
  const auto sender = skinItems[0]->GetComponent<UICinemaEventSender>();
  ASSERT_TRUE(sender);
  EXPECT_FALSE(sender->GotoEnabled);
  EXPECT_TRUE(sender->EventHolder());

  // Keeps a handle to the item itself, because after the click the same index refers to a new
  // object. The handle turning false below proves that the old item was destroyed.
  const auto clicked = Items(*hair)[1];
  Click(clicked);  // destroys the clicked item and builds the strip anew
  EXPECT_EQ(Helper::SelectHairIndex(), 1);
  EXPECT_EQ(Helper::SelectHairID(), 11);
  EXPECT_EQ(hair->jumps, 1);
  EXPECT_FALSE(clicked);
  ASSERT_EQ(Items(*hair).size(), 5u);
  EXPECT_EQ(Items(*colours).size(), 2u);
  // Compares the objects, not just their number: the skin strip must still hold the very items it
  // had before the click.
  EXPECT_EQ(Items(*skins), skinItems);
  // The rebuilt strip opens at the selection.
  EXPECT_EQ(Scrolled(*hair), -120);

  // The same item twice in a row counts once; a rebuilt item is another object.
  Helper::OnChangeHairIndex(0);
  Step();
  EXPECT_EQ(Scrolled(*hair), -10);
  // Style 0 is already selected, so this click counts but does not rebuild the strip. The second
  // click therefore meets the same object and is ignored: the count goes from 1 to 2, not 3.
  Click(Items(*hair)[0]);
  Click(Items(*hair)[0]);
  EXPECT_EQ(hair->jumps, 2);
  Click(Items(*hair)[1]);
  EXPECT_EQ(Helper::SelectHairIndex(), 1);
  EXPECT_EQ(hair->jumps, 3);

  // Attaching the same adapter again neither destroys nor rebuilds it.
  const auto items = Items(*colours);
  colours->SetItemListAdapter(colours->ItemListAdapter());
  Step();
  EXPECT_EQ(Items(*colours), items);
}

TEST_F(AvatarStrips, ScriptsGiveAStripItsAdapter) {
  reflect::Registry& types = reflect::Types();
  // The registry outlives a single test, so each part is registered only if its type has not been
  // described yet.
  if (!reflect::TypeOf<CinemaUnit>().IsDescribed()) RegisterCutscenes(types);
  if (!reflect::TypeOf<UICinemaItemList>().IsDescribed()) RegisterCinemaClient(types);
  // Taken before the strip gets an adapter, as the baseline for the check at the end.
  const size_t listeners = Helper::OnSkinChanged.Count();
  const auto skins = Strip("skins", {0, 0}, UICinemaListItemType::UIPlayerSkinList, false);
  EXPECT_TRUE(Items(*skins).empty());  // the base item source has nothing

  const auto lua = MakeRef<ScriptState>();
  lua->Globals().Set("list", skins);
  lua->DoString(R"(
    list:SetItemListAdapter(UICinemaClientActorItemListAdapter(UICinemaListItemType.UIPlayerSkinList))
  )");
  Step();
  ASSERT_EQ(Items(*skins).size(), 2u);
  Click(Items(*skins)[1]);
  EXPECT_EQ(Helper::SelectSkinID(), 41);
  Destroy(skins->GetSceneObject());
  Step();
  // The script state is still alive at this point, so the adapter's listener has to go when the
  // list is destroyed, not when the state closes.
  EXPECT_EQ(Helper::OnSkinChanged.Count(), listeners);
}

/// Promises items that it never makes.
class EmptySourceList : public UICinemaItemList {
 public:
  // Overrides the count alone. Item creation stays with the base class, which yields nothing, so a
  // build fails once for each of the two promised items.
  int ItemCount() override { return 2; }
};

TEST_F(AvatarStrips, StripsWithoutTemplateOrItemsSayWhyAndBuildNothing) {
  const auto bare = widgets::AddScrollView(*canvas, {"bare", {}, {300, 120}}, kHorizontal);
  const auto list = bare->content->GetSceneObject()->AddComponent<UICinemaItemList>();
  list->Init({}, {});
  EXPECT_EQ(log.TakeErrors(UICinemaItemList::kNoTemplate), 1);
  // The adapter is accepted even without a template. The build runs within this call and reports
  // each of the five styles separately.
  list->SetItemListAdapter(MakeRef<UICinemaClientActorItemListAdapter>(UICinemaListItemType::UIPlayerHairList));
  EXPECT_EQ(bare->content->ChildCount(), 0);
  EXPECT_EQ(log.TakeErrors(UICinemaItemList::kNoItem), 5);  // one for each hair style
  // Detaches the hair adapter. Left in place, it would rebuild this list on the hair and gender
  // changes below and log errors that the later checks for zero do not allow.
  list->SetItemListAdapter(nullptr);

  const auto view = widgets::AddScrollView(*canvas, {"empty", {}, {300, 120}}, kHorizontal);
  widgets::AddButton(*view->content, {"item", {}, {100, 80}}, "");
  const auto empty = view->content->GetSceneObject()->AddComponent<EmptySourceList>();
  empty->Init({}, {});
  // Two, not seven: taking errors also removes them, so the five from the first list no longer
  // count.
  EXPECT_EQ(log.TakeErrors(UICinemaItemList::kNoItem), 2);

  // A list of no avatar part has no items; a gender change still rebuilds it, the other changes leave it alone.
  const auto none = MakeRef<UICinemaClientActorItemListAdapter>(UICinemaListItemType::None);
  empty->SetItemListAdapter(none);
  EXPECT_EQ(none->ItemCount(), 0);
  Helper::OnChangeHairIndex(1);
  Helper::OnChangeSkin(41);
  EXPECT_EQ(log.TakeErrors(), 0);
  // Gender 2 has no avatar, so this passes through a state without data before returning to gender
  // 1. The rebuilds must cope with both silently.
  Helper::OnChangeGender(2);
  Helper::OnChangeGender(1);
  // The one remaining child is the template, which survives the rebuilds.
  EXPECT_EQ(view->content->ChildCount(), 1);
  EXPECT_EQ(log.TakeErrors(), 0);
}

}  // namespace
}  // namespace quorvel::cinema
