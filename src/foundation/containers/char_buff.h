#pragma once

#include <string>
#include <string_view>

namespace quorvel {

/// Builds a text from its end to its start. `Reset` it before the first use.
class CharBuff {
 public:
  /// Empties the text and keeps the room.
  void Reset() { _index = _data.size(); }
  void PushToHead(std::string_view s) {
    while (_index < s.size()) {
      _index += _data.size();
      _data.insert(0, _data.size(), '\0');
    }
    _index -= s.size();
    s.copy(_data.data() + _index, s.size());
  }
  std::string ToString() const { return _data.substr(_index); }

 private:
  std::string _data = std::string(2, '\0');
  size_t _index = 0;
};

}  // namespace quorvel
