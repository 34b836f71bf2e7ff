// The extractor's object interface: reference counts and interface ids, the parameters,
// and the manager's queries on blocks whose one vertical edge is rounded or chamfered.

#include "ExtractorTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrChamfilParameters.h"
#include "blends/extractor/AfrInterfaces.h"
#include "blends/extractor/AfrMessages.h"
#include "fixtures/PartFixtures.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <cstdint>

namespace fr::extractor_test {
namespace {

// The block of the fixtures, its rounded or chamfered vertical edge at (dx, dy).
constexpr double extractorInterfaceDx = 0.1, extractorInterfaceDy = 0.06,
                 extractorInterfaceDz = 0.03;
constexpr double kRadius = 0.008, kChamfer = 0.004;

IAfrClassFactory* Factory() {
  IAfrUnknown* unknown = nullptr;
  EXPECT_EQ(AfrGetClassObject(CLSID_CAfrChamfilExtractor, IID_IAfrClassFactory, &unknown), 1);
  return static_cast<IAfrClassFactory*>(unknown);
}

// One extractor with its manager, for a test's length.
class Extractor {
 public:
  Extractor() : manager(NewManager()) {}
  ~Extractor() { manager->Release(); }
  template <class T>
  T* Query(int iid) {
    IAfrUnknown* unknown = nullptr;
    EXPECT_EQ(manager->QueryInterface(iid, &unknown), 1);
    return static_cast<T*>(unknown);
  }

