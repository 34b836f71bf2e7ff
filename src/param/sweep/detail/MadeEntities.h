#pragma once

// The kernel bodies and curves a sweep builder makes for the feature it hands out: deleted
// when the builder leaves without committing them (a failure or an exception), so that no
// stray profile or path curve stays in the session.

#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"

#include <vector>

namespace fr::param::sweep {

struct MadeEntities {
  std::vector<MOD_BODY> bodies;
  std::vector<MOD_CURVE> curves;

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
  }
  void Commit() { m_committed = true; }

 private:
  bool m_committed = false;
};

}  // namespace fr::param::sweep
