-- What the host asks for when it runs with --tour: the names of the legs, and a way to play one.

local Leg = require("Tour.Leg")

local Runner = { legs = require("Tour.List") }

-- Gives a function that plays one frame's share of the leg, answers whether it has ended, and raises its failure.
function Runner.Start(name, host)
  local leg = Leg.New(name, host)
  local thread = coroutine.create(function()
    if Main.OnTourLeg then Main.OnTourLeg() end
    require("Tour.Legs." .. name)(leg)
    leg:Finish()
  end)
  return function()
    local ok, failure = coroutine.resume(thread)
    if not ok then
      pcall(leg.CleanUp, leg) -- the first failure is the one to report
      error(debug.traceback(thread, tostring(failure)), 0)
    end
    return coroutine.status(thread) == "dead"
  end
end

return Runner
