-- The game's sound events. Without audio ("no_audio.txt") every call here does nothing.

local Sounds = {}

function Sounds.Init()
  AudioEngine.StopBGM()
  AudioEngine.LoadFilePackage("game.pck")
  AudioEngine.LoadBank("game.bnk")
end

function Sounds.Release()
  AudioEngine.UnloadBank("game.bnk")
  AudioEngine.UnloadFilePackage("game.pck")
end

return Sounds
