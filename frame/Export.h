// Marks what the shared library exports; everything else is built hidden.
#ifndef FRAME_EXPORT_H
#define FRAME_EXPORT_H

// On a class, function or datum of the external interface.
#define PS_EXPORT __attribute__((visibility("default")))

#endif
