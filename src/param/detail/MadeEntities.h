#pragma once

// Kernel bodies, curves and surfaces made along the way: deleted when their maker leaves
// without committing them (a failure, an exception, or scratch entities never meant to
// last), so that none stays in the session.

#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLSurface.h"

#include <vector>

namespace fr::param::detail {

struct MadeEntities {
  std::vector<MOD_BODY> bodies;
  std::vector<MOD_CURVE> curves;
  std::vector<MOD_SURFACE> surfaces;

  MadeEntities() = default;
  MadeEntities(const MadeEntities&) = delete;
  MadeEntities& operator=(const MadeEntities&) = delete;
  ~MadeEntities() {
    if (m_committed) return;
    for (MOD_BODY& body : bodies) {
      if (!body.isNULL()) (void)body.delete_body();
    }
    for (MOD_CURVE& curve : curves) {
      if (!curve.isNULL()) (void)curve.delete_curve();
    }
    for (MOD_SURFACE& surface : surfaces) {
      if (!surface.isNULL()) (void)surface.delete_surf();
    }
  }
  void Commit() { m_committed = true; }

 private:
  bool m_committed = false;
};

}  // namespace fr::param::detail
