-- One UI template on screen: it is loaded, localised and given back.

local Window = {}
Window.__index = Window

function Window.Open(path)
  local asset = ResourceManager2.Instance:LoadResourceSync(path)
  local root = asset:SpawnInstance()
  local window = setmetatable({ asset = asset, root = root, manifest = root:GetComponent(Manifest) }, Window)
  window:Localise()
  return window
end

function Window:Localise()
  I18NHelper.Instance:InitFont(self.root)
  I18NHelper.Instance:InitI18N(self.manifest)
end

-- The element that the template lists under `key`; images come in their wrappers.
function Window:Get(key)
  return self.manifest:GetItem(key)
end

-- The pool hands this copy out again, so an earlier action is dropped.
function Window:OnClick(key, action)
  self:Get(key).onClick:Clear()
  self:Get(key).onClick:Add(action)
end

function Window:Close()
  self.asset:Recycle(self.root)
  self.asset:Release()
end

return Window
