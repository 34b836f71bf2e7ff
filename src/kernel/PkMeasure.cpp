// Boxes and mass properties.

#include "kernel/ki.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/FaceBoxes.h"
#include "kernel/occt/MeasureCache.h"
#include "kernel/occt/ShapeMeasures.h"
#include "kernel/occt/Support.h"
#include "kernel/pk_measure.h"

#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>
#include <gp_Mat.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// Shared by PK_TOPOL_find_box and ENBXEN. Fills out with the three minima and then the three
// maxima; on an error out is left as it was.
PK_ERROR_code_t findBox(int tag, double out[6]) {
  TopolShape topol;
  const PK_ERROR_code_t err = topolShapeOf(tag, topol);
  if (err != PK_ERROR_no_errors) return err;
  if (!hasGeometry(topol)) return PK_ERROR_no_geometry;
  // The optimal box follows the geometry itself: no tolerance and no polygon enlarge it, so a
  // unit cube gives [0, 1]^3.
  Bnd_Box box = optimalBox(topol.shape);
  // Must come before Get, which throws on a void box.
  if (box.IsVoid()) return PK_ERROR_no_geometry;
  // Some surfaces' boxes come with the library's precision as a gap around them.
  box.SetGap(0.0);
  // Get widens the box by its gap, which is why the gap is cleared first.
  box.Get(out[0], out[1], out[2], out[3], out[4], out[5]);
  return PK_ERROR_no_errors;
}

// What a topological entity measures: volume, area or length.
enum class Dimension { none, length, area, volume };

// Decides which integral massProps uses and which entities may be added together. A body that is
// not solid, sheet or wire measures nothing and is refused there.
Dimension dimensionOf(const TopolShape& t) {
  switch (t.kind) {
    case Kind::body:
      switch (t.view->bodyType) {
        case PK_BODY_type_solid:
          return Dimension::volume;
        case PK_BODY_type_sheet:
          return Dimension::area;
        case PK_BODY_type_wire:
          return Dimension::length;
        default:
          return Dimension::none;
      }
    // A shell counts as an area even when it bounds a solid.
    case Kind::shell:
    case Kind::face:
      return Dimension::area;
    case Kind::loop:
    case Kind::fin:
    case Kind::edge:
      return Dimension::length;
    default:
      return Dimension::none;
  }
}

// The length of the boundary of an area: the edges of a face, or the edges a sheet has one
// face on. Seams and degenerated edges are no boundary.
double boundaryLength(const TopolShape& t) {
  const BodyView& v = *t.view;
  std::vector<int> edges;
  if (t.kind == Kind::face) {
    const FaceRec& f = v.faces[t.index];
    // The edges of a face lie side by side in the shared faceEdges array, from firstEdge on for
    // nEdges entries.
    edges.assign(v.faceEdges.begin() + f.firstEdge, v.faceEdges.begin() + f.firstEdge + f.nEdges);
  } else {
    // A sheet's or shell's edges with one fin, each seen once from its only face.
    std::vector<char> inside(v.faces.size(), t.kind != Kind::shell);
    // For a sheet every face starts marked; for a shell only its own faces are, so that edges of
    // the body's other shells stay out of the sum.
    if (t.kind == Kind::shell) {
      const ShellRec& s = v.shells[t.index];
      for (int k = s.firstFace; k < s.firstFace + s.nFaces; ++k) inside[v.shellFaces[k]] = 1;
    }
    for (size_t i = 0; i < v.edges.size(); ++i) {
      const EdgeRec& e = v.edges[i];
      // Two unit squares joined along a side have 7 edges. The shared one has two fins and drops
      // out, leaving a boundary of 6. Testing the count first also keeps edges without fins from
      // being used as an index.
      if (e.nFins == 1 && inside[v.faceOfFin(v.edgeFins[e.firstFin])]) {
        edges.push_back(static_cast<int>(i));
      }
    }
  }
  double length = 0;
  for (int ei : edges) {
    GProp_GProps props;
    // With linear properties the mass of an edge is its length.
    BRepGProp::LinearProperties(v.edges[ei].shape, props);
    length += props.Mass();
  }
  return length;
}

// Running totals over the entities of one call; both parts start at zero.
struct MassProps {
  GProp_GProps props;
  double periphery = 0;
};

