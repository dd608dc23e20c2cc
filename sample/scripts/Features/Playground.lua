-- What the sample opens with: the village on its green, with the player in control. The boat takes the village to the
-- island's meadow (stage 1), where the player walks the stage, and back.

local Controls = require("Features.Controls")
local Island = require("Features.Island")
local Village = require("Features.Village")

local GREEN = "prefab/green.prefab"
local SEA_LEVEL = -3 -- whoever falls below it on the green starts again
local FALL = 5 -- on the island, whoever falls this far below the ground starts again
-- A level stretch of the island's meadow without trees, in world units, that the village fits into.
local MEADOW_X, MEADOW_Z = 901, 681

local Playground = {}

local asset, green, player, usualLight
local where -- nil, "green", "sailing" while the island loads, or "island"

local function SetAmbientLight(light)
  local air = Atmosphere.Current
  local before = { air.ambientSky, air.ambientEquator, air.ambientGround }
  air.ambientSky, air.ambientEquator, air.ambientGround = unpack(light)
  return before
end

-- The player's starting point, as x and z, and the ground's height there.
local function Start()
  if where ~= "island" then return 0, -4, 0 end
  local x, z = MEADOW_X, MEADOW_Z - 4
  return x, z, GameScene.Instance:GetSceneHeight(x, z)
end

local function PutPlayerAtStart()
  local x, z, ground = Start()
  player:SetPosition(x, ground + 0.5, z)
  player:PhysicsMove(0, -0.01, 0) -- a character falls only once a move has found no ground
end

local function HasFallen()
  local at = player.ProtectedTransform.Position
  if where ~= "island" then return at.y < SEA_LEVEL end
  return at.y < GameScene.Instance:GetSceneHeight(at.x, at.z) - FALL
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

  where = "green"
  player = Village.Populate(function(x, z) return x, 0, z end)
  PutPlayerAtStart()
  Controls.Possess(player, NearestVillager)
end

local function LeaveGreen()
  Controls.Release()
  Village.Release()
  SetAmbientLight(usualLight)
  green.Transform:Find("Camera"):GetComponent(Camera).Enabled = true -- the pool hands this copy out again
  asset:Recycle(green)
  asset:Release()
  asset, green, player = nil, nil, nil
end

-- Once the island is there, the village stands on its meadow and the player is the stage's.
local function Land()
  where = "island"
  local scene = GameScene.Instance
  player = Village.Populate(function(x, z)
    x, z = MEADOW_X + x, MEADOW_Z + z
    return x, scene:GetSceneHeight(x, z), z
  end)
  StageManager.Instance:SetHostPlayer(player)
  PutPlayerAtStart()
  Controls.Possess(player, NearestVillager)
end

local function LeaveIsland()
  if player then
    Controls.Release()
    StageManager.Instance:SetHostPlayer(nil)
    Village.Release()
  end
  Island.Release()
  player = nil
end

function Playground.Init()
  ResourceManager2.Instance:LoadResourceCallback(GREEN, OnLoaded)
end

function Playground.Update()
  if where == "sailing" and Island.IsReady() then Land() end
  if player and HasFallen() then PutPlayerAtStart() end
end

-- From the green to the island, or back; nothing while the green or the island is still loading.
function Playground.Travel()
  if where == "green" then
    LeaveGreen()
    where = "sailing"
    Island.Load()
    Island.Walk()
    -- The island streams in around the camera, which waits above the meadow for the player.
    local eye = CameraManager.Instance.MainCamTrans
    eye.Position = Vec3(MEADOW_X, 40, MEADOW_Z - 30)
    eye.EulerAngles = Vec3(35, 0, 0)
  elseif where == "island" then
    LeaveIsland()
    where = nil
    Playground.Init()
  end
end

function Playground.Release()
  ResourceManager2.Instance:RemoveResourceCallback(GREEN, OnLoaded)
  if where == "sailing" or where == "island" then
    LeaveIsland()
  elseif asset then
    LeaveGreen()
  end
  where = nil
end

Playground.OnTourLeg = Playground.Release

-- The player's Character, or nil while the green or the island is loading.
function Playground.Player()
  return player
end

-- "green" or "island" once the player stands there; "sailing" on the way to the island.
function Playground.Where()
  return where
end

return Playground
