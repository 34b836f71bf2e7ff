/*
 * Holds the bodies and face lists of one recognised feature and settles who deletes the bodies.
 * Copies of a result share its bodies through reference-counted holders but have lists of their
 * own. Setting a body goes through one replacing step that lets the old body live on, while
 * destroying a result or assigning over it deletes the bodies it was the last to hold. The
 * extrusion part adds a sweep vector whose length is the depth.
 */
#include "interactive/extrude/IfrFeature.h"

#include "modeler/topology/MDLBody.h"

#include <cmath>

namespace {
// Copies entry by entry, so nothing but the values crosses over. list and from must be different
// objects, since the clear would empty both.
void Refill(AFRList<int>& list, const AFRList<int>& from) {
  list.clear();
  for (int i = 0; i < from.num_entry(); ++i) list.append(from[i]);
}

void AddMissing(const AFRList<int>& from, AFRList<int>& out) {
  for (int i = 0; i < from.num_entry(); ++i) {
    // Testing against the growing list also drops repeats inside from: adding {5, 5, 7} to {7}
    // gives {7, 5}.
    if (!out.find(from[i])) out.append(from[i]);
  }
}
}  // namespace

namespace fr::interactive::detail {
OwnedBody::~OwnedBody() {
  if (m_tag != 0) {
    MOD_BODY body(m_tag);
    (void)body.delete_body();
  }
}
}  // namespace fr::interactive::detail

IfrFeature::IfrFeature(const IfrFeature& other)
    : m_solid(other.m_solid),
      m_sheetBody(other.m_sheetBody),
      m_createdFaces(other.m_createdFaces),
      m_createdShellFaces(other.m_createdShellFaces),
      m_createdEndFaces(other.m_createdEndFaces),
      m_supportShellFaces(other.m_supportShellFaces),
      m_supportEndFaces(other.m_supportEndFaces),
      m_sharedShellFaces(other.m_sharedShellFaces),
      m_sharedEndFaces(other.m_sharedEndFaces),
      m_sweepEdges(other.m_sweepEdges) {}

IfrFeature& IfrFeature::operator=(const IfrFeature& other) {
  // Refill clears its target first, so without this test a self-assignment would lose the lists.
  if (this == &other) return *this;
  m_solid = other.m_solid;
  m_sheetBody = other.m_sheetBody;
  Refill(m_createdFaces, other.m_createdFaces);
  Refill(m_createdShellFaces, other.m_createdShellFaces);
  Refill(m_createdEndFaces, other.m_createdEndFaces);
  Refill(m_supportShellFaces, other.m_supportShellFaces);
  Refill(m_supportEndFaces, other.m_supportEndFaces);
  Refill(m_sharedShellFaces, other.m_sharedShellFaces);
  Refill(m_sharedEndFaces, other.m_sharedEndFaces);
  Refill(m_sweepEdges, other.m_sweepEdges);
  return *this;
}

// The solid goes before the sheet; each only by its last holder.
IfrFeature::~IfrFeature() {
  // Left to the members' own destructors the sheet would go first, as they run in reverse order of
  // declaration.
  m_solid.reset();
  m_sheetBody.reset();
}

int IfrFeature::GetSolid() const { return m_solid ? m_solid->Tag() : 0; }
int IfrFeature::GetSheetBody() const { return m_sheetBody ? m_sheetBody->Tag() : 0; }

// While other results still hold the old body it stays theirs to delete, and only this result
// moves on to the new tag.
void IfrFeature::Replace(Holder& holder, int tag) {
  // The body replaced is not deleted here, even by its last holder.
  if (holder && holder.use_count() == 1) holder->Release();
  holder = tag != 0 ? std::make_shared<fr::interactive::detail::OwnedBody>(tag) : Holder();
}

void IfrFeature::SetSolid(int solid) { Replace(m_solid, solid); }
void IfrFeature::SetSheetBody(int sheet) { Replace(m_sheetBody, sheet); }

void IfrFeature::GetCreatedEndFaces(AFRList<int>& out) const { AddMissing(m_createdEndFaces, out); }
void IfrFeature::GetSharedEndFaces(AFRList<int>& out) const { AddMissing(m_sharedEndFaces, out); }

void IfrFeature::SetCreatedFaces(AFRList<int> faces) { Refill(m_createdFaces, faces); }
void IfrFeature::SetCreatedShellFaces(AFRList<int> faces) { Refill(m_createdShellFaces, faces); }
void IfrFeature::SetCreatedEndFaces(AFRList<int> faces) { Refill(m_createdEndFaces, faces); }
void IfrFeature::SetSupportShellFaces(AFRList<int> faces) { Refill(m_supportShellFaces, faces); }
void IfrFeature::SetSupportEndFaces(AFRList<int> faces) { Refill(m_supportEndFaces, faces); }
void IfrFeature::SetSharedShellFaces(AFRList<int> faces) { Refill(m_sharedShellFaces, faces); }
void IfrFeature::SetSharedEndFaces(AFRList<int> faces) { Refill(m_sharedEndFaces, faces); }
void IfrFeature::SetSweepEdges(AFRList<int> edges) { Refill(m_sweepEdges, edges); }

void IfrExtrusionFeature::GetSweepDir(double out[3]) const {
  for (int i = 0; i < 3; ++i) out[i] = m_sweep[i];
}

void IfrExtrusionFeature::SetSweepDir(const double* in) {
  for (int i = 0; i < 3; ++i) m_sweep[i] = in[i];
}

double IfrExtrusionFeature::GetDepth() const {
  // A sweep of (0, 0, -0.02) gives 0.02: the sense has to be read from the vector itself.
  return std::sqrt(m_sweep[0] * m_sweep[0] + m_sweep[1] * m_sweep[1] + m_sweep[2] * m_sweep[2]);
}
