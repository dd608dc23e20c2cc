-- Counts the memory that Lua functions allocate between start and stop: at each call the growth of the heap since the
-- last one goes to the function that was running. The report goes to the path given: the functions largest first,
-- one "name<TAB>KiB" line each, and no line when nothing was measured.
local M = {}
function M.StartRecordAlloc(withStack)
  LuaCallTally.StartHeap()
end
function M.StopRecordAllocAndDumpStat(path)
  local lines = {}
  for name, grown in pairs(LuaCallTally.Stop()) do lines[#lines + 1] = { name, grown } end
  table.sort(lines, function(a, b) return a[2] > b[2] end)
  local f = assert(io.open(path, "w"))
  for _, line in ipairs(lines) do f:write(line[1], "\t", line[2], "\n") end
  f:close()
end
return M
