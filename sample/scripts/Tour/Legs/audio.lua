-- A button, a trigger volume and an animation event are each heard; without audio the same run is silent.

local Interface = require("Features.Interface")

local AUDIBLE = 0.005

local function Listen(leg, what, cause)
  AudioEngine.StopAll()
  leg:Seconds(0.2)
  Mixer.TakeLevels()
  leg:Seconds(0.2)
  leg:Check(Mixer.TakeLevels().left < AUDIBLE, "it is quiet before " .. what)
  cause()
  leg:Seconds(0.3)
  leg:CheckEqual(Mixer.TakeLevels().left > AUDIBLE, AudioEngine.UseAudioEngine, "whether " .. what .. " is heard")
end

return function(leg)
  local asset = ResourceManager2.Instance:LoadResourceSync("prefab/chime.prefab")
  local chime = asset:SpawnInstance()
  local ball = chime.Transform:Find("Ball")
  leg:Finally(function()
    ball.LocalPosition = Vec3(0, 5, 0)
    asset:Recycle(chime)
    asset:Release()
  end)
  leg:Finally(Interface.Release)
  Interface.Init()

  Listen(leg, "the trigger", function() ball.LocalPosition = Vec3(0, 0, 0) end)
  Listen(leg, "the animation event", function() chime:GetComponent(ClipPlayer):Play("knock") end)
  Listen(leg, "the click", function()
    local point = UIManager.Instance.UICamera:WorldToScreen(Interface.Windows():Get("Menu").Transform.Position)
    leg:Click(point.x, point.y)
  end)
  leg:Picture()
end
