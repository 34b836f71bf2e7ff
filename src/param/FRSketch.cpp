/*
 * Stores sketch entities and builds them from faces, coedges, curves and simplified curves. A face
 * is split into coedges and a coedge into its curve and three positions; these meet in one
 * overload that picks the entity from the curve's kind. What is built there goes through the
 * pointer overload of AddEntity, which sets the parent and takes ownership. Copying a sketch and
 * TransformSketch end in that same call, so ownership is decided in one place. The plane is set
 * separately, and adding an elliptical simplified curve reads its normal, so it must be set before
 * that.
 */
#include "param/FRSketch.h"

#include "base/geometry/FRConstants.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLEdge.h"
#include "simplify/CSimGeomCurve.h"

#include <algorithm>
#include <vector>

// Entities.

void FRSketchCircle::GetData(FRPosition& centre, FRPosition& start, FRPosition& end,
                             FRPosition& middle) const {
  centre = m_centre;
  start = m_start;
  end = m_end;
  middle = m_middle;
}

void FRSketchCircle::SetData(const FRPosition& centre, const FRPosition& start,
                             const FRPosition& end, const FRPosition& middle) {
  m_centre = centre;
  m_start = start;
  m_end = end;
  m_middle = middle;
}

void FRSketchEllipse::GetData(FRPosition& centre, FRPosition& major, FRPosition& minor,
                              FRPosition& start, FRPosition& end, FRPosition& middle) const {
  centre = m_centre;
  major = m_major;
  minor = m_minor;
  start = m_start;
  end = m_end;
  middle = m_middle;
}

void FRSketchEllipse::SetData(const FRPosition& centre, const FRPosition& major,
                              const FRPosition& minor, const FRPosition& start,
                              const FRPosition& end, const FRPosition& middle) {
  m_centre = centre;
  m_major = major;
  m_minor = minor;
  m_start = start;
  m_end = end;
  m_middle = middle;
}

FRSketchSpline::FRSketchSpline(const int* header, const double* knots, const double* controlPoints,
                               FRSketch* parent)
    : FRSketchEntity(parent) {
  CopyFrom(header, knots, controlPoints);
}

void FRSketchSpline::CopyFrom(const int* header, const double* knots,
                              const double* controlPoints) {
  // Without a header nothing is stored, and both array sizes stay 0.
  if (!header) return;
  // The header goes in first because the two size getters read it. With {3, 4, 6, 0} they give 4 +
  // 6 = 10 knots and 3 x 6 = 18 coordinates. A negative size is taken as 0, as it would turn into
  // a huge unsigned length.
  m_header.assign(header, header + 4);
  const int knotCount = std::max(0, GetKnotValueArraySize());
  const int pointCount = std::max(0, GetControlPointArraySize());
  // A missing array is filled with zeros to its full length, so GetData hands out as many values
  // as the getters announce.
  if (knots) m_knots.assign(knots, knots + knotCount);
  else m_knots.assign(knotCount, 0.0);
  if (controlPoints) m_controlPoints.assign(controlPoints, controlPoints + pointCount);
  else m_controlPoints.assign(pointCount, 0.0);
}

// Null arguments are skipped, so a caller can fetch the header alone. An empty spline writes
// nothing and leaves the caller's arrays as they were.
void FRSketchSpline::GetData(int* header, double* knots, double* controlPoints) const {
  if (m_header.empty()) return;
  if (header) std::copy(m_header.begin(), m_header.end(), header);
  if (knots) std::copy(m_knots.begin(), m_knots.end(), knots);
  if (controlPoints) std::copy(m_controlPoints.begin(), m_controlPoints.end(), controlPoints);
}

FRSketchUnknown::FRSketchUnknown(const int& count, const FRPosition* points, FRSketch* parent)
    : FRSketchEntity(parent) {
  // A count of zero or less, or null points, gives an entity with no points.
  if (count <= 0 || !points) return;
  m_points.reserve(3 * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    m_points.insert(m_points.end(), points[i].get_coords(), points[i].get_coords() + 3);
  }
}

FRSketchUnknown::FRSketchUnknown(const int& count, const double* xyz, FRSketch* parent)
    : FRSketchEntity(parent) {
  CopyFrom(count, xyz);
}

void FRSketchUnknown::CopyFrom(int count, const double* xyz) {
  if (count <= 0 || !xyz) return;
  m_points.assign(xyz, xyz + 3 * static_cast<std::size_t>(count));
}

void FRSketchUnknown::GetData(double* xyz) const {
  if (xyz) std::copy(m_points.begin(), m_points.end(), xyz);
}

