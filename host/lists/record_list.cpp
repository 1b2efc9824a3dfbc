// The typed record lists: the row codec, the refusals, add/set/remove over the store's
// records, shipped read-only rows and the node builder, for every list kind alike.
#include "host/record_list.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>

#include "common/Text.h"
#include "host/runtime/internal.h"
#include "host/store.h"

namespace phonehost {
namespace {

// Keeps the rows of any list kind as tab-separated text records and turns them into C nodes. A
// write passes Refuse, then a test of the key, then Store; a read splits each record into cells
// and drops it, with a log line, when it does not fit the kind's columns. ListRows reads afresh at
// each call, while BuildNodes and BuildArray copy node images that are kept under g_decoded_mutex
// and decoded again when the store's records version changes. Shipped kinds take their rows from a
// file and refuse changes.
std::vector<const ListKind*>& Registry() {
  // Made on first use, so a registrar that runs during static initialization finds it ready
  // whatever the order of the source files. It is never deleted and so stays usable during exit.
  static auto* kinds = new std::vector<const ListKind*>();
  return *kinds;
}

// Empty pieces are kept: "a,,b" gives three pieces and an empty text gives one. Decode relies on
// this to keep blank cells in their columns.
std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t begin = 0;
  while (true) {
    const size_t at = text.find(separator, begin);
    pieces.push_back(text.substr(begin, at == std::string::npos ? std::string::npos : at - begin));
    if (at == std::string::npos) return pieces;
    begin = at + 1;
  }
}

// SplitOn at tabs undoes this only while no cell holds a tab, which CellError makes sure of before
// a row is stored.
std::string JoinCells(const std::vector<std::string>& cells) {
  std::string text;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i) text += '\t';
    text += cells[i];
  }
  return text;
}

// A field of 128 bytes holds 32 numbers.
size_t ArrayCount(const ListColumn& column) { return column.width / sizeof(int32_t); }

// The numbers of an int array cell; false when a piece does not read or there are more than
// the field holds.
bool ReadIntArray(const ListColumn& column, const std::string& cell, std::vector<int32_t>* out) {
  out->clear();
  // SplitOn gives one piece even for an empty text, so without this line an empty array would be
  // taken for a number that does not read.
  if (cell.empty()) return true;
  for (const std::string& piece : SplitOn(cell, ',')) {
    int32_t value = 0;
    if (!ps::text::ParseDecimal(piece, &value)) return false;
    out->push_back(value);
  }
  return out->size() <= ArrayCount(column);
}

// Why one cell cannot be kept in its column ("" when it can).
std::string CellError(const ListColumn& column, const std::string& cell) {
  const std::string name = std::string("the ") + column.name;
  switch (column.kind) {
    case ColumnKind::Int: {
      int32_t value = 0;
      if (!ps::text::ParseDecimal(cell, &value))
        return name + " field takes a whole number, not \"" + cell + "\"";
      return "";
    }
    case ColumnKind::IntArray: {
      std::vector<int32_t> values;
      if (!ReadIntArray(column, cell, &values))
        return name + " field takes at most " + std::to_string(ArrayCount(column)) +
               " whole numbers separated by commas, not \"" + cell + "\"";
      return "";
    }
    case ColumnKind::Text:
      // A tab would split the row; a line break or NUL would not survive the node's C text.
      if (cell.find_first_of(std::string("\t\n\r\0", 4)) != std::string::npos)
        return name + " text holds a tab, line break or NUL, which the store cannot keep";
      // One byte of the field is kept for the terminator, so a width of 32 allows 31. The size
      // counts bytes: a letter that takes two bytes in UTF-8 counts twice.
      if (cell.size() > column.width - 1)
        return name + " text is " + std::to_string(cell.size()) +
               " characters; the store keeps at most " + std::to_string(column.width - 1);
      return "";
  }
  return "";
}

std::string KeyText(const ListKind& kind, int key) {
  return std::string(kind.noun) + " " + std::to_string(key);
}

// Rows of a shipped kind: its file, read once per call (the file is small and read-only).
std::vector<std::pair<int, std::string>> ShippedRecords(const ListKind& kind) {
  std::string path = kind.shipped_file;
  // A relative name is looked up beside the default factory file: with "/opt/host/factory.cfg",
  // "languages.txt" becomes "/opt/host/languages.txt". A name that starts with a slash is used as
  // it is.
  if (path.empty() || path[0] != '/') {
    const std::string defaults = DefaultFactoryFile();
    const size_t slash = defaults.rfind('/');
    path = (slash == std::string::npos ? std::string(".") : defaults.substr(0, slash)) + "/" + path;
  }
  std::vector<std::pair<int, std::string>> records;
  std::ifstream in(path);
  if (!in) {
    HostLogError("lists: cannot read %s, the %s list of the host.", path.c_str(), kind.noun);
    return records;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the '\r' of a CRLF line ending, which would otherwise become part of the last
    // cell.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    int32_t key = 0;
    // The key ends at the first tab, and the rest of the line is a record in the same form the
    // store keeps. A line without a readable key is logged and skipped, and the lines after it
    // still count.
    if (tab == std::string::npos || !ps::text::ParseDecimal(line.substr(0, tab), &key)) {
      HostLogError("lists: %s line %d has no key.", path.c_str(), number);
      continue;
    }
    records.emplace_back(key, line.substr(tab + 1));
  }
  return records;
}

