-- The on-screen stick, and the button that casts the skill.

local config = require("configs.Controls")

local Stick = {}

local asset, instance, joystick, skillButton
local skillPressed = false

local function OnSkillDown() skillPressed = true end

function Stick.Show()
  if asset then return end
  EventRouter.Ensure()
  -- This may run inside a load's callback, where no load with a callback may start.
  asset = ResourceManager2.Instance:LoadResourceSync(config.stickTemplate)
  instance = asset:SpawnInstance()
  joystick = instance.Transform:Find("Field/Knob"):GetComponent(Joystick)
  skillButton = instance.Transform:Find("Skill"):GetComponent(PointerEventTrigger)
  skillButton.onPointerDown:Add(OnSkillDown)
end

function Stick.IsShown() return asset ~= nil end

function Stick.Hide()
  if asset then
    joystick:ResetState()
    skillButton.onPointerDown:Remove(OnSkillDown)
    skillButton:ResetState()
    asset:Recycle(instance)
    asset:Release()
  end
  asset, instance, joystick, skillButton, skillPressed = nil, nil, nil, nil, false
end

-- Whether the skill button has been pressed since the last call.
function Stick.WasSkillPressed()
  local pressed = skillPressed
  skillPressed = false
  return pressed
end

-- How far the knob is pushed to the right and up, from -1 to 1; nothing while it is not dragged.
function Stick.Tilt()
  if not (joystick and joystick.isDraging) then return end
  local offset = joystick.offset
  return offset.x, offset.y
end

-- Where the knob is on the screen, or nil while it is not shown.
function Stick.KnobPosition()
  if not joystick then return end
  local position = joystick.Transform.Position
  return Vec2(position.x, position.y)
end

-- Where the skill button is on the screen, or nil while it is not shown.
function Stick.SkillButtonPosition()
  if not skillButton then return end
  local position = skillButton.Transform.Position
  return Vec2(position.x, position.y)
end

return Stick
