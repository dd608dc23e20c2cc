-- The camera keeps out of the houses: turned to look at the player from a cottage's side, with the player walking into
-- its wall and along it, the camera stays between the two, and the picture shows the village rather than one surface.

local Playground = require("Features.Playground")
local Village = require("Features.Village")

-- The cottage in the middle of the village stands at (-1.8, 11); its walls are 3.8 deep.
local COTTAGE_X, WALL_Z = -1.8, 11 - 3.8 / 2

return function(leg)
  Playground.Init()
  leg:Finally(Playground.Release)
  local player = leg:Until("the player is there", Playground.Player)
  leg:Until("everyone has loaded", Village.IsLoaded)
  leg:Until("the player has landed", function() return player:IsGrounded() end, 2)

  local body, eye = player.ProtectedTransform, CameraManager.Instance.MainCamTrans
  player:SetPosition(COTTAGE_X, 0.5, WALL_Z - 0.7)
  player:PhysicsMove(0, -0.01, 0)
  CameraManager.Instance.SmartCamera:ChangeRotation(0, 180)
  leg:Seconds(0.5)

  local function CheckKeptOut(what)
    leg:Check(eye.Position.z < WALL_Z, "the camera is out of the wall " .. what)
    leg:Check(eye.Position.z > body.Position.z, "the camera is between the wall and the player " .. what)
    local share = leg:CommonestColourShare()
    leg:Check(share < 0.45, ("the picture is not one surface %s (one colour covers %.2f)"):format(what, share))
  end

  CheckKeptOut("with the player near it")
  leg:Hold("S", 0.5) -- away from the camera, that is, into the wall
  leg:CheckNear(body.Position.z, WALL_Z, 0.5, "the player's distance from the wall")
  CheckKeptOut("with the player against it")
  leg:Hold("A", 0.3)
  CheckKeptOut("with the player walking along it")
  leg:Picture()
end
