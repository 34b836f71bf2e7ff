/*
 * Turns a table of short position texts into signature objects for groove matching. A caller
 * passes a group code and its list; the rows of that group are parsed one by one into new
 * signatures and pushed in table order. The signatures are plain heap objects that the list merely
 * points to, so the same entry point, called with code 4, deletes them and empties the list.
 */
#include "turn/AafrGrooveSignatures.h"

#include "base/containers/AFR_Lin_List.h"
#include "turn/AafrSignature.h"


namespace {

// A signature written as its positions: "V+", "V-", "V-t", a letter, or letters in braces
// for a relaxed edge position, separated by blanks.
struct SignatureText {
  // Group the callback selects by. A row must not use 4, which the callback takes as the request
  // to delete.
  unsigned code;
  // Not a unique key: variants of one groove, such as the tangent radius rows with one or two
  // flanks, share a name.
  const char* name;
  // Vertex and edge positions alternate, with a vertex at both ends: "V+ G V- E V- C V+" gives
  // four vertex and three edge constraints.
  const char* positions;
};

// The library in the order the callback appends it; the matcher tries signatures in list
// order, so the order decides which of two fitting signatures names a groove.
const SignatureText kSignatures[] = {
    {0, "OD Square Groove", "V+ G V- E V- C V+"},
    {0, "OD Type1 Inclined Square Groove", "V+ F V- D V- B V+"},
    {0, "OD Type2 Inclined Square Groove", "V+ H V- F V- D V+"},
    {0, "ID Square Groove", "V+ C V- A V- G V+"},
    {0, "RF Square Groove", "V+ E V- C V- A V+"},
    {0, "LF Square Groove", "V+ A V- G V- E V+"},
    {0, "OD Obround Groove", "V+ G V- X V- C V+"},
    {0, "ID Obround Groove", "V+ C V- T V- G V+"},
    {0, "RF Obround Groove", "V+ E V- V V- A V+"},
    {0, "LF Obround Groove", "V+ A V- R V- E V+"},
    {0, "ID Inclined Groove - Type 1", "V+ D V- B V- H V+"},
    {0, "ID Inclined Groove - Type 2", "V+ B V- H V- F V+"},
    {0, "OD Virtual Inclined Groove - Type 1", "V+ F V- E V- C V+"},
    {0, "OD Virtual Inclined Groove - Type 2", "V+ G V- E V- D V+"},
    {0, "OD Virtual Inclined Groove - Type 3", "V+ F V- E V- D V+"},
    {0, "RF Inclined Face Groove - Type 1", "V+ E V- C V- B V+"},
    {0, "RF Inclined Face Groove - Type 2", "V+ D V- C V- B V+"},
    {0, "RF Inclined Face Groove - Type 3", "V+ D V- C V- A V+"},
    {0, "LF Inclined Face Groove - Type 1", "V+ A V- G V- F V+"},
    {0, "LF Inclined Face Groove - Type 2", "V+ H V- G V- E V+"},
    {0, "LF Inclined Face Groove - Type 3", "V+ H V- G V- F V+"},
    {0, "ID Inclined Groove - Type 3", "V+ C V- A V- H V+"},
    {0, "ID Inclined Groove - Type 4", "V+ B V- A V- H V+"},
    {0, "ID Inclined Groove - Type 5", "V+ B V- A V- G V+"},
    {1, "OD V Groove", "V+ {G F} V- {D C} V+"},
    {1, "ID V Groove", "V+ {C B} V- {G H} V+"},
    {2, "OD Radius Groove", "V+ {W X} V+"},
    {2, "ID Radius Groove", "V+ {S T} V+"},
    {2, "RF Radius Groove", "V+ {U V} V+"},
    {2, "LF Radius Groove", "V+ {R Q} V+"},
    {2, "OD Tangent Radius Groove", "V+ {G F} V-t {W X} V-t {C D} V+"},
    {2, "ID Tangent Radius Groove", "V+ {B C} V-t {T S} V-t {G H} V+"},
    {2, "OD Tangent Radius Groove", "V+ {G F} V-t {W X} V+"},
    {2, "OD Tangent Radius Groove", "V+ {W X} V-t {C D} V+"},
    {2, "ID Tangent Radius Groove", "V+ {B C} V-t {T S} V+"},
    {2, "ID Tangent Radius Groove", "V+ {T S} V-t {G H} V+"},
    {3, "OD Contour Groove",
     "V+ {G H F R Q X W I J K L M N P} V- {E D F X W V U I J K L} V- "
     "{D C B V U T S O P I J K L M} V+"},
    {3, "ID Contour Groove",
     "V+ {D C B V U T S O P I J M N L} V- {A B H X W V U I J K L} V- "
     "{G H F R Q X W K L M N O P I} V+"},
    {3, "RF Contour Groove",
     "V+ {E D F X W V U I J K L O P N} V- {D C B V U T S O P I J} V- "
     "{A B H Q R S T M N O P I J K} V+"},
    {3, "LF Contour Groove",
     "V+ {A B H Q R S T M N O P K L} V- {G H F R Q X W K L M N} V- "
     "{E D F X W V U I J K L M N} V+"},
    {5, "OD Chamfer DoveTail Groove", "V+ F V+ H V- E V- B V+ D V+"},
    {5, "OD DoveTail Groove", "V+ H V- E V- B V+"},
};

// More than any relaxed position of the table offers.
constexpr int kMaxAlternatives = 16;

// Straight edges and convex arcs ("A" to "P") are convex, concave arcs ("Q" to "X") not.
int LetterConvexity(char letter) { return letter >= 'Q' && letter <= 'X' ? 0 : 1; }

// Scans the text once from left to right, adding one constraint per position in reading order.
// Each branch moves p forward, so the scan ends for any text.
AafrSignature* Build(const SignatureText& text) {
  auto* signature = new AafrSignature(text.name);
  const char* p = text.positions;
  while (*p) {
    while (*p == ' ') ++p;
    if (!*p) break;
    // The sign decides: a V without one is the edge letter V, as in "V+ E V- V V- A V+".
    if (p[0] == 'V' && (p[1] == '+' || p[1] == '-')) {
      auto* c = new AafrVertexConstraint(p[1] == '+' ? 1 : 0);
      p += 2;
      if (*p == 't') {
        c->SetTangent(1);
        ++p;
      }
      signature->AddConstraint(c, 0);
    } else if (*p == '{') {
      int pairs[kMaxAlternatives][2];
      int n = 0;
      for (++p; *p && *p != '}'; ++p) {
        // Letters beyond the array's size are dropped rather than written past its end.
        if (*p == ' ' || n == kMaxAlternatives) continue;
        // "{G F}" gives the pairs (1, G) and (1, F), "{W X}" gives (0, W) and (0, X).
        pairs[n][0] = LetterConvexity(*p);
        pairs[n][1] = *p;
        ++n;
      }
      // Without a closing brace the loop stops at the terminator, which must not be stepped over.
      if (*p == '}') ++p;
      auto* c = new AafrEdgeRelaxedConstraint();
      c->AddAlternatives(pairs, n);
      signature->AddConstraint(c, 0);
    } else {
      signature->AddConstraint(new AafrEdgeConstraint(LetterConvexity(*p), *p), 0);
      ++p;
    }
  }
  return signature;
}

}  // namespace

// Appends without clearing, so asking twice for one code stores its signatures twice; a code no
// row has adds nothing.
int AafrGrooveSignatureCallback(unsigned code, AFR_Lin_List* list) {
  if (!list) return 1;
  if (code == 4) {
    // The cast gives delete the real type, as the list's entries carry none.
    for (int i = 0; i < list->num_entry(); ++i) delete static_cast<AafrSignature*>((*list)[i]);
    list->clear();
    return 1;
  }
  for (const SignatureText& text : kSignatures) {
    if (text.code == code) list->push(Build(text));
  }
  return 1;
}
