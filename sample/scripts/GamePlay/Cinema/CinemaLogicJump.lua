-- Watches the game for the conditions of a cutscene's logic jumps. The sample has no items, tasks or deaths to watch.

local CinemaLogicJump = {}
CinemaLogicJump.__index = CinemaLogicJump

function CinemaLogicJump.new(unit) return setmetatable({ unit = unit, watched = {} }, CinemaLogicJump) end

local function Watch(kind)
  return function(self, event) self.watched[kind] = event end
end
local function Unwatch(kind)
  return function(self) self.watched[kind] = nil end
end

CinemaLogicJump.StartMonitorGatherItem = Watch("gather")
CinemaLogicJump.StartMonitorCommitedTask = Watch("task")
CinemaLogicJump.StartMonitorNPCDeath = Watch("death")
CinemaLogicJump.CancelMonitorGatherItem = Unwatch("gather")
CinemaLogicJump.CancelMonitorCommitedTask = Unwatch("task")
CinemaLogicJump.CancelMonitorNPCDeath = Unwatch("death")
function CinemaLogicJump:JumpInstantlyIfHasItem() end
function CinemaLogicJump:JumpInstantlyIfNpcDied() end
function CinemaLogicJump:release() self.watched = {} end

return CinemaLogicJump
