-- The player and a crowd stand among their houses on the island; one of them is outlined, and all leave without a
-- trace.

local Island = require("Features.Island")
local Village = require("Features.Village")

-- A level stretch of meadow without trees, in world units, that the village fits into.
local MIDDLE_X, MIDDLE_Z = 901, 681

return function(leg)
  local scene, stages = GameScene.Instance, StageManager.Instance
  leg:Finally(Island.Release)
  Island.Load()
  Island.LookFrom(MIDDLE_X, MIDDLE_Z - 15, 6, 14, 0)
  leg:Until("the island is loaded", Island.IsReady)
  Island.LookFrom(MIDDLE_X, MIDDLE_Z - 15, 6, 14, 0) -- now that the ground is there
  local ground = scene:GetSceneHeight(MIDDLE_X, MIDDLE_Z)

  local before = Entity.EntityCount
  leg:Finally(Village.Release)
  local player = Village.Populate(function(x, z)
    x, z = MIDDLE_X + x, MIDDLE_Z + z
    return x, scene:GetSceneHeight(x, z), z
  end)
  stages:SetHostPlayer(player)
  leg:Until("everyone has loaded", Village.IsLoaded)

  -- The host player stands on the slopes that the stage puts under it.
  local at = player.ProtectedTransform.Position
  player:SetPosition(at.x, ground + 1, at.z)
  player:PhysicsMove(0, -0.01, 0)
  leg:Until("the player has landed", function() return player:IsGrounded() end, 2)
  leg:CheckNear(player.ProtectedTransform.Position.y, ground, 0.05, "the player's height")

  -- The crowd's levels of detail are measured from the host player.
  leg:Seconds(0.5)
  for _, entity in ipairs(Village.entities) do
    if entity.Type == World.ACTOR then
      local distance = Vec3.Distance(entity.ProtectedTransform.Position, player.ProtectedTransform.Position)
      leg:Check(entity.RenderLod <= math.floor(distance / 5) + 1, "entity " .. entity.ID .. "'s level " .. entity.RenderLod)
      leg:CheckNear(entity.ProtectedTransform.Position.y, ground, 0.05, "entity " .. entity.ID .. "'s height")
    end
  end

  player:SetOutLine(true)
  leg:Seconds(0.5)
  for _, entity in ipairs(Village.entities) do leg:Check(entity.Visible, "entity " .. entity.ID .. " is shown") end
  leg:Picture()

  Village.Release()
  leg:CheckEqual(Entity.EntityCount, before, "the number of entities afterwards")
end
