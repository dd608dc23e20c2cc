-- The guide line leads the player along the island's road; a block dropped on it is heard of, and walking the line
-- ends at the arrival tip.

local Island = require("Features.Island")
local TrackLineManager = require("GamePlay.TrackLine.TrackLineManager")

local SPEED = 60 -- world units a second
local FROM, TO = Vec3(790, 0, 1030), Vec3(1260, 0, 1040)

-- The centre of the free cell nearest to the point.
local function Free(leg, point)
  local found, at = NavigationManager.Instance:GetNearCellNotBlocked(point.x, point.z, point.x, point.z)
  leg:Check(found, "a free cell is near " .. tostring(point))
  return at
end

return function(leg)
  leg:Finally(Island.Release)
  Island.Load()
  leg:Until("the island is loaded", Island.IsReady)
  leg:Check(NavigationManager.Instance.UseChunkedNav, "the island has its navigation")

  local world, line = Game.Instance.World, TrackLine.Instance
  local host = world:CreateEntity(World.CHARACTER, 9001)
  leg:Finally(function()
    line:RemoveTarget()
    world:DestroyEntity(host.Type, host.ID)
  end)
  local start, target = Free(leg, FROM), Free(leg, TO)
  host.MovableObject:SetPosition(start.x, start.y, start.z)
  world:SetHostPlayer(host)

  line:SetTarget(target)
  line:SetLineVisible(true)
  leg:Until("the path is found", function() return TrackLineManager.Last() == "found" end, 5)
  local points = line.Points
  leg:Check(#points > 10, "the line has points")
  leg:CheckNear(points[#points].x, target.x, 1, "the line's end along x")
  Island.LookFrom(start.x - 14, start.z - 10, 14, 38, 55)
  leg:Frames(3)
  leg:Picture()

  local middle = points[math.floor(#points / 2)]
  line:AddSphereBlock(1, middle.x, middle.y, middle.z, 4)
  leg:Frames(1)
  leg:Check(NavigationManager.Instance:IsPosBlocked(middle.x, middle.z), "the block stands on the line")
  line:RemoveSphereBlock(1)
  leg:Frames(1)

  -- Walks the line, point by point, until the guide says that the player has arrived.
  local walked = 1
  leg:Until("the player arrives", function()
    local at, goal = host.MovableObject:GetPosition(), points[math.min(walked + 1, #points)]
    local step = goal - at
    local length = math.sqrt(step.x * step.x + step.z * step.z)
    local stride = SPEED * Time.UnscaledDelta
    if length <= stride then
      walked = walked + 1
      host.MovableObject:SetPosition(goal.x, goal.y, goal.z)
    else
      host.MovableObject:SetPosition(at.x + step.x * stride / length, goal.y, at.z + step.z * stride / length)
    end
    return TrackLineManager.Last() == "arrived"
  end, 30)
  leg:CheckEqual(line.TargetPos, Vec3(0, 0, 0), "the target after arriving")
end
