/*
 * Debugging aids: formatted messages to stderr, the largest precision value among a body's
 * vertices and edges, and a steady clock reading in seconds.
 */
#pragma once
#include <cstdio>
#include <cstdlib>
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
/* The arguments are evaluated only while FR_SUPDBG is set, to whatever value, so they must not do
   work the program needs. */
#define FRDBG(...) do { if (std::getenv("FR_SUPDBG")) { std::fprintf(stderr, __VA_ARGS__); std::fprintf(stderr, "\n"); } } while (0)
inline double FRDbgTol(int body) {
  MODENT_LIST vs, es; MOD_BODY(body).all_vertices(vs); MOD_BODY(body).all_edges(es);
  double m = 0;
  for (int i = 0; i < vs.num_ents(); ++i) { double t = 0; PK_VERTEX_ask_precision(vs.get(i), &t); if (t > m) m = t; }
  for (int i = 0; i < es.num_ents(); ++i) { double t = 0; PK_EDGE_ask_precision(es.get(i), &t); if (t > m) m = t; }
  return m;
}
#include <chrono>
inline double FRDbgNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