// *row is touched only on success. Number cells must read, but text cells are not checked here, so
// a record with an overlong text still decodes and Fill bounds the text to its field.
bool Decode(const ListKind& kind, int key, const std::string& text, ListRow* row) {
  ListRow decoded;
  decoded.key = key;
  decoded.cells = SplitOn(text, '\t');
  if (decoded.cells.size() != kind.column_count) return false;
  for (size_t i = 0; i < kind.column_count; ++i)
    if (kind.columns[i].kind != ColumnKind::Text &&
        !CellError(kind.columns[i], decoded.cells[i]).empty())
      return false;
  *row = std::move(decoded);
  return true;
}

// Looks at the raw records, so one that does not decode still holds its key: AddRow will not write
// over it, while SetRow can replace it and RemoveRow can delete it.
bool HasKey(const ListKind& kind, int key) {
  for (const auto& record : ListRecords(kind.store_kind))
    if (record.first == key) return true;
  return false;
}

// The checks Add and Set share; -1 with *error set on a refusal.
int Refuse(const ListKind& kind, const ListRow& row, std::string* error) {
  // A shipped kind is refused before its row is looked at, so its check function is not called.
  std::string why =
      kind.shipped_file != nullptr
          ? std::string("the ") + kind.noun + " list is data of the host; it cannot be changed"
          : RowError(kind, row);
  if (why.empty()) return 0;
  if (error != nullptr) *error = why;
  return -1;
}

// Expects a row that Refuse has let through; the cells are joined without another check.
int Store(const ListKind& kind, const ListRow& row, std::string* error) {
  if (PutRecord(kind.store_kind, row.key, JoinCells(row.cells)) != 0) {
    if (error != nullptr) *error = "the store did not keep " + KeyText(kind, row.key);
    return -2;
  }
  return 0;
}

// Writes only the key and the columns' fields. The next pointer and any other bytes stay as they
// were, so the caller has to clear the node first.
void Fill(const ListKind& kind, const ListRow& row, unsigned char* node) {
  const int32_t key = row.key;
  if (kind.key_offset != kNoField) memcpy(node + kind.key_offset, &key, sizeof(key));
  for (size_t i = 0; i < kind.column_count && i < row.cells.size(); ++i) {
    const ListColumn& column = kind.columns[i];
    // Such a column exists in the row alone, where a filter can select by it.
    if (column.offset == kNoField) continue;
    unsigned char* field = node + column.offset;
    const std::string& cell = row.cells[i];
    switch (column.kind) {
      case ColumnKind::Int: {
        int32_t value = 0;
        ps::text::ParseDecimal(cell, &value);
        memcpy(field, &value, sizeof(value));
        break;
      }
      case ColumnKind::IntArray: {
        std::vector<int32_t> values;
        if (!ReadIntArray(column, cell, &values)) values.clear();
        // Numbers the cell does not give become zero: "3,5" in a field for 32 fills it with 3, 5
        // and thirty zeros.
        memset(field, 0, column.width);
        if (!values.empty()) memcpy(field, values.data(), values.size() * sizeof(int32_t));
        break;
      }
      case ColumnKind::Text:
        ps::text::CopyBounded(reinterpret_cast<char*>(field), column.width, cell.data(),
                              cell.size());
        break;
    }
  }
}

// The rows of a kind decoded into node images, kept while the records stay as they were:
// getters are called far more often than lists change, and decoding is most of their cost.
struct DecodedList {
  bool valid = false;
  // The store's version as it was just before these rows were read.
  RecordsVersionKey version;
  std::vector<ListRow> rows;
  std::vector<unsigned char> images;  // rows.size() nodes of the kind, next left null
  std::vector<int> unreadable;        // keys of records that do not read as a row
};

// Guards DecodedLists() and the rows and images in it. It must be held as long as a reference from
// CurrentRows is in use.
std::mutex g_decoded_mutex;

std::map<const ListKind*, DecodedList>& DecodedLists() {
  static auto* lists = new std::map<const ListKind*, DecodedList>();
  return *lists;
}

