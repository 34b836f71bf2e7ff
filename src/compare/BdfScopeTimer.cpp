/*
 * Finishes a scope's timing and prints it to the one log stream that all timers share.
 */
#include "compare/BdfScopeTimer.h"

namespace {

std::FILE* g_log = nullptr;

}  // namespace

BdfScopeTimer::~BdfScopeTimer() {
  // Read first, so that the time spent writing the log is not counted.
  const std::clock_t end = std::clock();
  // clock() counts CLOCKS_PER_SEC ticks a second, whatever the platform.
  const double seconds = static_cast<double>(end - m_start) / CLOCKS_PER_SEC;
  if (!g_log) return;
  std::fprintf(g_log, "Time spent(in seconds) in function: %s\n", m_name.c_str());
  std::fprintf(g_log, "%lf\n", seconds);
}

void BdfScopeTimer::SetLogStream(std::FILE* stream) { g_log = stream; }

std::FILE* BdfScopeTimer::GetLogStream() { return g_log; }
