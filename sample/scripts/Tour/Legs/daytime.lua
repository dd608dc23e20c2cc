-- The shore through a day: noon, dusk, and rain that fades in while the day runs on.

local Island = require("Features.Island")

local DAY = "prefab/daytime/day.asset"
local RAIN = "prefab/daytime/rain.asset"
local RAIN_FADE = 3

-- Each frame's blend starts from the last one's, and closes in on a standing day by a share that grows with the hour.
local SETTLE_FRAMES = 40

local function Near(a, b) return math.abs(a - b) < 0.02 end

return function(leg)
  local clock, air = DayTimeManager.Instance, Atmosphere.Current
  local light = GameGraphics.Instance.SceneLight
  local lightBefore = { color = light.color, intensity = light.intensity, rotation = light.Transform.Rotation }
  local sunBefore, lengthBefore = air.sun, clock.dayTimeLength
  leg:Finally(Island.Release)
  leg:Finally(function()
    clock:NextWeather("", "", 0)
    clock:LoadAsset("")
    clock:SetSkyObj(nil)
    clock:SetBackGround(nil)
    clock.dayTimeLength = lengthBefore
    air.sun = sunBefore
    light.color, light.intensity, light.Transform.Rotation = lightBefore.color, lightBefore.intensity, lightBefore.rotation
    -- The view goes back to its pool and comes out again for the next leg, sun and all.
    local sun = Island.Sun()
    if sun then sun.Enabled = true end
  end)

  Island.Load()
  Island.LookFrom(100, 1010, 30, 12, 70)
  leg:Until("the island is loaded", Island.IsReady)
  -- A scene camera over the plain one: the sky and the weather follow the scene camera that draws.
  local graphics, plain = GameGraphics.Instance, GameScene.Instance.SceneCamera
  local control = graphics:CopyCreateCamera(nil, false, false)
  leg:Finally(function() graphics:ReleaseCamera(control) end)
  control.Cam:CopyFrom(plain)
  control.Cam.depth = plain.depth + 1
  control.Cam.Transform.Position, control.Cam.Transform.Rotation = plain.Transform.Position, plain.Transform.Rotation
  -- The clock's light takes over from the view's own.
  Island.Sun().Enabled = false
  air.sun = light

  clock.dayTimeLength = 0
  local request = clock:LoadAsset(DAY)
  leg:Until("the day has loaded", function() return request.IsLoaded end)
  leg:Frames(2)
  clock:SetProgress(0.5)
  leg:Frames(SETTLE_FRAMES)
  leg:Check(air.fog and Near(air.fogEnd, 165), "the noon fog reaches the end of the streamed ground")
  leg:Check(Near(air.fogColor.b, 0.92), "the noon haze is blue")
  leg:Picture("noon")

  clock:SetProgress(0.74)
  leg:Frames(SETTLE_FRAMES)
  leg:Check(air.fogColor.r > air.fogColor.b, "the dusk haze is warm")
  leg:Check(light.intensity < 1, "the dusk sun is weaker")
  leg:Picture("dusk")

  -- The day runs on from late morning while the rain comes in.
  clock:SetProgress(0.42)
  leg:Frames(SETTLE_FRAMES)
  clock.dayTimeLength = 600
  local fogBefore, lightIntensity = air.fogEnd, light.intensity
  clock:NextWeather(RAIN, "", RAIN_FADE)
  leg:Seconds(RAIN_FADE / 2)
  local halfway = clock:GetProgress()
  leg:Check(air.fogEnd < fogBefore and air.fogEnd > 95, "halfway through the fade the fog has come partly in")
  leg:Seconds(RAIN_FADE / 2 + 1)
  leg:Check(clock:GetProgress() > halfway, "the day runs on")
  leg:Check(Near(air.fogEnd, 95), "the rain's fog is in")
  leg:Check(light.intensity < lightIntensity * 0.6, "the rain dims the sun")
  leg:Check(air.fogColor.r < 0.5 and air.fogColor.b - air.fogColor.r < 0.1, "the rain's fog is grey")
  leg:Picture("rain")

  clock:NextWeather("", "", 0)
  leg:Frames(2)
end
