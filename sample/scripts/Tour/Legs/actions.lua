-- The on-screen button casts the skill at the nearest villager; then the player runs and casts it by a key: the bolt
-- leaves the hand, flies and lands while the legs keep running. Last the game pad casts it.

local config = require("configs.Controls")
local Controls = require("Features.Controls")
local Playground = require("Features.Playground")
local Stick = require("Features.Stick")
local Village = require("Features.Village")

local UPPER_BODY = 2 -- the animator's layer of upper-body actions

return function(leg)
  Playground.Init()
  leg:Finally(Playground.Release)
  local player = leg:Until("the player is there", Playground.Player)
  leg:Until("everyone has loaded", Village.IsLoaded)
  leg:Until("the player has landed", function() return player:IsGrounded() end, 2)

  local skill = config.skill.action
  local model, body = player:GetMainModel(), player.ProtectedTransform
  local animator = player:GetAnimatorController()
  local function Casting() return model:IsPlayingAction(skill) end
  local function InSkillSlot()
    local state = animator:GetCurrentAnimatorStateInfo(UPPER_BODY)
    for slot = 0, 4 do
      if state:HasName("skill_" .. slot) then return true end
    end
    return false
  end

  -- Answers what waits for the end.
  local function CastAndWait(what, cast)
    Controls.lastHit = nil
    cast()
    leg:Until(what .. " has cast the skill", Casting, 0.5)
    leg:Until("the upper body plays the skill's clip", InSkillSlot, 0.5)
    return function()
      local hit = leg:Until("the bolt has hit", function() return Controls.lastHit end, 2)
      leg:CheckEqual(hit.Type, World.ACTOR, "the kind of entity hit")
      leg:Until("the skill has ended", function() return not Casting() end, 2)
    end
  end
  -- Standing, by the on-screen button. The first cast loads the clip and the effects.
  local button = Stick.SkillButtonPosition()
  CastAndWait("the on-screen button", function() leg:Click(button.x, button.y) end)()

  -- Running, by the key; the bolt leaves the hand at 0.38 s.
  InputInjector.Press("W")
  leg:Finally(function() InputInjector.Release("W") end)
  leg:Seconds(0.5)
  local from = body.Position
  local landed = CastAndWait("the key", function() leg:Tap("J") end) -- the key of "Button2"
  leg:Seconds(0.4)
  leg:Check(animator:GetCurrentAnimatorStateInfo(0):HasName("move"), "the legs keep running")
  leg:Check(body.Position.z - from.z > 1, "the player has run on while casting")
  leg:Picture()
  InputInjector.Release("W")
  landed()

  CastAndWait("the game pad", function() leg:Tap("PadX") end)()
end