  IAfrChamfilManager* manager;
};

using ExtractorFrameTest = ExtractorTest;

TEST_F(ExtractorFrameTest, CountsFollowTheCoreQueryAndTheLastReleaseDestroys) {
  IAfrUnknown* unknown = nullptr;
  ASSERT_EQ(AfrGetClassObject(CLSID_CAfrChamfilExtractor, IID_IAfrClassFactory, &unknown), 1);
  auto* factory = static_cast<IAfrClassFactory*>(unknown);
  EXPECT_EQ(factory->AddRef(), 3);  // 1 at load, 2 after the query
  EXPECT_EQ(factory->Release(), 2);

  IAfrUnknown* base = nullptr;
  ASSERT_EQ(factory->CreateInstance(IID_IAfrUnknown, &base), 1);
  EXPECT_EQ(base->AddRef(), 2);  // the creation left it at 1
  EXPECT_EQ(base->Release(), 1);
  IAfrUnknown* manager = nullptr;
  ASSERT_EQ(base->QueryInterface(IID_IAfrChamfilManager, &manager), 1);
  EXPECT_EQ(manager, base);  // id 0 is the manager
  IAfrUnknown* tags = nullptr;
  ASSERT_EQ(manager->QueryInterface(IID_IAfrExpoSuppressChamfil, &tags), 1);
  EXPECT_EQ(tags->AddRef(), 4);  // every interface shares one count
  EXPECT_EQ(tags->Release(), 3);
  EXPECT_EQ(tags->Release(), 2);
  EXPECT_EQ(manager->Release(), 1);
  EXPECT_EQ(factory->Release(), 1);
  // The last release frees the extractor: the sanitizer's leak check sees it go.
  EXPECT_EQ(base->Release(), 0);
}

TEST_F(ExtractorFrameTest, IdsThatNameNoInterfaceFailWithANullPointer) {
  Extractor x;
  struct Case {
    int iid;
    bool onExtractor, onFactory;
  };
  const Case cases[] = {{0, true, true},    {1, false, true},  {2, true, false}, {3, true, false},
                        {4, false, false},  {5, true, false},  {6, true, false}, {7, false, false},
                        {10, false, false}, {-1, false, false}};
  IAfrClassFactory* factory = Factory();
  for (const Case& c : cases) {
    for (const bool extractor : {true, false}) {
      IAfrUnknown* out = reinterpret_cast<IAfrUnknown*>(std::uintptr_t{1});
      IAfrUnknown* object = extractor ? static_cast<IAfrUnknown*>(x.manager) : factory;
      const int got = object->QueryInterface(c.iid, &out);
      const bool expected = extractor ? c.onExtractor : c.onFactory;
      EXPECT_EQ(got, expected ? 1 : 0) << "id " << c.iid << (extractor ? " extractor" : " factory");
      EXPECT_EQ(out != nullptr, expected) << "id " << c.iid;
      if (got) out->Release();
    }
  }
  // A failed creation leaves nothing: a null pointer and no extractor.
  IAfrUnknown* none = reinterpret_cast<IAfrUnknown*>(std::uintptr_t{1});
  EXPECT_EQ(factory->CreateInstance(4, &none), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(factory->Release(), 1);
}

TEST_F(ExtractorFrameTest, TheStaticFactoryOutlivesTooManyReleases) {
  IAfrClassFactory* factory = Factory();
  EXPECT_EQ(factory->Release(), 1);
  EXPECT_EQ(factory->Release(), 0);
  EXPECT_EQ(factory->Release(), 0);  // a count of 0 stays 0
  IAfrUnknown* again = nullptr;
  ASSERT_EQ(AfrGetClassObject(CLSID_CAfrChamfilExtractor, IID_IAfrUnknown, &again), 1);
  EXPECT_EQ(again, factory);
  // Back to the count every other test starts from.
  EXPECT_EQ(again->AddRef(), 2);
  EXPECT_EQ(again->Release(), 1);
}

TEST_F(ExtractorFrameTest, ParametersByNumber) {
  Extractor x;
  const AfrChamfilParameters saved = afr_chamfil_parameters();
  double value = 0.0;
  const struct {
    int index;
    double expected;
  } defaults[] = {{0, 10}, {2, 0.3},  {6, 100},  {12, 45}, {13, 135},
                  {14, 0}, {15, 5.0}, {19, 1.0}, {20, 0},  {21, 5.0}};
  for (const auto& d : defaults) {
    x.manager->GetParameter(d.index, value);
    EXPECT_DOUBLE_EQ(value, d.expected) << "parameter " << d.index;
  }
  for (const int bad : {22, -1}) {
    value = 7.0;
    x.manager->GetParameter(bad, value);
    EXPECT_EQ(value, -1.0) << bad;
  }
  x.manager->SetParameter(14, 1.9);  // integers truncate
  x.manager->SetParameter(0, -2.7);
  x.manager->SetParameter(20, 0.25);  // any non-zero value switches blend deletion on
  x.manager->SetParameter(3, 12.5);
  x.manager->SetParameter(22, 99.0);  // ignored
  x.manager->GetParameter(14, value);
  EXPECT_EQ(value, 1.0);
  x.manager->GetParameter(0, value);
  EXPECT_EQ(value, -2.0);
  x.manager->GetParameter(20, value);
  EXPECT_EQ(value, 1.0);
  x.manager->GetParameter(3, value);
  EXPECT_EQ(value, 12.5);
  // Process-wide: another extractor reads the same values.
  Extractor other;
  other.manager->GetParameter(14, value);
  EXPECT_EQ(value, 1.0);
  afr_chamfil_parameters() = saved;
}

TEST_F(ExtractorFrameTest, TheChamfilDefinitionIsUseCounted) {
  ASSERT_EQ(afr_get_chamfil_attrib_uses(), 1);  // the fixture's opening
  EXPECT_EQ(afr_define_chamfil_attrib_type(0), 1);
  EXPECT_EQ(afr_get_chamfil_attrib_uses(), 2);
  EXPECT_EQ(afr_remove_chamfil_attrib_def(), 1);
  EXPECT_NE(afr_get_chamfil_attrib_def(), nullptr);  // one user left
  EXPECT_EQ(afr_remove_chamfil_attrib_def(), 1);
  EXPECT_EQ(afr_get_chamfil_attrib_def(), nullptr);
  afr_release_chamfil_attrib();  // a release without a use does nothing
  EXPECT_EQ(afr_get_chamfil_attrib_uses(), 0);

  // Undefined: nothing attaches, and the record stays the caller's.
  const MOD_BODY body(fixtures::makeFilletedBlock(extractorInterfaceDx, extractorInterfaceDy,
                                                  extractorInterfaceDz, kRadius));
  const MOD_FACE blend(FaceWithBox(body, extractorInterfaceDx - kRadius,
                                   extractorInterfaceDy - kRadius, 0, extractorInterfaceDx,
                                   extractorInterfaceDy, extractorInterfaceDz));
  AfrFillet record(blend, MOD_COEDGE(), MOD_COEDGE(), AFR_CHAMFIL_VERTEX_BLEND);
  EXPECT_EQ(afr_add_chamfil_attrib(blend, &record), nullptr);
  EXPECT_EQ(afr_find_chamfil_attrib(blend), nullptr);

  // Without an attribute-definition prefix the core's opening defines nothing.
  MOD_ATTRIB_DEF::remove_attrib_prefix();
  EXPECT_EQ(afr_define_chamfil_attrib_type(0), 0);
  EXPECT_EQ(afr_get_chamfil_attrib_def(), nullptr);
}

// A record attached to a face passes into the extractor's container under an id of its own;
// once it is deleted its id finds nothing, also after a new record took its place on the
// face, and the attribute that named it carries none.
TEST_F(ExtractorFrameTest, RecordsAreNamedByIdsThatAreNeverGivenTwice) {
  const MOD_BODY body(fixtures::makeFilletedBlock(extractorInterfaceDx, extractorInterfaceDy,
                                                  extractorInterfaceDz, kRadius));
  const MOD_FACE blend(FaceWithBox(body, extractorInterfaceDx - kRadius,
                                   extractorInterfaceDy - kRadius, 0, extractorInterfaceDx,
                                   extractorInterfaceDy, extractorInterfaceDz));
  ASSERT_FALSE(blend.isNULL());
  auto* first = new AfrFillet(blend, MOD_COEDGE(), MOD_COEDGE(), AFR_CHAMFIL_EDGE_BLEND);
  const int firstId = first->GetId();
  ATTRIB_FILLET* attribute = afr_add_chamfil_attrib(blend, first);
  ASSERT_NE(attribute, nullptr);
  EXPECT_EQ(AfrChamfil::IsLive(firstId), 1);
  EXPECT_EQ(afr_get_chamfil(blend), first);

  EXPECT_EQ(afr_remove_chamfil_attrib(blend), nullptr);
  EXPECT_EQ(AfrChamfil::IsLive(firstId), 0);
  EXPECT_EQ(attribute->GetChamfil(), nullptr);

  auto* second = new AfrFillet(blend, MOD_COEDGE(), MOD_COEDGE(), AFR_CHAMFIL_EDGE_BLEND);
  const int secondId = second->GetId();
  EXPECT_GT(secondId, firstId);
  ASSERT_NE(afr_add_chamfil_attrib(blend, second), nullptr);
  EXPECT_EQ(AfrChamfil::IsLive(firstId), 0);
  EXPECT_EQ(AfrChamfil::IsLive(secondId), 1);
  EXPECT_EQ(attribute->GetChamfil(), nullptr);
  EXPECT_EQ(afr_get_chamfil(blend), second);
  EXPECT_EQ(afr_remove_chamfil_attrib(blend), nullptr);
  EXPECT_EQ(AfrChamfil::IsLive(secondId), 0);
}

// ---- Manager queries ----

class ExtractorManagerTest : public ExtractorTest {
 protected:
  // The rounded block with the manager run on it.
  void Fillet() {
    body = MOD_BODY(fixtures::makeFilletedBlock(extractorInterfaceDx, extractorInterfaceDy,
                                                extractorInterfaceDz, kRadius));
    ASSERT_FALSE(body.isNULL());
    blend =
        MOD_FACE(FaceWithBox(body, extractorInterfaceDx - kRadius, extractorInterfaceDy - kRadius,
                             0, extractorInterfaceDx, extractorInterfaceDy, extractorInterfaceDz));
    sideX = MOD_FACE(FaceWithBox(body, extractorInterfaceDx, 0, 0, extractorInterfaceDx,
                                 extractorInterfaceDy - kRadius, extractorInterfaceDz));
    sideY = MOD_FACE(FaceWithBox(body, 0, extractorInterfaceDy, 0, extractorInterfaceDx - kRadius,
                                 extractorInterfaceDy, extractorInterfaceDz));
    Run();
  }
  void Chamfer() {
    body = MOD_BODY(fixtures::makeChamferedBlock(extractorInterfaceDx, extractorInterfaceDy,
                                                 extractorInterfaceDz, kChamfer));
    ASSERT_FALSE(body.isNULL());
    blend =
        MOD_FACE(FaceWithBox(body, extractorInterfaceDx - kChamfer, extractorInterfaceDy - kChamfer,
                             0, extractorInterfaceDx, extractorInterfaceDy, extractorInterfaceDz));
    sideX = MOD_FACE(FaceWithBox(body, extractorInterfaceDx, 0, 0, extractorInterfaceDx,
                                 extractorInterfaceDy - kChamfer, extractorInterfaceDz));
    sideY = MOD_FACE(FaceWithBox(body, 0, extractorInterfaceDy, 0, extractorInterfaceDx - kChamfer,
                                 extractorInterfaceDy, extractorInterfaceDz));
    Run();
  }
  void Run() {
    ASSERT_FALSE(blend.isNULL());
    ASSERT_FALSE(sideX.isNULL());
    ASSERT_FALSE(sideY.isNULL());
    x.manager->SetBody(body);
    ASSERT_EQ(x.manager->Recognise(nullptr, 0.0), 1);
  }

  Extractor x;
  MOD_BODY body;
  MOD_FACE blend, sideX, sideY;
};

TEST_F(ExtractorManagerTest, FilletIsMeasuredAndNeutralAnswersElsewhere) {
  Fillet();
  EXPECT_NEAR(x.manager->GetReferenceArea(),
              extractorInterfaceDx * extractorInterfaceDy - (4 - FR_PI) / 4 * kRadius * kRadius,
              1e-9);
  int type = 0;
  double p1 = 0, p2 = 0;
  ASSERT_EQ(x.manager->QueryChamfilFace(blend, type, p1, p2), 1);
  EXPECT_EQ(type, 1);
  EXPECT_NEAR(p1, kRadius, 1e-9);
  EXPECT_NEAR(p2, kRadius, 1e-9);
  EXPECT_EQ(x.manager->GetFilletFacesCount(), 1);
  EXPECT_EQ(x.manager->GetChamferFacesCount(), 0);
  EXPECT_EQ(x.manager->Is_Isolated(blend), 1);
  EXPECT_EQ(x.manager->Is_VertexType(blend), 0);
  EXPECT_EQ(x.manager->Is_ConcaveType(blend), 0);
  EXPECT_EQ(x.manager->Is_CliffEdgeType(blend), 0);
  MOD_FACE f1, f2;
  ASSERT_EQ(x.manager->GetChamfilledFaces(blend, f1, f2), 1);
  EXPECT_TRUE(SameSet({f1.data(), f2.data()}, {sideX.data(), sideY.data()}));
  double nx = 9, ny = 9, nz = 9;
  EXPECT_EQ(x.manager->GetRefNormal(blend, nx, ny, nz), 0);  // a fillet has no reference
  EXPECT_EQ(nx, 0.0);
  EXPECT_EQ(nz, 0.0);

  // A face without a record: nothing written, neutral flags.
  type = 7;
  EXPECT_EQ(x.manager->QueryChamfilFace(sideX, type, p1, p2), 0);
  EXPECT_EQ(type, 7);
  EXPECT_EQ(x.manager->Is_Isolated(sideX), 1);
  EXPECT_EQ(x.manager->Is_VertexType(sideX), 0);
  EXPECT_EQ(x.manager->GetChamfilledFaces(sideX, f1, f2), 0);
  EXPECT_EQ(x.manager->QueryChamfilFace(MOD_FACE(), type, p1, p2), 0);
}

TEST_F(ExtractorManagerTest, ChamferAngleOffsetAndReferenceSupport) {
  Chamfer();
  int type = 0;
  double angle = 0, offset = 0;
  ASSERT_EQ(x.manager->QueryChamfilFace(blend, type, angle, offset), 1);
  EXPECT_EQ(type, 2);
  EXPECT_NEAR(angle, FR_PI / 4, 1e-9);
  EXPECT_NEAR(offset, kChamfer, 1e-9);

  // Both supports are planar: flag 0 and flag 1 measure against different ones.
  double n0[3], n1[3], p[3];
  ASSERT_EQ(x.manager->RecomputeChamferParameters(blend, 0), 1);
  ASSERT_EQ(x.manager->GetRefNormal(blend, n0[0], n0[1], n0[2]), 1);
  ASSERT_EQ(x.manager->RecomputeChamferParameters(blend, 1), 1);
  ASSERT_EQ(x.manager->GetRefNormal(blend, n1[0], n1[1], n1[2]), 1);
  const auto isAxis = [](const double* n) {
    return (std::fabs(n[0] - 1) < 1e-9 && std::fabs(n[1]) < 1e-9) ||
           (std::fabs(n[1] - 1) < 1e-9 && std::fabs(n[0]) < 1e-9);
  };
  EXPECT_TRUE(isAxis(n0));
  EXPECT_TRUE(isAxis(n1));
  EXPECT_NEAR(n0[0] * n1[0] + n0[1] * n1[1] + n0[2] * n1[2], 0.0, 1e-9);
  ASSERT_EQ(x.manager->QueryChamfilFace(blend, type, angle, offset), 1);
  EXPECT_NEAR(offset, kChamfer, 1e-9);  // 45 degrees: both legs are d
  EXPECT_EQ(x.manager->RecomputeChamferParameters(sideX, 1), 0);

  // The reference point lies on the side the normal names; only an edge record has one.
  EXPECT_EQ(x.manager->GetRefPositionOnFace(MOD_EDGE(), p[0], p[1], p[2]), 0);
}

TEST_F(ExtractorManagerTest, TaggingRules) {
  Fillet();
  AfrChamfil* record = afr_get_chamfil(blend);
  ASSERT_NE(record, nullptr);
  x.manager->TagChamfilForSuppression(0, blend);
  EXPECT_EQ(record->state, AFR_CHAMFIL_PRESENT);
  x.manager->TagChamfilForSuppression(1, blend);
  EXPECT_EQ(record->state, AFR_CHAMFIL_TAGGED);
  x.manager->TagChamfilForSuppression(0, blend);  // flag 0 never clears a tag
  EXPECT_EQ(record->state, AFR_CHAMFIL_TAGGED);

  record->state = AFR_CHAMFIL_PRESENT;
  record->cliffEdge = 1;  // a cliff-edge blend is never tagged
  x.manager->TagChamfilForSuppression(1, blend);
  x.manager->TagChamfilForSuppression(1, MOD_FACE());
  EXPECT_EQ(record->state, AFR_CHAMFIL_PRESENT);
  record->cliffEdge = 0;
  x.manager->TagChamfilForSuppression(0, MOD_FACE());  // null face: every record, any flag
  EXPECT_EQ(record->state, AFR_CHAMFIL_TAGGED);

  int v = 0;
  void* data = &v;
  EXPECT_EQ(x.manager->SetClientData(blend, data), 1);
  void* back = nullptr;
  EXPECT_EQ(x.manager->GetClientData(blend, back), 1);
  EXPECT_EQ(back, data);
  back = data;
  EXPECT_EQ(x.manager->GetClientData(sideX, back), 0);
  EXPECT_EQ(back, nullptr);
}

TEST_F(ExtractorManagerTest, CleanBodyAndUpdate) {
  Fillet();
  AFR_Lin_List onFaces;
  x.manager->GetListOfChamfilsOnFaces(onFaces);
  ASSERT_EQ(onFaces.num_entry(), 1);
  EXPECT_EQ(static_cast<AfrChamfil*>(onFaces[0])->face.data(), blend.data());

  // A second extractor set on the body reads the same record without running anything.
  Extractor other;
  other.manager->SetBody(body);
  EXPECT_EQ(other.manager->GetFilletFacesCount(), 1);

  x.manager->CleanBody();
  EXPECT_EQ(afr_get_chamfil(blend), nullptr);
  EXPECT_EQ(x.manager->GetFilletFacesCount(), 0);
  other.manager->Update();
  EXPECT_EQ(other.manager->GetFilletFacesCount(), 0);
  other.manager->CleanBody();  // its list lost the deleted record: nothing to do twice
}

TEST_F(ExtractorManagerTest, FreeingTheAttributesLeavesNothingDangling) {
  Fillet();
  // The core's closing frees every chamfil attribute and the records they own, while the
  // extractor still lists them.
  EXPECT_GE(afr_delete_chamfil_attrib_objects(), 1);
  EXPECT_EQ(afr_count_chamfil_attrib_objects(), 0);
  EXPECT_EQ(afr_get_chamfil(blend), nullptr);
  EXPECT_EQ(x.manager->GetFilletFacesCount(), 0);
  x.manager->CleanBody();  // its list lost the freed records by itself
  int type = 0;
  double p1 = 0, p2 = 0;
  EXPECT_EQ(x.manager->QueryChamfilFace(blend, type, p1, p2), 0);
  // And the body's records can be taken off face by face too.
  ASSERT_EQ(x.manager->Recognise(nullptr, 0.0), 1);
  afr_remove_body_chamfil_attribs(body);
  EXPECT_EQ(afr_get_chamfil(blend), nullptr);
  x.manager->Update();
  EXPECT_EQ(x.manager->GetFilletFacesCount(), 0);
}

TEST_F(ExtractorManagerTest, RecogniseOnListedFacesUsesTheCallersReferenceArea) {
  Fillet();
  MODENT_LIST faces;
  faces.push(blend.data());
  faces.push(sideX.data());
  EXPECT_EQ(x.manager->Recognise(&faces, 0.02), 1);
  EXPECT_EQ(x.manager->GetReferenceArea(), 0.02);
  MODENT_LIST none;
  EXPECT_EQ(x.manager->Recognise(&none, 0.02), 1);  // empty: the whole body
  EXPECT_NEAR(x.manager->GetReferenceArea(),
              extractorInterfaceDx * extractorInterfaceDy - (4 - FR_PI) / 4 * kRadius * kRadius,
              1e-9);
}

TEST_F(ExtractorManagerTest, NotificationsOfARun) {
  body = MOD_BODY(fixtures::makeFilletedBlock(extractorInterfaceDx, extractorInterfaceDy,
                                              extractorInterfaceDz, kRadius));
  x.manager->SetBody(body);
  int faces = -1;
  RecordingCallback callback([&](int code, void* data) {
    if (code == AfrCode(FRAfrCallBackRows::CHAMFIL_FACES_TO_PROCESS)) {
      faces = *static_cast<int*>(data);
    }
    return 1;
  });
  ASSERT_EQ(x.manager->Recognise(nullptr, 0.0), 1);
  EXPECT_EQ(CountOf(callback, FRAfrCallBackRows::CHAMFIL_FACES_TO_PROCESS), 1);
  EXPECT_EQ(faces, 7);
}

// ---- The tag form ----

TEST_F(ExtractorManagerTest, TagFormChecksTagsAndCopiesToTheCapacity) {
  Fillet();
  auto* expo = x.Query<IAfrExpoChamfilManager>(IID_IAfrExpoChamfilManager);
  int type = 0;
  double p1 = 0, p2 = 0;
  ASSERT_EQ(expo->QueryChamfilFace(blend.data(), type, p1, p2), 1);
  EXPECT_EQ(type, 1);
  // Tags naming no face: the body, an edge, a number never issued.
  MODENT_LIST edges;
  (void)blend.all_edges(edges);
  for (const int bad : {body.data(), edges.get(0), 987654321, -5}) {
    EXPECT_EQ(expo->QueryChamfilFace(bad, type, p1, p2), 0) << bad;
    EXPECT_EQ(expo->Is_IsolatedFace(bad), 1) << bad;
  }
  // A bad tag is not the null face: it tags nothing.
  expo->TagChamfilForSuppression(1, 987654321);
  EXPECT_EQ(afr_get_chamfil(blend)->state, AFR_CHAMFIL_PRESENT);
  EXPECT_EQ(expo->SetClientDataFace(nullptr, &type), 0);
  EXPECT_EQ(expo->RecomputeChamferParameters(nullptr, 0), 0);

  int f1 = -1, f2 = -1;
  ASSERT_EQ(expo->GetChamfilledFaces(blend.data(), f1, f2), 1);
  EXPECT_TRUE(SameSet({f1, f2}, {sideX.data(), sideY.data()}));
  f1 = f2 = -1;
  EXPECT_EQ(expo->GetChamfilledFaces(sideX.data(), f1, f2), 0);
  EXPECT_EQ(f1, -1);

  // An edge record's cliff flag reads the same through the tag form as through handles.
  AfrChamfil* record = afr_get_chamfil(blend);
  const MOD_EDGE edge(edges.get(0));
  record->cliffEdge = 1;
  (void)afr_add_edge_chamfil_attrib(edge, record);
  EXPECT_EQ(expo->Is_CliffEdgeTypeEdge(edge.data()), 1);
  EXPECT_EQ(x.manager->Is_CliffEdgeType(edge), 1);
  (void)afr_detach_edge_chamfil_attrib(edge);
  record->cliffEdge = 0;

  int count = 0;  // a capacity of 0 copies nothing and still reports what was found
  EXPECT_EQ(expo->GetAdjacentChamfilFaces(blend.data(), nullptr, count, 0), nullptr);
  EXPECT_EQ(count, 0);

  int** chains = nullptr;
  int* sizes = nullptr;
  int n = -1;
  ASSERT_EQ(expo->GetConstRadiusChamfilChains(&chains, &n, &sizes), 1);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(sizes[0], 1);
  EXPECT_EQ(chains[0][0], blend.data());
  EXPECT_EQ(chains[0][1], 0);
  afr_free_chamfil_chains(chains, n, sizes);
  ASSERT_EQ(expo->GetSameParamChamferChains(&chains, &n, &sizes), 1);
  EXPECT_EQ(n, 0);
  afr_free_chamfil_chains(chains, n, sizes);
  expo->Release();
}

}  // namespace
}  // namespace fr::extractor_test
