// The library's version banner, logged by CSetting::ShowVersion.
#ifndef FRAME_VERSION_H
#define FRAME_VERSION_H

namespace ps {

// Logs "Init libPhoneSetting, Version 1.0.0.67, Build at <date> <time>" at info level.
void LogVersionBanner();

}  // namespace ps

#endif
