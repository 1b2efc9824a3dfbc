// Plain types shared by the platform headers.
// Types only; nothing implements it.
#ifndef PLATFORM_TYPES_H
#define PLATFORM_TYPES_H

#include <stddef.h>
#include <stdint.h>

#endif
