-- What the guide line tells the game; the events are kept in order for whoever wants to know.

local TrackLineManager = { events = {} }

local function Note(name)
  return function() table.insert(TrackLineManager.events, name) end
end

TrackLineManager.NavigateSuccessDelegate = Note("found")
TrackLineManager.ShowReachTargetTip = Note("arrived")
TrackLineManager.ShowTeleportTip = Note("exit")
TrackLineManager.ShowBreakAwayTip = Note("strayed")
TrackLineManager.OnPathChanged = Note("blocked")

function TrackLineManager.Last()
  return TrackLineManager.events[#TrackLineManager.events]
end

return TrackLineManager
