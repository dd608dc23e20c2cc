-- Starts the cutscene client, and plays cutscenes by name. The client ticks and releases it.

local Avatars = require("Features.Avatars")
local Stick = require("Features.Stick")

local Cinema = {}

function Cinema.Init()
  Avatars.Init()
  Cinema.manager = CSCinemaManagerAdapter.InitCinemaManager()
end

-- Answers the unit handle; it plays once loaded and unbinds itself when it ends. The on-screen stick, which the UI
-- camera does not draw, goes away while it plays and comes back afterwards.
function Cinema.Play(name)
  if not Cinema.manager then return nil end
  -- The UI camera comes and goes with the HUD.
  CinemaManager.Instance.ClientProxy.uiProxy:Init()
  local unit = Cinema.manager:load(name, true, true)
  local hidStick = false
  unit:AddCinemaEvent("PrePlayFinish", function()
    hidStick = Stick.IsShown()
    if hidStick then Stick.Hide() end
  end)
  unit:AddCinemaEvent("AftPlay", function()
    if hidStick then Stick.Show() end
    hidStick = false
  end)
  return unit
end

function Cinema.IsPlaying(name)
  return Cinema.manager ~= nil and Cinema.manager.units[name] ~= nil
end

function Cinema.Release()
  Cinema.manager = nil
  Avatars.Release()
end

return Cinema
