// The host's typed record lists: every list the store hands the library (relay schedules,
// card schedules, door keys, dial rules, time zones, ...) is one ListKind, i.e. the C node the
// library receives plus the columns kept of it. One codec (a stored row is its cells joined by
// tabs, keyed by the record key), one node builder, one add/set/remove with one set of
// refusals serve them all.
//
// Adding a list kind is one file, host/lists/<kind>.cpp, holding:
//   1. its columns, one PS_LIST_COLUMN(Node, field, "name", "initial cell") per kept field of
//      the node (kind and width come from the field's declared type: int32_t, char[N],
//      int32_t[N]); fields without a column stay zero in the nodes; PS_LIST_INT_CELL keeps a
//      number the node has no field for;
//   2. the kind itself, PS_LIST_KIND(kMyList, Node, key_field, "store_kind", "noun", kColumns,
//      check), where check is null or a row-level refusal beyond the columns' own (nodes handed
//      out as one block: PS_ARRAY_LIST_KIND; no key field or other shapes: PS_LIST_KIND_AT);
//      the kind registers itself so that FindListKind("store_kind") and the tool find it;
//   3. the platform getter and its release, built with BuildList / FreeList (or BuildArray for
//      a getter that hands out one block of nodes); the node and the getter are declared
//      together in platform/store_lists.h (the symbol check takes its services from there).
// The tool shows and edits the kind through one cli::ListDescription naming "store_kind"
// (tools/phonesetting/records/Records.h).
// A list of data the host ships (time zones, languages) uses PS_SHIPPED_LIST_KIND with a file
// in host/data/ (installed beside the factory defaults) instead: its rows come from that file,
// one "key<TAB>cells" line per row ('#' starts a comment), and add/set/remove refuse it.
#ifndef HOST_RECORD_LIST_H
#define HOST_RECORD_LIST_H

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace phonehost {

enum class ColumnKind {
  Int,       // int32_t; its cell is a decimal number
  Text,      // char[N]; its cell is the text, at most N - 1 characters, no tab, line break, NUL
  IntArray,  // int32_t[N]; its cell is up to N decimal numbers separated by commas ("" none)
};

constexpr size_t kNoNext = static_cast<size_t>(-1);
constexpr size_t kNoField = static_cast<size_t>(-1);

struct ListColumn {
  const char* name;     // how refusals and the tool name it
  ColumnKind kind;
  size_t offset;        // of the field in the node; kNoField for a cell the node does not hold
  size_t width;         // bytes of the field
  const char* initial;  // the cell of a new row that does not name this column
};

struct ListRow;

struct ListKind {
  const char* store_kind;  // the store's record kind; also the name FindListKind takes
  const char* noun;        // "schedule", "card schedule": what messages call one row
  size_t node_size;
  size_t next_offset;      // of the node's `next`; kNoNext for nodes handed out as one block
  size_t key_offset;       // of the int32_t field that receives the row's key, or kNoField
  const ListColumn* columns;
  size_t column_count;
  // Null, or why a row whose cells each read is still not one to keep ("" when it is).
  std::string (*check)(const ListRow& row);
  // Null for rows kept in the store; else the host data file the rows are read from.
  const char* shipped_file;
};

// One row: its key and one cell per column, in the kind's column order.
struct ListRow {
  int key = 0;
  std::vector<std::string> cells;

  // The cell of column `column` read as a number (0 when it does not read).
  int Int(size_t column) const;
};

// Registered kinds, by store kind; null when unknown.
const ListKind* FindListKind(const std::string& store_kind);
// The columns every dial-now list has: each path's list is this kind under a store kind of its
// own ("dialnow:<place>"), so FindListKind does not name it; for a view that describes them.
const ListKind& DialNowColumns();
// Index of the column named `name`, -1 when there is none.
int ColumnIndex(const ListKind& kind, const std::string& name);

// A row with the given key and every column at its initial cell.
ListRow NewRow(const ListKind& kind, int key);

// Every row of the kind, by key. A record that does not read as a row is left out with one
// log line.
std::vector<ListRow> ListRows(const ListKind& kind);
// The row with that key; false when there is none.
bool FindRow(const ListKind& kind, int key, ListRow* row);

// Why the row cannot be kept ("" when it can): a cell count other than the kind's, a cell
// that does not read in its column's kind, a text holding a tab, line break or NUL, one wider
// than its field, or the kind's own check.
std::string RowError(const ListKind& kind, const ListRow& row);

// Why the stored record (store_kind, key, text) is not one the host would keep ("" when it
// is): a kind no list, holiday calendar or dial-now list keeps, a shipped or state kind, a
// text that does not read as the kind's row or that its checks refuse. For an import.
std::string RecordError(const std::string& store_kind, int key, const std::string& text);

// Add stores a new row, Set replaces the row with the same key. 0 on success; -1 for a row
// RowError refuses, a read-only kind or (Set) no such row; -2 when the key is taken (Add) or
// the store failed. *error (may be null) then holds one line.
int AddRow(const ListKind& kind, const ListRow& row, std::string* error);
int SetRow(const ListKind& kind, const ListRow& row, std::string* error);
// -1 when there is no row with that key (or the kind is read-only).
int RemoveRow(const ListKind& kind, int key);

// Fills a zeroed node from a row: the key into the key field, each cell into its field (texts
// cut to fit and terminated, as the node has room). The one place a row becomes a node.
void FillNode(const ListKind& kind, const ListRow& row, void* node);

// A fresh list of calloc'd nodes, one per row that `keep` accepts (every row when empty), in
// key order; null when there are none or a node could not be allocated. The caller frees it
// with FreeList (each node is its own block, so rl_free may free them one by one).
void* BuildNodes(const ListKind& kind, const std::function<bool(const ListRow&)>& keep = {});
void FreeNodes(const ListKind& kind, void* head);
// One calloc'd block of *count nodes (null and 0 when none), freed with free / rl_free.
void* BuildArray(const ListKind& kind, int* count,
                 const std::function<bool(const ListRow&)>& keep = {});

template <class Node>
Node* BuildList(const ListKind& kind, const std::function<bool(const ListRow&)>& keep = {}) {
  return static_cast<Node*>(BuildNodes(kind, keep));
}
template <class Node>
void FreeList(const ListKind& kind, Node* head) {
  FreeNodes(kind, head);
}

// Adds a kind to the registry; used through PS_LIST_KIND at file scope.
struct ListKindRegistrar {
  explicit ListKindRegistrar(const ListKind* kind);
};

// The column kind of a node field, from its declared type.
template <class Field>
constexpr ColumnKind ColumnKindOf() {
  using Element = std::remove_extent_t<Field>;
  static_assert(std::is_same<Field, int32_t>::value ||
                    std::is_same<Field, char[sizeof(Field)]>::value ||
                    (std::is_array<Field>::value && std::is_same<Element, int32_t>::value),
                "a list column is an int32_t, a char[N] or an int32_t[N] field");
  return std::is_same<Field, int32_t>::value ? ColumnKind::Int
         : std::is_same<Element, char>::value ? ColumnKind::Text
                                              : ColumnKind::IntArray;
}

// The offset of a key field, which is an int32_t.
template <class Field>
constexpr size_t KeyOffset(size_t offset) {
  static_assert(std::is_same<Field, int32_t>::value, "the key field is an int32_t");
  return offset;
}

template <size_t N>
constexpr size_t CountOf(const ListColumn (&)[N]) {
  return N;
}

}  // namespace phonehost

