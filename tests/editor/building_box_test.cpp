/*
 * Runs the building-box component on a model in an offscreen 400 by 300 screen and checks what it
 * measures, draws and stores. A test hangs meshes below the model and steps frames, after which
 * the box, the grid, the buttons and the recorded gizmos can be read. The tests of text and keys
 * call the component directly and step no frames.
 */
#include "editor/tools/mb_show_building_box.h"

#include "engine/base/text/text.h"
#include "engine/input/input_injector.h"
#include "engine/panels/gui.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/engine_test.h"

namespace quorvel {
namespace {

class BuildingBoxTest : public test::EngineTest {
 public:
  BuildingBoxTest() : EngineTest({ScreenDevice::OffScreen, 400, 300}) {
    model = SceneObject::Create("Building");
    box = model->AddComponent<MBShowBuildingBox>();
  }

  /// A mesh holder below the model whose mesh's bounds run from `min` to `max`.
  Handle<Transform> Holder(Vec3 min, Vec3 max) {
    // Two opposite corners are enough, since the tests only use the mesh's bounds; it gets no
    // triangles.
    const auto mesh = MakeRef<Mesh>();
    const Vec3 corners[] = {min, max};
    mesh->SetPositions(corners);
    const Handle<SceneObject> part = SceneObject::Create("Part", model->GetTransform());
    part->AddComponent<MeshRenderer>()->SetSharedMesh(mesh);
    return part->GetTransform();
  }

  /// Marks through the screen's button of the cell.
  void Click(int ix, int iz, InputKey button) {
    // The text stops at the colon, so the button is found whatever its mark. It must already be on
    // the screen, so a Step has to come before the first Click.
    InputInjector::MoveMouse(Gui::Find(fmt::format("{}/{}:", ix, iz)).value().Center());
    InputInjector::Tap(button);
    // The click lands in the second pass, and the third shows it.
    Step(3);
  }

  /// The blue blocks drawn, as the heights that they span.
  std::vector<std::pair<float, float>> BlueBlocks() {
    Gizmos::Clear();
    Gizmos::Collect();
    std::vector<std::pair<float, float>> spans;
    for (const GizmoShape& shape : Gizmos::Recorded()) {
      if (shape.kind != GizmoShape::Kind::Mesh || shape.color.b < 0.5f || shape.color.g > 0.5f) continue;
      // The position is the block's centre and the extent its full size: a centre of -0.25 and a
      // height of 0.5 give -0.5 to 0.
      spans.emplace_back(shape.position.y - shape.extent.y / 2, shape.position.y + shape.extent.y / 2);
    }
    return spans;
  }

