-- The player, a crowd and a few houses: the three kinds of entity, from their creation to their end.

local config = require("configs.Village")
local Hero = require("Features.Hero")

local Village = { entities = {} }

local lastId = 0

local function Create(type, at, placeOf)
  lastId = lastId + 1
  local entity = Game.Instance.World:CreateEntity(type, lastId)
  entity.MovableObject:SetPosition(placeOf(at[1], at[2]))
  entity.MovableObject:SetAngleH(at[3])
  table.insert(Village.entities, entity)
  return entity
end

-- `placeOf(x, z)` gives the point on the ground, as x, y and z, of a place in the village. Answers the player.
function Village.Populate(placeOf)
  local player = Create(World.CHARACTER, config.player.at, placeOf)
  player:SetPhysics(1.6, 0.35, 0, 0.82, 0, 0.5, 50, 0.02)
  player.DisableCalcLod = true -- the player is always drawn, and uses up no group's budget
  Hero.Dress(player, config.player)

  for _, look in ipairs(config.villagers) do
    local villager = Create(World.ACTOR, look.at, placeOf)
    villager:SetHeightType(EHeightType.LockTerrain)
    Hero.Dress(villager, look)
  end

  for _, plan in ipairs(config.buildings) do
    local building = Create(World.PRESENT_UNIT, plan.at, placeOf)
    building.DisableCalcLod = true -- a building may fall asleep before its level of detail has shown it
    building:LoadModel(("prefab/building/%s.prefab"):format(plan.model))
    building:SetGamePlayInfo(building.ID, building.Type)
  end
  return player
end

function Village.IsLoaded()
  for _, entity in ipairs(Village.entities) do
    local awaitsMount = entity:GetParentModel() and not entity:IsParentModelLoaded()
    if awaitsMount or not entity:IsAllModelLoaded() then return false end
  end
  return true
end

function Village.Release()
  for _, entity in ipairs(Village.entities) do Game.Instance.World:DestroyEntity(entity.Type, entity.ID) end
  Village.entities = {}
end

return Village
