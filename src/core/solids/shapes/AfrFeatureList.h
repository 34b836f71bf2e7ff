#pragma once

// The result of one recognition: the shape of every atomic feature in creation order, the
// body that remains, and a tree in which every feature hangs under the last of its parents.
// The list owns its shapes (and through them the features and their solids) and the result
// body.

#include "base/FRExport.h"
#include "base/containers/AFR_Lin_List.h"
#include "modeler/topology/MDLBody.h"

#include <memory>
#include <vector>

class AFS;
class AFR_ATOMIC_FEATURE;

struct FR_API AFR_FEATURE_TREE_NODE {
  AFS* data = nullptr;  // not owned
  AFR_FEATURE_TREE_NODE* firstChild = nullptr;
  AFR_FEATURE_TREE_NODE* nextSibling = nullptr;
  AFR_FEATURE_TREE_NODE* parent = nullptr;
};

class FR_API AFR_FEATURE_LIST {
 public:
  AFR_FEATURE_LIST() = default;
  explicit AFR_FEATURE_LIST(const MOD_BODY& resultBody) : m_resultBody(resultBody) {}
  AFR_FEATURE_LIST(const AFR_FEATURE_LIST&) = delete;
  AFR_FEATURE_LIST& operator=(const AFR_FEATURE_LIST&) = delete;
  ~AFR_FEATURE_LIST();

  void push(AFS* shape) { m_shapes.push_back(shape); }
  int Count() const { return static_cast<int>(m_shapes.size()); }
  AFS* At(int index) const;
  const MOD_BODY& GetResultBody() const { return m_resultBody; }
  const AFR_FEATURE_TREE_NODE* GetTreeRoot() const { return m_treeRoot; }

  AFS* FindFeature(int featureId) const;
  AFS* FindShapeOfFeature(const AFR_ATOMIC_FEATURE* feature) const;
  // The shapes of the partners of direct interactions (types 0 to 3), in interaction order,
  // each once; the number added.
  int CollectParentShapes(int index, AFR_Lin_List& out) const;
  // Shapes whose single kind-1 created face, or single kind-0 created face, is a cylinder or
  // cone.
  void CollectHoleShapes(AFR_Lin_List& out) const;
  void BuildFeatureTree();
  // The node of the shape, depth first from the root; null when it has none.
  const AFR_FEATURE_TREE_NODE* FindNode(const AFS* shape) const;
  // A copy of the result body with every feature solid put back (last to first); empty
  // without a result body.
  MOD_BODY RebuildPartBody() const;
  // Puts the feature's material back into the body (a protrusion's taken away), then drops
  // the shape with its node and the nodes below (their shapes stay listed): 1; 0 with
  // nothing changed when the boolean fails.
  int SuppressFeature(AFS* shape, MOD_BODY& body);
  // Drops the shape's subtree: the node and everything below it leave the tree and their
  // shapes leave the list and are deleted. The shape's own solid is left to the caller (its
  // handle emptied, the body kept). 0 for null.
  int RemoveFeatureSubtree(AFS* shape);
  // Takes every protrusion out of the tree: its material is cut from each depression above
  // it, its children move up to its parent, and it leaves the list. Always 1.
  int FoldProtrusions();
  // The hole test with the given simplified surface type for the wall.
  void CollectShapesBySurfaceType(AFR_Lin_List& out, int surfaceType) const;
  // Shapes with a profile kind (not 0).
  void CollectClassifiedShapes(AFR_Lin_List& out) const;
  // Among the parents of the shape at index, in order: the last one before the first whose
  // feature id is smaller than the shape's own; null when none.
  AFS* LastEarlierParent(int index) const;
  // Protrusions the shape touches other than as their parent.
  void CollectProtrusionChildren(const AFS* shape, AFR_Lin_List& out) const;
  // Direct interactions of the shape's feature, counted up to 2.
  static int CountParents(const AFS* shape);

 private:
  void Insert(AFS* shape, AFS* root, std::vector<AFS*>& visiting);
  AFR_FEATURE_TREE_NODE* Find(AFR_FEATURE_TREE_NODE* from, const AFS* shape) const;
  static void FreeTree(AFR_FEATURE_TREE_NODE* node);
  // Unlinks the node from its parent's children (the root empties the tree).
  void Unlink(AFR_FEATURE_TREE_NODE* node);
  void Forget(AFS* shape);
  std::vector<AFS*> Parents(const AFS* shape) const;

  std::vector<AFS*> m_shapes;  // owned
  MOD_BODY m_resultBody;       // owned
  AFR_FEATURE_TREE_NODE* m_treeRoot = nullptr;
};

// The driver's way of filling the list: classifies the feature's two end profiles, wraps it
// in its shape and appends that. The list owns the feature from the call on (it is deleted
// when its profiles cannot be classified); a null feature adds nothing.
void AppendFeatureShape(AFR_FEATURE_LIST& list, AFR_ATOMIC_FEATURE* feature);

// The display name of a feature ("Round Hole", "Pocket", ...), a new buffer (delete[]) of 40
// characters; null for a null shape.
FR_API char* GetFeatureName(const AFS* shape);
FR_API int IsPocket(const AFS* shape);
