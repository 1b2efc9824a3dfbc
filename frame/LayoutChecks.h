// Compile-time layout checks: a record whose size or field offsets drift fails the build. Each
// module states the layout of its records in its own source file with these.
#ifndef FRAME_LAYOUTCHECKS_H
#define FRAME_LAYOUTCHECKS_H

#include <stddef.h>
#include <stdint.h>

// A field at `offset`, `width` bytes wide.
#define PS_LAYOUT_FIELD(record, field, offset, width)                                  \
  static_assert(offsetof(record, field) == (offset), #record "." #field " at " #offset); \
  static_assert(sizeof(record::field) == (width), #record "." #field " is " #width " bytes")

#define PS_LAYOUT_SIZE(record, size) \
  static_assert(sizeof(record) == (size), #record " is " #size " bytes")

// Records holding pointers have the device's layout only where pointers are 4 bytes; their
// checks stand inside #if PS_LAYOUT_32BIT.
#define PS_LAYOUT_32BIT (UINTPTR_MAX == 0xffffffff)

#endif
