// Compile-time checks of the record layouts that the library shares with the store and its
// callers: a record whose size or field offsets drift fails the build.
#ifndef FRAME_LAYOUTCHECKS_H
#define FRAME_LAYOUTCHECKS_H

#include <stddef.h>
#include <stdint.h>

#include "platform/runtime.h"
#include "platform/store_records.h"
#include "remote/DownloadTask.h"
#include "schedule/RelaySchedule.h"
#include "settings/AccountSetting.h"

// A field at `offset`, `width` bytes wide.
#define PS_LAYOUT_FIELD(record, field, offset, width)                                  \
  static_assert(offsetof(record, field) == (offset), #record "." #field " at " #offset); \
  static_assert(sizeof(record::field) == (width), #record "." #field " is " #width " bytes")

#define PS_LAYOUT_SIZE(record, size) \
  static_assert(sizeof(record) == (size), #record " is " #size " bytes")

// Records without pointers come out the same on every build.

PS_LAYOUT_SIZE(PARSED_TIME_T, 32);
PS_LAYOUT_FIELD(PARSED_TIME_T, week_day, 0, 4);
PS_LAYOUT_FIELD(PARSED_TIME_T, day, 4, 4);
PS_LAYOUT_FIELD(PARSED_TIME_T, month, 8, 4);
PS_LAYOUT_FIELD(PARSED_TIME_T, year, 12, 4);
PS_LAYOUT_FIELD(PARSED_TIME_T, minute, 20, 4);
PS_LAYOUT_FIELD(PARSED_TIME_T, hour, 24, 4);

PS_LAYOUT_SIZE(ACCOUNT_DATA, 608);
PS_LAYOUT_FIELD(ACCOUNT_DATA, account_index, 0, 4);
PS_LAYOUT_FIELD(ACCOUNT_DATA, value_1, 4, 4);
PS_LAYOUT_FIELD(ACCOUNT_DATA, text_2, 8, 64);
PS_LAYOUT_FIELD(ACCOUNT_DATA, text_3, 72, 64);
PS_LAYOUT_FIELD(ACCOUNT_DATA, text_5, 136, 64);
PS_LAYOUT_FIELD(ACCOUNT_DATA, text_4, 200, 64);
PS_LAYOUT_FIELD(ACCOUNT_DATA, text_6, 264, 64);
PS_LAYOUT_FIELD(ACCOUNT_DATA, server_1_address, 328, 64);
PS_LAYOUT_FIELD(ACCOUNT_DATA, server_1_port, 392, 4);
PS_LAYOUT_FIELD(ACCOUNT_DATA, server_2_address, 396, 64);
PS_LAYOUT_FIELD(ACCOUNT_DATA, server_2_port, 460, 4);
PS_LAYOUT_FIELD(ACCOUNT_DATA, value_32, 464, 4);
PS_LAYOUT_FIELD(ACCOUNT_DATA, server_3_address, 468, 64);
PS_LAYOUT_FIELD(ACCOUNT_DATA, server_3_port, 532, 4);
PS_LAYOUT_FIELD(ACCOUNT_DATA, server_4_address, 536, 64);
PS_LAYOUT_FIELD(ACCOUNT_DATA, server_4_port, 600, 4);
PS_LAYOUT_FIELD(ACCOUNT_DATA, value_64, 604, 4);

PS_LAYOUT_SIZE(HOTELING_DATA_T, 136);
PS_LAYOUT_FIELD(HOTELING_DATA_T, enable, 0, 4);
PS_LAYOUT_FIELD(HOTELING_DATA_T, value_1091, 4, 4);
PS_LAYOUT_FIELD(HOTELING_DATA_T, text_1089, 8, 64);
PS_LAYOUT_FIELD(HOTELING_DATA_T, text_1090, 72, 64);

PS_LAYOUT_SIZE(CONFERENCE_DATA_T, 68);
PS_LAYOUT_FIELD(CONFERENCE_DATA_T, value_240, 0, 4);
PS_LAYOUT_FIELD(CONFERENCE_DATA_T, text_241, 4, 64);

PS_LAYOUT_SIZE(HOTELING_STATUS_T, 68);

PS_LAYOUT_SIZE(RELAY_SCHEDULE_T, 260);
PS_LAYOUT_FIELD(RELAY_SCHEDULE_T, schedule_type, 0, 4);
PS_LAYOUT_FIELD(RELAY_SCHEDULE_T, spare_text, 4, 64);
PS_LAYOUT_FIELD(RELAY_SCHEDULE_T, date_range, 68, 64);
PS_LAYOUT_FIELD(RELAY_SCHEDULE_T, week_days, 132, 64);
PS_LAYOUT_FIELD(RELAY_SCHEDULE_T, time_range, 196, 64);

// The store and the callers may append to a door key; what the library reads is fixed.
PS_LAYOUT_FIELD(DOOR_KEY_T, key_id, 0, 4);
PS_LAYOUT_FIELD(DOOR_KEY_T, card_status, 260, 4);
PS_LAYOUT_FIELD(DOOR_KEY_T, schedule_ids, 268, 128);
static_assert(sizeof(DOOR_KEY_T) >= 396, "DOOR_KEY_T holds at least its 32 schedule ids");

// The fields ahead of a list node's link do not depend on the pointer width.

PS_LAYOUT_FIELD(SCHEDULE_LIST_NODE_T, schedule_id, 4, 4);
PS_LAYOUT_FIELD(SCHEDULE_LIST_NODE_T, schedule_type, 76, 4);
PS_LAYOUT_FIELD(SCHEDULE_LIST_NODE_T, date_range, 80, 64);
PS_LAYOUT_FIELD(SCHEDULE_LIST_NODE_T, week_days, 144, 64);
PS_LAYOUT_FIELD(SCHEDULE_LIST_NODE_T, time_range, 208, 64);

PS_LAYOUT_FIELD(CARD_SCHEDULE_T, schedule_id, 0, 4);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, schedule_mode, 4, 4);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, week_mask, 8, 4);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, start_date, 12, 12);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, end_date, 24, 12);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, start_time, 36, 12);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, end_time, 48, 12);

PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, task_type, 0, 4);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, url, 4, 512);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, file_path, 516, 64);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, state, 580, 4);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, start_time, 584, 4);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, valid_seconds, 588, 4);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, max_size, 592, 4);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, transfer_options, 596, 8);
PS_LAYOUT_FIELD(RFO_OPTIONS_T, timeout_ms, 0, 4);
PS_LAYOUT_FIELD(RFO_OPTIONS_T, retries, 4, 4);

// A task list node must serve wherever a task is expected.
PS_LAYOUT_FIELD(DOWNLOAD_TASK_LIST_ITEM_T, task, 0, sizeof(DOWNLOAD_TASK_T));

// Records holding pointers have the device's layout only where pointers are 4 bytes.
#if UINTPTR_MAX == 0xffffffff

PS_LAYOUT_SIZE(SCHEDULE_LIST_NODE_T, 276);
PS_LAYOUT_FIELD(SCHEDULE_LIST_NODE_T, next, 272, 4);

PS_LAYOUT_SIZE(CARD_SCHEDULE_T, 76);
PS_LAYOUT_FIELD(CARD_SCHEDULE_T, next, 72, 4);

PS_LAYOUT_SIZE(DOWNLOAD_TASK_T, 612);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, pool, 604, 4);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_T, reserved, 608, 4);

PS_LAYOUT_SIZE(DOWNLOAD_TASK_LIST_ITEM_T, 616);
PS_LAYOUT_FIELD(DOWNLOAD_TASK_LIST_ITEM_T, next, 612, 4);

#endif

#endif