void Decode(const ListKind& kind, const std::vector<std::pair<int, std::string>>& records,
            DecodedList* list) {
  list->rows.clear();
  list->unreadable.clear();
  for (const auto& record : records) {
    ListRow row;
    if (Decode(kind, record.first, record.second, &row)) {
      list->rows.push_back(std::move(row));
    } else {
      list->unreadable.push_back(record.first);
    }
  }
  // The zeros give each image a null next pointer, which later ends the linked list, and clear the
  // bytes no column covers.
  list->images.assign(list->rows.size() * kind.node_size, 0);
  for (size_t i = 0; i < list->rows.size(); ++i)
    Fill(kind, list->rows[i], list->images.data() + i * kind.node_size);
}

// Pairs compare by key and then by text, so lines of a shipped file that share a key come in the
// order of their text.
void SortByKey(std::vector<std::pair<int, std::string>>* records) {
  // The store hands them out by key already: sort only what is not.
  if (!std::is_sorted(records->begin(), records->end())) std::sort(records->begin(), records->end());
}

// The kind's decoded rows, up to date with the store, holding g_decoded_mutex. Each record
// that does not read is logged at every call, as when every call decoded.
const DecodedList& CurrentRows(const ListKind& kind, DecodedList* scratch) {
  RecordsVersionKey version;
  // The version is taken before the records are read. If the store changes in between, the older
  // version is kept with the rows and the next call decodes again.
  const bool known = kind.shipped_file == nullptr && RecordsVersion(&version);
  // A shipped kind, or a store that gives no version, has nothing to compare against, so its rows
  // go into the caller's scratch list and last for that one call.
  DecodedList& kept = known ? DecodedLists()[&kind] : *scratch;
  if (!known || !kept.valid || !(kept.version == version)) {
    std::vector<std::pair<int, std::string>> records;
    // A read that failed answers no rows, as before, and is tried again at the next call.
    bool read = true;
    if (kind.shipped_file != nullptr) {
      records = ShippedRecords(kind);
    } else {
      read = ListRecords(kind.store_kind, &records) == StoreStatus::kOk;
    }
    SortByKey(&records);
    Decode(kind, records, &kept);
    kept.valid = known && read;
    kept.version = version;
  }
  for (int key : kept.unreadable)
    HostLogError("lists: record %d does not read as a %s.", key, kind.noun);
  return kept;
}

// Calls visit(row, image) for each row that `keep` accepts (every row when empty), by key.
template <class Visit>
void ForEachKept(const ListKind& kind, const std::function<bool(const ListRow&)>& keep,
                 Visit visit) {
  // The lock is held while keep and visit run, so neither may call BuildNodes or BuildArray:
  // std::mutex cannot be locked twice by one thread.
  std::lock_guard<std::mutex> lock(g_decoded_mutex);
  DecodedList scratch;
  const DecodedList& list = CurrentRows(kind, &scratch);
  for (size_t i = 0; i < list.rows.size(); ++i)
    if (!keep || keep(list.rows[i])) visit(list.images.data() + i * kind.node_size);
}

}  // namespace

// A column beyond the row's cells reads as 0.
int ListRow::Int(size_t column) const {
  int32_t value = 0;
  if (column < cells.size()) ps::text::ParseDecimal(cells[column], &value);
  return value;
}

// Only the pointer is stored, so the kind must live as long as the registry is used.
ListKindRegistrar::ListKindRegistrar(const ListKind* kind) { Registry().push_back(kind); }

// Null for a store kind that was not registered, as the dial-now lists are not.
const ListKind* FindListKind(const std::string& store_kind) {
  for (const ListKind* kind : Registry())
    if (store_kind == kind->store_kind) return kind;
  return nullptr;
}


int ColumnIndex(const ListKind& kind, const std::string& name) {
  for (size_t i = 0; i < kind.column_count; ++i)
    if (name == kind.columns[i].name) return static_cast<int>(i);
  return -1;
}

// Fills the cells with the columns' initial texts and stores nothing; they are checked when the
// row is added.
ListRow NewRow(const ListKind& kind, int key) {
  ListRow row;
  row.key = key;
  for (size_t i = 0; i < kind.column_count; ++i) row.cells.push_back(kind.columns[i].initial);
  return row;
}

// Decodes on every call and returns copies, so the caller may keep or change the rows without
// holding a lock.
std::vector<ListRow> ListRows(const ListKind& kind) {
  auto records = kind.shipped_file != nullptr ? ShippedRecords(kind) : ListRecords(kind.store_kind);
  SortByKey(&records);
  std::vector<ListRow> rows;
  for (const auto& record : records) {
    ListRow row;
    if (Decode(kind, record.first, record.second, &row)) {
      rows.push_back(std::move(row));
    } else {
      HostLogError("lists: record %d does not read as a %s.", record.first, kind.noun);
    }
  }
  return rows;
}

