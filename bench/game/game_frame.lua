-- The whole sample under load, for the frame benchmark: the island streams under a camera that circles the village,
-- where a crowd stands and casts the skill at itself, the day runs on with rain coming and going, and the HUD stays
-- open with a name board over the host player.

local Hero = require("Features.Hero")
local Interface = require("Features.Interface")
local Island = require("Features.Island")
local Playground = require("Features.Playground")
local Village = require("configs.Village")

local CROWD = 200
local MIDDLE_X, MIDDLE_Z = 901, 681 -- a level meadow
local CROWD_RADIUS = 40
local FLIGHT_RADIUS, FLIGHT_HEIGHT, LAP_FRAMES = 120, 45, 900
local CASTS_PER_FRAME = 2
local SKILL = "bolt"
local DAY, RAIN = "prefab/daytime/day.asset", "prefab/daytime/rain.asset"
local WEATHER_FRAMES, WEATHER_FADE = 300, 3

local function Until(condition)
  for _ = 1, 3000 do
    if condition() then return end
    coroutine.yield(false)
  end
  error("the benchmark's scene did not get ready", 2)
end

local function Ground(x, z)
  return x, GameScene.Instance:GetSceneHeight(x, z), z
end

local function Populate(world)
  local host = world:CreateEntity(World.CHARACTER, 1)
  host.MovableObject:SetPosition(Ground(MIDDLE_X, MIDDLE_Z))
  host.DisableCalcLod = true
  Hero.Dress(host, Village.player)
  StageManager.Instance:SetHostPlayer(host)
  local crowd = {}
  for index = 1, CROWD do
    local actor = world:CreateEntity(World.ACTOR, 100 + index)
    local angle, distance = index * 2.39996, CROWD_RADIUS * math.sqrt(index / CROWD)
    actor.MovableObject:SetPosition(Ground(MIDDLE_X + distance * math.sin(angle), MIDDLE_Z + distance * math.cos(angle)))
    actor.MovableObject:SetAngleH(math.deg(angle))
    actor:SetHeightType(EHeightType.LockTerrain)
    Hero.Dress(actor, Village.villagers[(index - 1) % #Village.villagers + 1])
    crowd[index] = actor
  end
  return host, crowd
end

local function AllLoaded(crowd)
  for _, actor in ipairs(crowd) do
    if not actor:IsAllModelLoaded() or (actor:GetParentModel() and not actor:IsParentModelLoaded()) then return false end
  end
  return true
end

local function Cast(caster, target)
  local model = caster:GetMainModel()
  if not model or model:IsPlayingAction(SKILL) then return end
  local attack = AttOnCastInfo()
  attack:AddActor(target)
  caster:PlayActionByName(SKILL, 1, 0.1, 0, true, PlayActionSynType.UPPER_LOWER_ASY, attack, 1)
end

-- Answers a function that plays one frame's share and answers whether the scene is ready to be measured.
return function(seed)
  math.randomseed(seed)
  local world, graphics, air = Game.Instance.World, GameGraphics.Instance, Atmosphere.Current
  local thread = coroutine.create(function()
    Playground.Release()
    Island.Load()
    Island.LookFrom(MIDDLE_X, MIDDLE_Z - FLIGHT_RADIUS, FLIGHT_HEIGHT, 20, 0)
    Until(Island.IsReady)
    local host, crowd = Populate(world)
    local hud = Interface.Windows()
    hud:Get("Boards"):AddFollow(host, hud:Get("Board").Transform)

    -- The sky and the weather follow the scene camera that draws, lit by the clock's sun. It takes the view's place,
    -- whose camera only leads the streaming.
    local plain = GameScene.Instance.SceneCamera
    local control = graphics:CopyCreateCamera(nil, false, false)
    control.Cam:CopyFrom(plain)
    plain.Enabled = false
    Island.Sun().Enabled = false
    air.sun = graphics.SceneLight
    local clock = DayTimeManager.Instance
    local day = clock:LoadAsset(DAY)
    Until(function() return day.IsLoaded and AllLoaded(crowd) end)
    clock:SetProgress(0.3)
    clock.dayTimeLength = 120

    for frame = 1, math.huge do
      local angle = 2 * math.pi * frame / LAP_FRAMES
      Island.LookFrom(MIDDLE_X - FLIGHT_RADIUS * math.sin(angle), MIDDLE_Z - FLIGHT_RADIUS * math.cos(angle),
                      FLIGHT_HEIGHT, 20, math.deg(angle))
      control.Cam.Transform.Position, control.Cam.Transform.Rotation = plain.Transform.Position, plain.Transform.Rotation
      for _ = 1, CASTS_PER_FRAME do Cast(crowd[math.random(CROWD)], crowd[math.random(CROWD)]) end
      if frame % WEATHER_FRAMES == 0 then
        clock:NextWeather((frame / WEATHER_FRAMES) % 2 == 1 and RAIN or "", "", WEATHER_FADE)
      end
      coroutine.yield(true)
    end
  end)
  return function()
    local ok, answer = coroutine.resume(thread)
    if not ok then error(debug.traceback(thread, tostring(answer)), 0) end
    return answer
  end
end
