-- A cutscene begun from the scripts: it fades to black, hides the UI, plays with its actor beside the player, fades
-- back and unbinds itself, leaving the UI as it was.

local Cinema = require("Features.Cinema")
local Playground = require("Features.Playground")
local Village = require("Features.Village")

local NAME = "shore_welcome"

return function(leg)
  Playground.Init()
  leg:Finally(Playground.Release)
  local player = leg:Until("the player is there", Playground.Player)
  leg:Until("everyone has loaded", Village.IsLoaded)

  local uiCamera = SceneObject.Find("UICamera")
  local mask = uiCamera and uiCamera:GetComponent(Camera).cullingMask
  local unit = leg:Check(Cinema.Play(NAME), "the cutscene has begun")
  leg:Until("the cutscene has loaded", function() return unit.IsLoaded end, 5)
  local at = player.ProtectedTransform.Position
  unit:SetPosAndRota(Vec3(at.x + 1.5, at.y, at.z + 2), Quat.FromEuler(0, 180, 0))
  leg:Until("the cutscene plays", function() return unit.Unit.isPlay and unit.Unit.frame > 15 end, 5)
  if uiCamera then leg:CheckEqual(uiCamera:GetComponent(Camera).cullingMask, 0, "the UI camera's mask while it plays") end
  leg:Picture()
  leg:Until("the cutscene has ended and unbound itself", function() return not Cinema.IsPlaying(NAME) end, 10)
  if uiCamera then leg:CheckEqual(uiCamera:GetComponent(Camera).cullingMask, mask, "the UI camera's mask afterwards") end
end
