#pragma once

// Every recognition attribute object alive (edge caches and face states), so that a run
// ended by an exception, or one that left its attributes behind, can be cleaned away before
// the next one answers from stale verdicts. The objects themselves register in
// LiveAttribs<CflEdgeAttrib> and LiveAttribs<CflFaceAttrib>. Single caller thread.

#include <unordered_map>

class CflEdgeAttrib;
class CflFaceAttrib;

namespace fr::blends {

// It also indexes the attributes by the tag they were made for: the recognisers ask for an
// edge's or face's attribute many times, and the index answers without reading the text the
// kernel keeps. An entity that carries an attribute made for another tag (a copied body's)
// is still found through the kernel.
class CflLiveAttribs {
 public:
  void AddEdge(CflEdgeAttrib* attrib, int edge);
  void RemoveEdge(CflEdgeAttrib* attrib, int edge);
  void AddFace(CflFaceAttrib* attrib, int face);
  void RemoveFace(CflFaceAttrib* attrib, int face);
  // The attribute made for the tag, or null.
  CflEdgeAttrib* EdgeAttribOf(int edge) const;
  CflFaceAttrib* FaceAttribOf(int face) const;
  int Count() const;
  // Removes every live attribute from its entity and deletes it.
  void Purge();

 private:
  std::unordered_map<int, CflEdgeAttrib*> m_byEdge;
  std::unordered_map<int, CflFaceAttrib*> m_byFace;
};

CflLiveAttribs& LiveRecognitionAttribs();

}  // namespace fr::blends
