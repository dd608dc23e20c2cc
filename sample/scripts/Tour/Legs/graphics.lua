-- Lua raises the quality, and the village and the island show shadows, bloom, colour grading and a vignette.

local Island = require("Features.Island")
local Playground = require("Features.Playground")
local Quality = require("Features.Quality")
local Village = require("Features.Village")

-- The island brings a plain camera; a scene camera with effects of its own draws over it.
local function ShowIsland(leg)
  leg:Finally(Island.Release)
  Island.Load()
  Island.LookFrom(100, 1010, 34, 26, 70)
  leg:Until("the island is loaded", Island.IsReady)

  local graphics, plain = GameGraphics.Instance, GameScene.Instance.SceneCamera
  local control = graphics:CopyCreateCamera(nil, false, false)
  leg:Finally(function() graphics:ReleaseCamera(control) end)
  control.Cam:CopyFrom(plain)
  control.Cam.depth = plain.depth + 1
  graphics:AddPostEffect(control)
  graphics:PlayPostEffect(control, VignettingDayTime.EFFECT_TYPE, VignettingDayTime.EFFECT_TYPE)
  leg:Until("its effects are active", function() return #control.ScreenEffectQueue.ActiveEffects == 4 end)
  leg:Frames(2)
end

return function(leg)
  leg:Finally(Playground.Release)
  Playground.Init()
  leg:Until("the player is there", Playground.Player)
  leg:Until("everyone has loaded", Village.IsLoaded)
  leg:Seconds(1)

  local chain = GameGraphics.Instance.PostEffectQueue
  leg:CheckEqual(#chain.ActiveEffects, 0, "the number of effects at the start-up quality")
  leg:Picture("plain")

  leg:Finally(Quality.Lower)
  Quality.Raise()
  leg:Until("the effects are active", function() return #chain.ActiveEffects == 4 end)
  leg:Until("the grading has loaded", function() return chain.LutBase.Material:GetTexture("_LutTex") end)
  leg:CheckEqual(GameQualitySetting.EngineShadowType, ShadowQuality.HardOnly, "the engine's shadows")
  leg:Picture("village")

  Playground.Release()
  ShowIsland(leg)
  leg:Picture()
end
