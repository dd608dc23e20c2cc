-- The stage editor's queries into the game's data tables: EditorHelper.GetData(table, id, key) answers one field of one
-- row, or nothing.
local tables = {
  npc_template = {
    ["1001"] = { model = "prefab/character/llama.prefab", physical_radius = 0.8, route_id = 1 },
    ["1002"] = { model = "prefab/character/hero.prefab", physical_radius = 0.5, route_id = 2 },
  },
  mob_template = {
    ["2001"] = { main_npc_id = 1001, range_radius = 6, route_id = 3 },
  },
}

EditorHelper = {}

function EditorHelper.GetData(tableName, id, key)
  local rows = tables[tableName]
  local row = rows and rows[id]
  if row == nil then return nil end
  return row[key]
end

function EditorHelper.GetDataRouteIDByNpcID(id)
  local row = tables.npc_template[id]
  return row and row.route_id
end

function EditorHelper.GetDataRouteIDByMobID(id)
  local row = tables.mob_template[id]
  return row and row.route_id
end

return EditorHelper
