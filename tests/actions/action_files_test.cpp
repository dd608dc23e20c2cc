/*
 * Checks that the files of actions survive reading and writing: the binary form byte for byte, one
 * action as JSON, and the list of models with its redirects. Damaged binary input is fed to the
 * reader as well, and the list is pruned of files that do not exist.
 */
#include "actions/action_test.h"
#include "support/corruption.h"

namespace quorvel::test {
namespace {

TEST(ActionFiles, BinaryLayoutIsFixedAndDamageIsRefused) {
  const Bytes file{1, 1, 0, 1, 'm', 1, 1, 0xE4, 0, 2, 0, 1, 'a', 1, 'x', 1, 'a', 1, 'y', 0, 0};
  const auto database = action_files::ReadBinary(file);
  EXPECT_EQ(database->FindTable("m")->RedirectModelName, "?");
  EXPECT_EQ(database->FindTable("m")->ActionMap.At("a"), "y");
  // Compares whole files, so the order of the entries must survive the round trip too.
  EXPECT_EQ(action_files::WriteBinary(*action_files::ReadBinary(BinaryForm())), BinaryForm());
  ExpectSurvivesCorruption(BinaryForm(), [](ByteView bytes) {
    // Input that starts with a zero byte is left out; empty input does go to the reader.
    if (bytes.empty() || bytes[0] != 0) action_files::ReadBinary(bytes);
  });
}

TEST(ActionRecords, AnActionWrittenAsJsonReadsBackTheSame) {
  const auto data = action_files::ReadAction(R"({"Name": "cast", "ActionName": "attack", "Loop": true, "LayerIndex": 2,
    "GFXKeyFrames": [null, {"GFXPath": "fx/a.prefab", "StartTime": 0.3, "Scale": 2,
                            "Pos": {"x": 1, "y": 2, "z": 3}, "Rotate": {"x": 0, "y": 0.6, "z": 0, "w": 0.8}}],
    "SFXKeyFrames": [{"EventName": "hit", "EnableSwitches": true, "Switches": [{"key": 3, "group": "g", "name": "n"}]}],
    "ATTKeyFrames": [{"TrailType": 3, "PreviewHitEffectType": -1, "Direction": {"x": 1, "y": 0, "z": 0},
                      "AttHitEffects": [{}]}],
    "MFXKeyFrames": [{"MaterialPath": "m", "MatType": 2, "PropEffect": {"PropName": "p", "Value": 0.5}}],
    "CameraShakeKeyFrames": [{"Count": 4, "Amplitude": 0.25}], "LFXKeyFrames": [{"SegmentCount": 7}],
    "CinemaKeyFrames": [{"TemplateId": 9, "AutoPlay": false}],
    "PostEffectKeyFrames": [{"postEffectType": "blur", "data": {"gfxMaterialKeyFrames": [{"StartTime": 2}]}}],
    "LayerNames": ["upbody"], "LayerWeights": [0.5], "LeftArmIK": true})");
  const std::string written = action_files::WriteAction(*data);
  // Writing leaves the record as it was.
  EXPECT_FALSE(data->GFXKeyFrames[1]->Pos || data->GFXKeyFrames[1]->Rotate);
  // The first "Position" in the whole text is also the first one after "ATTKeyFrames", so nothing
  // written earlier uses that name.
  EXPECT_EQ(written.find("\"Position\""), written.find("\"Position\"", written.find("ATTKeyFrames")));
  const auto again = action_files::ReadAction(written);
  ASSERT_TRUE(again);
  // Comparing the text covers written fields that the checks below do not name.
  EXPECT_EQ(action_files::WriteAction(*again), written);
  ASSERT_EQ(again->GFXKeyFrames.size(), 2u);
  // The null entry keeps its place, so the effect is still at index 1.
  EXPECT_FALSE(again->GFXKeyFrames[0]);
  const GFXKeyFrame& effect = *again->GFXKeyFrames[1];
  EXPECT_TRUE(effect.SameTo(*data->GFXKeyFrames[1]));
  EXPECT_EQ(effect.Position, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(effect.Rotation.y, 0.6f);
  // Pos and Rotate are another way to give the values: after reading, (1, 2, 3) stands in Position
  // and the optional fields are empty.
  EXPECT_FALSE(effect.Pos || effect.Rotate);
  EXPECT_EQ(again->SFXKeyFrames[0]->FindFirstSwitch(3)->name, "n");
  EXPECT_EQ(again->ATTKeyFrames[0]->TrailType, AttFlyTrailType::Arc);
  EXPECT_EQ(again->ATTKeyFrames[0]->PreviewHitEffectType, AttHitType::None);
  EXPECT_EQ(again->MFXKeyFrames[0]->PropEffect->Value, 0.5f);
  EXPECT_EQ(again->PostEffectKeyFrames[0]->data->gfxMaterialKeyFrames[0]->StartTime, 2);
  // The input does not mention StrikedAction, so true is its default.
  EXPECT_TRUE(again->Loop && again->LeftArmIK && again->StrikedAction);
  EXPECT_EQ(again->LayerNames, std::vector<std::string>{"upbody"});
}

TEST_F(ActionTest, TheToolsPruneMissingFilesReadEverythingAndWriteTheListBack) {
  const auto database = action_files::ReadList(kList);
  database->SetActionMap(kHero, "gone", "gfxaction/gone.json");
  // This model gets just a missing file and, below, an empty redirect, so nothing is left to keep
  // it and pruning drops the whole entry.
  database->SetActionMap("prefab/role/lonely.prefab", "gone", "gfxaction/gone.json");
  database->SetActionRedirect("prefab/role/lonely.prefab", "");
  database->SetAnimationModel("prefab/role/mount.prefab", kHero);
  database->ClearIfDataNotExist();
  // "ping" and "pong" have no actions but stay, because a redirect is reason enough to keep an
  // entry.
  EXPECT_EQ(database->GFXActionPathMap.Keys(), (std::vector<std::string>{kHero, "twin", "ping", "pong"}));
  EXPECT_EQ(database->FindTable(kHero)->ActionMap.Keys(), std::vector<std::string>{"cast"});

  database->LoadAllData();
  const Ref<GFXActionData> cast = database->FindTable(kHero)->DataMap.GetOr("cast");
  ASSERT_TRUE(cast);
  EXPECT_EQ(cast->Name, "cast");

  database->SetAnimationModel("twin", "prefab/role/other.prefab");
  const auto again = action_files::ReadList(action_files::WriteList(*database));
  EXPECT_EQ(again->GFXActionPathMap.Keys(), database->GFXActionPathMap.Keys());
  EXPECT_EQ(again->FindTable(kHero)->ActionMap.GetOr("cast"), "gfxaction/cast.json");
  EXPECT_EQ(again->FindTable("twin")->RedirectModelName, kHero);
  EXPECT_EQ(again->GetAnimationModel("twin"), "prefab/role/other.prefab");
  // What a model reaches through its redirect is not copied into its own table.
  EXPECT_TRUE(again->FindTable("twin")->ActionMap.empty());
}

}  // namespace
}  // namespace quorvel::test
