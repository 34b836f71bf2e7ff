#include "mid/Mid.h"
#include "Mid.h"

#include <TopoDS_Shape.hxx>
#include <vector>
