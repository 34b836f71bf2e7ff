#pragma once

// Every recognition attribute object alive (edge caches and face states), so that a run
// ended by an exception, or one that left its attributes behind, can be cleaned away before
// the next one answers from stale verdicts. Single caller thread.

#include <unordered_set>

class CflEdgeAttrib;
class CflFaceAttrib;

namespace fr::blends {

class CflLiveAttribs {
 public:
  void AddEdge(CflEdgeAttrib* attrib) { m_edges.insert(attrib); }
  void RemoveEdge(CflEdgeAttrib* attrib) { m_edges.erase(attrib); }
  void AddFace(CflFaceAttrib* attrib) { m_faces.insert(attrib); }
  void RemoveFace(CflFaceAttrib* attrib) { m_faces.erase(attrib); }
  int Count() const { return static_cast<int>(m_edges.size() + m_faces.size()); }
  // Removes every live attribute from its entity and deletes it.
  void Purge();

 private:
  std::unordered_set<CflEdgeAttrib*> m_edges;
  std::unordered_set<CflFaceAttrib*> m_faces;
};

CflLiveAttribs& LiveRecognitionAttribs();

}  // namespace fr::blends
