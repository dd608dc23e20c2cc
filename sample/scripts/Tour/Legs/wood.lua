-- The camera keeps the player's head in view in the island's densest wood: at every spot of a grid there, looking
-- every way, near and far, with the player standing still, and after the player has walked in among the trees.

local config = require("configs.Controls")
local Island = require("Tour.Island")
local Playground = require("Features.Playground")
local Sight = require("Tour.Sight")

-- The wood's middle and the grid about it, in world units.
local WOOD_X, WOOD_Z = 1090, 944
local REACH, STEP = 12, 4
local HEADINGS = { 0, 45, 90, 135, 180, 225, 270, 315 }
-- The trees' trunks and crowns are solid on the scene's layer.
local TREES = bit.lshift(1, LayerUtil.LAYER_SCENE)

return function(leg)
  Island.Reach(leg, 60)
  local player, scene = Playground.Player(), GameScene.Instance
  local smart = CameraManager.Instance.SmartCamera
  local body, eye = player.ProtectedTransform, CameraManager.Instance.MainCamTrans
  local view = config.camera
  leg:Finally(function() smart:SetTPSDistance(view.distance, view.nearest, view.farthest) end)

  local looks, failures = 0, {}
  local function Look(where)
    looks = looks + 1
    local why = Sight.Hidden(body, TREES)
    if why then
      local at, from = body.Position, eye.Position
      table.insert(failures, ("%s, the player at %.1f, %.1f, %.1f and the camera at %.1f, %.1f, %.1f: %s"):format(
        where, at.x, at.y, at.z, from.x, from.y, from.z, why))
    end
  end

  local function Stand(x, z)
    player:SetPosition(x, scene:GetSceneHeight(x, z) + 0.5, z)
    player:PhysicsMove(0, -0.01, 0) -- lands, and leaves a trunk that it was put into
  end

  -- The trees about a spot load as the player comes; the first spot waits for those of the whole grid.
  Stand(WOOD_X, WOOD_Z)
  leg:Seconds(3)
  for x = WOOD_X - REACH, WOOD_X + REACH, STEP do
    for z = WOOD_Z - REACH, WOOD_Z + REACH, STEP do
      Stand(x, z)
      leg:Frames(4)
      for _, distance in ipairs({ view.distance, view.farthest }) do
        smart:SetTPSDistance(distance, view.nearest, view.farthest)
        for _, yaw in ipairs(HEADINGS) do
          smart:SetTPSYaw(yaw)
          leg:Frames(2)
          Look(("at %d, %d looking at %d from %g"):format(x, z, yaw, distance))
        end
      end
    end
  end
  smart:SetTPSDistance(view.distance, view.nearest, view.farthest)

  -- Walking in from the middle, each way, and standing there.
  for _, yaw in ipairs({ 0, 90, 180, 270 }) do
    Stand(WOOD_X, WOOD_Z)
    smart:SetTPSYaw(yaw)
    leg:Frames(2)
    leg:Hold("W", 1.2)
    leg:Seconds(0.5)
    Look(("having walked in looking at %d"):format(yaw))
    leg:Picture(("walked-%d"):format(yaw))
  end

  for _, failure in ipairs(failures) do print("hidden: " .. failure) end
  leg:Check(#failures == 0, ("the head is in view at every one of %d looks; it is not %d times, first %s"):format(
    looks, #failures, failures[1] or ""))
  Stand(1096, 952)
  smart:SetTPSYaw(0)
  leg:Frames(4)
  leg:Picture()
end
