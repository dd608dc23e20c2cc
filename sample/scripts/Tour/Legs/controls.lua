-- Keys, the game pad and the on-screen stick each move the player, who is animated and followed by the camera.

local config = require("configs.Controls")
local Playground = require("Features.Playground")
local Stick = require("Features.Stick")
local Village = require("Features.Village")

return function(leg)
  Playground.Init()
  leg:Finally(Playground.Release)
  local player = leg:Until("the player is there", Playground.Player)
  local knob = leg:Until("the stick is shown", Stick.KnobPosition)
  leg:Until("everyone has loaded", Village.IsLoaded)
  leg:Until("the player has landed", function() return player:IsGrounded() end, 2)

  local body, eye = player.ProtectedTransform, CameraManager.Instance.MainCamTrans
  local animator = player:GetAnimatorController()
  local function IsIn(state) return animator:GetCurrentAnimatorStateInfo(0):HasName(state) end

  -- While `what` is held, the player must run along (x, z) at full speed and the camera must keep up.
  local function CheckRun(what, x, z)
    leg:Seconds(0.5)
    local from, eyeFrom, start = body.Position, eye.Position, Time.Now
    leg:Frames(6)
    local stride = config.runSpeed * (Time.Now - start)
    leg:CheckNear((body.Position.x - from.x) / stride, x, 0.1, "the run along x by " .. what)
    leg:CheckNear((body.Position.z - from.z) / stride, z, 0.1, "the run along z by " .. what)
    leg:CheckNear(eye.Position.x - eyeFrom.x, body.Position.x - from.x, 0.05, "the camera's move")
    leg:Check(IsIn("move"), what .. " starts the run clip")
  end

  InputInjector.Press("D")
  CheckRun("a key", 1, 0)
  InputInjector.Release("D")
  leg:Until("the player stands", function() return IsIn("stand") end, 2)

  leg:Tap("Space")
  leg:Until("the player is in the air", function() return IsIn("jumping") and body.Position.y > 0.5 end, 1)
  leg:Until("the player stands again", function() return IsIn("stand") end, 3)

  InputInjector.SetAnalog("LeftStickX", -1)
  CheckRun("the pad", -1, 0)
  InputInjector.SetAnalog("LeftStickX", 0)

  knob = Stick.KnobPosition()
  InputInjector.BeginTouch(0, knob)
  leg:Frames(1)
  InputInjector.MoveTouch(0, knob + Vec2(-0.6, 0.8) * knob.y)
  CheckRun("the stick", -0.6, 0.8)
  leg:Picture()
  InputInjector.EndTouch(0)
  leg:Frames(2)
  leg:CheckNear(eye.EulerAngles.y, 0, 0.01, "the camera's yaw after a drag of the stick")

  local middle = Vec2(Screen.Width / 2, Screen.Height * 0.8)
  leg:Drag(middle, middle + Vec2(100, 0), 5)
  leg:CheckNear(eye.EulerAngles.y, 100 * config.camera.degreesPerPixel, 0.1, "the camera's yaw after a drag beside it")
end
