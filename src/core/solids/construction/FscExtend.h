#pragma once

// Faces continued well beyond their own boundary, so that neighbouring sheets cut them
// completely: a disc on a face's plane, or a full turn of a face's cylinder over a stretch of
// its axis (or a cone, up to its apex), sized by a box enclosing the feature. Each extended face
// belongs to a new body the caller deletes (through the face's body).

#include "base/geometry/FRBox.h"
#include "modeler/topology/MDLFace.h"

class surf_extender {
 public:
  explicit surf_extender(const MOD_FACE& face) : m_face(face) {}
  virtual ~surf_extender() = default;
  surf_extender(const surf_extender&) = delete;
  surf_extender& operator=(const surf_extender&) = delete;
  virtual MOD_FACE Extend(const FRBox& /*box*/) const { return MOD_FACE(); }

 protected:
  MOD_FACE m_face;
};

class surf_extender_fearec : public surf_extender {
 public:
  using surf_extender::surf_extender;
  // Planes, cylinders and cones (stopped at the apex); an empty face for any other surface.
  MOD_FACE Extend(const FRBox& box) const override;
};
