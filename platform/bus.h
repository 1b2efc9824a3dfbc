// Message bus: change and status broadcasts, and messages to one target.
// Implemented by host/bus/ (listeners.cpp: in this process; sockets.cpp: across processes).
#ifndef PLATFORM_BUS_H
#define PLATFORM_BUS_H

#ifdef __cplusplus
extern "C" {
#endif

// Reaches every listener, in this process and in others. 0 on success.
int ipc_broadcast(unsigned int message, unsigned int param1, unsigned int param2, void* data,
                  int length);
// Reaches one target. 0 on success.
int ipc_send(unsigned int target, unsigned int message, unsigned int param1,
             unsigned int param2, void* data, int length);

#ifdef __cplusplus
}
#endif

#endif
