-- What the sample opens with: the village on its green, with the player in control.

local Controls = require("Features.Controls")
local Village = require("Features.Village")

local GREEN = "prefab/green.prefab"
local SEA_LEVEL = -3 -- whoever falls below it starts again

local Playground = {}

local asset, green, player, usualLight

local function SetAmbientLight(light)
  local air = Atmosphere.Current
  local before = { air.ambientSky, air.ambientEquator, air.ambientGround }
  air.ambientSky, air.ambientEquator, air.ambientGround = unpack(light)
  return before
end

local function PutPlayerAtStart()
  player:SetPosition(0, 0.5, -4)
  player:PhysicsMove(0, -0.01, 0) -- a character falls only once a move has found no ground
end

-- The nearest villager within `range` of (x, z) that stands ahead along (forwardX, forwardZ), or else the nearest one
-- anywhere within `range`; for the player's skill.
local function NearestVillager(x, z, forwardX, forwardZ, range)
  local ahead, nearest, bestAhead, best = nil, nil, range * range, range * range
  for _, entity in ipairs(Village.entities) do
    if entity.Type == World.ACTOR then
      local at = entity.ProtectedTransform.Position
      local dx, dz = at.x - x, at.z - z
      local distance = dx * dx + dz * dz
      if distance <= best then nearest, best = entity, distance end
      local along = dx * forwardX + dz * forwardZ
      if along > 0 and along * along >= 0.5 * distance and distance <= bestAhead then
        ahead, bestAhead = entity, distance
      end
    end
  end
  return ahead or nearest
end

local function OnLoaded(request)
  asset = request:ToAnyAsset()
  green = asset:SpawnInstance()
  usualLight = SetAmbientLight({ Color(0.5, 0.56, 0.66, 1), Color(0.52, 0.53, 0.58, 1), Color(0.38, 0.4, 0.34, 1) })

  -- The green brings a fixed camera; the main one takes over, with its sky.
  local fixedCamera = green.Transform:Find("Camera"):GetComponent(Camera)
  fixedCamera.Enabled = false
  CameraManager.Instance.MainCamera.backgroundColor = fixedCamera.backgroundColor

  player = Village.Populate(function(x, z) return x, 0, z end)
  PutPlayerAtStart()
  Controls.Possess(player, NearestVillager)
end

function Playground.Init()
  ResourceManager2.Instance:LoadResourceCallback(GREEN, OnLoaded)
end

function Playground.Update()
  if player and player.ProtectedTransform.Position.y < SEA_LEVEL then PutPlayerAtStart() end
end

function Playground.Release()
  ResourceManager2.Instance:RemoveResourceCallback(GREEN, OnLoaded)
  if not asset then return end
  Controls.Release()
  Village.Release()
  SetAmbientLight(usualLight)
  green.Transform:Find("Camera"):GetComponent(Camera).Enabled = true -- the pool hands this copy out again
  asset:Recycle(green)
  asset:Release()
  asset, green, player = nil, nil, nil
end

Playground.OnTourLeg = Playground.Release

-- The player's Character, or nil while the green is loading.
function Playground.Player()
  return player
end

return Playground
