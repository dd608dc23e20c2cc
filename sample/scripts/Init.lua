-- The entry point. The client runs this file once, then calls the functions of the global table Main.

QuorvelDefines = {}
Defines.ExportToLua()

local features = {}

-- Calls `entry` on every feature that has it, in the order of the list.
local function Forward(entry)
  return function(...)
    for _, feature in ipairs(features) do
      if feature[entry] then feature[entry](...) end
    end
  end
end

Main = {
  Update = Forward("Update"),
  LateUpdate = Forward("LateUpdate"),
  OnFocus = Forward("OnFocus"),
  OnPause = Forward("OnPause"),
  OnTourLeg = Forward("OnTourLeg"),
}

function Main.Init()
  AudioEngine.StopBGM() -- the launcher's loading music
  for _, name in ipairs(require("Features.List")) do
    table.insert(features, require("Features." .. name))
  end
  Forward("Init")()
  Game.Instance:TakeOverFromLauncher()
end

function Main.Release()
  for index = #features, 1, -1 do
    if features[index].Release then features[index].Release() end
  end
  features = {}
end

-- The stage editor's start: it needs the classes and the data tables, but none of the game's features.
function Main.EditInit() end

-- The stage editor shows the stage that it opens in the game's own light, and follows its test character, which has the
-- hero's figure, with the game's focus on the head.
function Main.EditStage(id)
  local focus, camera = require("configs.Controls").camera, CameraManager.Instance.SmartCamera
  if camera then camera:SetTPSPositionOffset(0, focus.focusHeight, 0, 0, focus.farFocusHeight, 0) end
  if id == 1 then require("Features.Island").EditView() end
end
