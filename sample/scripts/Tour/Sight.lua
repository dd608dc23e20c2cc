-- Whether the game's camera shows the player's head: in the picture, with nothing solid between the two.

local Sight = {}

-- The middle of the hero's head, above its feet (generator/actors/hero.cpp).
local HEAD = 1.32
-- How near the head may come to the picture's edges, as a share of it.
local EDGE = 0.03

-- Why the main camera does not show the head of the player whose body is `body`, or nil when it does. `layers` is the
-- mask of the colliders that hide it.
function Sight.Hidden(body, layers)
  local camera, eye = CameraManager.Instance.MainCamera, CameraManager.Instance.MainCamTrans
  local head = body.Position + Vec3(0, HEAD, 0)
  local seen = camera:WorldToViewport(head)
  if seen.z < camera.nearClip or math.min(seen.x, seen.y) < EDGE or math.max(seen.x, seen.y) > 1 - EDGE then
    return ("out of the picture, at %.2f, %.2f"):format(seen.x, seen.y)
  end
  local from = eye.Position
  local ray = Ray(from, head - from)
  local hit = PhysicsWorld.Raycast(ray, Vec3.Distance(from, head), layers)
  -- The player's own colliders hide nothing of it.
  if hit and not hit.Transform:IsChildOf(body) then
    return ("behind %s at %.1f, %.1f, %.1f"):format(hit.collider.SceneObject.Name, hit.point.x, hit.point.y, hit.point.z)
  end
end

return Sight
