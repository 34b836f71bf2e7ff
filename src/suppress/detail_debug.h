#pragma once
#include <cstdio>
#include <cstdlib>
#define FRDBG(...) do { if (std::getenv("FR_SUPDBG")) { std::fprintf(stderr, __VA_ARGS__); std::fprintf(stderr, "\n"); } } while (0)
