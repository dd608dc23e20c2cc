-- A story begun from the scripts: it fades to black, hides the UI and takes the camera, shows captions between black
-- margins, a speech bubble, a vignette and its own time of day, rings a chime, and fades back, leaving the camera,
-- the UI, the effects and the clock as they were and no actor behind.

local Actors = require("GamePlay.Cinema.ClientActorController")
local Cinema = require("Features.Cinema")
local Interface = require("Features.Interface")
local Playground = require("Features.Playground")
local Village = require("Features.Village")

local NAME = "shore_story"

local function Shown(path)
  local found = SceneObject.Find(path)
  return found ~= nil and found.ActiveInHierarchy
end

return function(leg)
  leg:Finally(Playground.Release)
  leg:Finally(Interface.Release)
  Playground.Init()
  Interface.Init()
  local player = leg:Until("the player is there", Playground.Player)
  leg:Until("everyone has loaded", Village.IsLoaded)

  local uiCamera = leg:Check(SceneObject.Find("UICamera"), "there is a UI camera"):GetComponent(Camera)
  local mask = uiCamera.cullingMask
  local smart = CameraManager.Instance.SmartCamera
  local mode = smart.StateType
  local chain = GameGraphics.Instance.PostEffectQueue
  local effects = #chain.ActiveEffects
  local clock = DayTimeManager.Instance
  leg:Check(clock.OverrideFrame == nil, "the day clock runs on its own")

  local unit = leg:Check(Cinema.Play(NAME), "the cutscene has begun")
  leg:Until("the cutscene has loaded", function() return unit.IsLoaded end, 5)
  local at = player.ProtectedTransform.Position
  unit:SetPosAndRota(Vec3(at.x + 1.5, at.y, at.z + 2), Quat.FromEuler(0, 180, 0))
  leg:Until("the cutscene plays", function() return unit.Unit.isPlay and unit.Unit.frame > 15 end, 5)
  leg:CheckEqual(uiCamera.cullingMask, 0, "the UI camera's mask while it plays")
  leg:Check(clock.OverrideFrame ~= nil, "the cutscene shows its own time of day")
  leg:Until("the first caption is there", function()
    local caption = SceneObject.Find("text_description1")
    return caption ~= nil and caption:GetComponent(Label).Text ~= "" and unit.Unit.frame > 45
  end, 5)
  leg:Check(Shown("rawimage_bg1") and Shown("rawimage_bg2"), "the black margins show")
  leg:Until("the bubble speaks", function() return Shown("image_bubble") end, 3)
  leg:CheckEqual(Actors.unitCount(), 1, "the number of actors that the scripts built")
  leg:Picture()
  leg:Until("the cutscene has ended and unbound itself", function() return not Cinema.IsPlaying(NAME) end, 12)
  leg:CheckEqual(uiCamera.cullingMask, mask, "the UI camera's mask afterwards")
  leg:CheckEqual(smart.StateType, mode, "the camera's mode afterwards")
  leg:CheckEqual(#chain.ActiveEffects, effects, "the number of screen effects afterwards")
  leg:Check(clock.OverrideFrame == nil, "the day clock runs on its own again")
  leg:Until("the cutscene's actor is gone", function() return Actors.unitCount() == 0 end, 1)
end
