#include "cutscene/core/tracks/track_node.h"
#include "cutscene/core/tracks/type_mngr.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/ui/skip_button.h"
#include "cutscene/register.h"
#include "engine/assets/template.h"
#include "engine/input/input_injector.h"
#include "engine/reflect/registry.h"
#include "engine/scene/time.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/events/event_router.h"
#include "support/cutscene_client.h"
#include "support/engine_test.h"

namespace quorvel::cinema::plugins {

namespace {

using namespace test;
using Id = plugins::DataType;

/// A cutscene of 25 frames whose actor "UI" carries the cutscene's own panel, with a controller of each family.
class CutscenePlugins : public EngineTest {
 public:
  CutscenePlugins() {
    if (!reflect::TypeOf<CinemaUnit>().IsDescribed()) RegisterCutscenes(reflect::Types());
    InstallCutscenePlugins();
    CinemaUnit::SetClientRT(client);
    Time::Drive(0.0400005f);
    data->mCommonData->SetFPS(25);
    data->mCommonData->SetTimeLen(1);

    const Handle<SceneObject> ui = SceneObject::Create("Panel");
    ui->AddComponent<ShowSkipButtonController>();
    const auto skip = widgets::AddRect(*widgets::AddCanvas(*ui), widgets::Slot::Filling("panel_skip"));
    widgets::AddButton(*skip, {"button_skip", {0, 0}, {200, 80}}, "Skip")
        ->GetSceneObject()
        ->AddComponent<UICinemaSkipButton>();
    client->assets.Set("ui", Template::From(*ui));
    DestroyNow(ui);
    AddActor(*data, "UI", "ui");
  }

  Ref<TrackData> Track(int typeId, std::string_view component, std::string_view member) {
    return AddTrack(*data, typeId, "UI/Panel", component, member);
  }

  void Start() {
    client->assets.Set("scene", CutsceneFile(*data));
    unit->Load("scene", nullptr);
    unit->Play(true);
  }

  void Run(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Step();
      unit->Update(0);
    }
  }

  Handle<Transform> Panel() const { return unit->GetActor("UI")->Find("Panel"); }
  template <class T>
  T& On(std::string_view path = {}) const {
    return *(path.empty() ? Panel() : Panel()->Find(path))->GetComponent<T>();
  }

  void Click(const Handle<Transform>& target) {
    const Handle<RectTransform> rect = target->GetComponent<RectTransform>();
    InputInjector::Click(rect->PointToWorld({rect->LocalRect().Center(), 0}));
    ASSERT_TRUE(StepUntil([] { return !InputInjector::HasPending(); }));
  }

  Handle<EventRouter> router = EventRouter::Ensure();
  Ref<CutsceneClient> client = MakeRef<CutsceneClient>();
  Ref<CinemaData> data = MakeRef<CinemaData>();
  Ref<CinemaUnit> unit = MakeRef<CinemaUnit>();
};

struct Member {
  int propertyId;
  std::string_view component;
  std::string_view name;
};

constexpr Member kMembers[] = {
    {Id::PROPERTY_SHOW_SKIP_BUTTON, "ShowSkipButtonController", "ShowSKipButton"},
    {Id::PROPERTY_HIDE_SKIP_BUTTON, "ShowSkipButtonController", "HideSKipButton"},
    {Id::PROPERTY_CAPTION_SET_SKIP_FRAME, "ShowSkipButtonController", "CaptionSetSkipFrame"},
};

TEST_F(CutscenePlugins, EveryMemberIsStoredAsItWasAndDrivesItsController) {
  for (const Member& member : kMembers) Track(member.propertyId, member.component, member.name)->AddKeyFrame(0);
  const Bytes written = BytesOf(*data);
  const auto read = MakeRef<CinemaData>();
  ByteReader reader(written);
  read->Read(reader);
  EXPECT_EQ(BytesOf(*read), written);

  Start();
  Run();
  for (const Member& member : kMembers) {
    SCOPED_TRACE(member.name);
    const auto node = std::ranges::find_if(unit->trackNodeList(), [&](const Ref<TrackNode>& track) {
      return track->data()->methodName() == member.name;
    });
    ASSERT_NE(node, unit->trackNodeList().end());
    EXPECT_TRUE((*node)->compInst());
    const auto info = TypeMngr::Instance().FindClassInfo(member.component)->FindMethod(member.name);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->paramType(), member.propertyId);
    EXPECT_FALSE(info->GetValue((*node)->compInst().Get()).IsNone());
  }
}

