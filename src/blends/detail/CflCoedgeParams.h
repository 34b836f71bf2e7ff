#pragma once

// The (u, v) of a coedge's face at a parameter of the coedge: from the face's own curve of
// the edge, else by projecting the coedge's point onto the face's surface.

class FRUnitVector;
class MOD_COEDGE;

namespace fr::blends {

bool CoedgeSurfaceParams(const MOD_COEDGE& coedge, double t, double uv[2]);
// The outward normal of the coedge's face at parameter t of the coedge, as the modeler gives
// it at the coedge's point.
bool CoedgeFaceNormal(const MOD_COEDGE& coedge, double t, FRUnitVector& normal);

}  // namespace fr::blends
