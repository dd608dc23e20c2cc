#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/bytes.h"
#include "engine/base/files.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "foundation/containers/lru_cache.h"
#include "foundation/singleton.h"

namespace quorvel {

enum class GetI18NRetCode { OK, NOT_INIT_LANGUAGE, CLASH_HCODE, NOT_FOUND };

/// The open ".lang" file (docs/formats/language.md). Only its tables are in memory; texts are read when asked for.
class I18NTemplate : public Singleton<I18NTemplate> {
 public:
  static constexpr int BUFFER_SIZE = 1024;
  static constexpr int FIRST_TRY_READ_SIZE = 256;
  static constexpr int I18N_CACHE_SIZE = 256;

  /// Uses the low byte of each UTF-16 unit; stored files have these codes.
  static uint32_t GetASCIIHashCode(std::string_view key);
  static int TextItemSize(std::string_view source);

  /// A key whose hash code other keys share, found by its spelling.
  struct ClashItem {
    static int ClashItemSize(std::string_view key);

    uint32_t hcode = 0;
    int32_t offset = 0;
    std::string key;
  };
  /// A key that has its hash code alone. Stored files have this layout.
  struct IndexItem {
    uint32_t hcode;
    int32_t offset;
  };

  /// A file whose header is refused leaves the open one in use; one with damaged tables leaves none open.
  void InitLanguage(std::string_view language);
  void Release();

  /// `found` is none unless the answer is `OK`. A damaged text item throws.
  GetI18NRetCode GetI18NByKey(std::string_view key, std::optional<std::string>& found);
  GetI18NRetCode GetI18NByHCode(uint32_t hcode, std::optional<std::string>& found);

  /// For developers: times the lookups of the keys in "train_i18n_reference.log".
  static void TestI18NIO();

 private:
  /// Stored files have this layout; `magic` is the chunk's tag read as a little-endian integer.
  struct Head {
    uint32_t magic = 0;
    int32_t count = 0, offset = 0, size = 0;
  };
  struct Header {
    Head clash, index, texts;
  };

  static Header ReadHeader(const files::File& file, std::string_view language);
  void ReadClashTable(const Head& head);
  void ReadIndex(const Head& head);
  std::string TextAt(int32_t offset);
  std::string ReadText(int32_t offset) const;

  files::File i18n_file;
  int64_t text_base = 0;
  std::unordered_set<uint32_t> clash_hcode;
  StringMap<int32_t> clash_key_offset;
  std::unordered_map<uint32_t, int32_t> hcode_offset;
  LruCache<int32_t, std::string> cache{I18N_CACHE_SIZE};
};

/// The ".lang" file of `texts`. Throws for a code of more than six units, and for a clashing key that is too long.
Bytes WriteLanguageFile(std::string_view language, const StringMap<std::string>& texts);

void DescribeI18NRetCode(reflect::Registry& types);

}  // namespace quorvel
