-- The launcher has unpacked the game and installed the sample's patch from the sample's own server.

local function Read(path)
  local file = assert(io.open(path, "rb"))
  local text = file:read("*a")
  file:close()
  return text
end

return function(leg)
  leg.pictured = true -- by the tour itself, while the launcher ran

  local unpacked = tonumber(Read(PathTools.ProductDataPath .. "/base_version"))
  leg:CheckEqual(tonumber(CurrentBundleVersion.updateres_version), unpacked + 1, "the resource version")
  leg:Check(Read(PathTools.GameDataPath .. "/news.txt"):find("patch"), "the patched file is in the game data")

  local announced = ProductConfig.Instance.dirserverInfo:GetLatestVersion()
  leg:CheckEqual(announced, ("1.0.%d.%d"):format(unpacked, unpacked + 1), "the announced version")

  -- The sample is published signed, and the game holds the key: the launcher's log says what it checked.
  local log = Read("logs/quorvel.log")
  local function Logged(line) return log:find(line, 1, true) end
  leg:Check(Logged("dirserver.json is signed by the publisher's key"), "the announcement was signed")
  leg:Check(Logged(("version_%d.json is signed by the publisher's key"):format(unpacked + 1)), "the version file was signed")
  leg:Check(Logged(("%d_%d.zip has the digest that the signed version file gives"):format(unpacked, unpacked + 1)),
    "the patch was the one that the signed version file names")
  leg:Check(not Logged("not checked for signatures"), "the update was checked for signatures")
end
