-- Builds the characters of cutscenes as the sample's block people, and destroys them by their cutscene id.

local Avatars = require("Features.Avatars")
local Hero = require("Features.Hero")

local ClientActorController = {}

local ID_BASE = 900000 -- apart from the ids of the village
local units = {} -- cutscene actor id -> actor
local outfits = { [1] = "ranger", [2] = "wizard" } -- a player by gender, an NPC as a wizard

ClientActorController.builds = 0 -- how many actors have been built, a rebuild included

function ClientActorController.AddController() end
function ClientActorController.RemoveController() end

-- What a player actor looks like by its avatar: outfit by gender, hair and skin tints and mood by the avatar table.
local function Look(actorType, info)
  if actorType ~= 1 then return { outfit = outfits[2], mood = "happy" } end
  return { outfit = outfits[info.gender] or outfits[1], mood = Avatars.Mood(info.face), hair = Avatars.Tint(info.hair),
           skin = Avatars.Tint(info.skin) }
end

-- Answers the actor at once, and calls `loaded` with its model's root once the model has loaded.
function ClientActorController.buildUnit(name, id, actorType, info, loaded)
  ClientActorController.destroyUnit(id)
  local actor = CinemaLuaBridge.CreateActor(ID_BASE + id)
  actor.DisableCalcLod = true
  ClientActorController.builds = ClientActorController.builds + 1
  ClientActorController.lastLook = info
  Hero.Dress(actor, Look(actorType, info))
  units[id] = actor
  CinemaLuaBridge.StartWaitActorLoadedCallback(actor, nil, function()
    if loaded then loaded(CinemaLuaBridge.OnActorLoaded(actor:GetMainModel())) end
  end)
  return actor
end

function ClientActorController.destroyUnit(id)
  local actor = units[id]
  if not actor then return end
  units[id] = nil
  CinemaLuaBridge.StopWaitActorLoadedCallback(actor)
  CinemaLuaBridge.ReleaseActor(ID_BASE + id)
end

function ClientActorController.destroyAllUnit()
  for id in pairs(units) do ClientActorController.destroyUnit(id) end
end

function ClientActorController.unitCount()
  local count = 0
  for _ in pairs(units) do count = count + 1 end
  return count
end

-- The sample's player is a male grown-up.
function ClientActorController.getHostPlayerGenderForCS(oldGender) return 1 end
function ClientActorController.getHostPlayerGrowStageForCS(oldGrowStage) return 4 end

function ClientActorController.attachClientTargetForCS() end
function ClientActorController.detachClientTargetForCS() end
function ClientActorController.getClientActorVisibleForCS() return true end
function ClientActorController.setClientTargetVisibleForCS() end

function ClientActorController.changeExpress(id, bindHostPlayer, eyeIndex, eye, mouthIndex, mouth)
  local actor = units[id]
  if actor then Hero.SetMood(actor, eye ~= "" and eye or "calm") end
end

function ClientActorController.changePlayerEquip() end

function ClientActorController.getActorModelPathFromCS(actorId, isPlayer)
  return "prefab/character/hero.prefab"
end

return ClientActorController
