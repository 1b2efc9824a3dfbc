// The platform calls that settings/Binding.cpp names, for fuzz targets that reach only its
// pure readers: any call into the store or the bus is a fault of the target.
#include <stdlib.h>

#include "platform/bus.h"
#include "platform/store.h"

extern "C" {

int cfg_get_int(int, int, int) { abort(); }
int cfg_get_string(int, int, char*, int, const char*) { abort(); }
int cfg_set_int(int, int, int) { abort(); }
int cfg_set_string(int, int, const char*) { abort(); }
int cfg_save(int) { abort(); }
int cfg_force_save(int) { abort(); }
int network_get_string(int, int, char*, int, const char*) { abort(); }
int network_set_string(int, int, const char*) { abort(); }
int setting_get_string(int, int, char*, int, const char*) { abort(); }
int setting_set_string(int, int, const char*) { abort(); }
int ipc_broadcast(unsigned int, unsigned int, unsigned int, void*, int) { abort(); }

}  // extern "C"
