/*
 * Turns the panel's card texts into forced cards for a spot and keeps its two labels up to date.
 * The getters run their lists through ParseList, which hands each text to ParseDebugCard and gives
 * up on the first bad one, so a caller receives a complete set or nothing.
 */
#include "games/holdem/vuzoviziver/debug_menu.h"

#include <charconv>

#include "framework/zj_debug.h"

namespace VuzOvIzIver {

namespace {

// Just the first count texts are read; extra ones are ignored, even if they are no cards.
std::optional<std::vector<TablePoker::Card>> ParseList(const std::vector<std::string>& texts,
                                                       size_t count, const char* what) {
  if (texts.size() < count) {
    ZJDebug::LogError(std::string("VuzOvIzIverDebugMenu: too few ") + what + " cards");
    return std::nullopt;
  }
  std::vector<TablePoker::Card> cards;
  for (size_t i = 0; i < count; ++i) {
    const std::optional<TablePoker::Card> card = VuzOvIzIverDebugMenu::ParseDebugCard(texts[i]);
    if (!card) {
      ZJDebug::LogError("VuzOvIzIverDebugMenu: not a card: \"" + texts[i] + "\"");
      return std::nullopt;
    }
    cards.push_back(*card);
  }
  return cards;
}

}  // namespace

std::optional<TablePoker::Card> VuzOvIzIverDebugMenu::ParseDebugCard(const std::string& text) {
  if (text.size() < 2) return std::nullopt;
  const char suit = text.back();
  if (suit != 'c' && suit != 'd' && suit != 'h' && suit != 's') return std::nullopt;
  int value = 0;
  // The number must fill everything before the suit letter. For "10h" the parse stops at the h
  // with 10; for "1xh" it stops at the x, short of end, and the text is refused.
  const char* end = text.data() + text.size() - 1;
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 2 || value > 14) return std::nullopt;
  return TablePoker::Card(value, suit);
}

void VuzOvIzIverDebugMenu::OnEnabled() {
  OnMenuEnabled();
  WriteToggleLabel();
}

void VuzOvIzIverDebugMenu::ToggleDebugScenario() {
  _useDebugScenario = !_useDebugScenario;
  WriteToggleLabel();
}

void VuzOvIzIverDebugMenu::WriteToggleLabel() {
  if (engine::Label* label = _debugScenarioButton.Get())
    label->SetText(std::string("Fake Split Pot Scenario: ") + (_useDebugScenario ? "True" : "False"));
}

void VuzOvIzIverDebugMenu::SetStatusText(const std::string& text) {
  if (engine::Label* label = WinOrLoseText.Get()) label->SetText(text);
}

std::optional<std::vector<TablePoker::Card>> VuzOvIzIverDebugMenu::GetDebugCommonCards() const {
  return ParseList(debugCommonCards, 5, "common");
}

std::optional<TablePoker::Table::ForcedHands> VuzOvIzIverDebugMenu::GetPlayerCards() const {
  // Both lists are parsed before either is tested, so mistakes in both reach the log in one go.
  const auto player = ParseList(debugPlayerCards, 2, "player");
  const auto opponent = ParseList(debugOpponentCards, 2, "opponent");
  if (!player || !opponent) return std::nullopt;
  return TablePoker::Table::ForcedHands{{(*player)[0], (*player)[1]},
                                        {(*opponent)[0], (*opponent)[1]}};
}

}  // namespace VuzOvIzIver
