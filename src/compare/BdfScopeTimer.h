#pragma once

// Measures the processor time of a scope and, when the timing log stream is open, writes
// the scope's name and the seconds spent there when it ends. No part of the comparison
// opens the stream, so by default nothing is written.

#include <cstdio>
#include <ctime>
#include <string>

class BdfScopeTimer {
 public:
  explicit BdfScopeTimer(const char* name) : m_name(name ? name : ""), m_start(std::clock()) {}
  BdfScopeTimer(const BdfScopeTimer&) = delete;
  BdfScopeTimer& operator=(const BdfScopeTimer&) = delete;
  ~BdfScopeTimer();

  // The timing log stream (not owned); null, the default, writes nothing.
  static void SetLogStream(std::FILE* stream);
  static std::FILE* GetLogStream();

 private:
  std::string m_name;
  std::clock_t m_start;
};
