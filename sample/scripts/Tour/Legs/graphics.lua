-- Lua raises the quality, and the playground shows shadows, bloom, colour grading and a vignette.

local Playground = require("Features.Playground")
local Quality = require("Features.Quality")
local Village = require("Features.Village")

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
  leg:Picture()
end