// Goes through the whole list and moves the match out of the temporary rows. *row stays as it was
// when the key is not found or its record does not decode.
bool FindRow(const ListKind& kind, int key, ListRow* row) {
  for (ListRow& candidate : ListRows(kind)) {
    if (candidate.key != key) continue;
    *row = std::move(candidate);
    return true;
  }
  return false;
}

std::string RowError(const ListKind& kind, const ListRow& row) {
  // The count comes first because the loop below indexes the cells by column.
  if (row.cells.size() != kind.column_count)
    return "a " + std::string(kind.noun) + " has " + std::to_string(kind.column_count) +
           " fields, not " + std::to_string(row.cells.size());
  for (size_t i = 0; i < kind.column_count; ++i) {
    const std::string why = CellError(kind.columns[i], row.cells[i]);
    if (!why.empty()) return why;
  }
  // The kind's own check runs last and can count on cells that fit their columns.
  return kind.check != nullptr ? kind.check(row) : "";
}

// Answers -1 for a row that is refused and -2 when the key is taken or the write fails; error may
// be null.
int AddRow(const ListKind& kind, const ListRow& row, std::string* error) {
  if (Refuse(kind, row, error) != 0) return -1;
  if (HasKey(kind, row.key)) {
    if (error != nullptr) *error = KeyText(kind, row.key) + " exists already; remove it first";
    return -2;
  }
  return Store(kind, row, error);
}

// Here a missing key gives -1, like a refused row, and -2 is left for a failed write.
int SetRow(const ListKind& kind, const ListRow& row, std::string* error) {
  if (Refuse(kind, row, error) != 0) return -1;
  if (!HasKey(kind, row.key)) {
    if (error != nullptr) *error = "there is no " + KeyText(kind, row.key);
    return -1;
  }
  return Store(kind, row, error);
}

// Works on the raw records as well, so a record that does not read as a row can still be removed.
int RemoveRow(const ListKind& kind, int key) {
  if (kind.shipped_file != nullptr || !HasKey(kind, key)) return -1;
  return DeleteRecord(kind.store_kind, key) == 0 ? 0 : -1;
}

void FillNode(const ListKind& kind, const ListRow& row, void* node) {
  Fill(kind, row, static_cast<unsigned char*>(node));
}

void* BuildNodes(const ListKind& kind, const std::function<bool(const ListRow&)>& keep) {
  if (kind.next_offset == kNoNext) {
    HostLogError("lists: %s nodes are handed out as one block, not linked.", kind.noun);
    return nullptr;
  }
  void* head = nullptr;
  // Points at the pointer to set next: first head, then the next field of the newest node. The
  // first node needs no case of its own, and the rows keep their order by key.
  void** tail = &head;
  bool failed = false;
  ForEachKept(kind, keep, [&](const unsigned char* image) {
    // ForEachKept has no way to stop early, so the visits after a failed allocation do nothing.
    if (failed) return;
    auto* node = static_cast<unsigned char*>(malloc(kind.node_size));
    if (node == nullptr) {
      failed = true;
      return;
    }
    memcpy(node, image, kind.node_size);
    *tail = node;
    tail = reinterpret_cast<void**>(node + kind.next_offset);
  });
  if (failed) {
    // A partial list is not handed out. Its last node still has the null next pointer of its
    // image, so the walk in FreeNodes ends there.
    FreeNodes(kind, head);
    return nullptr;
  }
  return head;
}

void FreeNodes(const ListKind& kind, void* head) {
  // The nodes of such a kind lie in one block, which a single free releases.
  if (kind.next_offset == kNoNext) {
    free(head);
    return;
  }
  while (head != nullptr) {
    void* next = nullptr;
    // The next pointer has to be read before its node is freed.
    memcpy(&next, static_cast<unsigned char*>(head) + kind.next_offset, sizeof(next));
    free(head);
    head = next;
  }
}

void* BuildArray(const ListKind& kind, int* count,
                 const std::function<bool(const ListRow&)>& keep) {
  *count = 0;
  // The images are gathered first because the number of kept rows is known only after the filter
  // has seen them all.
  std::vector<unsigned char> images;
  ForEachKept(kind, keep, [&](const unsigned char* image) {
    images.insert(images.end(), image, image + kind.node_size);
  });
  const size_t nodes = images.size() / kind.node_size;
  // Null with a count of 0 means no rows, and the same answer is given when the block cannot be
  // allocated.
  if (nodes == 0) return nullptr;
  // The block comes from calloc, so the receiver can release it with one free(), which the
  // vector's memory would not allow.
  auto* block = static_cast<unsigned char*>(calloc(nodes, kind.node_size));
  if (block == nullptr) return nullptr;
  memcpy(block, images.data(), images.size());
  *count = static_cast<int>(nodes);
  return block;
}

}  // namespace phonehost
