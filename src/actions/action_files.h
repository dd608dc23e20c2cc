#pragma once

#include "actions/action_database.h"
#include "engine/base/bytes.h"

/// The two stored forms of the action database. Damaged input throws a `FormatFailure`.
namespace quorvel::action_files {

/// None, with a logged error, for a file that holds no database. Of two equal keys the later wins.
Ref<GFXActionDatabase> ReadBinary(ByteView bytes);
/// Throws for a list of more than 65535 entries.
Bytes WriteBinary(GFXActionDatabase& database);

/// The JSON list of models and their action files. Of two equal keys the first wins.
Ref<GFXActionDatabase> ReadList(std::string_view json);
/// The list back as JSON; a model that redirects is written without its actions.
std::string WriteList(const GFXActionDatabase& database);
/// One action's JSON file; none for a stored null.
Ref<GFXActionData> ReadAction(std::string_view json);
/// One action's JSON file, which `ReadAction` reads back as the same action.
std::string WriteAction(GFXActionData& action);

}  // namespace quorvel::action_files