// The sketch.

FRSketch::FRSketch(const FRSketch& other)
    : m_root(other.m_root), m_normal(other.m_normal), m_transform(other.m_transform) {
  CopyEntitiesOf(other);
}

// Self-assignment has to return early, since cleaning would delete the very entities to be cloned.
// The plane and transform are copied last because cleanSketch resets them.
FRSketch& FRSketch::operator=(const FRSketch& other) {
  if (this == &other) return *this;
  cleanSketch();
  CopyEntitiesOf(other);
  m_root = other.m_root;
  m_normal = other.m_normal;
  m_transform = other.m_transform;
  return *this;
}

// Clones have no parent, so AddEntity accepts them and makes this sketch their owner.
void FRSketch::CopyEntitiesOf(const FRSketch& other) {
  for (int i = 0; i < other.m_entities.num_entry(); ++i) {
    if (other.m_entities[i]) (void)AddEntity(other.m_entities[i]->Clone());
  }
}

void FRSketch::SetPlane(const FRPosition& p0, const FRPosition& p1, const FRPosition& p2) {
  m_root = p0;
  // The order of the points sets the side: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and swapping
  // the last two gives (0,0,-1).
  m_normal = ((p1 - p0) * (p2 - p0)).normalize();
}

int FRSketch::AddEntity(FRSketchEntity* entity) {
  if (!entity) return 0;
  FRSketch* owner = entity->GetParent();
  // A parent pointer alone does not refuse the entity, because it may have been built with a
  // parent but not yet added. Only an owner that really lists it does. The owner is read here, so
  // it must still be alive.
  if (owner && owner != this && owner->m_entities.find(entity)) return 0;
  (void)m_entities.add(entity);
  entity->SetParent(this);
  return 1;
}

int FRSketch::RemoveEntity(FRSketchEntity* entity) {
  // An entity not listed here is left alone and not deleted.
  if (entity && m_entities.find(entity)) {
    (void)m_entities.remove(entity);
    delete entity;
  }
  return 1;
}

void FRSketch::cleanSketch() {
  // The pointers are moved to a local list first, so the sketch is already empty while its
  // entities are being deleted.
  AFRList<FRSketchEntity*> entities;
  entities.add(m_entities);
  m_entities.clear();
  for (int i = 0; i < entities.num_entry(); ++i) delete entities[i];
  m_root = FRPosition();
  m_normal = FRUnitVector();
  m_transform = FRTransf();
}

// Coedges that yield no entity are passed over, and the result is 1 even then.
int FRSketch::AddEntity(const MOD_FACE& face) {
  MODENT_LIST coedges;
  (void)face.GetAllCoedges(&coedges);
  for (int i = 0; i < coedges.num_ents(); ++i) (void)AddEntity(MOD_COEDGE(coedges.get(i)));
  return 1;
}

int FRSketch::AddEntity(const MOD_COEDGE& coedge) {
  const MOD_CURVE curve = coedge.edge().geometry();
  // The ends come from the coedge, so the entity runs in the coedge's direction, whichever way the
  // curve runs. Passing the coedge allows sampling when the curve has no simpler form.
  return AddEntity(curve, coedge.start_pos(), coedge.end_pos(), coedge.mid_pos(), &coedge);
}

int FRSketch::AddEntity(MOD_CURVE& curve, double& t0, double& t1) {
  // The middle is taken at half the parameter range: 0 to 3 gives 1.5. With no coedge, a curve
  // that could only be sampled is not added and the result is 0.
  return AddEntity(curve, curve.eval_position(t0), curve.eval_position(t1),
                   curve.eval_position((t0 + t1) / 2.0), nullptr);
}

namespace {

// Nine points along the coedge's edge at equal parameter steps.
FRSketchUnknown* SampledEdge(const MOD_COEDGE& coedge, FRSketch* parent) {
  const MILEdge edge(coedge.edge().data());
  double t0 = 0.0, t1 = 0.0;
  if (edge.GetStartEndParamsPos(&t0, &t1, nullptr, nullptr).GetStatus() != MIL_STATUS_OK) {
    return nullptr;
  }
  FRPosition points[9];
  // Eight equal steps give nine points with both ends included: a range of 0 to 4 is sampled at 0,
  // 0.5, 1 and so on up to 4.
  for (int i = 0; i < 9; ++i) {
    FRUnitVector tangent;
    (void)edge.GetParamInfo(t0 + i * (t1 - t0) / 8.0, &points[i], &tangent);
  }
  return new FRSketchUnknown(9, points, parent);
}

// The spline of a B-curve's definition arrays.
FRSketchSpline* SplineOf(const MOD_CURVE& bcurve, FRSketch* parent) {
  int* form = nullptr;
  double* knots = nullptr;
  double* vertices = nullptr;
  if (MILCurve(bcurve.data()).GetBCurveParams(form, knots, vertices).GetStatus() !=
      MIL_STATUS_OK) {
    return nullptr;
  }
  // The spline copies the arrays, so they can be released right after it is built.
  auto* spline = new FRSketchSpline(form, knots, vertices, parent);
  delete[] form;
  delete[] knots;
  delete[] vertices;
  return spline;
}

}  // namespace

