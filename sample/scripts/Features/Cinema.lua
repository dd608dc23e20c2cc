-- Starts the cutscene client, and plays cutscenes by name. The client ticks and releases it.

local Cinema = {}

function Cinema.Init()
  Cinema.manager = CSCinemaManagerAdapter.InitCinemaManager()
end

-- Answers the unit handle; it plays once loaded and unbinds itself when it ends.
function Cinema.Play(name)
  if not Cinema.manager then return nil end
  -- The UI camera comes and goes with the HUD.
  CinemaManager.Instance.ClientProxy.uiProxy:Init()
  return Cinema.manager:load(name, true, true)
end

function Cinema.IsPlaying(name)
  return Cinema.manager ~= nil and Cinema.manager.units[name] ~= nil
end

function Cinema.Release()
  Cinema.manager = nil
end

return Cinema