PK_ERROR_code_t massProps(int n, const PK_TOPOL_t* topols, double accuracy, bool wantPeriphery,
                          MassProps& out) {
  // The finite test is needed because NaN compares false with both limits and would slip through.
  if (n < 1 || !std::isfinite(accuracy) || accuracy < 0 || accuracy > 1) return PK_ERROR_bad_value;
  if (!topols) return PK_ERROR_null_arg;
  // Volumes are exact for the analytic surfaces of machined parts and close to the modelling
  // library's precision elsewhere, whatever accuracy is asked for.
  Dimension dimension = Dimension::none;
  // Entities are measured one by one and added to out. If a later one fails, out holds a partial
  // sum, so callers must not read it after an error.
  for (int i = 0; i < n; ++i) {
    TopolShape t;
    const PK_ERROR_code_t err = topolShapeOf(topols[i], t);
    if (err != PK_ERROR_no_errors) return err;
    if (!hasGeometry(t)) return PK_ERROR_no_geometry;
    const Dimension d = dimensionOf(t);
    // The first entity sets the dimension for the rest. Two solids add up, but a solid and a face
    // are refused, since a volume and an area have no common sum.
    if (d == Dimension::none || (dimension != Dimension::none && d != dimension)) {
      return PK_ERROR_bad_value;
    }
    dimension = d;
    // Recognisers ask for the same faces' centres many times over.
    EntityMeasures* kept = measuresOf(t);
    // Kept values serve only if they cover the whole request. When the periphery is wanted but was
    // never kept, both are worked out again.
    if (kept && kept->props && (!wantPeriphery || kept->periphery)) {
      // Add also moves the centre by weight: volumes 1 at x = 0 and 3 at x = 4 give a mass of 4
      // with its centre at x = 3.
      out.props.Add(*kept->props);
      if (wantPeriphery) out.periphery += *kept->periphery;
      continue;
    }
    GProp_GProps props;
    double periphery = 0;
    switch (d) {
      case Dimension::volume: {
        props = occt::accurateVolumeProps(t.shape);
        if (wantPeriphery) {
          // The periphery of a volume is the area of its surface: a unit cube has amount 1 and
          // periphery 6. For a unit square face the two are 1 and 4.
          GProp_GProps surface;
          BRepGProp::SurfaceProperties(t.shape, surface);
          periphery = surface.Mass();
        }
        break;
      }
      case Dimension::area:
        BRepGProp::SurfaceProperties(t.shape, props);
        if (wantPeriphery) periphery = boundaryLength(t);
        break;
      // Only lengths get here, as Dimension::none was refused above. Their periphery stays 0.
      default:
        BRepGProp::LinearProperties(t.shape, props);
        break;
    }
    out.props.Add(props);
    if (wantPeriphery) out.periphery += periphery;
    if (kept) {
      kept->props = props;
      // Left unset when it was not asked for, so that a later call wanting it computes it instead
      // of reading a false 0.
      if (wantPeriphery) kept->periphery = periphery;
    }
  }
  return PK_ERROR_no_errors;
}

}  // namespace

