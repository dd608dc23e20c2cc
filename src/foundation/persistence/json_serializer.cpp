#include "foundation/persistence/json_serializer.h"

#include "engine/base/text/json.h"
#include "engine/base/text/text.h"
#include "engine/reflect/json.h"
#include "foundation/console.h"
#include "foundation/file_util.h"

namespace quorvel {

std::string JsonUtil::Convert(const reflect::View& record) {
  try {
    return reflect::WriteJson(record).Dump();
  } catch (const std::exception& failure) {
    Console::Error::WriteLine(failure.what());
    Console::Error::WriteTrace(NativeStackTrace());
    return "";
  }
}

void JsonUtil::Fill(std::string_view json, const reflect::View& record) {
  reflect::ReadJson(Json::Parse(json), record);
}

bool JsonUtil::TryFill(std::string_view json, const reflect::View& record, std::string_view pathForDebug) {
  try {
    Fill(json, record);
    return true;
  } catch (const std::exception& failure) {
    Console::Error::WriteLine(failure.what());
    Console::Error::WriteLine("path = {0}, json = {1}", pathForDebug, json);
    return false;
  }
}

std::string JsonSerializer::PrettyJson(std::string_view text) {
  std::string pretty;
  bool inString = false, escaped = false;
  for (const char character : text) {
    pretty += character;
    if (std::exchange(escaped, !escaped && character == '\\')) continue;
    if (character == '"') inString = !inString;
    if (!inString && (character == '[' || character == '{' || character == ',' || character == ']')) pretty += '\n';
  }
  return pretty;
}

void JsonSerializer::Store(std::string_view filePath, std::string_view json) {
  if (!json.empty()) files::WriteText(filePath, PrettyJson(json));
}

std::optional<Bytes> JsonSerializer::Fetch(std::string_view filePath) {
  const Ref<FileStream> file = FileUtil::SafeOpenRead(filePath);
  return file ? std::optional(file->ReadAll()) : std::nullopt;
}

std::string JsonSerializer::Decode(ByteView bytes) { return text::Decode(bytes); }

}  // namespace quorvel
