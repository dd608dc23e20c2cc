-- Times the Lua functions between start and stop: at each call the time since the last one goes to the function
-- that was running. The report lists them slowest first, one "name<TAB>seconds" line each.
local A = {}
function A.StartAnalyze(self)
  self.spent, self.last, self.name = {}, os.clock(), nil
  debug.sethook(function()
    local info = debug.getinfo(2, "nS")
    local now = os.clock()
    if self.name then self.spent[self.name] = (self.spent[self.name] or 0) + now - self.last end
    self.name, self.last = (info and info.name) or "?", now
  end, "c")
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
