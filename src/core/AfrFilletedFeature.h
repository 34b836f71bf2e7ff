#pragma once

// Around a recognition run with control 403 on, the chamfers and fillets of the body are
// recognised first and hung on their faces (the feature-face attribute of the blend
// recognition), so that the face model can look through them; afterwards they are released.
// The four session calls do nothing (1 where they answer) while control 403 is off; the two
// queries do not look at it.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"

class AFR_FACE;
class CflFeature;

// Recognises the chamfers and fillets of the whole body with default controls and hangs
// each found feature on its faces: 1. A recognition that fails attaches nothing and keeps
// nothing: 0.
int RecogniseBlendsOfBody(int body);
// The same around the given faces.
int RecogniseBlendsOfFaces(const AFRList<int>& faces);
// For each face in order: the feature it carries is taken off all its faces and deleted (a
// feature spanning several faces once, at its first face).
void ReleaseBlendsOfFaces(const AFRList<int>& faces);
// Takes the feature-face attribute off each face; the features are not touched.
void DetachBlendAttributes(const AFRList<int>& faces);

// The marked blend faces across f's outer loop whose far side, seen from f, holds p; in the
// order of f's neighbours.
AFR_Lin_List BlendFacesBetween(AFR_FACE* f, AFR_FACE* p);
// 1 when the blend interacts with another, or (for a blend that is neither variable nor a
// cliff) the spring coedges of one side do not form one unbroken run of their loop.
int BlendSpringsBroken(const CflFeature* feature);
