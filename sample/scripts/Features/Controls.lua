-- Lets keys, a game pad or the on-screen stick move a character, with the camera following, and a button cast a skill.

local config = require("configs.Controls")
local Stick = require("Features.Stick")

local Controls = {}

local character, camera, speedParameter, jumpParameter, findTarget
local isJumping = false
local lookingFinger -- the touch that turns the camera

function Controls.Init()
  camera = CameraManager.Instance.SmartCamera
  speedParameter = ParameterNames.Instance:RegisterParameter("speed")
  jumpParameter = ParameterNames.Instance:RegisterParameter("is_jumping")
end

-- The player steers this Character from now on. `targets(x, z, forwardX, forwardZ, range)` answers the actor that the
-- skill should aim at from there, if any.
function Controls.Possess(steered, targets)
  local view = config.camera
  character, findTarget = steered, targets
  camera:SetTPSDistance(view.distance, view.nearest, view.farthest)
  camera:SetTPSRotation(view.pitch, view.lowestPitch, view.highestPitch, 0, -180, 180, true)
  camera:SetTPSPositionOffset(0, view.focusHeight, 0, 0, view.farFocusHeight, 0)
  camera:SetTPSFOV(view.fieldOfView, view.fieldOfView)
  camera:TPSFollow(character.ProtectedTransform)
  Stick.Show()
end

function Controls.Release()
  character, findTarget, lookingFinger, isJumping = nil, nil, nil, false
  camera:Stay()
  Stick.Hide()
end

-- A drag that began beside the widgets, in pixels. The mouse counts as a finger.
local function LookDrag()
  for index = 0, TouchSimulator.touchCount - 1 do
    local touch = TouchSimulator.GetTouch(index)
    if touch.phase == FingerPhase.Began and not lookingFinger then
      local pointer = Input.HasFingers and touch.fingerId or -1
      if not EventRouter.Current:IsPointerOverWidget(pointer) then lookingFinger = touch.fingerId end
    end
    if touch.fingerId == lookingFinger then
      if touch.phase == FingerPhase.Ended or touch.phase == FingerPhase.Canceled then lookingFinger = nil end
      return touch.deltaPosition.x, touch.deltaPosition.y
    end
  end
  return 0, 0
end

-- Any call to turn or zoom pauses the camera's own turning, so they are made only when there is input.
local function Look(padX, padY, deltaTime)
  local view = config.camera
  local dragX, dragY = LookDrag()
  local yaw = dragX * view.degreesPerPixel + padX * view.degreesPerSecond * deltaTime
  local pitch = dragY * view.degreesPerPixel + padY * view.degreesPerSecond * deltaTime
  if yaw ~= 0 or pitch ~= 0 then camera:ChangeRotation(-pitch, yaw) end

  local _, _, _, notches = InputHelper.GetMouseData()
  if notches ~= 0 then camera:ChangeDistance(-notches * view.unitsPerNotch) end
end

-- `right` and `forward` are as the camera sees them. Answers the share of the full speed.
local function Walk(right, forward, deltaTime)
  local tilt = math.min(math.sqrt(right * right + forward * forward), 1)
  local _, cameraYaw = camera:GetPitchYawEulerAngles()
  local heading = math.rad(cameraYaw) + math.atan2(right, forward)
  local x, z = math.sin(heading) * tilt, math.cos(heading) * tilt
  camera:SetAutoRotateByMove(x, 0, z)

  if tilt > 0 then
    local stride = config.runSpeed * deltaTime
    character:PhysicsMove(x * stride, 0, z * stride)
    character.MovableObject:RotateToH(math.deg(heading), config.turnSeconds)
  end
  return tilt
end

local function Jump()
  if not character:IsGrounded() then return end
  isJumping = Input.WasButtonPressed("Jump")
  if isJumping then character.VerticalSpeed = config.jumpSpeed end
end

-- Turns the character to its target and throws the skill's bolt at it; without a target the bolt is not thrown.
function Controls.CastSkill()
  local skill = config.skill
  local model = character and character:GetMainModel()
  if not model or model:IsPlayingAction(skill.action) then return end
  local at, forward = character.ProtectedTransform.Position, character.ProtectedTransform.Forward
  local target = findTarget and findTarget(at.x, at.z, forward.x, forward.z, skill.range)
  local attack = AttOnCastInfo()
  if target then
    local there = target.ProtectedTransform.Position
    character.MovableObject:RotateToH(math.deg(math.atan2(there.x - at.x, there.z - at.z)), config.turnSeconds)
    attack:AddActor(target)
    attack.OnHitDelegate = function()
      Controls.lastHit = target
      return { target }
    end
  end
  -- The first time, the clip has yet to load, and the action starts when it has.
  character:PlayActionByName(skill.action, 1, skill.fadeSeconds, 0, true, PlayActionSynType.UPPER_LOWER_ASY, attack, 1)
end

function Controls.Update(deltaTime)
  if not character then return end
  local right, forward, padX, padY = InputHelper.GetAxisHV02()
  local stickRight, stickForward = Stick.Tilt()
  Look(padX, padY, deltaTime)
  Jump()
  if Input.WasButtonPressed(config.skill.button) or Stick.WasSkillPressed() then Controls.CastSkill() end
  local speed = Walk(stickRight or right, stickForward or forward, deltaTime)

  local animator = character:GetAnimatorController()
  if not animator then return end -- the model is still loading
  animator:SetFloat(speedParameter, speed)
  animator:SetBool(jumpParameter, isJumping)
end

return Controls
