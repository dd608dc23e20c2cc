-- Raises the graphics from the plain start-up values: shadows, bloom, a warm grading and a vignette.

local GRADING = "textures/luts/warm.clamp.nomip.png"
local REAL_TIME_SHADOWS = 2

local Quality = {}

function Quality.Raise()
  GameQualitySetting.PostEffect = PostEffect.QUALITY_EXTRAHIGH
  GameQualitySetting.shadows = REAL_TIME_SHADOWS
  CharacterSceneBloom.Threshold, CharacterSceneBloom.BloomIntensity = 0.7, 0.8
  GameGraphics.Instance.PostEffectQueue.LutBase:SetTexture(GRADING)

  VignettingDayTime.Color = Color(0.05, 0.03, 0.08, 0.6)
  VignettingDayTime.InnerRing, VignettingDayTime.OuterRing = 0.7, 1.6
  VignettingDayTime.VignettingDayTimeEnable = true
end

function Quality.Lower()
  GameQualitySetting.PostEffect = PostEffect.QUALITY_INIT
  GameGraphics.Instance.PostEffectQueue.LutBase:SetTexture("")
  VignettingDayTime.VignettingDayTimeEnable = false
end

return Quality
