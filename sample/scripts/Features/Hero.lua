-- Dresses an actor as one of the sample's block people. None of it waits for a load: what is asked of a model that is
-- still loading is applied when it arrives.

local Hero = {}

local MOODS = { calm = 0, happy = 0.25, fierce = 0.5, surprised = 0.75 } -- places on the face's sheets
local EYES, MOUTH = 0, 1
local TINTS = {
  hair = { property = "_TintColor1", usual = { 0.62, 0.33, 0.18 } },
  cloth = { property = "_TintColor2", usual = { 0.2, 0.6, 0.5 } },
  skin = { property = "_TintColor3", usual = { 1, 0.82, 0.68 } },
}

function Hero.SetMood(actor, mood)
  local face, offset = actor:GetSkin("face"), Vec4(MOODS[mood], 0, 0, 0)
  face:SetExpression("textures/character/eyes.png", EYES, offset)
  face:SetExpression("textures/character/mouths.png", MOUTH, offset)
end

function Hero.Mount(actor)
  actor:AddParentModel("prefab/character/llama.prefab", actor.ID, actor.Type, 1)
  local model = actor:GetMainModel()
  model:PlayAnimatorState("ride")
  model:AnimatorSetBool("is_riding", true)
end

function Hero.Dismount(actor)
  actor:DelParentModel()
  actor:GetMainModel():AnimatorSetBool("is_riding", false)
end

-- `look` has an outfit, and may have a mood, an animator state, a sword, a ride, and { r, g, b } for each tint.
-- A model from the pool still wears its last owner's skins and tints, so every one of them is set.
function Hero.Dress(actor, look)
  actor:LoadModel("prefab/character/hero.prefab")
  actor:SetGamePlayInfo(actor.ID, actor.Type)
  actor:ChangeSkin("outfit", ("prefab/character/skins/%s.prefab"):format(look.outfit))
  actor:ChangeSkin("face", "prefab/character/skins/face.prefab")
  Hero.SetMood(actor, look.mood or "calm")

  for part, tint in pairs(TINTS) do
    local r, g, b = unpack(look[part] or tint.usual)
    actor:SetMaterialProperty(tint.property, Color(r, g, b, 1), false)
  end
  if look.sword then
    actor:AddChildModel("prefab/character/sword.prefab", "Bip001 R Hand", nil, { 0, 0, 0, -30, 35, 0, 1, 1, 1 }, nil)
  end
  if look.state then actor:GetMainModel():PlayAnimatorState(look.state) end
  if look.rides then Hero.Mount(actor) end
end

return Hero