PK_ERROR_code_t PK_TOPOL_find_box(PK_TOPOL_t topol, PK_BOX_t* box) {
  return guarded([&] {
    if (!box) return PK_ERROR_null_arg;
    // Filled in locally first, so a failed call leaves the caller's box alone.
    double values[6];
    const PK_ERROR_code_t err = findBox(topol, values);
    if (err != PK_ERROR_no_errors) return err;
    for (int k = 0; k < 6; ++k) box->coord[k] = values[k];
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_TOPOL_find_cover_box(PK_TOPOL_t topol, PK_BOX_t* box) {
  return guarded([&] {
    if (!box) return PK_ERROR_null_arg;
    TopolShape t;
    const PK_ERROR_code_t err = topolShapeOf(topol, t);
    if (err != PK_ERROR_no_errors) return err;
    if (!hasGeometry(t)) return PK_ERROR_no_geometry;
    Bnd_Box covering;
    addCoverBox(t.shape, covering);
    if (covering.IsVoid()) return PK_ERROR_no_geometry;
    // Unlike the other box queries here, this one keeps the gap, and Get includes it. The box may
    // thus be larger than the one from PK_TOPOL_find_box.
    covering.Get(box->coord[0], box->coord[1], box->coord[2], box->coord[3], box->coord[4],
                 box->coord[5]);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_FACE_find_union_box(int n_faces, const PK_FACE_t* faces, PK_BOX_t* box) {
  return guarded([&] {
    if (!box || (n_faces > 0 && !faces)) return PK_ERROR_null_arg;
    // Also guards the reserve below, where a negative count would turn into a huge size.
    if (n_faces <= 0) return PK_ERROR_bad_value;
    std::vector<TopoDS_Face> shapes;
    shapes.reserve(n_faces);
    for (int i = 0; i < n_faces; ++i) {
      TopolShape t;
      const PK_ERROR_code_t err = topolShapeOf(faces[i], t);
      if (err != PK_ERROR_no_errors) return err;
      // The cast to a face further down throws on any other shape, so the kind is settled first.
      if (t.kind != Kind::face) return PK_ERROR_wrong_class;
      if (!hasGeometry(t)) return PK_ERROR_no_geometry;
      shapes.push_back(TopoDS::Face(t.shape));
    }
    // Takes all the faces in one go and gives a single box around them, not one for each.
    Bnd_Box found = optimalUnionBox(shapes);
    if (found.IsVoid()) return PK_ERROR_no_geometry;
    found.SetGap(0.0);
    found.Get(box->coord[0], box->coord[1], box->coord[2], box->coord[3], box->coord[4],
              box->coord[5]);
    return PK_ERROR_no_errors;
  });
}

// Gives the box in the frame's own coordinates: the shape is moved so that the frame lands on the
// global axes, then measured there. The frame must have unit axes at right angles and a finite
// location.
PK_ERROR_code_t FR_KERNEL_TOPOL_find_box_in(PK_TOPOL_t topol, const PK_AXIS2_sf_t* frame,
                                            PK_BOX_t* box) {
  return guarded([&] {
    if (!box || !frame) return PK_ERROR_null_arg;
    const gp_XYZ z(frame->axis.coord[0], frame->axis.coord[1], frame->axis.coord[2]);
    const gp_XYZ x(frame->ref_direction.coord[0], frame->ref_direction.coord[1],
                   frame->ref_direction.coord[2]);
    for (const double c : frame->location.coord) {
      if (!std::isfinite(c)) return PK_ERROR_bad_value;
    }
    constexpr double kSquare = 1e-9;
    // Written as negated comparisons so that NaN, which compares false, is refused too. An axis of
    // length 1.001 is off by 1e-3 and fails as well.
    if (!(std::abs(z.Modulus() - 1.0) <= kSquare) || !(std::abs(x.Modulus() - 1.0) <= kSquare) ||
        !(std::abs(z.Dot(x)) <= kSquare)) {
      return PK_ERROR_bad_value;
    }
    TopolShape t;
    const PK_ERROR_code_t err = topolShapeOf(topol, t);
    if (err != PK_ERROR_no_errors) return err;
    if (!hasGeometry(t)) return PK_ERROR_no_geometry;
    const gp_Ax3 axes(
        gp_Pnt(frame->location.coord[0], frame->location.coord[1], frame->location.coord[2]),
        gp_Dir(z), gp_Dir(x));
    gp_Trsf into;
    // Turns global coordinates into those of the frame. With the frame at (5, 0, 0) and unturned
    // axes, a cube spanning 5 to 6 in x comes out as 0 to 1.
    into.SetTransformation(axes);
    // Moved returns a relocated shape and leaves the session's own where it is.
    Bnd_Box found = optimalBox(t.shape.Moved(TopLoc_Location(into)));
    if (found.IsVoid()) return PK_ERROR_no_geometry;
    found.SetGap(0.0);
    found.Get(box->coord[0], box->coord[1], box->coord[2], box->coord[3], box->coord[4],
              box->coord[5]);
    return PK_ERROR_no_errors;
  });
}

void ENBXEN(KI_tag_t entity, double box[6], int* ifail) {
  // Without ifail there is nowhere to report the outcome, so nothing is done and box is not
  // written.
  if (!ifail) return;
  *ifail = guarded([&] {
    if (!box) return PK_ERROR_null_arg;
    double values[6];
    const PK_ERROR_code_t err = findBox(entity, values);
    if (err != PK_ERROR_no_errors) return err;
    for (int k = 0; k < 6; ++k) box[k] = values[k];
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_FACE_find_uvbox(PK_FACE_t face, PK_UVBOX_t* uvbox) {
  return guarded([&] {
    if (!uvbox) return PK_ERROR_null_arg;
    BodyRef ref;
    const PK_ERROR_code_t err = session().resolve(face, Kind::face, ref);
    if (err != PK_ERROR_no_errors) return err;
    const FaceRec& f = ref.view->faces[ref.index];
    if (f.surface < 0) return PK_ERROR_no_geometry;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    // UVBounds delivers both u limits and then both v limits, while the result holds the low
    // corner and then the high one. A face with u from 0 to 2 and v from 1 to 3 gives 0, 1, 2, 3.
    BRepTools::UVBounds(f.shape, u0, u1, v0, v1);
    *uvbox = PK_UVBOX_t{{u0, v0, u1, v1}};
    return PK_ERROR_no_errors;
  });
}

// Checks the options and the outputs they call for, then lets massProps add up the entities. The
// outputs are written only once that has succeeded.
PK_ERROR_code_t PK_TOPOL_eval_mass_props(int n_topols, const PK_TOPOL_t* topols, double accuracy,
                                         const PK_TOPOL_eval_mass_props_o_t* options,
                                         double* amount, double* mass, PK_VECTOR_t* c_of_g,
                                         double* m_of_i, double* periphery) {
  return guarded([&] {
    const PK_TOPOL_eval_mass_props_o_t defaults;
    const PK_TOPOL_eval_mass_props_o_t& o = options ? *options : defaults;
    if (o.mass != PK_mass_mass && o.mass != PK_mass_c_of_g && o.mass != PK_mass_m_of_i) {
      return PK_ERROR_bad_value;
    }
    if (o.periphery != PK_mass_periphery_no && o.periphery != PK_mass_periphery_yes) {
      return PK_ERROR_bad_value;
    }
    // The levels build on each other: asking for inertia also brings the centre, so c_of_g is then
    // required as well. Pointers for results not asked for may be null.
    const bool wantCentre = o.mass != PK_mass_mass;
    const bool wantInertia = o.mass == PK_mass_m_of_i;
    const bool wantPeriphery = o.periphery == PK_mass_periphery_yes;
    if (!amount || !mass || (wantCentre && !c_of_g) || (wantInertia && !m_of_i) ||
        (wantPeriphery && !periphery)) {
      return PK_ERROR_null_arg;
    }
    MassProps props;
    const PK_ERROR_code_t err = massProps(n_topols, topols, accuracy, wantPeriphery, props);
    if (err != PK_ERROR_no_errors) return err;
    // Unit density: the mass is the amount.
    *amount = props.props.Mass();
    *mass = props.props.Mass();
    if (wantCentre) {
      *c_of_g = toVector(props.props.CentreOfMass());
    }
    if (wantInertia) {
      // The modelling library gives the tensor about the centre of gravity already.
      const gp_Mat inertia = props.props.MatrixOfInertia();
      for (int r = 0; r < 3; ++r) {
        // Stored row by row, from a matrix that counts from 1: r = 1 and c = 2 put inertia(2, 3)
        // into m_of_i[5].
        for (int c = 0; c < 3; ++c) m_of_i[r * 3 + c] = inertia(r + 1, c + 1);
      }
    }
    if (wantPeriphery) *periphery = props.periphery;
    return PK_ERROR_no_errors;
  });
}

void MASSPR(KI_tag_t list, int selector, double accuracy, KI_tag_t* reals, int* ifail) {
  // Cleared before anything else, so that every failure, even a missing ifail, leaves 0 instead of
  // an old tag.
  if (reals) *reals = 0;
  if (!ifail) return;
  *ifail = guarded([&] {
    if (!reals) return PK_ERROR_null_arg;
    if (selector != PK_mass_mass && selector != PK_mass_c_of_g && selector != PK_mass_m_of_i) {
      return PK_ERROR_bad_value;
    }
    EntityRef ref;
    PK_ERROR_code_t err = session().lookup(list, Kind::list, ref);
    if (err != PK_ERROR_no_errors) return err;
    const KiList* tags = session().list(list);
    if (tags->type != KI_list_type_tag) return PK_ERROR_wrong_class;
    MassProps props;
    // An empty list passes a count of 0, which massProps refuses with PK_ERROR_bad_value.
    err = massProps(static_cast<int>(tags->tags.size()), tags->tags.data(), accuracy, false, props);
    if (err != PK_ERROR_no_errors) return err;
    std::vector<double> values;
    // The centre comes first when it is wanted, which shifts what follows. The list has 2 values
    // for the mass alone, 5 with the centre and 3 + 2 + 9 = 14 with the inertia.
    if (selector != PK_mass_mass) {
      const gp_Pnt centre = props.props.CentreOfMass();
      values = {centre.X(), centre.Y(), centre.Z()};
    }
    // Amount and then mass, equal because the density is 1.
    values.push_back(props.props.Mass());
    values.push_back(props.props.Mass());
    if (selector == PK_mass_m_of_i) {
      const gp_Mat inertia = props.props.MatrixOfInertia();
      for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) values.push_back(inertia(r, c));
      }
    }
    // The list is created only after all values are known, so a failed measurement leaves no empty
    // list in the session.
    const int out = session().createList(KI_list_type_real);
    session().list(out)->reals = std::move(values);
    *reals = out;
    return PK_ERROR_no_errors;
  });
}
