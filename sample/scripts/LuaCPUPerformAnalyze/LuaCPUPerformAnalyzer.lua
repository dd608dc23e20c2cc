-- Times the Lua functions between start and stop. Each moment inside Lua goes to the Lua function that runs then, and
-- only to it: the Lua functions that it calls count for themselves, the engine's functions that it calls count for
-- it, and the time between the engine's calls into Lua (the rest of the frame) counts for nobody. The report lists
-- them slowest first, one "name<TAB>seconds" line each.
local A = {}

-- How many functions run below the one that the hook reports, counted afresh at each event, since a tail call and
-- a function of the engine's may return without one.
local function Depth()
  local depth = 0
  while debug.getinfo(depth + 4, "l") do depth = depth + 1 end
  return depth
end

-- The innermost Lua function that runs: the name, or false for a function of the engine's, at each depth.
local function Charged(running)
  for level = #running, 1, -1 do
    if running[level] then return running[level] end
  end
end

function A.StartAnalyze(self)
  self.spent, self.running, self.last = {}, {}, os.clock()
  debug.sethook(function(event)
    local now = os.clock()
    local running = self.running
    local charged = Charged(running)
    if charged then self.spent[charged] = (self.spent[charged] or 0) + now - self.last end
    -- The function that calls or returns stands above its callers; when it returns, its caller runs again. Callers
    -- that were running before the start are not timed.
    local callers = Depth()
    for level = #running, callers + 1, -1 do running[level] = nil end
    for level = #running + 1, callers do running[level] = false end
    if event ~= "return" then
      local info = debug.getinfo(2, "nS")
      running[callers + 1] = info and info.what ~= "C" and (info.name or "?")
    end
    self.last = os.clock()
  end, "cr")
end

function A.StopAnalyze(self, path)
  debug.sethook()
  local lines = {}
  for name, spent in pairs(self.spent) do lines[#lines + 1] = { name, spent } end
  table.sort(lines, function(a, b) return a[2] > b[2] end)
  local f = io.open(path, "w")
  for _, line in ipairs(lines) do f:write(line[1], "\t", line[2], "\n") end
  f:close()
end

return A
