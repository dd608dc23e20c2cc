-- Whether the game's camera shows the player's head: in the picture, with nothing solid between the two; and whether it
-- looks out from inside the player's model.

local Sight = {}

-- The middle of the hero's head, above its feet (generator/actors/hero.cpp).
local HEAD = 1.32
-- Its width and height with the hair, which the camera keeps in sight.
local HEAD_WIDTH, HEAD_HEIGHT = 0.72, 0.66
-- How near the head may come to the picture's edges, as a share of it.
local EDGE = 0.03
-- The points of the head that must be seen, as shares of the width and height that the camera keeps in sight.
local ACROSS = { -0.5, 0, 0.5 }

-- Why the main camera does not show the whole head of the player whose body is `body`, or nil when it does: the head's
-- middle in the picture and in sight, and its sides, top and foot in sight. Nearer the head than the depth at which it
-- fills the picture no camera sees past what stands there, such as a crown just over it, so what is looked for at its
-- sides is what stands further out, from the head towards the camera. `layers` is the mask of the colliders that hide
-- it.
function Sight.Hidden(body, layers)
  local camera, eye = CameraManager.Instance.MainCamera, CameraManager.Instance.MainCamTrans
  local head = body.Position + Vec3(0, HEAD, 0)
  local seen = camera:WorldToViewport(head)
  if seen.z < camera.nearClip or math.min(seen.x, seen.y) < EDGE or math.max(seen.x, seen.y) > 1 - EDGE then
    return ("out of the picture, at %.2f, %.2f"):format(seen.x, seen.y)
  end
  local from = eye.Position
  -- The player's own colliders hide nothing of it.
  local function Hides(hit) return hit and not hit.Transform:IsChildOf(body) end
  local hit = PhysicsWorld.Raycast(Ray(from, head - from), Vec3.Distance(from, head), layers)
  if Hides(hit) then
    return ("its middle behind %s at %.1f, %.1f, %.1f"):format(hit.collider.SceneObject.Name, hit.point.x, hit.point.y,
      hit.point.z)
  end
  local filling = math.max(HEAD_WIDTH, HEAD_HEIGHT) / 2 / math.tan(math.rad(camera.fieldOfView / 2))
  for _, across in ipairs(ACROSS) do
    for _, up in ipairs(ACROSS) do
      local point = head + eye.Right * (across * HEAD_WIDTH) + eye.Up * (up * HEAD_HEIGHT)
      local side = PhysicsWorld.Raycast(Ray(point, from - point), Vec3.Distance(from, point), layers)
      if Hides(side) and side.distance >= filling then
        return ("a side behind %s at %.1f, %.1f, %.1f"):format(side.collider.SceneObject.Name, side.point.x,
          side.point.y, side.point.z)
      end
    end
  end
end

-- Why the main camera would show the inside of the player's model, or nil: its eye within the box of a drawn part of
-- the model as the part is posed now.
function Sight.Inside(body)
  local eye = CameraManager.Instance.MainCamTrans.Position
  local function Drawn(part) return part.IsLive and part.shadowCasting ~= ShadowCasting.ShadowsOnly end
  local function Say(part)
    return ("the camera at %.2f, %.2f, %.2f is inside %s, which is drawn"):format(eye.x, eye.y, eye.z, part.Name)
  end
  local pose = Mesh()
  for _, part in ipairs(body:GetComponentsInChildren(SkinnedRenderer)) do
    if Drawn(part) then
      part:Bake(pose)
      pose:RecomputeBounds()
      if pose.LocalBounds:Contains(part.Transform:PointToLocal(eye)) then return Say(part) end
    end
  end
  for _, part in ipairs(body:GetComponentsInChildren(MeshRenderer)) do
    if Drawn(part) and part.WorldBounds:Contains(eye) then return Say(part) end
  end
end

return Sight
