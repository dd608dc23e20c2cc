-- The start that the legs on the island share: the village's green, then the menu's boat.

local Interface = require("Features.Interface")
local Playground = require("Features.Playground")
local Village = require("Features.Village")

local Island = {}

-- Clicks the middle of a UI element.
function Island.Click(leg, element)
  local point = UIManager.Instance.UICamera:WorldToScreen(element.Transform.Position)
  leg:Click(point.x, point.y)
end

-- Opens the menu and takes the boat.
function Island.Sail(leg)
  Island.Click(leg, Interface.Windows():Get("Menu"))
  local _, menu = Interface.Windows()
  leg:Check(menu, "the menu is open")
  leg:Until("the menu has grown", function() return menu:Get("Panel").Transform.LocalScale.x >= 1 end, 2)
  Island.Click(leg, menu:Get("Travel"))
  leg:Check(not select(2, Interface.Windows()), "the menu has closed")
end

-- Starts the game on the green and sails to the island, within `seconds` for the voyage (the leg's default without).
function Island.Reach(leg, seconds)
  leg:Finally(Playground.Release)
  leg:Finally(Interface.Release)
  Playground.Init()
  Interface.Init()
  Interface.SetLanguage("en-US")
  leg:Until("the village is loaded", function() return Playground.Where() == "green" and Village.IsLoaded() end)
  leg:Seconds(1) -- the HUD takes clicks once it has settled
  Island.Sail(leg)
  leg:Until("the player is on the island", function() return Playground.Where() == "island" end, seconds)
end

return Island
