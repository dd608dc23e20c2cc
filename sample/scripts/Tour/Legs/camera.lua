-- The camera keeps out of the houses: turned to look at the player from a cottage's side, with the player walking into
-- its wall and along it, the camera stays between the two and shows the player's head, which fills the picture when
-- the wall is near.

local Playground = require("Features.Playground")
local Sight = require("Tour.Sight")
local Village = require("Features.Village")

-- The cottage in the middle of the village stands at (-1.8, 11); its walls are 3.8 deep.
local COTTAGE_X, WALL_Z = -1.8, 11 - 3.8 / 2
-- The houses are solid on the entity colliders' layer.
local HOUSES = bit.lshift(1, LayerUtil.LAYER_ENTITY_COLLIDER)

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
    local hidden = Sight.Hidden(body, HOUSES)
    leg:Check(not hidden, ("the player's head is in view %s (it is %s)"):format(what, hidden))
    local inside = Sight.Inside(body)
    leg:Check(not inside, ("the camera does not look out of the player %s (%s)"):format(what, inside))
  end

  CheckKeptOut("with the player near it")
  leg:Hold("S", 0.5) -- away from the camera, that is, into the wall
  leg:CheckNear(body.Position.z, WALL_Z, 0.5, "the player's distance from the wall")
  CheckKeptOut("with the player against it")
  leg:Picture("backed")
  leg:Hold("A", 0.3)
  CheckKeptOut("with the player walking along it")
  leg:Picture()
end
