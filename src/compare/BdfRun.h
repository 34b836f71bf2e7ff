#pragma once

// What frames every run of the body comparison: the four attribute definitions made under
// the run's prefix and removed at the end, leftovers of earlier runs cleared from a body.

// When no attribute-definition prefix is set, sets it to name ("BodyDiff", "TopoDiff",
// "Optimiser"); then defines each of the four attribute definitions not yet defined, on the
// entity (the first face of the first body or set). Returns 1.
int BdfDefineAttributes(int entity, const char* name);
// Takes every comparison attribute still on the model off its entity and deletes it, then
// forgets the four definitions. The prefix stays. Returns 1.
int BdfRemoveAttributes();
// Removes from the body's faces and edges the comparison attributes an earlier run left,
// deleting the attribute objects (never the records they list).
void BdfClearBodyAttributes(int body);
// Stores the tag at the index of the array and returns the index; nothing is stored for a
// null array or a negative index.
int BdfStoreTag(int tag, int index, int* array);

namespace fr::compare {

// The attribute definitions of one run (BdfDefineAttributes), removed with everything the
// run left on the model (BdfRemoveAttributes) when the scope ends, however it ends.
class RunScope {
 public:
  RunScope(int entity, const char* name) { BdfDefineAttributes(entity, name); }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
  ~RunScope() { BdfRemoveAttributes(); }
};

}  // namespace fr::compare
