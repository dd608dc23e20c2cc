-- Counts the memory that Lua functions allocate between start and stop: at each call the growth of the heap since the
-- last one goes to the function that was running. The report lists them largest first, one "name<TAB>KiB" line each.
local M = {}
function M.StartRecordAlloc(withStack)
  LuaCallTally.StartHeap()
end
function M.StopRecordAllocAndDumpStat(path)
  local lines = {}
  for name, grown in pairs(LuaCallTally.Stop()) do lines[#lines + 1] = { name, grown } end
  -- Nothing measured writes no report, so that an empty file does not pass for one.
  if #lines == 0 then return end
  table.sort(lines, function(a, b) return a[2] > b[2] end)
  local f = io.open(path, "w")
  for _, line in ipairs(lines) do f:write(line[1], "\t", line[2], "\n") end
  f:close()
end
return M
