-- The HUD, and the full-screen menu that it opens, in English and Chinese.

local Playground = require("Features.Playground")
local Stick = require("Features.Stick")
local Window = require("Features.Window")

local Interface = {}

local hud, menu, followed

-- The menu's story is of the place where the player is: the village's green, or the island.
local function TellStory()
  if menu and Playground.Where() == "island" then
    local _, story = TextHelper.GetI18NByKey("menu_story_island", nil)
    TextHelper.SetTextEx(menu:Get("Story"), story)
  end
end

function Interface.SetLanguage(code)
  FontManager.Instance:SetLanguage(code)
  FontManager.Instance:LoadFont()
  TextHelper.InitI18NLanguage(code)
  if hud then hud:Localise() end
  if menu then
    menu:Localise()
    TellStory()
  end
end

function Interface.CloseMenu()
  if not menu then return end
  UIManager.Instance:FullScreenEnd(menu:Get("Backdrop"))
  ImageHelper.ClearSpriteEx(menu:Get("Emblem"))
  menu:Get("Picture"):ClearTexture()
  menu:Close()
  menu = nil
  if Playground.Player() then Stick.Show() end
end

-- The game's own way out: the engine stops, and the scripts' Release runs on the way.
function Interface.Quit()
  Engine.Quit()
end

function Interface.OpenMenu()
  if menu then return end
  Stick.Hide()
  menu = Window.Open("prefab/ui/menu.prefab")
  ImageHelper.SetSpriteByNameEx(menu:Get("Emblem"), "gem")
  menu:Get("Picture"):SetTexture("ui/pictures/hills.png")
  menu:OnClick("Close", Interface.CloseMenu)
  menu:OnClick("Quit", function() Interface.Quit() end)
  menu:OnClick("Film", function() VideoManager.Instance:SetAndInit("films/sunrise.mp4", true, nil) end)
  menu:OnClick("Travel", function()
    Interface.CloseMenu()
    Playground.Travel()
  end)
  menu:OnClick("Language", function()
    Interface.SetLanguage(FontManager.Instance:IsDefaultLang() and "en-US" or "zh-CN")
  end)
  TellStory()
  menu.root:GetComponent(UITweenGroupManager):ResetToBeginningAndPlayGroup(1)
  UIManager.Instance:FullScreenBegin(menu:Get("Backdrop"), "", 0)
end

function Interface.Init()
  EventRouter.Ensure()
  Interface.SetLanguage(LanguageLuaBridge.GetSelectOrSystemLanguage())
  hud = Window.Open("prefab/ui/hud.prefab")
  ImageHelper.SetSpriteByNameEx(hud:Get("Coin"), "coin")
  TextHelper.SetTextEx(hud:Get("Coins"), "120")
  hud:OnClick("Menu", Interface.OpenMenu)
end

-- Escape closes the menu, as its Back does, and without the menu quits, as its Quit does. The name board stays over
-- whoever the player is.
function Interface.Update()
  if hud and Input.WasPressed("Escape") then
    if menu then return Interface.CloseMenu() end
    return Interface.Quit()
  end
  local player = Playground.Player()
  if not hud or player == followed then return end
  followed = player
  hud:Get("Boards"):Clear()
  if player then hud:Get("Boards"):AddFollow(player, hud:Get("Board").Transform) end
end

function Interface.Release()
  if not hud then return end
  Interface.CloseMenu()
  ImageHelper.ClearSpriteEx(hud:Get("Coin"))
  hud:Get("Boards"):Clear()
  hud:Close()
  hud, followed = nil, nil
end

Interface.OnTourLeg = Interface.Release

-- The two windows, as far as they are open.
function Interface.Windows()
  return hud, menu
end

return Interface
