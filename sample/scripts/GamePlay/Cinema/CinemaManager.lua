-- The scripts' half of the cutscene manager: it makes, plays and ends the units that the game asks for by name.

local ROOT, EXTENSION = "prefab/cinema/animation/", ".asset"

local CinemaManager = { MASK_AFTER_FINISH = 1 }
CinemaManager.__index = CinemaManager

local staticStates = {} -- stage cutscene id -> mask

function CinemaManager.new(list, qualities, records, workStation, qualityLevel)
  local self = setmetatable({}, CinemaManager)
  self.list, self.qualities, self.records = list, qualities, records
  self.workStation, self.qualityLevel = workStation, qualityLevel
  self.units = {} -- path -> unit handle
  self.staticCinemas = {}
  return self
end

-- Whether a stage cutscene has reached the state of `mask`; a plain call, as the native side makes it.
function CinemaManager.getSceneStaticCinemaStatue(id, mask)
  return math.floor((staticStates[id] or 0) / mask) % 2 == 1
end

local function Forget(self, path, unit)
  if self.units[path] == unit then self.units[path] = nil end
end

-- Answers the unit. It plays once loaded when `autoPlay` is not false, and unbinds itself when it has been destroyed.
function CinemaManager:load(path, autoPlay, autoDestroy)
  local unit = CSCinemaUnit(path, { path = path })
  self.units[path] = unit
  unit:AddCinemaEvent("AftDestroy", function()
    Forget(self, path, unit)
    unit:OnDestroy()
  end)
  unit:Load(ROOT .. path .. EXTENSION, function(failure)
    if failure ~= "" then
      print("cutscene " .. path .. " did not load: " .. failure)
      return
    end
    unit:OnLoaded()
    if autoPlay ~= false then unit:Play(false) end
  end)
  -- Loading starts the player afresh, which forgets an earlier wish to destroy itself.
  if autoDestroy ~= false then unit:AutoDestroy() end
  return unit
end

function CinemaManager:finish(path)
  local unit = self.units[path]
  if unit then unit:Finish() end
end

function CinemaManager:setQualityLevel(level) self.qualityLevel = level end

function CinemaManager:prepareSceneStaticCinemas(configs) self.staticCinemas = configs end

function CinemaManager:release()
  for path, unit in pairs(self.units) do
    self.units[path] = nil
    unit:Destroy()
    unit:OnDestroy()
  end
end

return CinemaManager
