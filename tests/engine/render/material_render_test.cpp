// The material parameters that the renderer honours (engine/ui/material.h).

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/material.h"
#include "engine/render/render_fixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Image;
using engine::Material;
using enginetest::Near;
using enginetest::Str;

class MaterialRender : public enginetest::OffscreenFixture {};

TEST_F(MaterialRender, ColourPropertyMultipliesTheGraphicColour) {
  Image* image = Solid(Color{1, 1, 1, 1}, {100, 100}, {80, 80});
  image->MaterialInstance().SetColor("_Color", Color{1, 0, 0, 1});
  Color32 got = Draw().AtScreenPoint(100, 100);
  EXPECT_TRUE(Near(got, {255, 0, 0})) << Str(got);
  image->MaterialInstance().SetColor("_Color", Color{0, 1, 0, 0.5f});
  got = Draw().AtScreenPoint(100, 100);
  EXPECT_TRUE(Near(got, {0, 128, 0})) << Str(got);
}

TEST_F(MaterialRender, FillAmountCutsTheRectangleFromItsOrigin) {
  Image* image = Solid(Color{1, 1, 1, 1}, {100, 100}, {100, 100});  // x 50..150, y 50..150
  image->MaterialInstance().SetFloat("_FillAmount", 0.25f);
  engine::Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(60, 100), {255, 255, 255}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(90, 100), {0, 0, 0}));
  // Integer writes count too; from the top.
  image->MaterialInstance().SetInt("_FillOrigin", 3);
  image->MaterialInstance().SetFloat("_FillAmount", 0.5f);
  shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(100, 140), {255, 255, 255}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(100, 60), {0, 0, 0}));
  image->MaterialInstance().SetInt("_FillAmount", 0);
  shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(100, 140), {0, 0, 0}));
}

TEST_F(MaterialRender, FillCutKeepsTheSpriteUnsqueezed) {
  // A circle cut at half width shows its left half, not a narrower circle.
  Image* image = Solid(Color{1, 1, 1, 1}, {100, 100}, {100, 100}, "circle");
  Color32 edgeBefore = Draw().AtScreenPoint(55, 100);
  image->MaterialInstance().SetFloat("_FillU", 0.5f);
  engine::Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(55, 100), edgeBefore, 8)) << Str(shot.AtScreenPoint(55, 100));
  EXPECT_TRUE(Near(shot.AtScreenPoint(95, 100), {255, 255, 255}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(105, 100), {0, 0, 0}));
}

TEST_F(MaterialRender, TextureOffsetScrollsTheSpriteSideways) {
  // A triangle pointing right, white on its right half-height tip; scroll it half a width.
  Image* image = Solid(Color{1, 1, 1, 1}, {100, 100}, {100, 100}, "triangle_right");
  engine::Snapshot before = Draw();
  image->MaterialInstance().SetMainTextureOffset({0.5f, 0});
  engine::Snapshot after = Draw();
  // Texture coordinate at local fraction f is f + 0.5: what was at x = 50 + 100 × (f + 0.5)
  // shows at x = 50 + 100 × f, and the left half of the picture comes round on the right.
  for (int x : {52, 60, 70, 80, 90}) {
    Color32 want = before.AtScreenPoint(x + 50.0f, 100);
    Color32 got = after.AtScreenPoint(static_cast<float>(x), 100);
    EXPECT_TRUE(Near(got, want, 24)) << x << ": " << Str(got) << " want " << Str(want);
  }
  for (int x : {110, 120, 140}) {
    Color32 want = before.AtScreenPoint(x - 50.0f, 100);
    Color32 got = after.AtScreenPoint(static_cast<float>(x), 100);
    EXPECT_TRUE(Near(got, want, 24)) << x << ": " << Str(got) << " want " << Str(want);
  }
}

TEST_F(MaterialRender, TextureScaleRepeatsTheSprite) {
  Image* image = Solid(Color{1, 1, 1, 1}, {100, 100}, {100, 100}, "circle");
  image->MaterialInstance().SetMainTextureScale({2, 1});
  engine::Snapshot shot = Draw();
  // Two circles side by side: their centres at x 75 and 125 are lit, the seam at x 100 is dark
  // near the top.
  EXPECT_TRUE(Near(shot.AtScreenPoint(75, 100), {255, 255, 255}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(125, 100), {255, 255, 255}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(100, 145), {0, 0, 0}));
}