  Handle<SceneObject> model;
  Handle<MBShowBuildingBox> box;
};

TEST_F(BuildingBoxTest, TheModelStandsOnTheGroundFacingXAndItsTurnedMeshesSetTheGrid) {
  model->GetTransform()->SetPosition({0, 3, 0});
  // Facing +x turns local +z to +x and local +x to -z, so this spans x -1 to 3 and z 0.5 to 1.5.
  Holder({-1.5f, 0, -1}, {-0.5f, 1, 3});
  Step();
  EXPECT_EQ(model->GetTransform()->Position(), Vec3(0, 0, 0));
  EXPECT_NEAR(model->GetTransform()->EulerAngles().y, 90, 1e-3);
  ASSERT_TRUE(box->MeasuredBox());
  EXPECT_NEAR(box->MeasuredBox()->Min().x, -1, 1e-5);
  EXPECT_NEAR(box->MeasuredBox()->Max().z, 1.5f, 1e-5);
  const MBShowBuildingBox::GridInfo& grid = box->Grid();
  EXPECT_EQ((std::array{grid.xmin, grid.xmax, grid.zmin, grid.zmax}), (std::array{-1, 1, 0, 0}));
  EXPECT_EQ(grid.xcount(), 2);
}

TEST_F(BuildingBoxTest, AHoldersOwnTurnCountsAndItsScaleDoesNot) {
  model->GetTransform()->SetPosition({4, 0, 6});
  const Handle<Transform> part = Holder({-1, 0, 0.5f}, {3, 1, 1.5f});
  // Undoes the model's turn, so the mesh is measured as it stands.
  part->SetLocalPose(kZero, FromEuler({0, -90, 0}), Vec3(2));
  Step();
  EXPECT_EQ(box->offset, Vec2(4, 6));
  ASSERT_TRUE(box->MeasuredBox());
  // Unscaled, the mesh's x of -1 to 3 moves by the model's 4 and becomes 3 to 7; with the scale of
  // 2 it would be 8 wide, not 4.
  EXPECT_NEAR(box->MeasuredBox()->Min().x, 3, 1e-4);
  EXPECT_NEAR(box->MeasuredBox()->Max().x, 7, 1e-4);
  EXPECT_NEAR(box->MeasuredBox()->Min().z, 6.5f, 1e-4);
}

TEST_F(BuildingBoxTest, WithoutMeshesThereIsNoGridAndNoBox) {
  Step(2);
  EXPECT_FALSE(box->MeasuredBox());
  EXPECT_LT(box->Grid().xmax, box->Grid().xmin);
  EXPECT_FALSE(Gui::Find("/"));
  EXPECT_TRUE(BlueBlocks().empty());
}

TEST_F(BuildingBoxTest, ButtonsMarkRaiseLowerAndUnmarkCells) {
  Holder({-1, 0, -3}, {1, 1, 1});  // cells -1 to 0 across and -1 to 0 deep
  Step();
  ASSERT_TRUE(Gui::Find("0/0:*"));
  Click(0, 0, InputKey::MouseLeft);
  EXPECT_TRUE(Gui::Find("0/0:0"));
  // A block of a cell marked 0 spans the layer below the ground.
  EXPECT_EQ(BlueBlocks(), (std::vector<std::pair<float, float>>{{-0.5f, 0}}));
  // Two more left clicks raise the mark from 0 to 2, which draws the layers 0, 1 and 2, hence
  // three blocks.
  Click(0, 0, InputKey::MouseLeft);
  Click(0, 0, InputKey::MouseLeft);
  EXPECT_TRUE(Gui::Find("0/0:2"));
  EXPECT_EQ(BlueBlocks().size(), 3u);
  Click(0, 0, InputKey::MouseRight);
  EXPECT_TRUE(Gui::Find("0/0:1"));
  Click(0, 0, InputKey::MouseMiddle);
  EXPECT_TRUE(Gui::Find("0/0:*"));
  Click(-1, -1, InputKey::MouseLeft);
  // A right click on a cell marked 0 unmarks it, and another on the unmarked cell adds no entry.
  Click(-1, -1, InputKey::MouseRight);
  EXPECT_TRUE(Gui::Find("-1/-1:*"));
  Click(-1, -1, InputKey::MouseRight);
  EXPECT_TRUE(box->Heights().empty());
}

TEST_F(BuildingBoxTest, MarksGoToTextInKeyOrderAndComeBack) {
  box->ClickCell(0, 0, 0);
  box->ClickCell(0, 0, 0);
  box->ClickCell(0, 0, 0);
  box->ClickCell(0, -1, 0);
  box->ClickCell(-1, 0, 0);
  box->ClickCell(-1, 0, 0);
  // Row -1 comes after row 0, because the key holds the row as an unsigned low part, where -1 is
  // the largest value.
  const std::string text = "-1,0,1\r\n0,0,2\r\n0,-1,0\r\n";
  EXPECT_EQ(box->ToExcelStr(), text);

  box->excelString = text;
  box->ToCubes();
  EXPECT_EQ(box->ToExcelStr(), text);
  // The first line is read with its spaces dropped and x taken as 0. The failure comes after it,
  // so its cell stays while the earlier marks are gone.
  box->excelString = " 3 , x ,-2\n\n4,1";
  EXPECT_THROW(box->ToCubes(), FormatFailure);
  EXPECT_EQ(box->ToExcelStr(), "3,0,-2\r\n");
  // The fourth line repeats the first key and throws; the three cells read before it stay.
  box->excelString = text + text;
  EXPECT_THROW(box->ToCubes(), KeyFailure);
  EXPECT_EQ(box->ToExcelStr(), text);
}

TEST_F(BuildingBoxTest, KeysHoldTheColumnAboveTheRow) {
  for (const auto& [ix, iz] : {std::pair{-5, 7}, {3, -1}, {-2147483647 - 1, -2147483647 - 1}, {0, 2147483647}}) {
    int backX = 0, backZ = 0;
    MBShowBuildingBox::_CalcIndex(MBShowBuildingBox::_CalcIndex(ix, iz), backX, backZ);
    EXPECT_EQ(std::pair(backX, backZ), std::pair(ix, iz));
  }
  EXPECT_LT(MBShowBuildingBox::_CalcIndex(-1, 5), MBShowBuildingBox::_CalcIndex(0, 0));
  EXPECT_LT(MBShowBuildingBox::_CalcIndex(0, 5), MBShowBuildingBox::_CalcIndex(0, -1));
}

}  // namespace
}  // namespace quorvel
