-- What a leg of the tour is handed. A leg runs as a coroutine, so whatever waits lets real frames pass.

local Leg = {}
Leg.__index = Leg

local DEFAULT_LIMIT = 30 -- seconds of game time

function Leg.New(name, host)
  return setmetatable({ name = name, host = host, cleanUps = {} }, Leg)
end

-- Waiting

function Leg:Frames(count)
  for _ = 1, count or 1 do coroutine.yield() end
end

function Leg:Seconds(seconds)
  while seconds > 0 do
    coroutine.yield()
    seconds = seconds - Time.UnscaledDelta
  end
end

-- Asks `condition` once a frame and returns its first true answer; fails after `seconds`.
function Leg:Until(what, condition, seconds)
  local left = seconds or DEFAULT_LIMIT
  while true do
    local answer = condition()
    if answer then return answer end
    if left <= 0 then error("waited in vain until " .. what, 2) end
    coroutine.yield()
    left = left - Time.UnscaledDelta
  end
end

-- Checking

function Leg:Check(holds, what)
  if not holds then error("it is not so that " .. what, 2) end
  return holds
end

function Leg:CheckEqual(actual, expected, what)
  if actual ~= expected then error(("%s is %s, not %s"):format(what, tostring(actual), tostring(expected)), 2) end
end

function Leg:CheckNear(actual, expected, tolerance, what)
  if not (math.abs(actual - expected) <= tolerance) then
    error(("%s is %g, not %g give or take %g"):format(what, actual, expected, tolerance), 2)
  end
end

-- Any logged error fails the leg, except those that contain `text`; there must be one.
function Leg:ExpectError(text)
  if self.host:TakeErrors(text) == 0 then error("no error was logged about " .. text, 2) end
end

-- Input. Keys are InputKey values or their names; positions are pixels from the lower left.

function Leg:Tap(key)
  InputInjector.Tap(key)
  self:Frames(2)
end

function Leg:Hold(key, seconds)
  InputInjector.Press(key)
  self:Seconds(seconds)
  InputInjector.Release(key)
  self:Frames(1)
end

function Leg:Click(x, y)
  InputInjector.Click(Vec2(x, y))
  self:Frames(2)
end

function Leg:Drag(from, to, frames)
  InputInjector.BeginTouch(0, from)
  for frame = 1, frames do
    self:Frames(1)
    InputInjector.MoveTouch(0, from + (to - from) * (frame / frames))
  end
  self:Frames(1)
  InputInjector.EndTouch(0)
  self:Frames(2)
end

-- Pictures

-- Saves this frame as "<leg>.png", or as "<leg>-<suffix>.png". A leg that takes no plain one is pictured at its end.
function Leg:Picture(suffix)
  self.pictured = self.pictured or not suffix
  self.host:TakePicture(suffix and self.name .. "-" .. suffix or self.name)
  self:Frames(1)
end

-- The share of the screen that its commonest colour covers in the next frame, from 0 to 1: near 1 when one surface
-- fills it. A headless run draws that frame for the purpose.
function Leg:CommonestColourShare()
  local rasterizing = Screen.IsRasterizing
  Screen.IsRasterizing = true
  self:Frames(1)
  Screen.IsRasterizing = rasterizing
  return Tour.CommonestColourShare()
end

-- Ending

-- Runs `action` when the leg ends, however it ends, so that the next leg finds the game as this one did.
function Leg:Finally(action)
  table.insert(self.cleanUps, action)
end

function Leg:CleanUp()
  InputInjector.ReleaseAll()
  while #self.cleanUps > 0 do table.remove(self.cleanUps)() end
end

function Leg:Finish()
  if not self.pictured then self:Picture() end
  self:CleanUp()
  self:Frames(1)
end

return Leg
