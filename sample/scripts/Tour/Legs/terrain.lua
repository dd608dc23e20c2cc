-- The island streams under a camera that crosses it, settles when the camera stops, and leaves nothing behind.

local Island = require("Features.Island")

local FLIGHT_FRAMES = 150
local LONGEST_WAIT = 3 -- times SceneConfig.unuseTime, for the coarsest nodes

-- No quadrant is drawn both by a node and by the finer one below it.
local function CheckNothingIsDoubled(leg, scene)
  local active = {}
  for _, node in ipairs(scene.VisibleList) do active[node.ID] = node.NodeActive end
  for _, node in ipairs(scene.VisibleList) do
    for quadrant, child in ipairs({ node.id1, node.id2, node.id3, node.id4 }) do
      local draws = bit.band(node.NodeChildMask, SceneNode.CHILD_MASKS[quadrant]) ~= 0
      leg:Check(not (node.NodeActive and draws and active[child]), "node " .. child .. " is drawn once")
    end
  end
end

return function(leg)
  local scene, unuseTime = GameScene.Instance, SceneConfig.unuseTime
  leg:Finally(Island.Release)
  leg:Finally(function() SceneConfig.unuseTime = unuseTime end)
  SceneConfig.unuseTime = 2

  Island.Load()
  Island.LookFrom(100, 1010, 34, 26, 70)
  leg:Until("the island is loaded", Island.IsReady)
  leg:CheckEqual(StageManager.Instance:stageID(), 1, "the stage")
  leg:Frames(40) -- water, grass and far meshes are built a few a frame
  leg:Picture("shore")

  for frame = 1, FLIGHT_FRAMES do
    Island.LookFrom(100 + 1400 * frame / FLIGHT_FRAMES, 1010, 42, 28, 70)
    leg:Frames(1)
  end
  local leftBehind = scene.InvisibleNodeCount
  leg:Seconds(SceneConfig.unuseTime * LONGEST_WAIT + 3)
  CheckNothingIsDoubled(leg, scene)
  leg:Check(scene.InvisibleNodeCount < math.min(leftBehind, 25), "the nodes left behind have expired")
  leg:Check(scene.PooledNodeCount <= SceneConfig.unusedCount, "the pool is within its limit")
  leg:Picture()

  Island.Release()
  leg:CheckEqual(#scene.VisibleList + scene.InvisibleNodeCount, 0, "the number of nodes after the stage")
end
