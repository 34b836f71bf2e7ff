#pragma once

// The groove signature library: the turning callback that answers the groove recogniser's
// requests for signatures. Codes 0 (square, obround and inclined grooves), 1 (V grooves),
// 2 (radius and tangent radius grooves), 3 (contour grooves) and 5 (dovetail grooves) append
// new signatures to the list; 4 deletes every signature of the list and empties it; any
// other code does nothing. The answer is always 1.

class AFR_Lin_List;

int AafrGrooveSignatureCallback(unsigned code, AFR_Lin_List* list);