TEST_F(CutscenePlugins, ARealClickOnTheSkipButtonJumpsPastTheKeysBetween) {
  using Condition = ShowSkipButtonController::ShowSKipBtnCondition;
  const auto shows = Track(Id::PROPERTY_SHOW_SKIP_BUTTON, "ShowSkipButtonController", "ShowSKipButton");
  auto& show = AddKey<EnableParamData<ShowSkipButtonController::Event>>(shows, 2).param;
  show = {{true}, Condition::ANIM_PLAYED_THE_FIRST_TIME, "intro"};
  AddKey<EnableParamData<ShowSkipButtonController::Event>>(shows, 8).param.enable = false;
  AddKey<EnableParamData<ShowSkipButtonController::Event>>(shows, 12).param.AnimationID = "between";
  const auto frames = Track(Id::PROPERTY_CAPTION_SET_SKIP_FRAME, "ShowSkipButtonController", "CaptionSetSkipFrame");
  AddKey<EnableParamData<ShowSkipButtonController::IntEvent>>(frames, 3).param.intValue = 20;
  AddKey<EnableParamData<ShowSkipButtonController::IntEvent>>(frames, 5).param.intValue = -1;
  AddKey<EnableParamData<ShowSkipButtonController::IntEvent>>(frames, 6).param = {{false}, 7};
  Start();
  std::vector<std::string> heard;
  ShowSkipButtonController& controller = On<ShowSkipButtonController>();
  controller.OnShowSkipButton.Add([&](Handle<SceneObject> button, Condition condition, std::string id) {
    heard.push_back(fmt::format("{} {}", static_cast<int>(condition), id));
    button->SetActive(true);
  });
  const Handle<Transform> button = Panel()->Find("panel_skip/button_skip");
  EXPECT_FALSE(button->GetSceneObject()->ActiveSelf());

  Run(10);
  EXPECT_EQ(heard, std::vector<std::string>{"1 intro"});
  EXPECT_TRUE(button->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(On<UICinemaSkipButton>("panel_skip/button_skip").GoToFrame(), 20);
  EXPECT_EQ(controller.CaptionSetSkipFrame(), (ShowSkipButtonController::IntEvent{{false}, 7}));
  EXPECT_EQ(controller.ShowSKipButton().ToString(), "[Event](False,None,)");

  Click(button);
  EXPECT_EQ(unit->frame(), 20);
  Run(2);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_GE(unit->frame(), 20);
  unit->Destroy();
}

TEST_F(CutscenePlugins, APressGoesToTheSetFrameTheEndOrFinishes) {
  Start();
  UICinemaSkipButton& button = On<UICinemaSkipButton>("panel_skip/button_skip");
  const int frames = unit->FrameCount();
  ASSERT_GT(frames, 1);
  struct Case {
    int set;
    int frame;
    int kept;
  };
  for (const Case& test : {Case{-1, frames, frames}, Case{frames + 9, frames, frames}, Case{4, 4, 4}, Case{-3, 4, 4}}) {
    button.SetGoToFrame(test.set);
    button.Execute();
    EXPECT_EQ(unit->frame(), test.frame);
    EXPECT_EQ(button.GoToFrame(), test.kept);
  }
  button.SetGoToFrame(0);
  button.Execute();
  Run(10);
  EXPECT_FALSE(unit->isPlay());
  unit->Destroy();
}

}  // namespace

}  // namespace quorvel::cinema::plugins