#define PS_LIST_FIELD_TYPE(Node, field) decltype(static_cast<Node*>(nullptr)->field)

#define PS_LIST_COLUMN(Node, field, name, initial)                                         \
  ::phonehost::ListColumn {                                                                 \
    name, ::phonehost::ColumnKindOf<PS_LIST_FIELD_TYPE(Node, field)>(), offsetof(Node, field), \
        sizeof(PS_LIST_FIELD_TYPE(Node, field)), initial                                   \
  }

// A number kept in the stored row that the node has no field for (a getter may select by it).
#define PS_LIST_INT_CELL(name, initial)                                                      \
  ::phonehost::ListColumn {                                                                  \
    name, ::phonehost::ColumnKind::Int, ::phonehost::kNoField, sizeof(int32_t), initial     \
  }

// The general form: `next` is PS_LIST_NEXT(Node) or kNoNext (nodes handed out as one block),
// `key` is PS_LIST_KEY(Node, field) or kNoField (nodes that carry no key, e.g. a language
// list), `shipped` null for rows kept in the store or the name of the file the host ships.
#define PS_LIST_KIND_AT(variable, Node, next, key, store_kind, noun, columns, check, shipped) \
  const ::phonehost::ListKind variable = {store_kind, noun,  sizeof(Node), next,              \
                                          key,        columns, ::phonehost::CountOf(columns), \
                                          check,      shipped};                               \
  static const ::phonehost::ListKindRegistrar variable##_registrar(&variable)

#define PS_LIST_NEXT(Node) offsetof(Node, next)
#define PS_LIST_KEY(Node, field) \
  ::phonehost::KeyOffset<PS_LIST_FIELD_TYPE(Node, field)>(offsetof(Node, field))

// A kind kept in the store whose nodes are linked through `next` and carry their key.
#define PS_LIST_KIND(variable, Node, key_field, store_kind, noun, columns, check)                 \
  PS_LIST_KIND_AT(variable, Node, PS_LIST_NEXT(Node), PS_LIST_KEY(Node, key_field), store_kind, \
                  noun, columns, check, nullptr)
// A kind kept in the store whose nodes are handed out as one block (BuildArray).
#define PS_ARRAY_LIST_KIND(variable, Node, key_field, store_kind, noun, columns, check)         \
  PS_LIST_KIND_AT(variable, Node, ::phonehost::kNoNext, PS_LIST_KEY(Node, key_field), store_kind, \
                  noun, columns, check, nullptr)
// A read-only kind whose rows the host ships in `file` (a name in the directory of the factory
// defaults file, or an absolute path); linked through `next`.
#define PS_SHIPPED_LIST_KIND(variable, Node, key_field, store_kind, noun, columns, file)          \
  PS_LIST_KIND_AT(variable, Node, PS_LIST_NEXT(Node), PS_LIST_KEY(Node, key_field), store_kind, \
                  noun, columns, nullptr, file)

#endif
