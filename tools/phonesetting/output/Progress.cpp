// Progress text for transfers: sizes, rates and the time left, as curl's bar shows them.
#include "tools/phonesetting/output/Progress.h"

#include <algorithm>
#include <cstdio>

namespace cli {
namespace {

constexpr long long kMiB = 1024 * 1024;
constexpr int kBarWidth = 30;

double Rate(long long bytes, double seconds) { return seconds > 0 ? bytes / seconds : 0; }

// "0:04", "12:30", "2:05:00"; "--:--" while no rate is known.
std::string TimeLeft(long long bytes, long long total, double seconds) {
  const double rate = Rate(bytes, seconds);
  if (rate <= 0) return "--:--";
  const long long left = static_cast<long long>((total - bytes) / rate + 0.5);
  char text[32];
  if (left >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", left / 3600, left / 60 % 60, left % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", left / 60, left % 60);
  }
  return text;
}

int Percent(long long bytes, long long total) {
  return static_cast<int>(std::min<long long>(100, bytes * 100 / total));
}

}  // namespace

std::string SizeText(long long bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

std::string ProgressBar(long long bytes, long long total, double seconds) {
  const std::string rate = SizeText(static_cast<long long>(Rate(bytes, seconds))) + "/s";
  if (total <= 0) return SizeText(bytes) + "  " + rate;
  const int percent = Percent(bytes, total);
  const int filled = percent * kBarWidth / 100;
  char head[8];
  std::snprintf(head, sizeof head, "%4d%%", percent);
  return std::string(head) + " [" + std::string(filled, '#') +
         std::string(kBarWidth - filled, '.') + "] " + SizeText(bytes) + " of " + SizeText(total) +
         "  " + rate + "  " + TimeLeft(bytes, total, seconds) + " left";
}

long long ProgressStep(long long bytes, long long total) {
  return total > 0 ? Percent(bytes, total) / 10 : bytes / kMiB;
}

std::string ProgressLine(long long bytes, long long total, double seconds) {
  const std::string rate = SizeText(static_cast<long long>(Rate(bytes, seconds))) + "/s";
  if (total <= 0) return SizeText(bytes) + " (" + rate + ")";
  return std::to_string(Percent(bytes, total)) + "% of " + SizeText(total) + " (" + rate + ", " +
         TimeLeft(bytes, total, seconds) + " left)";
}

}  // namespace cli
