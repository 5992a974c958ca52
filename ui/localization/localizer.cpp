/*
 * Gives a label the text and font of the current language. Creation looks the label up and fetches
 * its font; from then on every text change ends in SetTextWithKey, which asks the manager anew, so
 * calling SetText again is enough to re-render.
 */
#include "ui/localization/localizer.h"

#include "engine/core/scene_object.h"
#include "framework/zj_debug.h"
#include "ui/localization/localization_manager.h"

namespace {
std::vector<engine::FormatArg> ToArgs(const std::vector<std::string>& args) {
  return std::vector<engine::FormatArg>(args.begin(), args.end());
}
}  // namespace

void Localizer::OnCreated() {
  text = Owner()->GetComponent<engine::Label>();
  engine::Label* label = text.Get();
  if (!label) {
    ZJDebug::LogError("Localizer on " + Owner()->Name() + " has no label");
    return;
  }
  LocalizationManager* manager = LocalizationManager::Instance();
  if (!manager) return;
  label->SetFont(manager->GetFont(label->Font()));
  // Later SetText calls do not update `args`, so a re-render has to pass the arguments again.
  if (!key.empty()) SetText(args);
}

void Localizer::SetText(const std::vector<std::string>& textArgs) {
  SetTextWithKey(key, textArgs);
}

void Localizer::SetTextWithKey(std::string_view otherKey,
                               const std::vector<std::string>& textArgs) {
  engine::Label* label = text.Get();
  LocalizationManager* manager = LocalizationManager::Instance();
  if (!label || !manager) return;
  // The span passed below only views this vector, so the vector must stay a named local that lives
  // through the call.
  const std::vector<engine::FormatArg> list = ToArgs(textArgs);
  label->SetText(manager->GetString(otherKey, std::span<const engine::FormatArg>(list)));
}

engine::Color Localizer::color() const {
  engine::Label* label = text.Get();
  return label ? label->GetColor() : engine::Color::White();
}

void Localizer::set_color(engine::Color c) {
  if (engine::Label* label = text.Get()) label->SetColor(c);
}

const LanguageDefinition* LanguageDefinitions::GetLanguage(SupportedLocales locale) const {
  for (const LanguageDefinition& d : m_languages)
    if (d.locale == locale) return &d;
  return nullptr;
}
