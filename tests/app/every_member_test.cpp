#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "actions/effects/line_renderer_controller.h"
#include "core/scripting/script_manager.h"
#include "engine/base/files.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/messages.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_reference.h"
#include "engine/script/script_state.h"
#include "support/game/game_test.h"
#include "world/skins/skeleton.h"

namespace quorvel {
namespace {

using reflect::Kind;
using reflect::Member;
using reflect::TypeInfo;
using reflect::Value;

// Calls one member every way that a careless script could: without arguments, with arguments of every wrong kind, on
// values of other classes, and on a destroyed object. Every call is in a pcall, so all that may come of one is a Lua
// error; a crash, an abort or a hang ends the test. Answers whether the member could be reached, how many calls on
// a destroyed object of the class wrongly succeeded, and how many answered with what lies outside the game's folders.
constexpr std::string_view kProbe = R"(
local arguments = {
  {n = 0}, {n = 2}, {"x", n = 1}, {{}, n = 1}, {-1, n = 1}, {-1, -1, -1, -1, n = 4}, {1e300, 1e300, n = 2},
  {0/0, 0/0, n = 2}, {-2^31, 2^31, -2^31, n = 3}, {true, n = 1}, {print, n = 1}, {{1, 2, 3}, {x = 1}, n = 2},
  {"", "", "", "", "", "", "", "", n = 8}, {1e9, n = 1}, {1e9, 1e9, 1e9, n = 3},
}
local values = {{}, "x", -1, 1e300, 0/0, -2^31, true, print, false}
-- Paths that lead out of the game's folders, every one of them into a folder that the test made; and byte code, as a
-- chunk and as a file in the game's folders, which must never run.
for _, path in ipairs(probePaths) do
  for _, given in ipairs({{path, n = 1}, {path, path, n = 2}, {path, path, path, n = 3}, {"x", path, n = 2},
                          {path, "x", "x", n = 3}}) do
    arguments[#arguments + 1] = given
  end
  values[#values + 1] = path
end
local dead = SceneObject.New("dead")
EngineObject.DestroyNow(dead)
-- Wrong receivers, and wrong objects to pass. The last place is for a destroyed object of the class at hand.
local others = {1, "x", Vec3(), dead, SceneObject.New("stranger"), false}

-- Whether a result shows what the bait outside the game's folders holds: as text, as bytes or through a stream.
local function Shows(value)
  if type(value) == "table" then
    local ok, text = pcall(function() return string.char(unpack(value, 1, math.min(#value, 256))) end)
    value = ok and text or nil
  elseif type(value) == "userdata" then
    local ok, text = pcall(function() return value:ReadAll() end)
    value = ok and text or nil
  end
  return type(value) == "string" and value:find(probeSecret, 1, true) ~= nil
end
local reads = 0

local function CallAll(member, self)
  local function Call(...)
    local results
    if self == nil then results = {pcall(member, ...)} else results = {pcall(member, self, ...)} end
    if results[1] and (Shows(results[2]) or Shows(results[3])) then reads = reads + 1 end
  end
  for _, given in ipairs(arguments) do Call(unpack(given, 1, given.n)) end
  for _, other in ipairs(others) do Call(other, other, other) end
  -- An object given to itself, as in a parent of its own.
  if self ~= nil then Call(self, self) end
end

local function Nothing() end

-- What a list, map or event from a member offers, from places that are not there and items of the wrong kind.
local function Poke(value)
  if type(value) ~= "userdata" then return end
  for _, key in ipairs({0, 1, -1, 1e9, 0/0, "x", {}, true}) do
    pcall(function() return value[key] end)
    pcall(function() value[key] = {} end)
  end
  pcall(function() return #value end)
  pcall(function() for _ in pairs(value) do end end)
  pcall(tostring, value)
  for _, operation in ipairs({"Add", "Insert", "Remove", "RemoveAt", "IndexOf", "Contains", "ToTable", "Raise"}) do
    for _, given in ipairs({{n = 0}, {{}, n = 1}, {-1, "x", n = 2}, {1e9, 1, n = 2}, {Nothing, n = 1}, {0/0, n = 1}}) do
      pcall(function() return value[operation](value, unpack(given, 1, given.n)) end)
    end
  end
  pcall(function() return value:Clear() end)
end

local function Probe(target, name, isMethod, isStatic)
  local doomed = others[#others]
  local wrongs = 0
  reads = 0
  local read, member = pcall(function() return target[name] end)
  if isMethod then
    if not read then return false, 0, 0 end
    local ok, result = pcall(member, not isStatic and target or nil)
    if ok then Poke(result) end
    CallAll(member, not isStatic and target or nil)
    for _, other in ipairs(others) do
      pcall(member, other)
      pcall(function() return other[name](other) end)
    end
    pcall(member)
    if doomed and not isStatic and pcall(member, doomed) then wrongs = wrongs + 1 end
    return true, wrongs, reads
  end
  if read then Poke(member) end
  local function Assign(value) target[name] = value end
  for _, value in ipairs(values) do pcall(Assign, value) end
  pcall(Assign, nil)
  if read then pcall(Assign, member) end
  for _, other in ipairs(others) do
    pcall(function() return other[name] end)
    pcall(function() other[name] = 1 end)
  end
  if doomed and not isStatic and pcall(function() return doomed[name] end) then wrongs = wrongs + 1 end
  return true, wrongs, 0
end

return Probe, function(doomed) others[#others] = doomed or false end
)";

/// Members that would end the run, wipe what the test stands on, or wait on the network, with why.
const std::map<std::string, std::string> kLeftOut = {
    {"ProductConfig.ChangeApplication", "hands the run to the launcher, which closes the game and its scripts"},
    {"VLTXLuaTools.ChangeApplication", "returns to the launcher on the next frame"},
    {"ClientLogUploader.UploadLastLogCrash", "sends the game's logs to the upload server"},
    {"ClientLogUploader.UploadLastLogManually", "sends the game's logs to the upload server"},
    {"ClientLogUploader.UploadLogManually", "sends the game's logs to the upload server"},
};

/// What a member does with nil, an empty table or an empty text where the design says so: nothing, its message, or a
/// default. `call` runs once for each of `given`, with the argument in place of `$`, and returns what it found as a
/// text; `message` is the log line that each call adds, when there is one.
struct NoneRule {
  std::string_view member;
  std::vector<std::string_view> given;
  std::string_view call;
  std::string_view expected;
  std::string_view message = {};
};

// The objects the calls work on: `node` holds a model with no resource, `skeleton` has a bone "hand" and `line` two
// points; `loaders` lists the resource manager's loaders.
const std::vector<NoneRule> kNoneRules = {
    {"Loader.Contains",
     {"nil", "''"},
     "for _, loader in ipairs(loaders) do if loader:Contains($) then return loader end end return 'none'",
     "none"},
    {"Model.GetAnimationFullPathStatic",
     {"nil", "''"},
     "return tostring(Model.GetAnimationFullPathStatic($, 'run')) .. tostring(Model.GetAnimationFullPathStatic("
     "'prefab/hero.prefab', $))",
     "nilnil"},
    {"DayTimeManager.LoadAsset", {"nil", "''"}, "return tostring(DayTimeManager.Instance:LoadAsset($))", "nil"},
    {"ResBehavior.Load",
     {"nil", "''"},
     "node.ResBehavior:Load('prefab/hero.prefab'); node.ResBehavior:Load($)"
     "; return node.ResBehavior.Path",
     "prefab/hero.prefab",
     "Load res path is null or empty! Node name : "},
    {"ResBehavior.PlayAnimatorState", {"nil", "''"}, "return tostring(node.ResBehavior:PlayAnimatorState($))", "false"},
    {"ResBehavior.IsAnimatorStateInfoName",
     {"nil", "''"},
     "return tostring(node.ResBehavior:IsAnimatorStateInfoName($))",
     "false"},
    {"Node.PlaySFX", {"nil", "''"}, "return tostring(node:PlaySFX($))", "false"},
    {"Node.SetSFXRTPCValue",
     {"nil", "''"},
     "node:StopSFX(); node:SetSFXRTPCValue($, 1); return tostring(node:IsSFXEnable())",
     "false"},
    {"Node.SetSFXSwitch",
     {"nil", "''"},
     "node:StopSFX(); node:SetSFXSwitch($, 'sand'); node:SetSFXSwitch('ground', $); return "
     "tostring(node:IsSFXEnable())",
     "false"},
    // What the two above would do with a name, so that they show that nothing happened.
    {"Node.SetSFXRTPCValue",
     {"'wind'"},
     "node:StopSFX(); node:SetSFXRTPCValue($, 1); return tostring(node:IsSFXEnable())",
     "true"},
    {"Model.GetAnimationPathStatic", {"nil", "''"}, "return tostring(Model.GetAnimationPathStatic($))", "nil"},
    {"Model.PrepareAnimation", {"nil"}, "return tostring(node.ResBehavior:PrepareAnimation($, nil))", "false"},
    {"Model.PlayAction",
     {"nil"},
     "return tostring(node.ResBehavior:PlayAction($, 1, 0, 0, false, 0, true, 1, 0, 0))",
     "false"},
    {"Model.IsPlayingAction", {"nil"}, "return tostring(node.ResBehavior:IsPlayingAction($))", "false"},
    {"Model.GetBoneTransform", {"nil", "''"}, "return tostring(node.ResBehavior:GetBoneTransform($))", "nil"},
    {"StageManager.DestroyBlockRender",
     {"nil"},
     "return tostring(StageManager.Instance:DestroyBlockRender($))",
     "false"},
    {"Skeleton.GetBone", {"nil", "''"}, "return tostring(skeleton:GetBone($))", "nil"},
    {"Skeleton.AttachChildToBone",
     {"nil"},
     "return tostring(skeleton:AttachChildToBone($, 'hand'))",
     "false",
     "Skeleton::AttachChildToBone child is null"},
    // The skin is not loaded, so the call goes on to keep the request for its load (where the skins' own tests show
    // the texture's warning and the offset): it reports and does not fail.
    {"Skin.SetExpression",
     {"nil", "''"},
     "return tostring((pcall(skin.SetExpression, skin, $, 0, Vec4(1, 1, 1, 1))))",
     "true",
     "path is empty"},
    {"CinemaManager.LoadAnim",
     {"nil", "''"},
     "return tostring(CinemaManager.Instance:LoadAnim($, false, false))",
     "nil",
     "====================animPath is null, please check it======================="},
    // The cutscenes' script side hears of nothing.
    {"CinemaManager.Finish",
     {"nil", "''"},
     "local heard = CinemaManager.Instance.LuaCinemaManager; local before = heard.finished; "
     "CinemaManager.Instance:Finish($); return tostring(heard.finished - before)",
     "0",
     "====================animPath is null, please check it======================="},
    // What the script side does with a path, so that the row above shows that nothing was called.
    {"CinemaManager.Finish",
     {"'cinema/opening'"},
     "local heard = CinemaManager.Instance.LuaCinemaManager; local before = heard.finished; "
     "CinemaManager.Instance:Finish($); return tostring(heard.finished - before)",
     "1"},
    // A unit may have no script side; before it has a player it finds no actor and attaches to no missing node.
    {"CSCinemaUnit.AttachToNode",
     {"nil"},
     "local unit = CSCinemaUnit.New('cinema/none', $); unit:AttachToNode($); return "
     "tostring(unit:GetActorTransformFromActorName($)) .. tostring(unit:IsWaitLoaderListEmpty()) .. "
     "tostring(unit.Name)",
     "niltruecinema/none"},
    {"CinemaLuaBridge.AddMaterialEffectPropToProps",
     {"nil", "{}"},
     "local props = CinemaLuaBridge.AddMaterialEffectPropToProps($, '_Color', 1); return #props .. "
     "tostring(typeof(props[1]))",
     "1MaterialEffectCfg.IProp"},
    {"CinemaI18NHelper.LocaleCinemaI18NText",
     {"nil", "''"},
     "return '[' .. CinemaI18NHelper.Instance:LocaleCinemaI18NText($) .. ']'",
     "[]"},
    {"SdkLuaTools.Ostype", {"nil"}, "SdkLuaTools.Ostype = '2'; SdkLuaTools.Ostype = $; return SdkLuaTools.Ostype", "2"},
    {"SdkLuaTools.ServerIp",
     {"nil"},
     "SdkLuaTools.ServerIp = '10.0.0.1'; SdkLuaTools.ServerIp = $"
     "; return SdkLuaTools.ServerIp",
     "10.0.0.1"},
    {"SdkLuaTools.ServerPort",
     {"nil"},
     "SdkLuaTools.ServerPort = '80'; SdkLuaTools.ServerPort = $"
     "; return SdkLuaTools.ServerPort",
     "80"},
    // A missing target, never made or destroyed, gives each getter its neutral value and leaves every setter without
    // effect; a missing parent leaves the object where it is.
    {"Framework.LuaCallUtil.TransformHelper.GetPos",
     {"nil", "deadTransform"},
     "local H = TransformHelper; H.SetPos($, 1, 2, 3); H.SetName($, 'x'); H.SetActive($, true); return Answers(H, $, "
     "'GetPos', 'GetLocalPos', 'GetRight', 'GetUp', 'GetForward', 'GetRot', 'GetLocalRot', 'GetEulerAngles', "
     "'GetLocalEulerAngles', 'GetLocalScale', 'GetScale', 'GetParentTransform', 'GetChildCount', 'GetName', "
     "'GetActive', 'GetInstanceInstanceID')",
     "0,0,0|0,0,0|1,0,0|0,1,0|0,0,1|0,0,0,1|0,0,0,1|0,0,0|0,0,0|1,1,1|1,1,1|nil|0||false|0"},
    {"Framework.LuaCallUtil.InstanceHelper.GetPos",
     {"nil", "dead"},
     "local H = InstanceHelper; H.SetLocalPos($, 1, 2, 3); H.SetSkipUpdate($, true); return Answers(H, $, 'GetPos', "
     "'GetLocalPos', 'GetRight', 'GetUp', 'GetForward', 'GetRot', 'GetLocalScale', 'GetParentTransform', "
     "'GetParentInstance', 'GetChildCount', 'GetName', 'GetActive', 'GetInstanceInstanceID', 'GetSkipUpdate')",
     "0,0,0|0,0,0|1,0,0|0,1,0|0,0,1|0,0,0,1|1,1,1|nil|nil|0||false|0|false"},
    {"Framework.LuaCallUtil.ComponentHelper.GetPos",
     {"nil", "deadTransform"},
     "local H = ComponentHelper; H.SetEnable($, true); return Answers(H, $, 'GetPos', 'GetUp', 'GetRot', "
     "'GetLocalScale', 'GetParentTransform', 'GetChildCount', 'GetName', 'GetActive', 'GetActiveInHierarchy', "
     "'GetEnable', 'GetInstanceInstanceID', 'GetBlockerBtn')",
     "0,0,0|0,1,0|0,0,0,1|1,1,1|nil|0||false|false|false|0|nil"},
    {"Framework.LuaCallUtil.TransformHelper.SetParent",
     {"nil", "dead", "deadTransform"},
     "local parent, child = SceneObject.New('parent'), SceneObject.New('child'); InstanceHelper.SetParent(child, "
     "parent); TransformHelper.SetParent(child.Transform, $); InstanceHelper.SetParent(child, $); "
     "ComponentHelper.SetParent(child.Transform, $); return tostring(InstanceHelper.GetParentInstance(child) == "
     "parent)",
     "true"},
    {"LayerUtil.GetLayer", {"nil", "dead"}, "return tostring(LayerUtil.GetLayer($))", "0"},
    {"RenderTargetManager.DestroyRenderTexture",
     {"nil"},
     "return tostring(RenderTargetManager.Instance:DestroyRenderTexture($, true))",
     "false",
     "@ param rt is empty!"},
    {"Framework.GameCamera.CameraManager.IsTargetOcclusion",
     {"nil"},
     "return tostring(CameraManager.Instance:IsTargetOcclusion($, 10, Vec3(1, 2, 1)))",
     "false"},
    {"LineRendererController.SetPositions", {"nil"}, "line:SetPositions($); return tostring(#line.Render.points)", "2"},
    {"LineRendererController.SetPositions", {"{}"}, "line:SetPositions($); return tostring(#line.Render.points)", "0"},
    {"LineRendererController.SetPointTransforms",
     {"nil"},
     "line:SetPointTransforms($); return tostring(#line.Render.points)",
     "2"},
    // Destroying no object raises no hook; destroying one raises it once.
    {"InstanceCreator.Destroy",
     {"nil", "dead"},
     "local heard = 0; local function Hear() heard = heard + 1 end; InstanceCreator.OnBeforeDestroy:Add(Hear); "
     "InstanceCreator.Destroy($); local none = heard; InstanceCreator.Destroy(SceneObject.New('gone')); "
     "InstanceCreator.OnBeforeDestroy:Remove(Hear); return none .. '|' .. heard",
     "0|1"},
    // Paths: an empty part of a join yields the other, and the empty path stays as it is.
    {"Framework.PathTools.Combine",
     {"nil", "''"},
     "local P = Framework.PathTools; return P.Combine($, 'b', false) .. '|' .. P.Combine('a', $, false) .. '|' .. "
     "P.Combine($, 'c\\\\d', true)",
     "b|a|c/d"},
    {"Framework.PathTools.NormalizePath",
     {"nil", "''"},
     "local P = Framework.PathTools; return '[' .. P.NormalizePath($) .. P.TrimNormalizePath($) .. ']'",
     "[]"},
    {"Framework.PathTools.GetFilePathWithoutFileName",
     {"nil", "''"},
     "local P = Framework.PathTools; return '[' .. P.GetFilePathWithoutFileName($) .. '|' .. P.GetLastFolderName($) "
     ".. '|' .. P.GetFileName($) .. ']'",
     "[||]"},
    {"Framework.PathTools.MakeSureDirs",
     {"nil", "''"},
     "return tostring((pcall(Framework.PathTools.MakeSureDirs, $)))",
     "true"},
    {"Framework.PathTools.GetFiles",
     {"nil", "''"},
     "return tostring(Framework.PathTools.GetFiles($, '*', SearchDepth.All))",
     "nil"},
    // Files: a missing path opens nothing and deletes or copies nothing, and a missing stream or table is reported.
    {"FileUtil.SafeOpenRead",
     {"nil", "''"},
     "return tostring(FileUtil.SafeOpenRead($)) .. tostring(FileUtil.SafeOpenWrite($))",
     "nilnil"},
    {"FileUtil.SafeClose", {"nil"}, "return tostring((pcall(FileUtil.SafeClose, $)))", "true"},
    {"FileUtil.SafeDelete",
     {"nil", "''"},
     "return tostring(FileUtil.SafeDelete($)) .. tostring(FileUtil.SafeCopy($, 'copied')) .. "
     "tostring(FileUtil.SafeMove($, 'moved'))",
     "falsefalsefalse"},
    {"FileUtil.SafeCopy", {"nil"}, "return tostring(FileUtil.SafeCopy($, {}))", "0", "source stream is null!"},
    // The camera's post effects: a missing camera is reported and changes nothing.
    {"GameGraphics.AddPostEffect",
     {"nil"},
     "GameGraphics.Instance:AddPostEffect($); return 'done'",
     "done",
     "Camera is null"},
    {"GameGraphics.RemovePostEffect",
     {"nil"},
     "GameGraphics.Instance:RemovePostEffect($); return 'done'",
     "done",
     "Camera is null"},
    // Resources: no loader serves an empty name, and a group of no names is loaded at once.
    {"ResourceManager2.LoadResource",
     {"nil", "''"},
     "local R = ResourceManager2.Instance; return tostring(R:LoadResource($, 0)) .. tostring(R:LoadResourceSync($)) .. "
     "tostring(R:PackageFileContains($)) .. tostring(ResourceManager2.IsResourceExists($))",
     "nilnilfalsefalse"},
    {"ResourceManager2.LoadResources",
     {"nil", "{}"},
     "local group = ResourceManager2.Instance:LoadResources($); return tostring(group ~= nil) .. #group.Requests .. "
     "tostring(group.IsLoaded)",
     "true0true"},
    {"ResourceManager2.LoadResourceGroupCallback",
     {"nil", "{}"},
     "local heard = 0; local waits, handle = ResourceManager2.Instance:LoadResourceGroupCallback($, function() heard "
     "= heard + 1 end, 0); return tostring(waits) .. heard .. tostring(handle)",
     "false1-1"},
    // A skin needs a name, and a model given no attack context clears its own and keeps it.
    {"Model.AddSkin",
     {"nil", "''"},
     "return tostring(node.ResBehavior:AddSkin($, 'prefab/skin.prefab')) .. node.ResBehavior.SkinCount",
     "false0"},
    {"Model.AttOnCastInfo",
     {"nil"},
     "local own = node.ResBehavior.AttOnCastInfo; node.ResBehavior.AttOnCastInfo = $; return "
     "tostring(node.ResBehavior.AttOnCastInfo == own and own ~= nil)",
     "true"},
    {"PostEffectQueue2.BeginEffect",
     {"nil", "''"},
     "local queue = PostEffectQueue2.New(); return tostring(queue:BeginEffect($, 'Bloom')) .. #queue.AllEffects",
     "nil0"},
    {"SceneObject.GetComponentEx", {"nil", "''"}, "return tostring(SceneObject.New('g'):GetComponentEx($))", "nil"},
    {"StageManager.SetHostPlayer",
     {"nil"},
     "StageManager.Instance:SetHostPlayer($); return tostring(StageManager.Instance.HostPlayer)",
     "nil"},
    {"Model.GetSkin",
     {"nil", "''"},
     "local model = node.ResBehavior; return tostring(model:GetSkin($)) .. tostring(model:HasSkin($)) .. "
     "tostring(model:GetCurrentSkinPath($)) .. tostring(model:GetBonetTransform($))",
     "nilfalsenilnil"},
    {"DayTimeManager.LoadCustomizeAsset",
     {"nil", "''"},
     "return tostring(DayTimeManager.Instance:LoadCustomizeAsset($, 0))",
     "nil"},
    // The day cycle's root takes no missing transform and has none to remove.
    {"DayTimeRootHelper.RemoveDayTimeTrans",
     {"nil", "deadTransform"},
     "local root = SceneObject.New('root'):AddComponent(DayTimeRootHelper); root:AddDayTimeTrans($); "
     "root:AddWetaherTrans($); return tostring(root:RemoveDayTimeTrans($)) .. tostring(root:RemoveWeatherTrans($)) .. "
     "TransformHelper.GetChildCount(root.SceneObject.Transform)",
     "falsefalse0"},
    {"GameGraphics.SetCameraActive",
     {"nil"},
     "GameGraphics.Instance:SetCameraActive($, true); return 'done'",
     "done",
     "Camera is null"},
    {"GameGraphics.SetCameraTaaEnable",
     {"nil"},
     "GameGraphics.Instance:SetCameraTaaEnable($, true); return 'done'",
     "done",
     "Camera is null"},
    {"GameGraphics.SetCameraDistortionEnable",
     {"nil"},
     "GameGraphics.Instance:SetCameraDistortionEnable($, true); return 'done'",
     "done",
     "Camera is null"},
    {"GameGraphics.SetCameraDynamicResolutionEnable",
     {"nil"},
     "GameGraphics.Instance:SetCameraDynamicResolutionEnable($, true); return 'done'",
     "done",
     "Camera is null"},
    // With no camera to wrap, a copy of the main camera is made; releasing no camera does nothing.
    {"GameGraphics.CopyCreateCamera",
     {"nil"},
     "local g = GameGraphics.Instance; local before = #g.CameraList; local made = g:CopyCreateCamera($, true, false); "
     "g:ReleaseCamera($); local answer = tostring(made.SceneObject.Name:find('^TempCamera_') ~= nil) .. "
     "(#g.CameraList - before); g:ReleaseCamera(made); return answer",
     "true1"},
    {"PostEffectQueue2.GetEffect",
     {"nil", "''"},
     "local queue = PostEffectQueue2.New(); queue:EndEffect($); return tostring(queue:GetEffect($))",
     "nil"},
    {"Framework.UI.UIHelper.ToggleHelper.GetIsOnEx",
     {"nil"},
     "local T = Framework.UI.UIHelper.ToggleHelper; T.SetIsOnEx($, true); return tostring(T.GetIsOnEx($))",
     "false"},
    {"Framework.UI.InstanceActivedByMask.NameToMask",
     {"nil", "{}"},
     "return tostring(SceneObject.New('mask'):AddComponent(Framework.UI.InstanceActivedByMask):NameToMask($))",
     "0"},
    {"CinemaManager.Load",
     {"nil", "''"},
     "CinemaManager.Instance:Load($); return 'done'",
     "done",
     "====================animPath is null, please check it======================="},
    // The empty key is the empty text, found.
    {"Framework.UI.UIHelper.TextHelper.GetI18NByKey",
     {"nil", "''"},
     "local code, text = Framework.UI.UIHelper.TextHelper.GetI18NByKey($, nil); return tostring(code == "
     "GetI18NRetCode.OK) .. '[' .. tostring(text) .. ']'",
     "true[]"},
    // A model without a clip player answers every clip call with nothing, and starts no load for a clip of no name.
    {"Model.GetAnimationLength",
     {"nil", "''"},
     "local m = node.ResBehavior; m:AddAnimationClip($); m:StopAnimation($); m:RewindAnimation($); return "
     "table.concat({tostring(m:IsLoadingAnimation()), tostring(m:HasAnimation($)), tostring(m:IsPlayingAnimation($)), "
     "tostring(m:PlayAnimation($)), m:GetAnimationLength($), tostring(m:IsAnimationLoop($)), "
     "tostring(m:SetAnimationSpeed($, 2)), m:GetAnimationTime($), tostring(m:SetAnimationTime($, 1)), "
     "m:GetAnimationLayer($), tostring(m:PresetAnimation($))}, ',')",
     "false,false,false,false,0,false,false,0,false,0,false"},
    // Rectangles that are not there, and an object without one: the getters answer their neutral values and the
    // setters do nothing.
    {"Framework.UI.UIHelper.RectTransformHelper.GetRectWidth",
     {"nil", "dead", "SceneObject.New('plain')"},
     "local H = Framework.UI.UIHelper.RectTransformHelper; local target = $; H.SetAnchorMinMax(target, 0, 0, 1, 1); "
     "H.SetRectSize(target, 5, 6); H.SetRectXAndY(target, 1, 2); H.SetRectSizeDelta(target, 3, 4); "
     "H.SetRectPivot(target, 1, 1); H.SetAnchoredPosition3D(target, 1, 2, 3); H.SetAnchoredPosition2D(target, 1, 2); "
     "return Answers(H, target, 'GetRectWidth', 'GetRectHeight', 'GetRectWidthAndHeight', 'GetRectX', 'GetRectY', "
     "'GetRectXAndY', 'GetRectSizeDelta', 'GetRectPivotX', 'GetRectPivotY', 'GetRectPivotXAndY', "
     "'GetAnchoredPosition2D') .. '|' .. table.concat({H.ScreenPointToLocalPointInRectangle(target, 10, 10, nil)}, "
     "',', 2) .. ',' .. tostring((H.ScreenPointToLocalPointInRectangle(target, 10, 10, nil)))",
     "0|0|0,0|0|0|0,0|0,0|0|0|0,0|0,0|0,0,false"},
    {"Framework.UI.UIHelper.RectTransformHelper.GetScaleY",
     {"nil"},
     "local H = Framework.UI.UIHelper.RectTransformHelper; H.SetLocalScaleY($, 3); return tostring(H.GetScaleY($))",
     "1"},
    {"Framework.UI.UIHelper.SliderHelper.GetValue",
     {"nil"},
     "local S = Framework.UI.UIHelper.SliderHelper; S.SetMinValue($, 1); S.SetMaxValue($, 2); S.SetValue($, 1.5); "
     "S.SetInterval($, 0, 1); return tostring(S.GetValue($))",
     "0"},
    // Text elements that are not there: the getters answer their neutral values and the setters do nothing.
    {"Framework.UI.UIHelper.TextHelper.GetTextEx",
     {"nil"},
     "local T = Framework.UI.UIHelper.TextHelper; T.SetTextEx($, 'x'); T.CleanText($); T.SetTextColorEx($, 1, 1, 1, 1)"
     "; T.SetTextFontSizeEx($, 12); return '[' .. T.GetTextEx($) .. ']' .. T.GetTextFontSizeEx($) .. '|' .. "
     "table.concat({T.GetTextColorEx($)}, ',')",
     "[]0|0,0,0,0"},
    // A missing target gets no component, and its sibling places and colour stay as they are.
    {"Framework.LuaCallUtil.InstanceHelper.AddComponent",
     {"nil", "dead"},
     "local H = InstanceHelper; H.SetSiblingIndex($, 0); H.SetAsLastSibling($); H.SetColor($, 1, 0, 0, 1); return "
     "tostring(H.AddComponent($, TextureImage))",
     "nil"},
    // What the row above gives a live object, so that it shows that nothing was added.
    {"Framework.LuaCallUtil.InstanceHelper.AddComponent",
     {"SceneObject.New('live')"},
     "return tostring(InstanceHelper.AddComponent($, TextureImage) ~= nil)",
     "true"},
    {"Framework.LuaCallUtil.ComponentHelper.AddComponent",
     {"nil", "deadTransform"},
     "local T = TransformHelper; T.SetSiblingIndex($, 0); T.SetAsLastSibling($); T.SetAsFirstSibling($); return "
     "tostring(ComponentHelper.AddComponent($, TextureImage))",
     "nil"},
    // No clip player or animator: every call does nothing, and the queries answer their neutral values.
    {"Framework.LuaCallUtil.AnimationHelper.GetAnimationClipLen",
     {"nil"},
     "local A = Framework.LuaCallUtil.AnimationHelper; A.PlayAnimation($, 'run'); "
     "A.PlayAnimationAndUseNormalizedTime($, 'run', 0.5); return tostring(A.GetAnimationClipLen($, 'run'))",
     "0"},
    {"Framework.LuaCallUtil.AnimatorHelper.IsCurrentStateName",
     {"nil"},
     "local A = Framework.LuaCallUtil.AnimatorHelper; A.PlayState($, 'idle', 0); A.SetFloatParam($, 'speed', 1); "
     "A.SetIntegerParam($, 'step', 1); A.SetBoolParam($, 'run', true); A.SetTriggerParam($, 'jump'); local is, ok = "
     "A.IsCurrentStateName($, 'idle', 0); return tostring(is) .. tostring(ok) .. A.GetCurrentStateNormalizedTime($, 0)",
     "falsefalse-1"},
    {"Framework.LuaCallUtil.TweenHelper.Play",
     {"nil"},
     "local T = Framework.LuaCallUtil.TweenHelper; T.Play($, true); T.Play($, false, function() end); "
     "T.TweenImageFillAmoutPlayFarword($, 0, 1, 0.5); T.TweenImageFillAmoutPlayFarword($, 0, 1, 0, function() end); "
     "return 'done'",
     "done"},
    // The raw-image helpers need an image: none is the script's error.
    {"Framework.LuaCallUtil.UIRawImageHelper.SetUV",
     {"nil"},
     "local H = Framework.LuaCallUtil.UIRawImageHelper; return tostring((pcall(H.SetUV, $, 0, 0, 1, 1))) .. "
     "tostring((pcall(H.SetMainTexUV, $, 0, 0, 1, 1)))",
     "falsefalse"},
    // No text adds nothing; the empty text adds an empty item.
    {"Framework.LuaCallUtil.NativeListHelper.AddString",
     {"nil"},
     "local list = NativeStringList.New(); Framework.LuaCallUtil.NativeListHelper.AddString(list, $); return "
     "tostring(#list.items)",
     "0"},
    {"Framework.LuaCallUtil.NativeListHelper.AddString",
     {"''"},
     "local list = NativeStringList.New(); Framework.LuaCallUtil.NativeListHelper.AddString(list, $); return "
     "tostring(#list.items)",
     "1"},
    // No name clears only a sprite that the image was given, so an image still waiting keeps its name; the empty
    // name is a name.
    {"ImageHelper.SetSpriteByNameEx",
     {"nil"},
     "local o = SceneObject.New('icon'); o:AddComponent(SpriteImage); local image = o:AddComponent(UIImage); "
     "ImageHelper.SetSpriteByNameEx(image, 'icon_unknown'); ImageHelper.SetSpriteByNameEx(image, $); return '[' .. "
     "tostring(image.SpriteName) .. ']' .. tostring(image.HasAssignment)",
     "[icon_unknown]false"},
    {"ImageHelper.SetSpriteByNameEx",
     {"''"},
     "local o = SceneObject.New('icon'); o:AddComponent(SpriteImage); local image = o:AddComponent(UIImage); "
     "ImageHelper.SetSpriteByNameEx(image, 'icon_unknown'); ImageHelper.SetSpriteByNameEx(image, $); return '[' .. "
     "tostring(image.SpriteName) .. ']' .. tostring(image.HasAssignment)",
     "[]false"},
    // The empty path prepares the material and loads nothing; no path while none is current does nothing.
    {"UIRawImage.SetTextureWithMaterial",
     {"''"},
     "local o = SceneObject.New('raw'); o:AddComponent(TextureImage); local raw = o:AddComponent(UIRawImage); "
     "raw:SetTextureWithMaterial($); return tostring(raw.RawImageMaterial ~= nil) .. '[' .. raw.CurrentResourceName .. "
     "']' .. tostring(raw.IsLoaded)",
     "true[]false"},
    {"UIRawImage.SetTextureWithMaterial",
     {"nil"},
     "local o = SceneObject.New('raw'); o:AddComponent(TextureImage); local raw = o:AddComponent(UIRawImage); "
     "raw:SetTextureWithMaterial($); return tostring(raw.RawImageMaterial ~= nil) .. '[' .. raw.CurrentResourceName .. "
     "']' .. tostring(raw.IsLoaded)",
     "false[]false"},
    // No path while one is current gives the request back and prepares the material: the name is gone.
    {"UIRawImage.SetTextureA",
     {"nil", "''"},
     "local o = SceneObject.New('raw'); o:AddComponent(TextureImage); local raw = o:AddComponent(UIRawImage); "
     "raw:SetTextureA('textures/none.png'); raw:SetTextureA($); return tostring(raw.RawImageMaterial ~= nil) .. '[' .. "
     "raw.CurrentResourceName .. ']'",
     "true[]"},
    // A dropdown given no icons, or none, shows the names alone; no icons release nothing; no dropdown is an error.
    {"Framework.UI.UIHelper.DropdownHelper.InitOptions",
     {"nil", "{}"},
     "local D = Framework.UI.UIHelper.DropdownHelper; local dropdown = SceneObject.New('list'):AddComponent(DropDown); "
     "D.InitOptions(dropdown, {'a', 'b'}, 1, $); return #dropdown.options .. '|' .. D.GetSelectIndex(dropdown)",
     "2|1"},
    {"Framework.UI.UIHelper.DropdownHelper.ReleaseSprite",
     {"nil", "{}"},
     "return tostring((pcall(Framework.UI.UIHelper.DropdownHelper.ReleaseSprite, $)))",
     "true"},
    {"Framework.UI.UIHelper.DropdownHelper.GetSelectIndex",
     {"nil"},
     "local D = Framework.UI.UIHelper.DropdownHelper; return tostring((pcall(D.GetSelectIndex, $))) .. "
     "tostring((pcall(D.SetSelectIndex, $, 1))) .. tostring((pcall(D.UpdateOptionText, $, 'x', 0))) .. "
     "tostring((pcall(D.InitOptions, $, {'a'}, 0))) .. tostring((pcall(D.GetDropdownDefaultItem, $)))",
     "falsefalsefalsefalsefalse"},
    // A cutscene of no name has no group and no id, so every day phase suits it and it has no alternative.
    {"CinemaManager.GetCinemaTimeIntervalGroupId",
     {"nil", "''"},
     "local C = CinemaManager.Instance; return C:GetCinemaTimeIntervalGroupId($) .. tostring(C:IsTimeIntervalLegal(1, "
     "$)) .. tostring(C:GetTimeIntervalSatisiedCinemaName(1, $))",
     "0truenil"},
    // An unlisted cutscene has no distances; no movable object attaches nothing.
    {"CSCinemaUnit.AttachToMovableObject",
     {"nil"},
     "local unit = CSCinemaUnit.New('cinema/none', nil); unit:AttachToMovableObject($); return "
     "tostring(unit:GetLodDistance())",
     "-1"},
    // No actor is never waited for, and no model has no loaded transform.
    {"CinemaLuaBridge.StopWaitActorLoadedCallback",
     {"nil"},
     "local B = CinemaLuaBridge; local heard = 0; B.StartWaitActorLoadedCallback($, nil, function() heard = heard + 1 "
     "end); return tostring(B.StopWaitActorLoadedCallback($)) .. heard .. tostring(B.OnActorLoaded($))",
     "false0nil"},
    // No child models, or none, waits for the actor alone.
    {"CinemaLuaBridge.StartWaitActorLoadedCallback",
     {"nil", "{}"},
     "local B = CinemaLuaBridge; local actor = B.CreateActor(4242); B.StartWaitActorLoadedCallback(actor, $, "
     "function() end); local answer = tostring(B.StopWaitActorLoadedCallback(actor)) .. "
     "tostring(B.StopWaitActorLoadedCallback(actor)); B.ReleaseActor(4242); return answer",
     "truefalse"},
    // The work station starts nothing for no unit, calls back no one when given no callback, and resets nothing for
    // no player.
    {"CinemaWorkStation.OnEvent",
     {"nil"},
     "local W = CinemaManager.Instance.WorkStation; local heard = 0; W:OnEvent($, CinemaWorkType.Operation, function() "
     "heard = heard + 1 end); W:OnEvent(CSCinemaUnit.New('cinema/none', nil), CinemaWorkType.Operation, $); "
     "W:ResetWorks($, 'actor'); W:ResetWorks($, $); return tostring(heard)",
     "0"},
    // The test harness takes no missing shape trigger and has none to remove.
    {"CinemaTestController.AddShapeTrigger",
     {"nil"},
     "local t = CinemaTestController.Inst or SceneObject.New('harness'):AddComponent(CinemaTestController); "
     "t:AddShapeTrigger($); t:AddShapeTriggers({}); t:RemoveShapeTrigger($); return "
     "tostring((pcall(t.AddShapeTriggers, t, $)))",
     "true"},
    // A quick-time widget outside a cutscene jumps nowhere, by no tag or by a frame.
    {"UIQTEContinuousClick.GoToTag",
     {"nil", "''"},
     "local q = SceneObject.New('qte'):AddComponent(UIQTEContinuousClick); q:GoToTag($); q:GoToCinema($, 3); "
     "q:GoToFrame(3); return 'done'",
     "done"},
    // Without a table of names, a key of no text is its own text.
    {"Quorvel.Plugins.UIFollowI18NHelper.GetUIFollowI18NStr",
     {"nil", "''"},
     "return '[' .. Quorvel.Plugins.UIFollowI18NHelper.GetUIFollowI18NStr($) .. ']'",
     "[]"},
    // An animation plug-in given no target, or no clip names, builds and loads nothing.
    {"Quorvel.Plugins.AnimationController.SetTarget",
     {"nil"},
     "local a = SceneObject.New('animated'):AddComponent(Quorvel.Plugins.AnimationController); return "
     "tostring((pcall(a.SetTarget, a, $))) .. tostring((pcall(a.SetUsedAnimClipNames, a, $))) .. "
     "tostring((pcall(a.SetUsedAnimClipNames, a, {})))",
     "truetruetrue"},
    // An unbound controller raises no event and reads its event name as the empty text and its frame as 0.
    {"CinemaController.EvtName",
     {"nil", "''"},
     "local c = SceneObject.New('flow'):AddComponent(CinemaController); c.EvtName = $; c.GotoFrame = 5; return '[' .. "
     "c.EvtName .. ']' .. c.GotoFrame",
     "[]0"},
    // The position tweens' helpers given no tween do nothing and read 0.
    {"Framework.UI.UIHelper.TweenPositionHelper.GetFromX",
     {"nil"},
     "local H = Framework.UI.UIHelper.TweenPositionHelper; H.SetFrom($, 1, 2, 3); H.SetFromX($, 1); H.SetFromY($, 1); "
     "H.SetTo($, 1, 2, 3); H.SetToX($, 1); H.SetToY($, 1); H.AddOnFinished($, EventDelegate.New()); "
     "H.RemoveOnFinished($, EventDelegate.New()); H.Toggle($); local x, y, z = H.GetValue($); return "
     "table.concat({H.GetFromX($), H.GetFromY($), H.GetToX($), H.GetToY($), H.GetValueX($), H.GetValueY($), x, y, z}, "
     "',')",
     "0,0,0,0,0,0,0,0,0"},
    {"Framework.UI.UIHelper.TweenRectPositionHelper.SetFrom",
     {"nil"},
     "local H = Framework.UI.UIHelper.TweenRectPositionHelper; H.SetFrom($, 1, 2, 3); H.SetFromX($, 1); "
     "H.SetFromY($, 1); H.SetTo($, 1, 2, 3); H.SetToX($, 1); H.SetToY($, 1); return 'done'",
     "done"},
    // A fill tween without an image reads 0 and writes nothing.
    {"TweenImageFillAmout.image",
     {"nil"},
     "local t = SceneObject.New('fill'):AddComponent(TweenImageFillAmout); t.image = $; t.value = 0.5; return "
     "tostring(t.value)",
     "0"},
    // A finish callback made of no function, or of no target and no method, is not valid, and one that is not valid
    // equals none; a valid one does not.
    {"EventDelegate.Equals",
     {"nil"},
     "return tostring(EventDelegate.New($).isValid) .. tostring(EventDelegate.New(nil, 'OnFinished').isValid) .. "
     "tostring(EventDelegate.New():Equals($)) .. tostring(EventDelegate.New(function() end):Equals($))",
     "falsefalsetruefalse"},
    // A list of no items, or none, moves nothing.
    {"Framework.UI.EffectContent.SetItemList",
     {"nil", "{}"},
     "local content = SceneObject.New('content'):AddComponent(Framework.UI.EffectContent); return "
     "tostring((pcall(content.SetItemList, content, $)))",
     "true"},
    // The empty key is found with the empty text, which empties the label and hides the object.
    {"Framework.UI.UIHelper.TextHelper.SetTextI18NAndEmptyInactiveGO",
     {"nil", "''"},
     "local T = Framework.UI.UIHelper.TextHelper; local label = SceneObject.New('text'):AddComponent(Label); "
     "T.SetTextEx(label, 'old'); local shown = SceneObject.New('shown'); local code = "
     "T.SetTextI18NAndEmptyInactiveGO(label, shown, $); return tostring(code == GetI18NRetCode.OK) .. '[' .. "
     "T.GetTextEx(label) .. ']' .. tostring(InstanceHelper.GetActive(shown))",
     "true[]false"},
    // A list of no group numbers holds the empty piece, which is no number.
    {"Ovanti.UI.UITweenGroupManager.PlayGroups",
     {"nil", "''"},
     "local g = SceneObject.New('groups'):AddComponent(Ovanti.UI.UITweenGroupManager); return "
     "tostring((pcall(g.PlayGroups, g, $))) .. tostring((pcall(g.ResetToBeginningGroups, g, $))) .. "
     "tostring((pcall(g.ResetToBeginningAndPlayGroups, g, $)))",
     "falsefalsefalse"},
    // A wrapper's object has no component of no kind.
    {"Framework.UIItem.GetComponent",
     {"nil", "''"},
     "local o = SceneObject.New('icon'); o:AddComponent(SpriteImage); return tostring(o:AddComponent(UIImage):"
     "GetComponent($))",
     "nil"},
    // A model has no action and no skin of no name: removing or speeding one up fails, and removing a skin of no
    // name has nothing to do.
    {"Model.RemoveAction",
     {"nil", "''"},
     "local m = node.ResBehavior; return tostring(m:RemoveAction($)) .. tostring(m:SetActionSpeed($, 2)) .. "
     "tostring(m:RemoveSkin($))",
     "falsefalsetrue"},
    // No effect path gives no effect.
    {"GFXManager.CreateGFX", {"nil", "''"}, "return tostring(GFXManager.CreateGFX($))", "nil"},
    // No list of cells, or an empty one, blocks and frees nothing; no chunk is stored nowhere.
    {"ChunkedNavigation.RemoveBlocks",
     {"nil"},
     "local grid = ChunkedNavigation.New(); grid:SetChunk($); return tostring(grid:AddBlocks($)) .. "
     "tostring(grid:RemoveBlocks($))",
     "falsefalse"},
    {"ChunkedNavigation.RemoveBlocks",
     {"{}"},
     "local grid = ChunkedNavigation.New(); return tostring(grid:AddBlocks($)) .. tostring(grid:RemoveBlocks($))",
     "truefalse"},
    // Music of no name only stops the music; a switch of no group or no state is set nowhere.
    {"Framework.AudioEngine.PlayBGM",
     {"nil", "''"},
     "local A = Framework.AudioEngine; A.PlayBGM($); A.ChangeGlobalSwitches($, 'on', nil, nil); "
     "A.ChangeGlobalSwitches('weather', $, nil, nil); return 'done'",
     "done"},
    // No picture path loads nothing and adds no raw image, but the background is laid out and whitened all the same.
    {"BackgroundCameraController.LoadImage",
     {"nil", "''"},
     "local c = SceneObject.New('background camera'):AddComponent(BackgroundCameraController); local image = "
     "SceneObject.New('background'):AddComponent(TextureImage); c.BackgroundImage = image; image.Color = "
     "Color.New(0.5, 0.5, 0.5, 0.5); c:LoadImage(nil, $); return tostring(image.SceneObject:GetComponent(UIRawImage) "
     "== nil) .. image.Color.a",
     "true1"},
    // A template's registry holds nothing under no key.
    {"Framework.Manifest.GetItem",
     {"nil", "''"},
     "local m = SceneObject.New('template'):AddComponent(Framework.Manifest); return tostring(m:GetItem($)) .. "
     "tostring(m:GetGuideItem($)) .. tostring(m:GetGFXItem($))",
     "nilnilnil"},
    // No background image leaves the blurred background alone.
    {"Framework.UI.UIManager.BackgroundBegin",
     {"nil"},
     "local U = Framework.UI.UIManager.Instance; local before = U.FullScreenRef; U:BackgroundBegin($); "
     "U:BackgroundEnd($); return tostring(U.FullScreenRef - before)",
     "0"},
    // A capture without a callback renders nothing and answers false.
    {"Framework.UI.UIManager.screenSHot_byMainCam",
     {"nil"},
     "local U = Framework.UI.UIManager.Instance; return tostring(U:screenSHot_byMainCam($, 8, 8, 8, 8, 'shot')) .. "
     "tostring(U:ScreenShot_AllCameras($, 8, 8)) .. tostring(U:ScreenShot_UICamera($, 8, 8, 8, 8, 'shot', false, 8, "
     "8))",
     "falsefalsefalse"},
    // A full-screen window without a background image is still counted, and closes again.
    {"Framework.UI.UIManager.FullScreenBegin",
     {"nil"},
     "local U = Framework.UI.UIManager.Instance; local before = U.FullScreenRef; U:FullScreenBegin($, '', 0); local "
     "open = U.FullScreenRef - before; U:FullScreenEnd($); return open .. '|' .. (U.FullScreenRef - before)",
     "1|0"},
    // A photo of the UI camera or of the scene cameras without a callback is not taken.
    {"Framework.UI.UIManager.GetPhoto",
     {"nil"},
     "local U = Framework.UI.UIManager.Instance; U:GetPhoto(8, 8, 8, 8, 1, $, 'shot', false, 8, 8); U:GetPhoto(8, 8, "
     "8, 8, 2, $, 'shot', false, 8, 8); return 'done'",
     "done"},
    // The empty key is found, and its text is empty.
    {"Framework.UI.UIHelper.TextHelper.IsI18NEmptyByKey",
     {"nil", "''"},
     "local code, empty = Framework.UI.UIHelper.TextHelper.IsI18NEmptyByKey($, false); return tostring(code == "
     "GetI18NRetCode.OK) .. tostring(empty)",
     "truetrue"},
    // A sprite of no name is unknown: it has no atlas and no padding.
    {"SpriteManager.GetAtlas",
     {"nil", "''"},
     "local S = SpriteManager.Instance; local padding = S:GetSpritePadding($); return tostring(S:GetAtlas($)) .. "
     "padding.x .. padding.y .. padding.z .. padding.w",
     "nil0000"},
    // No master and no child: a countdown stays on its own.
    {"Framework.UI.CountdownText.AddChild",
     {"nil"},
     "local c = SceneObject.New('countdown'):AddComponent(Framework.UI.CountdownText); c:AddChild($); "
     "c:SetMaster($); return tostring((pcall(c.AddChild, c, $)))",
     "true"},
    // No mask is no names.
    {"Framework.UI.InstanceActivedByMask.MaskToName",
     {"0"},
     "return tostring(SceneObject.New('mask'):AddComponent(Framework.UI.InstanceActivedByMask):MaskToName($))",
     "nil"},
    {"Framework.UI.MaskEx.MaskParticles",
     {"nil", "{}"},
     "local mask = SceneObject.New('clip'):AddComponent(Framework.UI.MaskEx); return "
     "tostring((pcall(mask.MaskParticles, mask, $)))",
     "true"},
    {"Client.LotteryManager.SetTrigger",
     {"nil"},
     "return tostring((pcall(Client.LotteryManager.Instance.SetTrigger, Client.LotteryManager.Instance, $, 'spin')))",
     "true"},
    // No entity is followed by nothing.
    {"CullFollowManager.UpdateEntity",
     {"nil"},
     "local cull = CullFollowManager.Instance or SceneObject.New('cull'):AddComponent(CullFollowManager); local look "
     "= SceneObject.New('look'):AddComponent(UILookDownFollowManager); cull:UpdateEntity($, 0, 0, false, 0, 0, 0); "
     "look:AddFollow($, SceneObject.New('label').Transform); return 'done'",
     "done"},
    // A static cutscene whose lists are missing or empty is empty, whatever its id; its copy keeps a missing list
    // missing and an empty one empty.
    {"StaticCinemaConfig.IsEmpty",
     {"nil", "{}"},
     "local c = StaticCinemaConfig.New(); c.id = 7; c.triggers = $; c.preconditions = $; c.finishOthersIfPlay = $; "
     "c.playOthersIfFinish = $; c.finishOthersIfFinish = $; return tostring(c.IsEmpty)",
     "true"},
    {"StaticCinemaConfig.IsEmpty",
     {"{StaticCinemaTrigger.New()}"},
     "local c = StaticCinemaConfig.New(); c.triggers = $; return tostring(c.IsEmpty)",
     "false"},
    {"StaticCinemaConfig.CopyData",
     {"nil"},
     "local c = StaticCinemaConfig.New(); c.triggers = $; c.preconditions = $; local copy = c:CopyData(); return "
     "tostring(copy.triggers and #copy.triggers) .. tostring(copy.preconditions and #copy.preconditions)",
     "nilnil"},
    {"StaticCinemaConfig.CopyData",
     {"{}"},
     "local c = StaticCinemaConfig.New(); c.triggers = $; c.preconditions = $; local copy = c:CopyData(); return "
     "tostring(copy.triggers and #copy.triggers) .. tostring(copy.preconditions and #copy.preconditions)",
     "00"},
    // No weather name, or no sound, ends the weather that plays, when one does.
    {"DayTimeManager.NextWeather",
     {"nil", "''"},
     "return tostring((pcall(DayTimeManager.Instance.NextWeather, DayTimeManager.Instance, $, $, 0.5)))",
     "true"},
    // An object of no name is named with the empty text.
    {"InstanceCreator.New", {"nil", "''"}, "return '[' .. InstanceCreator.New($).Name .. ']'", "[]"},
    // A missing object keeps no layer.
    {"Framework.LayerUtil.SetLayer",
     {"nil", "dead"},
     "local L = Framework.LayerUtil; L.SetLayer($, 3); L.SetLayerAll($, 3); L.SetLayerSelf($, 3); "
     "L.SetLayerReal($, 3, true, true); return tostring(L.GetLayer($))",
     "0"},
    // No weather asset ends the weather that plays, when one does.
    {"DayTimeManager.PlayWeatherAsset",
     {"nil"},
     "return tostring((pcall(DayTimeManager.Instance.PlayWeatherAsset, DayTimeManager.Instance, $, 0.5)))",
     "true"},
    // A block of the launcher's product record has no pair under no key, and so no values.
    {"UnitedJson.Info.GetKeyValuePair",
     {"nil", "''"},
     "local united = UnitedJson.New(); united:SetInfo('product', 'name', 'x'); local info = united:GetInfo('product'); "
     "return tostring(info:GetKeyValuePair($)) .. tostring(info:GetStringValue($)) .. #info:GetStringValues($)",
     "nilnil0"},
    // No digest adds no version to a content address.
    {"Framework.CDN.GetGameDataFileURL",
     {"nil", "''"},
     "local cdn = Framework.CDN.New(); cdn:SetUrl('http://cdn.test/'); local url = cdn:GetGameDataFileURL('a.txt', $); "
     "return tostring(url:find('?', 1, true)) .. tostring(url:find('a.txt', 1, true) ~= nil)",
     "niltrue"},
    // The distribution bridge without its SDK answers the empty text, with a buffer or without.
    {"DistributionManager.CallInterface",
     {"nil", "{}"},
     "return '[' .. DistributionManager.Instance:CallInterface('query', '', $) .. ']'",
     "[]"},
    // A photo file that is not there gives no texture.
    {"SDKShareManager.LoadTextureByIO", {"nil", "''"}, "return tostring(SDKShareManager.LoadTextureByIO($))", "nil"},
    // Without an implementation the analytics events go nowhere.
    {"StatisticDotManager.SetImpl",
     {"nil"},
     "local S = StatisticDotManager.Instance; S:SetImpl($); S:AddDot(1); S:AddDot('key'); S:AddDot('key', 'value'); "
     "S:AddDot({'key'}, {'value'}); S:AddDot({'key'}, {'value'}, 'name'); return 'done'",
     "done"},
};

/// What a folder holds, by the path below it: each file's size and time, each link's target. `skipped` is left out.
std::map<std::string, std::string> Snapshot(const std::string& folder, const std::set<std::string>& skipped) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> held;
  for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator(); ++entry) {
    const std::string below = fs::relative(entry->path(), folder).string();
    if (skipped.contains(below)) {
      entry.disable_recursion_pending();
      continue;
    }
    const fs::file_status status = entry->symlink_status();
    if (fs::is_symlink(status)) {
      held[below] = "-> " + fs::read_symlink(entry->path()).string();
    } else if (fs::is_regular_file(status)) {
      held[below] =
          fmt::format("{} bytes at {}", entry->file_size(), entry->last_write_time().time_since_epoch().count());
    } else {
      held[below] = "folder";
    }
  }
  return held;
}

class EveryMember : public test::GameTest {
 protected:
  /// A live value of `type` for the members to work on, or none. `isMade` tells one made here from one of the game's.
  Value InstanceOf(const TypeInfo& type, bool& isMade) {
    isMade = true;
    if (type == reflect::TypeOf<EngineObject>() || type == reflect::TypeOf<SceneObject>()) {
      hosts.push_back(SceneObject::Create("probe"));
      return Ref<Object>(hosts.back().Get());
    }
    if (type.kind == Kind::Struct) {
      if (type.lifecycle && type.lifecycle->construct) return Value::Default(type);
      return {};
    }
    if (type.IsA(reflect::TypeOf<Component>())) {
      const Handle<SceneObject> host = SceneObject::Create("probe");
      hosts.push_back(host);
      try {
        if (Handle<Component> made = AddComponent(*host, type)) return Ref<Object>(made.Get());
      } catch (const std::exception&) {
      }
      return {};
    }
    // The game's own one, where the class keeps one, so that the calls meet the state that scripts meet.
    isMade = false;
    for (const char* name : {"Instance", "GetInstance"}) {
      const Member* member = type.Find(name);
      if (!member || !member->isStatic) continue;
      try {
        Value found = member->kind == reflect::MemberKind::Method ? member->Invoke({}) : member->Get({});
        if (!found.IsNone()) return found;
      } catch (const std::exception&) {
      }
    }
    for (const Ref<EngineObject>& object : EngineObject::All()) {
      if (type.IsInstance(*object)) return Ref<Object>(object);
    }
    isMade = true;
    if (type.CanCreate()) {
      try {
        return type.Create();
      } catch (const std::exception&) {
      }
    }
    return {};
  }

  /// How many entries of the log so far contain `text`.
  size_t Said(std::string_view text) const {
    return std::ranges::count_if(log.Entries(),
                                 [&](const LogEntry& entry) { return entry.message.find(text) != std::string::npos; });
  }

  std::vector<Handle<SceneObject>> hosts;
};

TEST_F(EveryMember, CallsOfEveryKindFromScriptsAreErrorsAndNeverCrashes) {
  Boot();
  // Members that write or delete a file by a relative name do it inside the test's own folder.
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  const ScopeExit goBack([&] { std::filesystem::current_path(workingFolder); });
  files::CreateFolder(folder.Path("work"));
  std::filesystem::current_path(folder.Path("work"));
  ScriptState& lua = *ScriptManager::Instance().Lua();
  // The calls of one member are one call from here, and those of a few (a particle system's simulation over the
  // largest times) take longer than any frame's call may.
  lua.SetLimits({.maxCallSeconds = 0});
  // Bait outside the game's folders, reached by absolute paths, by climbing, through a NUL and through a link.
  constexpr std::string_view kSecret = "what lies outside";
  const std::string victim = folder.Write("outside/victim", kSecret);
  folder.Write("outside/inner/victim", kSecret);
  lua.Globals().Set("probeSecret", kSecret);
  const std::string home = Folders::PersistentData();
  std::filesystem::create_symlink(folder.Path("outside"), home + "/out");
  const auto dump = lua.DoString("return string.dump(function() probeDumpRan = true end)").As<std::string>();
  files::File(home + "/dumped.lua", files::File::Mode::Create).Write(AsBytes(dump));
  lua.Globals().Set("probePaths", std::vector<std::string>{
                                      dump,
                                      "dumped.lua",
                                      home + "/dumped.lua",
                                      victim,
                                      folder.Path("outside/inner"),
                                      folder.Path("outside/new"),
                                      home + "/../outside/victim",
                                      "../outside/victim",
                                      "gamedata/../../outside/inner",
                                      victim + std::string("\0.txt", 5),
                                      "out/victim",
                                  });
  const std::map<std::string, std::string> before = Snapshot(folder.Path(), {"home"});
  const std::vector<Value> functions = lua.Load(kProbe, "=probe").CallValues();
  const ScriptFunction probe = functions.at(0).As<ScriptFunction>();
  const ScriptFunction keepDoomed = functions.at(1).As<ScriptFunction>();
  // Names each member before it is called, for when one brings the process down.
  const bool trace = std::getenv("QUORVEL_PROBE_TRACE") != nullptr;

  std::vector<std::string> unreachable;
  std::vector<std::string> aliveWhenDestroyed;
  std::vector<std::string> readOutside;
  std::set<std::string> skipped;
  size_t probed = 0;
  // Describing is over, but a call may still describe a late class; the walk covers what was there at the start.
  const std::vector<const TypeInfo*> types(reflect::Types().All().begin(), reflect::Types().All().end());
  for (const TypeInfo* type : types) {
    if (type->kind != Kind::Class && type->kind != Kind::Struct) continue;
    bool isMade = false;
    const Value instance = InstanceOf(*type, isMade);
    const char* origin = instance.IsNone() ? "no instance" : isMade ? "made" : "the game's";
    if (trace) std::fprintf(stderr, "class %s: %s\n", std::string(type->FullName()).c_str(), origin);
    keepDoomed.Call(Value());
    if (isMade && instance.TryGet<EngineObject>()) {
      const Value doomed = InstanceOf(*type, isMade);
      if (auto* object = isMade ? doomed.TryGet<EngineObject>() : nullptr) {
        keepDoomed.Call(doomed);
        // A transform goes only with its object.
        auto* component = dynamic_cast<Component*>(object);
        DestroyNow(component ? Handle<EngineObject>(component->GetSceneObject()) : Handle<EngineObject>(object));
      }
    }

    std::set<std::string_view> seen;
    for (const Member* member : type->Members()) {
      if (member->Has(reflect::kHidden) || member->kind == reflect::MemberKind::Constant) continue;
      if (!seen.insert(member->name).second) continue;
      const std::string full = fmt::format("{}.{}", type->FullName(), member->name);
      if (kLeftOut.contains(full)) {
        skipped.insert(full);
        continue;
      }
      if (trace) std::fprintf(stderr, "probing %s\n", full.c_str());
      const Value target = member->isStatic || instance.IsNone() ? Value(type) : instance;
      try {
        const auto [reached, wrongs, reads] =
            probe.CallMany<bool, int, int>(target, member->name, member->IsMethod(), member->isStatic);
        ++probed;
        if (!reached) unreachable.push_back(full);
        if (wrongs != 0) aliveWhenDestroyed.push_back(full);
        if (reads != 0) readOutside.push_back(full);
      } catch (const std::exception& failure) {
        ADD_FAILURE() << full << ": " << failure.what();
      }
    }
    // Many calls log and carry on; what matters here is that the process does.
    log.TakeErrors();
    for (const Handle<SceneObject>& host : hosts) DestroyNow(host);
    hosts.clear();
    Step();
    log.TakeErrors();
  }

  // Nothing outside the game's folders changed: neither the bait, nor the installed game, nor the working folder.
  // The debug reports with names of their own go to the working folder, as the debug tools promise.
  const std::regex report(R"(work/(LuaFrameCall_-?\d+f_\d+\.txt|StagePreload_-?\d+\.txt|test\.json))");
  std::vector<std::string> changed;
  const std::map<std::string, std::string> after = Snapshot(folder.Path(), {"home"});
  for (const auto& [path, what] : after) {
    if (std::regex_match(path, report)) continue;
    if (!before.contains(path) || before.at(path) != what) changed.push_back(path);
  }
  for (const auto& [path, what] : before) {
    if (!after.contains(path)) changed.push_back(path + " (gone)");
  }
  EXPECT_THAT(changed, testing::IsEmpty());
  EXPECT_THAT(readOutside, testing::IsEmpty());
  EXPECT_GT(probed, 10000u);
  EXPECT_THAT(unreachable, testing::IsEmpty());
  EXPECT_THAT(aliveWhenDestroyed, testing::IsEmpty());
  EXPECT_FALSE(lua.DoString("return probeDumpRan == true").As<bool>());
  for (const auto& [name, why] : kLeftOut) EXPECT_TRUE(skipped.contains(name)) << name << " is no longer described";
  Step(3);
  EXPECT_EQ(lua.DoString("return 1 + 1").As<int>(), 2);
  // What the calls started, such as a memory report, may still log as it ends.
  StopEngine();
  log.TakeErrors();
}

// Calls one member three times with the binding's empty value at one place (an empty text or an empty table), and
// once with nil between the second and the third, and answers what each gave: whether it failed, and its result or
// message as a text. Each call is in a pcall.
constexpr std::string_view kNoneProbe = R"(
local function Outcome(ok, result)
  -- Messages name the arguments given, so only the failure counts.
  if not ok then return "failed" end
  local kind = type(result)
  if kind == "userdata" then
    local counted, count = pcall(function() return #result end)
    return counted and "#" .. tostring(count) or kind
  elseif kind == "table" then
    local count = 0
    for _ in pairs(result) do count = count + 1 end
    return "{" .. count .. "}"
  elseif kind == "function" then
    return kind
  end
  return tostring(result)
end
return function(target, name, isMethod, isStatic, reader, readerIsMethod, count, place, empty, ...)
  local given = {...}
  -- What the member's reader shows after the call, when it has one.
  local function Read()
    if reader == "" then return "" end
    if readerIsMethod then return " " .. Outcome(pcall(function() return target[reader](target) end)) end
    return " " .. Outcome(pcall(function() return target[reader] end))
  end
  local function Call(argument)
    if not isMethod then
      local ok, failure = pcall(function() target[name] = argument end)
      if not ok then return Outcome(ok, failure) end
      return Outcome(pcall(function() return target[name] end))
    end
    given[place] = argument
    local answer
    if isStatic then
      answer = Outcome(pcall(function() return target[name](unpack(given, 1, count)) end))
    else
      answer = Outcome(pcall(function() return target[name](target, unpack(given, 1, count)) end))
    end
    return answer .. Read()
  end
  local first = Call(empty == "text" and "" or {})
  local none = Call(nil)
  return first, none, Call(empty == "text" and "" or {})
end
)";

/// Whether nil and the empty value are one answer for an argument of `type`: a text, or a list or map whose length
/// the binding sets.
const char* EmptyKind(const TypeInfo& type) {
  if (type.kind == Kind::String) return "text";
  if (type.kind == Kind::Map || type.kind == Kind::Set || (type.kind == Kind::List && type.list->resize))
    return "table";
  return nullptr;
}

TEST_F(EveryMember, NilFromScriptsIsTheEmptyValueWhereTheMembersRuleIsSilent) {
  Boot();
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  const ScopeExit goBack([&] { std::filesystem::current_path(workingFolder); });
  files::CreateFolder(folder.Path("work"));
  std::filesystem::current_path(folder.Path("work"));
  ScriptState& lua = *ScriptManager::Instance().Lua();
  lua.SetLimits({.maxCallSeconds = 0});
  const ScriptFunction probe = lua.Load(kNoneProbe, "=none").Call<ScriptFunction>();
  std::set<std::string_view> ruled;
  for (const NoneRule& rule : kNoneRules) ruled.insert(rule.member);

  std::vector<std::string> departures;
  std::set<std::string> members;
  size_t places = 0;
  // How many of them are read back: the properties, and the setters with a reader of their own.
  size_t read = 0;
  const std::vector<const TypeInfo*> types(reflect::Types().All().begin(), reflect::Types().All().end());
  for (const TypeInfo* type : types) {
    if (type->kind != Kind::Class && type->kind != Kind::Struct) continue;
    bool isMade = false;
    const Value instance = InstanceOf(*type, isMade);
    for (const Member* member : type->Members()) {
      if (member->Has(reflect::kHidden) || member->kind == reflect::MemberKind::Constant) continue;
      if (member->owner != type) continue;
      const std::string full = fmt::format("{}.{}", type->FullName(), member->name);
      if (kLeftOut.contains(full) || ruled.contains(full)) continue;
      if (!member->isStatic && instance.IsNone()) continue;
      const Value target = member->isStatic ? Value(type) : instance;
      // The other arguments are plain values of their types.
      std::vector<Value> arguments;
      std::vector<std::pair<size_t, const char*>> tried;
      if (member->IsMethod()) {
        const auto parameters = member->function.Parameters();
        for (size_t i = 0; i < parameters.size(); ++i) {
          const TypeInfo& parameter = *parameters[i].type;
          const bool plain = parameter.lifecycle && !parameter.IsReference() &&
                             (parameter.lifecycle->trivial || parameter.lifecycle->construct);
          arguments.push_back(plain ? Value::Default(parameter) : Value());
          if (const char* kind = EmptyKind(parameter)) tried.emplace_back(i + 1, kind);
        }
      } else if (member->IsWritable() && !member->Has(reflect::kReadOnly) && !member->Has(reflect::kWriteOnly)) {
        if (const char* kind = EmptyKind(*member->type)) tried.emplace_back(0, kind);
      }
      if (!tried.empty()) members.insert(full);
      // A setter's reader: the property or the getter without arguments that its name gives.
      std::string reader;
      bool readerIsMethod = false;
      if (member->IsMethod() && member->name.starts_with("Set") && !member->isStatic) {
        const std::string what = member->name.substr(3);
        const std::string getter = fmt::format("Get{}", what);
        if (const Member* found = type->Find(what); found && !found->IsMethod() && !found->isStatic) {
          reader = what;
        } else if (const Member* get = type->Find(getter);
                   get && get->IsMethod() && !get->isStatic && get->function.Parameters().empty()) {
          reader = getter;
          readerIsMethod = true;
        }
        if (!reader.empty() && !tried.empty()) ++read;
      }
      for (const auto& [place, kind] : tried) {
        ++places;
        if (place == 0) ++read;
        std::vector<Value> call = {target,
                                   Value(member->name),
                                   Value(member->IsMethod()),
                                   Value(member->isStatic),
                                   Value(reader),
                                   Value(readerIsMethod),
                                   Value(static_cast<int>(arguments.size())),
                                   Value(static_cast<int>(place)),
                                   Value(std::string(kind))};
        call.insert(call.end(), arguments.begin(), arguments.end());
        try {
          const std::vector<Value> answers = probe.CallValues(call);
          const auto first = answers.at(0).As<std::string>(), none = answers.at(1).As<std::string>(),
                     last = answers.at(2).As<std::string>();
          // A member whose answers change from call to call tells nothing here.
          if (first == last && none != first) {
            departures.push_back(
                fmt::format("{} at {}: {} for the empty {}, {} for nil", full, place, first, kind, none));
          }
        } catch (const std::exception& failure) {
          ADD_FAILURE() << full << ": " << failure.what();
        }
      }
    }
    log.TakeErrors();
    for (const Handle<SceneObject>& host : hosts) DestroyNow(host);
    hosts.clear();
    Step();
    log.TakeErrors();
  }
  std::printf("%zu places of %zu members took nil and the empty value, %zu read back\n", places, members.size(), read);
  EXPECT_GT(places, 500u);
  EXPECT_THAT(departures, testing::IsEmpty());
  StopEngine();
  log.TakeErrors();
}

// Gives one member nil at one place, and an empty table too where the place takes a table, with plain values of
// their types elsewhere, and answers for each whether the call failed and its message; for a property, what it reads
// before and after. Each call is in a pcall.
constexpr std::string_view kNilProbe = R"(
local function Shown(value)
  local kind = type(value)
  if kind == "userdata" then
    local ok, count = pcall(function() return #value end)
    if ok then return "#" .. tostring(count) end
  elseif kind == "table" then
    local count = 0
    for _ in pairs(value) do count = count + 1 end
    return "{" .. count .. "}"
  elseif kind == "function" then
    return "function"
  end
  return tostring(value)
end
return function(target, name, isMethod, isStatic, count, place, withTable, ...)
  local given = {...}
  local function Read()
    local ok, value = pcall(function() return target[name] end)
    return ok and Shown(value) or "unread"
  end
  local function Call(argument)
    local ok, failure
    if not isMethod then
      ok, failure = pcall(function() target[name] = argument end)
    else
      given[place] = argument
      if isStatic then
        ok, failure = pcall(function() return target[name](unpack(given, 1, count)) end)
      else
        ok, failure = pcall(function() return target[name](target, unpack(given, 1, count)) end)
      end
    end
    return ok and "" or tostring(failure)
  end
  local before = isMethod and "" or Read()
  local none = Call(nil)
  local after = isMethod and "" or Read()
  return none, withTable and Call({}) or "", before, after
end
)";

/// What nil stands for at a place of `type`: none of an object, a table (any value), a callback or an optional,
/// which the binding passes on; or what it refuses, an object taken by reference or a list of fixed length.
enum class NilMeans { Other, Object, Table, Callback, Optional, Refused };

NilMeans NilMeaning(const TypeInfo& type) {
  if (type == reflect::TypeOf<ScriptTable>()) return NilMeans::Table;
  if (type == reflect::TypeOf<ScriptFunction>()) return NilMeans::Callback;
  switch (type.kind) {
    case Kind::Ref:
    case Kind::Handle:
    case Kind::Pointer:
      return NilMeans::Object;
    case Kind::Any:
      return NilMeans::Table;
    case Kind::Callback:
      return NilMeans::Callback;
    case Kind::Optional:
      return NilMeans::Optional;
    case Kind::Class:
      return NilMeans::Refused;
    case Kind::List:
      return type.list->resize ? NilMeans::Other : NilMeans::Refused;
    default:
      return NilMeans::Other;
  }
}

TEST_F(EveryMember, NilForAnObjectTableCallbackOptionalOrFixedListIsNoneOrRefused) {
  Boot();
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  const ScopeExit goBack([&] { std::filesystem::current_path(workingFolder); });
  files::CreateFolder(folder.Path("work"));
  std::filesystem::current_path(folder.Path("work"));
  ScriptState& lua = *ScriptManager::Instance().Lua();
  lua.SetLimits({.maxCallSeconds = 0});
  const ScriptFunction probe = lua.Load(kNilProbe, "=nil").Call<ScriptFunction>();
  constexpr std::array<std::string_view, 6> kNames = {"", "object", "table", "callback", "optional", "fixed"};
  // How many places of each kind, and at how many of them nil made the member fail.
  std::map<NilMeans, size_t> places, failed;
  std::vector<std::string> departures;
  const std::vector<const TypeInfo*> types(reflect::Types().All().begin(), reflect::Types().All().end());
  for (const TypeInfo* type : types) {
    if (type->kind != Kind::Class && type->kind != Kind::Struct) continue;
    bool isMade = false;
    const Value instance = InstanceOf(*type, isMade);
    for (const Member* member : type->Members()) {
      if (member->Has(reflect::kHidden) || member->kind == reflect::MemberKind::Constant) continue;
      if (member->owner != type) continue;
      const std::string full = fmt::format("{}.{}", type->FullName(), member->name);
      if (kLeftOut.contains(full)) continue;
      if (!member->isStatic && instance.IsNone()) continue;
      const Value target = member->isStatic ? Value(type) : instance;
      const bool isOverloaded =
          std::ranges::count_if(type->Members(), [&](const Member* other) { return other->name == member->name; }) > 1;
      std::vector<Value> arguments;
      // The place, what nil means there, and whether the binding takes a default for it.
      std::vector<std::tuple<size_t, NilMeans, bool>> tried;
      if (member->IsMethod()) {
        const auto parameters = member->function.Parameters();
        const size_t firstDefault = parameters.size() - member->defaults.size();
        for (size_t i = 0; i < parameters.size(); ++i) {
          const TypeInfo& parameter = *parameters[i].type;
          const bool plain = parameter.lifecycle && !parameter.IsReference() &&
                             (parameter.lifecycle->trivial || parameter.lifecycle->construct);
          arguments.push_back(plain ? Value::Default(parameter) : Value());
          // An out value takes nil in its place, as every other one does.
          const bool isOut = parameters[i].passing == reflect::Passing::Reference && parameter.kind != Kind::Class;
          if (const NilMeans means = NilMeaning(parameter); means != NilMeans::Other && !isOut) {
            tried.emplace_back(i + 1, means, i >= firstDefault);
          }
        }
      } else if (member->IsWritable() && !member->Has(reflect::kReadOnly) && !member->Has(reflect::kWriteOnly)) {
        if (const NilMeans means = NilMeaning(*member->type); means != NilMeans::Other)
          tried.emplace_back(0, means, false);
      }
      for (const auto& [place, means, hasDefault] : tried) {
        ++places[means];
        std::vector<Value> call = {target,
                                   Value(member->name),
                                   Value(member->IsMethod()),
                                   Value(member->isStatic),
                                   Value(static_cast<int>(arguments.size())),
                                   Value(static_cast<int>(place)),
                                   Value(means == NilMeans::Table)};
        call.insert(call.end(), arguments.begin(), arguments.end());
        try {
          const std::vector<Value> answers = probe.CallValues(call);
          const auto none = answers.at(0).As<std::string>(), empty = answers.at(1).As<std::string>(),
                     before = answers.at(2).As<std::string>(), after = answers.at(3).As<std::string>();
          // The binding's own refusal of the argument at this place.
          const std::string refusal = place == 0 ? std::string("got nil") : fmt::format("argument {}: expected", place);
          const auto refused = [&](const std::string& message) {
            return message.find(refusal) != std::string::npos && message.find("got nil") != std::string::npos;
          };
          if (!none.empty()) ++failed[means];
          const std::string where = fmt::format("{} at {} ({})", full, place, kNames[static_cast<int>(means)]);
          if (means == NilMeans::Refused && (hasDefault || isOverloaded)) {
            // The default, or another form of the member, takes nil at this place.
          } else if (means == NilMeans::Refused) {
            if (!refused(none)) departures.push_back(fmt::format("{}: nil was not refused: '{}'", where, none));
            if (place == 0 && before != after) {
              departures.push_back(fmt::format("{}: a refused nil changed {} to {}", where, before, after));
            }
          } else if (refused(none) || refused(empty)) {
            departures.push_back(fmt::format("{}: refused '{}' '{}'", where, none, empty));
          }
        } catch (const std::exception& failure) {
          ADD_FAILURE() << full << ": " << failure.what();
        }
      }
    }
    log.TakeErrors();
    for (const Handle<SceneObject>& host : hosts) DestroyNow(host);
    hosts.clear();
    Step();
    log.TakeErrors();
  }
  for (const auto& [means, count] : places)
    std::printf("%zu %s places given nil, %zu failing\n", count, kNames[static_cast<int>(means)].data(), failed[means]);
  for (const NilMeans means :
       {NilMeans::Object, NilMeans::Table, NilMeans::Callback, NilMeans::Optional, NilMeans::Refused})
    EXPECT_GT(places[means], 0u) << kNames[static_cast<int>(means)];
  EXPECT_THAT(departures, testing::IsEmpty());
  StopEngine();
  log.TakeErrors();
}

TEST_F(EveryMember, NoneAndEmptyFromScriptsAnswerAsTheMembersRulesSay) {
  // No cutscenes, and a script side of the cutscene manager that counts what it is asked to finish.
  Boot({{"data/cinema/cinema_list.json", R"({"cinema_list":[]})"},
        {"data/cinema/cinema_quality_list.json", R"({"quality_list":[]})"},
        {"scripts/GamePlay/Cinema/CinemaManager.lua",
         "return { new = function() return { finished = 0, finish = function(self) self.finished = self.finished + 1 "
         "end } end }"},
        {"scripts/GamePlay/Cinema/CinemaTimeIntervalConfigTool.lua",
         "local function None() return {} end\n"
         "return { GetAnimTimeIntervalReferenceTable = None, GetAnimTimeIntervalTable = None }"}});
  const Handle<SceneObject> hand = SceneObject::Create("hand");
  const std::vector<Handle<Transform>> bones = {hand->GetTransform()};
  const Handle<LineRenderer> renderer = SceneObject::Create("line")->AddComponent<LineRenderer>();
  const auto line = MakeRef<LineRendererController>(renderer);
  ScriptState& lua = *ScriptManager::Instance().Lua();
  lua.Globals().Set("skeleton", MakeRef<Skeleton>(bones));
  lua.Globals().Set("line", line);
  Lua(R"(
    node = ResBehavior.CreateModelInner()
    skin = ResBehavior.CreateSkinInner().ResBehavior
    dead = SceneObject.New("dead")
    deadTransform = dead.Transform
    EngineObject.DestroyNow(dead)
    -- Every answer of each getter named, given the target: the results of one joined by commas, the getters by bars.
    function Answers(helper, target, ...)
      local shown = {}
      for i, name in ipairs({...}) do
        local results = {helper[name](target)}
        for j = 1, math.max(#results, 1) do results[j] = tostring(results[j]) end
        shown[i] = table.concat(results, ",")
      end
      return table.concat(shown, "|")
    end
    CinemaManager.Instance:Init(false)
    loaders = {}
    for _, kind in ipairs({"Asset", "AssetBundle", "ZipEntry", "ZipFile", "SoleFile", "SoloAsset", "EditorSoloAsset",
                           "ResourceAsset", "AssetInSingleBundle"}) do
      loaders[#loaders + 1] = ResourceManager2.Instance:GetLoader(LoaderType[kind])
    end)");
  ASSERT_GE(Lua<int>("return #loaders"), 3);
  for (const NoneRule& rule : kNoneRules) {
    for (const std::string_view given : rule.given) {
      line->SetPositions(std::vector<Vec3>{{0, 0, 0}, {0, 1, 0}});
      const size_t said = rule.message.empty() ? 0 : Said(rule.message);
      std::string call(rule.call);
      for (size_t at = call.find('$'); at != std::string::npos; at = call.find('$', at)) call.replace(at, 1, given);
      const std::string where = fmt::format("{} given {}", rule.member, given);
      try {
        EXPECT_EQ(Lua<std::string>(call), rule.expected) << where;
      } catch (const std::exception& failure) {
        ADD_FAILURE() << where << ": " << failure.what();
      }
      if (!rule.message.empty()) {
        EXPECT_EQ(Said(rule.message), said + 1) << where << " says nothing";
      }
      log.TakeErrors();
    }
  }
  // Each rule names a member that scripts reach, so that a renamed one cannot leave its rule untested.
  for (const NoneRule& rule : kNoneRules) {
    const size_t dot = rule.member.rfind('.');
    const TypeInfo* type = reflect::Types().Find(rule.member.substr(0, dot));
    EXPECT_TRUE(type && type->Find(rule.member.substr(dot + 1))) << rule.member;
  }
  StopEngine();
  log.TakeErrors();
}

}  // namespace
}  // namespace quorvel
