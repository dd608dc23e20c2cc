-- Times the Lua functions between start and stop: each moment inside Lua goes to the Lua function that runs then, and
-- the rest of the frame to nobody. The report goes to the path given: the functions slowest first, one
-- "name<TAB>seconds" line each, and no line when nothing was measured.
local A = {}
function A.StartAnalyze(self)
  LuaCallTally.StartClock()
end
function A.StopAnalyze(self, path)
  local lines = {}
  for name, spent in pairs(LuaCallTally.Stop()) do lines[#lines + 1] = { name, spent } end
  table.sort(lines, function(a, b) return a[2] > b[2] end)
  local f = assert(io.open(path, "w"))
  for _, line in ipairs(lines) do f:write(line[1], "\t", line[2], "\n") end
  f:close()
end
return A
