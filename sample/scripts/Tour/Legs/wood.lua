-- The camera keeps the player's head in view in the island's densest wood: at every spot of a grid there, looking
-- every way, near and far, with the player standing still, after the player has walked in among the trees, and
-- beside a trunk; and it never shows the inside of the player's model, also with a trunk at the player's back.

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
    -- A tree may load about the player in the very frame that is looked at; the camera keeps clear of it from the next.
    local why = Sight.Hidden(body, TREES)
    if why then
      leg:Frames(2)
      why = Sight.Hidden(body, TREES)
    end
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

  -- Close to a trunk: the one nearest the wood's middle at the height of the player's chest, with the player half a
  -- unit from it and the camera turned so that the trunk stands at the player's back or at either side, and with the
  -- player walking sideways into it. The camera never shows the inside of the player's model; beside the trunk it
  -- shows the whole head.
  local function NearestTrunk(x, z)
    local from, nearest = Vec3(x, scene:GetSceneHeight(x, z) + 1, z), nil
    for heading = 0, 345, 15 do
      local along = Vec3(math.sin(math.rad(heading)), 0, math.cos(math.rad(heading)))
      local hit = PhysicsWorld.Raycast(Ray(from, along), 8, TREES)
      if hit and (not nearest or Vec3.Distance(from, hit.point) < Vec3.Distance(from, nearest)) then
        nearest = hit.point
      end
    end
    return nearest
  end
  local function LookInside(where)
    looks = looks + 1
    local why = Sight.Inside(body)
    if why then table.insert(failures, where .. ": " .. why) end
  end
  local trunk = leg:Until("a trunk near the wood's middle", function() return NearestTrunk(WOOD_X, WOOD_Z) end)
  local toTrunk = Vec3(trunk.x - WOOD_X, 0, trunk.z - WOOD_Z).normalized
  local spot = trunk - toTrunk * 0.45
  -- The heading at which the camera looks at the player across the trunk.
  local across = math.deg(math.atan2(-toTrunk.x, -toTrunk.z))
  for _, side in ipairs({ { "back", 0 }, { "right", 90 }, { "left", -90 } }) do
    for _, distance in ipairs({ view.nearest, view.distance, view.farthest }) do
      Stand(spot.x, spot.z)
      smart:SetTPSDistance(distance, view.nearest, view.farthest)
      smart:SetTPSYaw(across + side[2])
      leg:Frames(4)
      local where = ("with a trunk at the player's %s, from %g"):format(side[1], distance)
      LookInside(where)
      if side[1] ~= "back" then Look(where) end
      if distance == view.distance then leg:Picture("trunk-" .. side[1]) end
    end
  end
  smart:SetTPSDistance(view.distance, view.nearest, view.farthest)
  -- The trunk at the player's right: walking right, into it, and along it.
  Stand(spot.x, spot.z)
  smart:SetTPSYaw(across + 90)
  leg:Frames(2)
  leg:Hold("D", 1)
  LookInside("having walked sideways into a trunk")
  Look("having walked sideways into a trunk")
  leg:Picture("trunk-walked")

  for _, failure in ipairs(failures) do print("hidden: " .. failure) end
  leg:Check(#failures == 0, ("the head is in view from outside the player at every one of %d looks; it is not %d "
    .. "times, first %s"):format(looks, #failures, failures[1] or ""))
  Stand(1096, 952)
  smart:SetTPSYaw(0)
  leg:Frames(4)
  leg:Picture()
end
