-- The HUD opens a localised menu over the blurred scene; a film is played and skipped; Quit would end the game, and
-- Escape closes the menu and then would end it; all is given back.

local Interface = require("Features.Interface")
local Playground = require("Features.Playground")
local Village = require("Features.Village")

local function Click(leg, element)
  local point = UIManager.Instance.UICamera:WorldToScreen(element.Transform.Position)
  leg:Click(point.x, point.y)
end

local function SkipFilm(leg, menu)
  local films, finishes = VideoManager.Instance, 0
  Click(leg, menu:Get("Film"))
  films:SetOnFinish(function() finishes = finishes + 1 end)
  leg:Seconds(1.5)
  leg:Check(films.m_VideoPlater.IsPlaying, "the film plays")
  leg:Picture("film")
  local skip = SceneObject.Find("SkipButton").Transform.Position
  leg:Click(skip.x, skip.y)
  leg:CheckEqual(finishes, 1, "the number of finishes after the button")
  films:Skip()
  leg:Frames(2)
  leg:CheckEqual(finishes, 1, "the number of finishes")
end

return function(leg)
  leg:Finally(Playground.Release)
  leg:Finally(Interface.Release)
  Playground.Init()
  Interface.Init()
  Interface.SetLanguage("en-US")
  leg:Until("the village is loaded", function() return Playground.Player() and Village.IsLoaded() end)
  leg:Seconds(1)
  leg:Picture("hud")

  Click(leg, Interface.Windows():Get("Menu"))
  local _, menu = Interface.Windows()
  leg:Check(menu, "the menu is open")
  leg:CheckEqual(menu:Get("Title").Text, "Quorvel", "the English title")
  leg:Check(menu:Get("Panel").Transform.LocalScale.x < 1, "the panel is still growing")
  leg:Until("the picture is loaded", function() return menu:Get("Picture").IsLoaded end)
  leg:Seconds(0.5)
  Click(leg, menu:Get("Language"))
  leg:CheckEqual(menu:Get("Title").Text, "阔维尔", "the Chinese title")
  leg:Picture()

  local photo
  UIManager.Instance:ScreenShot_AllCameras(function(texture) photo = texture end, 160, 90)
  leg:Check(photo and photo.Width == 160, "the screen is captured")
  SkipFilm(leg, menu)

  -- The menu's Quit and, with the menu closed, the Escape key take the game's way out, which is only counted here.
  -- With the menu open, Escape closes it, as its Back does.
  local quit, quits = Interface.Quit, 0
  Interface.Quit = function() quits = quits + 1 end
  leg:Finally(function() Interface.Quit = quit end)
  Click(leg, menu:Get("Quit"))
  leg:CheckEqual(quits, 1, "the number of quits after the menu's")
  leg:Tap("Escape")
  leg:Check(not select(2, Interface.Windows()), "Escape has closed the menu")
  leg:CheckEqual(quits, 1, "the number of quits after the first Escape")
  leg:CheckEqual(UIManager.Instance.FullScreenRef, 0, "the number of full-screen windows")
  leg:Tap("Escape")
  leg:CheckEqual(quits, 2, "the number of quits")
  Interface.Quit = quit

  Click(leg, Interface.Windows():Get("Menu"))
  local _, again = Interface.Windows()
  leg:Check(again, "the menu is open again")
  Click(leg, again:Get("Close"))
  leg:CheckEqual(UIManager.Instance.FullScreenRef, 0, "the number of full-screen windows after Back")
  Interface.Release()
  leg:CheckEqual(TextureManager.Instance.Count, 0, "the number of textures")
  leg:CheckEqual(SpriteManager.Instance.AtlasCount, 0, "the number of atlases")
end