// The entity stays null when the curve's parameters cannot be read or there is nothing to sample,
// and the result is then 0.
int FRSketch::AddEntity(const MOD_CURVE& curve, const FRPosition& start, const FRPosition& end,
                        const FRPosition& middle, const MOD_COEDGE* coedge) {
  FRSketchEntity* entity = nullptr;
  const mil_curve_type kind = curve.type();
  switch (kind) {
    case mil_curve_line:
      entity = new FRSketchLine(start, end, this);
      break;
    case mil_curve_circle: {
      FRPosition centre;
      FRVector axis;
      double radius = 0.0;
      if (curve.getCircleParams(centre, axis, radius) == 1) {
        entity = new FRSketchCircle(centre, start, end, middle, this);
      }
      break;
    }
    case mil_curve_ellipse: {
      FRPosition centre;
      double major = 0.0, minor = 0.0;
      FRVector majorAxis, minorAxis;
      if (curve.getEllipseParams(centre, major, majorAxis, minor, minorAxis) == 1) {
        // The axes are scaled by their radii into points: centre (0,0,0), axis (1,0,0) and radius
        // 2 give (2,0,0).
        entity = new FRSketchEllipse(centre, centre + majorAxis * major, centre + minorAxis * minor,
                                     start, end, middle, this);
      }
      break;
    }
    case mil_curve_kernel_3004:
    case mil_curve_bcurve:
    case mil_curve_kernel_3006: {
      double t0 = 0.0, t1 = 0.0;
      MOD_CURVE piece;
      // Only the piece between the two positions is wanted, so both are first turned into
      // parameters.
      if (curve.GetParam(start, t0) == 1 && curve.GetParam(end, t1) == 1) {
        piece = curve.GetBCurve(t0, t1);
      }
      // If no piece could be made, a B-curve falls back to a copy of the whole curve, while the
      // other two kinds go on to sampling.
      if (piece.isNULL() && kind == mil_curve_bcurve) piece = curve.copy();
      if (!piece.isNULL()) {
        entity = SplineOf(piece, this);
        (void)piece.delete_curve();
      } else if (coedge) {
        entity = SampledEdge(*coedge, this);
      }
      break;
    }
    default:
      if (coedge) entity = SampledEdge(*coedge, this);
      break;
  }
  if (!entity) return 0;
  return AddEntity(entity);
}

int FRSketch::AddEntity(CSimGeomCurve* curve) {
  if (!curve) return 0;
  FRPosition start, end, middle;
  // Identity picks the cast, so it must agree with the object's real class. Kinds without a case
  // are not added.
  switch (curve->Identity()) {
    case sgCurveLinear: {
      FRPosition root;
      FRUnitVector direction;
      static_cast<CSimGeomLinearCurve*>(curve)->GetData(root, direction, start, end, middle);
      return AddEntity(new FRSketchLine(start, end, this));
    }
    case sgCurveCircular: {
      FRPosition centre;
      FRVector radial;
      FRUnitVector normal;
      static_cast<CSimGeomCircularCurve*>(curve)->GetData(centre, radial, normal, start, end,
                                                           middle);
      return AddEntity(new FRSketchCircle(centre, start, end, middle, this));
    }
    case sgCurveElliptical: {
      FRPosition centre;
      FRVector axis;
      FRUnitVector normal;
      double ratio = 0.0;
      static_cast<CSimGeomEllipticalCurve*>(curve)->GetData(centre, axis, normal, ratio, start,
                                                             end, middle);
      // The axis vector carries the major radius in its length, and the minor radius is that
      // length times the ratio. With axis (2,0,0), normal (0,0,1) and ratio 0.5 the minor point
      // lies at centre + (0,-1,0).
      const FRPosition major = centre + axis;
      const FRPosition minor =
          centre + normalise(normalise(axis) * normal) * (axis.len() * ratio);
      // A curve running the other way round the sketch normal starts at its end.
      if (normalise(m_normal) % normalise(normal) == -1.0) std::swap(start, end);
      return AddEntity(new FRSketchEllipse(centre, major, minor, start, end, middle, this));
    }
    default:
      return 0;
  }
}

