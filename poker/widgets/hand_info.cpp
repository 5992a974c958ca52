#include "poker/widgets/hand_info.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "framework/zj_debug.h"
#include "poker/poker_services.h"
#include "poker/widgets/card_sprites.h"
#include "ui/look/app_look.h"

void HandInfo::Initialize(const std::string& handName, const std::string& handDesc,
                          const std::vector<std::string>& cards) {
  if (engine::Label* name = _handNameText.Get()) name->SetText(handName);
  if (engine::Label* desc = _handDescText.Get()) desc->SetText(handDesc);
  Initialize(cards);
}

void HandInfo::Initialize(const std::vector<std::string>& cards) {
  const CardSprites* sprites = CardSprites::Exists() ? CardSprites::Instance() : nullptr;
  if (!sprites) {
    ZJDebug::LogError("HandInfo: no CardSprites registered; the cards are not drawn");
    return;
  }
  const size_t images = std::min({_cardSuits.size(), _cardRanks.size(), _cardRankShadows.size()});
  if (cards.size() > images) ZJDebug::LogError("HandInfo: more cards than card images; the extra ones are not shown");
  for (size_t i = 0; i < cards.size() && i < images; ++i) {
    std::array<std::string, 2> names;
    engine::Color colour;
    sprites->GetSprites(cards[i], names, colour);
    // Our suit art is white, drawn in the card's colour like the value.
    if (engine::Image* suit = _cardSuits[i].Get()) {
      suit->SetSprite(names[0]);
      suit->SetColor(colour);
    }
    if (engine::Image* rank = _cardRanks[i].Get()) {
      rank->SetSprite(names[1]);
      rank->SetColor(colour);
    }
    if (engine::Image* shadow = _cardRankShadows[i].Get()) shadow->SetSprite(names[1]);
  }
}

void HandInfoProvider::OnCreated() {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world());
  for (const HandInfoContent& content : _handContent) {
    auto* row = templates.Instantiate<HandInfo>(_handInfoPrefab, Owner());
    if (!row) continue;
    row->Initialize(TablePoker::PokerServices::GetText(content.HandName),
                    TablePoker::PokerServices::GetText(content.HandDesc), content.Cards);
  }
}

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;

engine::Image* Picture(SceneObject* parent, const char* name, const char* sprite, Color color, Vector2 at,
                       Vector2 size) {
  engine::Image* image = engine::CreateImage(parent, name, color);
  image->SetSprite(sprite);
  image->SetRaycastTarget(false);
  image->SetPreserveAspect(true);
  engine::PlaceRect(image->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
  return image;
}

SceneObject* BuildHandInfo(engine::World& world, SceneObject* parent) {
  constexpr float kWidth = 1000, kHeight = 190, kCardW = 108, kCardH = 152, kGap = 10;
  SceneObject* root = engine::CreateUIObject(world, "HandInfo", parent);
  engine::PlaceRect(root->GetComponent<engine::RectTransform>(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                    {kWidth, kHeight});
  auto* info = root->AddComponent<HandInfo>();
  for (int i = 0; i < 5; ++i) {
    const float x = -kWidth / 2 + 20 + kCardW / 2 + i * (kCardW + kGap);
    engine::Image* face = Picture(root, "Card", "card_blank", Color::White(), {x, 0}, {kCardW, kCardH});
    face->SetPreserveAspect(false);
    SceneObject* card = face->Owner();
    card->SetName("Card" + std::to_string(i));
    info->_cardRankShadows.emplace_back(
        Picture(card, "ValueShadow", "", Color(0, 0, 0, 0.18f), {3, kCardH * 0.2f - 3}, {kCardW * 0.6f, kCardH * 0.4f}));
    info->_cardRanks.emplace_back(
        Picture(card, "Value", "", Color::Black(), {0, kCardH * 0.2f}, {kCardW * 0.6f, kCardH * 0.4f}));
    info->_cardSuits.emplace_back(
        Picture(card, "Suit", "", Color::Black(), {0, -kCardH * 0.2f}, {kCardW * 0.5f, kCardW * 0.5f}));
  }
  const float textLeft = 20 + 5 * (kCardW + kGap) + 20;
  const float textWidth = kWidth - textLeft - 20;
  engine::Label* name = AppLook::Text(root, "HandName", "", 50, AppLook::Theme(AppLook::Role::BodyPrimary), true);
  engine::PlaceRect(name->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {textLeft + textWidth / 2, 30}, {textWidth, 70});
  name->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  engine::Label* desc = AppLook::Text(root, "HandDesc", "", 32, AppLook::Theme(AppLook::Role::BodySecondary));
  engine::PlaceRect(desc->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {textLeft + textWidth / 2, -40}, {textWidth, 80});
  desc->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Top);
  desc->SetWordWrapping(true);
  info->_handNameText = name;
  info->_handDescText = desc;
  return root;
}

}  // namespace

void RegisterHandInfoTemplates(engine::TemplateRegistry& registry) { registry.Register(kHandInfoTemplate, BuildHandInfo); }
