/*
 * Each case runs as a short script that builds two records of one kind, edits them, compares them
 * in both orders and leaves the answers in script globals, where the test reads them. Both tests
 * bind the classes into a script state of their own and close it at the end.
 */
#include <gmock/gmock.h>

#include <string>
#include <string_view>

#include "engine/script/script_state.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

// The records that scripts are given compare with == as their own rules say, which is not always field by field.

class ScriptRecords : public test::GameTest {};

TEST_F(ScriptRecords, CompareAsTheirRulesSay) {
  struct Case {
    std::string_view what;
    /// Sets up `a` and `b`, two fresh records of `kind`.
    std::string_view kind, edit;
    // Expected of both `a == b` and `b == a`.
    bool isEqual;
  };
  constexpr std::string_view kAnimation = "Quorvel.Plugins.AnimationParams";
  // Each edit is one multiple assignment; fields that it leaves out keep the values of a fresh
  // record. The clip rows go down in rank: equal paths settle it whatever the speeds, then equal
  // names do, and with neither a path nor a name the speeds count.
  const Case cases[] = {
      {"clip keys of one path and other speeds", kAnimation,
       "a.animClipPath, b.animClipPath, a.speed, b.speed = 'anim/run', 'anim/run', 1, 2", true},
      {"clip keys of other paths", kAnimation, "a.animClipPath, b.animClipPath = 'anim/run', 'anim/walk'", false},
      {"clip keys without paths, of one name and other speeds", kAnimation,
       "a.animClipName, b.animClipName, b.speed = 'run', 'run', 2", true},
      {"clip keys without paths or names, of other speeds", kAnimation, "b.speed = 2", false},
      {"gyroscope settings whose angles differ within the vectors' tolerance", "DeviceGyroInfo",
       "a.maxAngle, b.maxAngle = Vec3.New(30, 0, 0), Vec3.New(30.000001, 0, 0)", true},
      {"gyroscope settings of other angles", "DeviceGyroInfo", "a.maxAngle = Vec3.New(31, 0, 0)", false},
      {"gyroscope settings of other filter factors", "DeviceGyroInfo", "a.lowPassFilterFactor = 0.5", false},
      {"targets alike", "ClientTargetInfo", "a.param, b.param = 'main', 'main'", true},
      {"targets with an empty and an absent parameter", "ClientTargetInfo", "a.param = ''", false},
      {"material effects of other stops", "Quorvel.Plugins.ClientMaterialEffector", "a.stop = true", false},
  };
  const auto scripts = MakeRef<ScriptState>();
  scripts->BindClasses();
  for (const Case& given : cases) {
    // The kind is looked up one dotted step at a time from `_G`: "Quorvel.Plugins.AnimationParams"
    // takes three steps, "DeviceGyroInfo" one. `a` and `b` are separate objects, so identity
    // cannot make them equal.
    const std::string source = fmt::format(
        "local kind = _G; for step in ('{}'):gmatch('[^.]+') do kind = kind[step] end\n"
        "local a, b = kind(), kind(); {}\nequal, mirrored = a == b, b == a",
        given.kind, given.edit);
    // The globals outlive each script. One that throws skips both expectations, so the answers of
    // the case before are not read as its own, and the loop goes on.
    try {
      scripts->DoString(source);
      EXPECT_EQ(scripts->Globals().Get<bool>("equal"), given.isEqual) << given.what;
      // The one rule that is not symmetric, a key with a path against one without, is not among these.
      EXPECT_EQ(scripts->Globals().Get<bool>("mirrored"), given.isEqual) << given.what;
    } catch (const std::exception& failure) {
      ADD_FAILURE() << given.what << ": " << failure.what();
    }
  }
  scripts->Close();
}

TEST_F(ScriptRecords, ACallbackReferenceEqualsNoneOnlyWhenItIsNotValid) {
  const auto scripts = MakeRef<ScriptState>();
  scripts->BindClasses();
  // `Equals` is called by name because Lua's `==` between an object and nil is false without
  // asking the object.
  scripts->DoString(
      "local button = SceneObject.New('button'):AddComponent(Framework.UI.ButtonEx)\n"
      "empty, named = EventDelegate():Equals(nil), EventDelegate(button, 'OnClick'):Equals(nil)");
  EXPECT_TRUE(scripts->Globals().Get<bool>("empty"));
  EXPECT_FALSE(scripts->Globals().Get<bool>("named"));
  scripts->Close();
}

}  // namespace
}  // namespace quorvel
