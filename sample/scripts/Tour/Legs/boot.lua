-- The client has started, the scripts are called every frame, and a template can be loaded, shown and released.

local config = require("configs.Welcome")
local Welcome = require("Features.Welcome")

return function(leg)
  leg:Check(Game.Instance.Inited, "the game is initialised")
  leg:Check(QuorvelDefines.ENGINE_ANDROID, "the build's defines are exported")

  local function Turn() Welcome.Update(Time.Delta) end
  Welcome.Init()
  UpdateEvent:Add(Turn)
  leg:Finally(function() UpdateEvent:Remove(Turn) end)

  local crates = leg:Until("the crates are loaded", Welcome.Crates)
  leg:CheckEqual(TransformHelper.GetChildCount(crates), 3, "the number of crates")

  leg:Frames(1)
  local _, before = TransformHelper.GetLocalEulerAngles(crates)
  leg:Seconds(1)
  local _, after = TransformHelper.GetLocalEulerAngles(crates)
  leg:CheckNear((after - before) % 360, config.degreesPerSecond, 3, "the turn of one second")
  leg:Picture()

  Welcome.Release()
  leg:Until("the released crates are destroyed", function() return IsNull(crates) end)
end