void TransformSketch(const FRTransf& transform, const FRSketch& source, FRSketch& target) {
  target.SetPlane(source.GetRootPoint() * transform, source.GetNormal() * transform);
  auto moved = [&](FRPosition p) { return p * transform; };
  // This is a copy of the pointer list, so adding to the target cannot change the loop, even if
  // target and source are the same sketch.
  const AFRList<FRSketchEntity*> entities = source.GetSketchEntityList();
  for (int i = 0; i < entities.num_entry(); ++i) {
    const FRSketchEntity* entity = entities[i];
    if (!entity) continue;
    FRSketchEntity* copy = nullptr;
    switch (entity->GetType()) {
      case FR_SKETCH_POINT: {
        FRPosition p;
        static_cast<const FRSketchPoint*>(entity)->GetData(p);
        copy = new FRSketchPoint(moved(p), &target);
        break;
      }
      case FR_SKETCH_LINE: {
        FRPosition s, e;
        static_cast<const FRSketchLine*>(entity)->GetData(s, e);
        copy = new FRSketchLine(moved(s), moved(e), &target);
        break;
      }
      case FR_SKETCH_CIRCLE: {
        FRPosition c, s, e, m;
        static_cast<const FRSketchCircle*>(entity)->GetData(c, s, e, m);
        copy = new FRSketchCircle(moved(c), moved(s), moved(e), moved(m), &target);
        break;
      }
      case FR_SKETCH_ELLIPSE: {
        FRPosition c, a, b, s, e, m;
        static_cast<const FRSketchEllipse*>(entity)->GetData(c, a, b, s, e, m);
        // The axis ends are moved as points, so the direction and length of both axes follow from
        // the moved centre.
        copy = new FRSketchEllipse(moved(c), moved(a), moved(b), moved(s), moved(e), moved(m),
                                   &target);
        break;
      }
      case FR_SKETCH_SPLINE: {
        const auto* spline = static_cast<const FRSketchSpline*>(entity);
        // An empty spline leaves these zeros in place, and the dimension of 0 then skips the
        // moving step.
        int header[4] = {0, 0, 0, 0};
        spline->GetData(header, nullptr, nullptr);
        std::vector<double> knots(static_cast<std::size_t>(std::max(0, spline->GetKnotValueArraySize())));
        std::vector<double> points(
            static_cast<std::size_t>(std::max(0, spline->GetControlPointArraySize())));
        spline->GetData(header, knots.data(), points.data());
        const int dimension = header[0];
        if (dimension >= 3) {
          // Steps one control point at a time. For a dimension of 4, (4,2,0,2) is the point
          // (2,1,0); moved by 1 in x it becomes (3,1,0) and is stored as (6,2,0,2).
          for (std::size_t k = 0; k + dimension <= points.size(); k += dimension) {
            // Homogeneous points (x w, y w, z w, w) move as the point they weigh.
            const double w = dimension == 4 ? points[k + 3] : 1.0;
            // A zero weight has no finite point to move and would divide by zero, so its values
            // stay as they are.
            if (w == 0.0) continue;
            const FRPosition p =
                moved(FRPosition(points[k] / w, points[k + 1] / w, points[k + 2] / w));
            points[k] = p.x() * w;
            points[k + 1] = p.y() * w;
            points[k + 2] = p.z() * w;
          }
        }
        copy = new FRSketchSpline(header, knots.data(), points.data(), &target);
        break;
      }
      // Takes every type without a case above as sampled points, so a new entity type needs its
      // own case, or this cast would be wrong.
      default: {
        const auto* unknown = static_cast<const FRSketchUnknown*>(entity);
        std::vector<double> xyz(3 * static_cast<std::size_t>(unknown->GetPointCount()));
        unknown->GetData(xyz.data());
        for (std::size_t k = 0; k + 3 <= xyz.size(); k += 3) {
          const FRPosition p = moved(FRPosition(xyz[k], xyz[k + 1], xyz[k + 2]));
          xyz[k] = p.x();
          xyz[k + 1] = p.y();
          xyz[k + 2] = p.z();
        }
        copy = new FRSketchUnknown(unknown->GetPointCount(), xyz.data(), &target);
        break;
      }
    }
    (void)target.AddEntity(copy);
  }
}
