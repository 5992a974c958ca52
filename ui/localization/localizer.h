#pragma once
// Fills the rich-text label on its object from a localization key.
//
// When created it passes the label's font through the localization manager's `GetFont` and, when
// `key` is set, sets the label's text to the key's text formatted with `args` (unformatted when
// `args` is empty). The manager must be registered before (it registers when created, so it
// sits before its Localizers in the hierarchy). A Localizer without a label logs and does
// nothing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "ui/localization/supported_locales.h"

class Localizer : public engine::Component {
 public:
  std::string key;
  std::vector<std::string> args;
  engine::Handle<engine::Label> text;  // taken when created

  // Label text = the text of this component's key, formatted with `args`.
  void SetText(const std::vector<std::string>& textArgs);
  // Label text = the text of `otherKey`; the stored key stays.
  void SetTextWithKey(std::string_view otherKey, const std::vector<std::string>& textArgs = {});

  engine::Color color() const;
  void set_color(engine::Color c);

 protected:
  void OnCreated() override;
};

// Per-locale assets; kept for the editor, nothing in the app reads them.
struct LanguageDefinition {
  SupportedLocales locale = SupportedLocales::English;
  std::string code;
  engine::Handle<engine::SceneObject> audio;
  std::vector<std::string> fonts;
};

class LanguageDefinitions {
 public:
  std::vector<LanguageDefinition> m_languages;

  std::vector<LanguageDefinition> Languages() const { return m_languages; }
  // The first definition for `locale`, or null.
  const LanguageDefinition* GetLanguage(SupportedLocales locale) const;
};
