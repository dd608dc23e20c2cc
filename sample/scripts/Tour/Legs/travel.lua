-- The menu's boat takes the village to the island's meadow, where the player walks the stage, and brings it back to
-- the green.

local Interface = require("Features.Interface")
local Island = require("Tour.Island")
local Playground = require("Features.Playground")
local Village = require("Features.Village")

return function(leg)
  Island.Reach(leg)
  local player, scene = Playground.Player(), GameScene.Instance
  leg:CheckEqual(StageManager.Instance:stageID(), 1, "the stage")
  leg:Check(StageManager.Instance.HostPlayer == player, "the player is the stage's")
  leg:Until("everyone has loaded", Village.IsLoaded)
  leg:Until("the player has landed", function() return player:IsGrounded() end, 3)
  local body = player.ProtectedTransform
  local from = body.Position
  leg:CheckNear(from.y, scene:GetSceneHeight(from.x, from.z), 0.05, "the player's height on the meadow")

  leg:Hold("W", 1)
  leg:Seconds(0.3)
  local to = body.Position
  leg:Check(Vec3.Distance(from, to) > 2, "the player walks on the island")
  leg:CheckNear(to.y, scene:GetSceneHeight(to.x, to.z), 0.1, "the player's height after the walk")
  leg:Picture()

  -- The island's menu tells of the island, and Escape closes it.
  Island.Click(leg, Interface.Windows():Get("Menu"))
  local _, menu = Interface.Windows()
  leg:Check(menu and menu:Get("Story").Text:find("island's meadow", 1, true), "the island's own line in the menu")
  leg:Until("the menu has grown", function() return menu:Get("Panel").Transform.LocalScale.x >= 1 end, 2)
  leg:Picture("menu")
  leg:Tap("Escape")
  leg:Check(not select(2, Interface.Windows()), "Escape has closed the menu")

  Island.Sail(leg)
  leg:Until("the player is back on the green", function() return Playground.Where() == "green" end)
  leg:CheckEqual(StageManager.Instance:stageID(), -1, "the stage after leaving")
  leg:Until("the village is back", Village.IsLoaded)
end
