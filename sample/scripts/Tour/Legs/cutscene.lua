-- A cutscene begun from the scripts: it fades to black, hides the UI, plays with an actor that the scripts build
-- beside the player, fades back and unbinds itself, leaving the UI as it was and no actor behind.

local Actors = require("GamePlay.Cinema.ClientActorController")
local Cinema = require("Features.Cinema")
local Interface = require("Features.Interface")
local Playground = require("Features.Playground")
local Village = require("Features.Village")

local NAME = "shore_welcome"

return function(leg)
  leg:Finally(Playground.Release)
  leg:Finally(Interface.Release)
  Playground.Init()
  Interface.Init()
  local player = leg:Until("the player is there", Playground.Player)
  leg:Until("everyone has loaded", Village.IsLoaded)

  local uiCamera = leg:Check(SceneObject.Find("UICamera"), "there is a UI camera"):GetComponent(Camera)
  local mask = uiCamera.cullingMask
  local unit = leg:Check(Cinema.Play(NAME), "the cutscene has begun")
  leg:Until("the cutscene has loaded", function() return unit.IsLoaded end, 5)
  local at = player.ProtectedTransform.Position
  unit:SetPosAndRota(Vec3(at.x + 1.5, at.y, at.z + 2), Quat.FromEuler(0, 180, 0))
  leg:Until("the cutscene plays", function() return unit.Unit.isPlay and unit.Unit.frame > 15 end, 5)
  leg:CheckEqual(uiCamera.cullingMask, 0, "the UI camera's mask while it plays")
  leg:CheckEqual(Actors.unitCount(), 1, "the number of actors that the scripts built")
  leg:Picture()
  leg:Until("the cutscene has ended and unbound itself", function() return not Cinema.IsPlaying(NAME) end, 10)
  leg:CheckEqual(uiCamera.cullingMask, mask, "the UI camera's mask afterwards")
  leg:Until("the cutscene's actor is gone", function() return Actors.unitCount() == 0 end, 1)
end
