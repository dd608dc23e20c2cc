-- Plays the sample at random for the soak. A round starts and ends with the player on the green under the HUD, so
-- that the heap can be compared at the same place; one kind of round hands the game back to the launcher.

local Cinema = require("Features.Cinema")
local Interface = require("Features.Interface")
local Island = require("Features.Island")
local Playground = require("Features.Playground")
local Village = require("Features.Village")

local CUTSCENES = { "shore_welcome", "shore_day", "shore_night" }
local WALK_KEYS = { "W", "A", "S", "D" }
local DAY, RAIN = "prefab/daytime/day.asset", "prefab/daytime/rain.asset"
local LIMIT = 30 -- seconds of game time that any wait may take

local function Frames(count)
  for _ = 1, count do coroutine.yield("") end
end

local function Until(what, condition)
  local left = LIMIT
  while not condition() do
    if left <= 0 then error("the soak waited in vain until " .. what, 2) end
    coroutine.yield("")
    left = left - Time.UnscaledDelta
  end
end

local function AtRest()
  return Playground.Player() ~= nil and Village.IsLoaded() and Interface.Windows() ~= nil
end

-- Keys held and let go at random, with jumps and casts of the skill between them.
local function Walk()
  for _ = 1, math.random(2, 6) do
    local key = WALK_KEYS[math.random(#WALK_KEYS)]
    InputInjector.Press(key)
    Frames(math.random(10, 60))
    if math.random() < 0.4 then InputInjector.Tap("J") end
    if math.random() < 0.3 then InputInjector.Tap("Space") end
    Frames(math.random(1, 20))
    InputInjector.Release(key)
  end
  Frames(math.random(20, 60)) -- the last skill lands
end

local function Menu()
  Interface.OpenMenu()
  Frames(math.random(15, 45))
  if math.random() < 0.5 then
    Interface.SetLanguage(FontManager.Instance:IsDefaultLang() and "en-US" or "zh-CN")
    Frames(5)
  end
  Interface.CloseMenu()
  Frames(5)
end

local function Cutscene()
  local name = CUTSCENES[math.random(#CUTSCENES)]
  if not Cinema.Play(name) then error("the cutscene " .. name .. " did not begin") end
  Until("the cutscene " .. name .. " has ended", function() return not Cinema.IsPlaying(name) end)
  Frames(5)
end

-- The island in place of the green, flown over along a random line, now and then under a changing sky.
local function Stage()
  Playground.Release()
  Island.Load()
  local x, z = math.random(200, 1800), math.random(200, 1800)
  Island.LookFrom(x, z, 40, 25, math.random(0, 359))
  Until("the island is loaded", Island.IsReady)
  local clock, request = DayTimeManager.Instance, nil
  if math.random() < 0.5 then
    request = clock:LoadAsset(DAY)
    Until("the day has loaded", function() return request.IsLoaded end)
    clock:SetProgress(math.random())
    clock:NextWeather(RAIN, "", 2)
  end
  local dx, dz = math.random(-8, 8), math.random(-8, 8)
  for _ = 1, math.random(60, 240) do
    x, z = math.min(math.max(x + dx, 50), 1950), math.min(math.max(z + dz, 50), 1950)
    Island.LookFrom(x, z, 40, 25, math.deg(math.atan2(dx, dz)))
    Frames(1)
  end
  if request then
    clock:NextWeather("", "", 0)
    clock:LoadAsset("")
  end
  Island.Release()
  Playground.Init()
end

local function Launcher()
  VLTXLuaTools.ChangeApplication(nil)
  while true do coroutine.yield("") end -- the client is released before this runs again
end

-- Their weights, names and plays.
local ROUNDS = {
  { 40, "walk", Walk }, { 15, "menu", Menu }, { 15, "cutscene", Cutscene }, { 20, "stage", Stage },
  { 4, "launcher", Launcher },
}
-- Every client begins with a walk, so that the end of its first round is a place that each of them reaches alike.
local OPENING = { 0, "opening", Walk }

local function Pick(finishing)
  if finishing then return ROUNDS[#ROUNDS] end
  local total = 0
  for _, round in ipairs(ROUNDS) do total = total + round[1] end
  local chosen = math.random() * total
  for _, round in ipairs(ROUNDS) do
    chosen = chosen - round[1]
    if chosen <= 0 then return round end
  end
  return ROUNDS[1]
end

-- Answers a function that plays one frame's share and answers the name of the round that has just ended at rest
-- ("start" for the wait for the green), or else "". Called with true, it goes back to the launcher after the round
-- under way. It raises the driver's failure.
return function(seed)
  math.randomseed(seed)
  local thread = coroutine.create(function()
    Until("the player is on the green", AtRest)
    local ended, round = "start", OPENING
    while true do
      local finishing = coroutine.yield(ended)
      round = round or Pick(finishing)
      round[3]()
      InputInjector.ReleaseAll()
      Until("the player is back on the green", AtRest)
      ended, round = round[2], nil
    end
  end)
  return function(finishing)
    local ok, answer = coroutine.resume(thread, finishing)
    if not ok then error(debug.traceback(thread, tostring(answer)), 0) end
    return answer
  end
end