TEST_F(MaterialRender, GrayscaleTakesTheColourOut) {
  Image* image = Solid(Color{1, 0, 0, 1}, {100, 100}, {80, 80});
  image->MaterialInstance().SetFloat("_Grayscale", 1);
  Color32 got = Draw().AtScreenPoint(100, 100);
  EXPECT_TRUE(Near(got, {76, 76, 76})) << Str(got);
  // The shader name alone does it too, on a card's own colours.
  Image* card = Solid(Color{1, 1, 1, 1}, {100, 100}, {60, 84}, "card_Ah");
  auto gray = std::make_shared<Material>("Grayscale", "UI/Grayscale");
  card->SetMaterial(gray);
  engine::Snapshot shot = Draw();
  for (int y = 60; y < 140; y += 4)
    for (int x = 72; x < 128; x += 4) {
      Color32 c = shot.AtScreenPoint(static_cast<float>(x), static_cast<float>(y));
      ASSERT_LE(std::abs(c.r - c.g) + std::abs(c.g - c.b), 4) << x << "," << y << Str(c);
    }
}

TEST_F(MaterialRender, AddColourBrightensWhatIsDrawn) {
  Image* image = Solid(Color{0.2f, 0.2f, 0.6f, 1}, {100, 100}, {80, 80});
  image->MaterialInstance().SetColor("_AddColor", Color{0.5f, 0.5f, 0, 1});
  Color32 got = Draw().AtScreenPoint(100, 100);
  EXPECT_TRUE(Near(got, {179, 179, 153}, 3)) << Str(got);
  // Outside the image nothing is added.
  EXPECT_TRUE(Near(Draw().AtScreenPoint(20, 20), {0, 0, 0}));
}

TEST_F(MaterialRender, MaterialInstanceIsCopiedOnceAndSetMaterialDropsIt) {
  Image* a = Solid(Color{1, 1, 1, 1}, {50, 100}, {40, 40});
  Image* b = Solid(Color{1, 1, 1, 1}, {150, 100}, {40, 40});
  auto shared = std::make_shared<Material>("Shared");
  a->SetMaterial(shared);
  b->SetMaterial(shared);
  Material& mine = a->MaterialInstance();
  EXPECT_NE(&mine, shared.get());
  EXPECT_EQ(&a->MaterialInstance(), &mine);
  mine.SetColor("_Color", Color{0, 0, 1, 1});
  engine::Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(50, 100), {0, 0, 255}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(150, 100), {255, 255, 255}));
  // Setting a material drops the instance: the next one is a fresh copy of the shared material
  // (its address may be the freed one's, so compare what it holds and what is drawn).
  a->SetMaterial(shared);
  EXPECT_TRUE(Near(Draw().AtScreenPoint(50, 100), {255, 255, 255}));
  Material& fresh = a->MaterialInstance();
  EXPECT_NE(&fresh, shared.get());
  EXPECT_EQ(fresh.GetColor("_Color"), shared->GetColor("_Color"));
}

TEST(MaterialParams, SettersKeepTheHonouredValues) {
  Material m;
  EXPECT_EQ(m.Params().fillAmount, 1);
  uint64_t v = m.Version();
  m.SetFloat("_FillAmount", 1.5f);
  EXPECT_EQ(m.Params().fillAmount, 1);
  m.SetInt("_FillAmount", 0);
  EXPECT_EQ(m.Params().fillAmount, 0);
  EXPECT_GT(m.Version(), v);
  m.SetFloat("_Custom", 3);  // kept, not drawn
  EXPECT_EQ(m.GetFloat("_Custom"), 3);
  Material copy(m);
  EXPECT_EQ(copy.Params().fillAmount, 0);
  m.SetShader("UI/Grayscale");
  EXPECT_EQ(m.Params().grayscale, 1);
}

}  // namespace
