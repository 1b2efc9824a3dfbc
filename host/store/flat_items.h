// A sorted flat map from packed (section, item) keys to texts: the in-memory areas.
#ifndef HOST_STORE_FLAT_ITEMS_H
#define HOST_STORE_FLAT_ITEMS_H

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/store/item_key.h"

namespace phonehost {
namespace store {

// Keys and values in two parallel vectors: a look-up is a binary search over a dense array
// of integers, and an overwrite reuses the text's capacity. Not thread-safe by itself.
class FlatItems {
 public:
  // The getters' hot path: a branch-free lower bound, small enough to inline.
  const std::string* Find(uint64_t key) const {
    size_t count = keys_.size();
    if (count == 0) return nullptr;
    const uint64_t* base = keys_.data();
    while (count > 1) {
      size_t half = count / 2;
      // Arithmetic, not a conditional: the keys a getter asks for in turn defeat prediction.
      base += static_cast<size_t>(base[half - 1] < key) * half;
      count -= half;
    }
    if (*base != key) return nullptr;
    return &values_[static_cast<size_t>(base - keys_.data())];
  }

  void Put(uint64_t key, std::string_view value) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    size_t index = static_cast<size_t>(it - keys_.begin());
    if (it != keys_.end() && *it == key) {
      values_[index].assign(value.data(), value.size());
      return;
    }
    keys_.insert(it, key);
    values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(index), std::string(value));
  }

  // Replaces every entry of `section` with the entries that `source` holds for it.
  void ReplaceSection(int section, const FlatItems& source) {
    size_t first, last, source_first, source_last;
    Range(section, &first, &last);
    source.Range(section, &source_first, &source_last);
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(first),
                keys_.begin() + static_cast<std::ptrdiff_t>(last));
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(first),
                  values_.begin() + static_cast<std::ptrdiff_t>(last));
    keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(first),
                 source.keys_.begin() + static_cast<std::ptrdiff_t>(source_first),
                 source.keys_.begin() + static_cast<std::ptrdiff_t>(source_last));
    values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(first),
                   source.values_.begin() + static_cast<std::ptrdiff_t>(source_first),
                   source.values_.begin() + static_cast<std::ptrdiff_t>(source_last));
  }

  // Index range [first, last) of the entries of `section`.
  void Range(int section, size_t* first, size_t* last) const {
    *first = static_cast<size_t>(
        std::lower_bound(keys_.begin(), keys_.end(), ItemKey(section, INT32_MIN)) -
        keys_.begin());
    *last = static_cast<size_t>(
        std::upper_bound(keys_.begin(), keys_.end(), ItemKey(section, INT32_MAX)) -
        keys_.begin());
  }

  void Erase(uint64_t key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (it == keys_.end() || *it != key) return;
    values_.erase(values_.begin() + (it - keys_.begin()));
    keys_.erase(it);
  }

  size_t size() const { return keys_.size(); }
  uint64_t KeyAt(size_t index) const { return keys_[index]; }
  const std::string& ValueAt(size_t index) const { return values_[index]; }

  void Clear() {
    std::vector<uint64_t>().swap(keys_);
    std::vector<std::string>().swap(values_);
  }

 private:
  std::vector<uint64_t> keys_;
  std::vector<std::string> values_;
};

}  // namespace store
}  // namespace phonehost

#endif
