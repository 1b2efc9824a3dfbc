// How a transfer's progress reads: a bar redrawn on a terminal, after curl's, and plain lines
// elsewhere, one a step.
#ifndef TOOLS_PHONESETTING_OUTPUT_PROGRESS_H
#define TOOLS_PHONESETTING_OUTPUT_PROGRESS_H

#include <string>

namespace cli {

// "512 B", "4.2 KiB", "10.0 MiB", "1.5 GiB".
std::string SizeText(long long bytes);

// One redrawn line. With a known total (> 0): percent, bar, bytes of total, rate and time
// left, "  42% [#####.......] 4.2 MiB of 10.0 MiB  1.3 MiB/s  0:04 left"; without: the bytes
// and the rate, "4.2 MiB  1.3 MiB/s". `seconds` is the time since the wait began.
std::string ProgressBar(long long bytes, long long total, double seconds);

// The step `bytes` has reached: tenths of a known total (0 to 10), else whole MiB received.
long long ProgressStep(long long bytes, long long total);
// The plain line for a step: "42% of 10.0 MiB (1.3 MiB/s, 0:04 left)", or "4.0 MiB (1.3
// MiB/s)" without a total.
std::string ProgressLine(long long bytes, long long total, double seconds);

}  // namespace cli

#endif
