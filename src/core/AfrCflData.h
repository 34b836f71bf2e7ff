#pragma once

// The chamfer or fillet data of a blend face of the recognition core's face model: the
// blend feature recognised on the face (not owned) and, as face records of the same body,
// its support faces on each side and its cross faces (referred to, not owned).

#include "base/containers/AFR_Lin_List.h"

#include <atomic>

class CflFeature;

class AFR_CFL_DATA {
 public:
  AFR_CFL_DATA(CflFeature* feature, const AFR_Lin_List& side1, const AFR_Lin_List& side2,
               const AFR_Lin_List& cross);
  AFR_CFL_DATA(const AFR_CFL_DATA&) = delete;
  AFR_CFL_DATA& operator=(const AFR_CFL_DATA&) = delete;
  virtual ~AFR_CFL_DATA();

  // How many records of any body hold blend data now: a body dropping a record looks through
  // its others' blend data only when some hold any (a plate of thousands holds none).
  static int Live() { return s_live.load(std::memory_order_relaxed); }

  CflFeature* GetFeature() const { return m_feature; }

  // Per list: add one face (unless present), add a list's faces (unless present), remove
  // one face, remove a list's faces, copy the list out (the caller's list is replaced).
  void AddSide1Face(void* face) { (void)m_side1.add(face); }
  void AddSide1Faces(const AFR_Lin_List& faces) { m_side1.add(faces); }
  void RemoveSide1Face(void* face) { (void)m_side1.remove(face); }
  void RemoveSide1Faces(const AFR_Lin_List& faces);
  void GetSide1Faces(AFR_Lin_List& faces) const { faces = m_side1; }
  void AddSide2Face(void* face) { (void)m_side2.add(face); }
  void AddSide2Faces(const AFR_Lin_List& faces) { m_side2.add(faces); }
  void RemoveSide2Face(void* face) { (void)m_side2.remove(face); }
  void RemoveSide2Faces(const AFR_Lin_List& faces);
  void GetSide2Faces(AFR_Lin_List& faces) const { faces = m_side2; }
  void AddCrossFace(void* face) { (void)m_cross.add(face); }
  void AddCrossFaces(const AFR_Lin_List& faces) { m_cross.add(faces); }
  void RemoveCrossFace(void* face) { (void)m_cross.remove(face); }
  void RemoveCrossFaces(const AFR_Lin_List& faces);
  void GetCrossFaces(AFR_Lin_List& faces) const { faces = m_cross; }

  const AFR_Lin_List& Side1() const { return m_side1; }
  const AFR_Lin_List& Side2() const { return m_side2; }
  const AFR_Lin_List& Cross() const { return m_cross; }
  AFR_Lin_List& Side1() { return m_side1; }
  AFR_Lin_List& Side2() { return m_side2; }
  AFR_Lin_List& Cross() { return m_cross; }

 private:
  CflFeature* m_feature;
  AFR_Lin_List m_side1;
  AFR_Lin_List m_side2;
  AFR_Lin_List m_cross;
  static std::atomic<int> s_live;
};
