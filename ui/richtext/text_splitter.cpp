/*
 * Cuts a long text into separately instantiated labels and toggles them as the content scrolls,
 * and picks which document text to feed in. `SetText` builds the pieces, lays them out and freezes
 * the layout; from then on `OnLateFrame` relies on their fixed positions. The setters run at
 * start, look the text up through the localization manager and pass it to the splitter.
 */
#include "ui/richtext/text_splitter.h"

#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "ui/localization/localization_manager.h"

// --- splitter ------------------------------------------------------------------------------------

void TextSplitter::SetText(std::string_view text) {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world());
  size_t from = 0;
  // With the separator "\n\n", "A\n\n\n\nB" gives "A", an empty piece that is dropped, then "B". A
  // trailing separator leaves `from` equal to the size, which yields one last empty piece and ends
  // the loop.
  while (from <= text.size()) {
    // An empty separator would match everywhere without advancing `from`, so the whole text is
    // taken as a single piece instead.
    size_t at = _seperator.empty() ? std::string_view::npos : text.find(_seperator, from);
    const std::string_view piece =
        text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    if (!piece.empty()) {
      if (engine::SceneObject* o = templates.Instantiate(_textPrefab, Owner())) {
        if (engine::Label* label = o->GetComponentInChildren<engine::Label>(true))
          label->SetText(std::string(piece));
        _textList.emplace_back(o->GetComponent<engine::RectTransform>());
      }
    }
    if (at == std::string_view::npos) break;
    from = at + _seperator.size();
  }
  engine::RectTransform* own = Owner()->GetComponent<engine::RectTransform>();
  if (own) {
    // The second rebuild starts from the sizes the first one gave the pieces.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(own);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(own);
  }
  // The layout must be frozen before pieces are toggled: a live layout group leaves out inactive
  // children and would move the remaining ones.
  for (auto& h : _textList)
    if (engine::RectTransform* piece = h.Get())
      if (auto* fitter = piece->Owner()->GetComponent<engine::ContentSizeFitter>())
        fitter->SetEnabled(false);
  if (auto* group = Owner()->GetComponent<engine::VerticalLayoutGroup>()) group->SetEnabled(false);
  if (auto* fitter = Owner()->GetComponent<engine::ContentSizeFitter>()) fitter->SetEnabled(false);
}

void TextSplitter::OnLateFrame() {
  engine::RectTransform* viewport = _viewport.Get();
  if (!viewport) return;
  const float viewportHeight = viewport->Height();
  const float contentY = Owner()->LocalPosition().y;
  for (auto& h : _textList) {
    engine::RectTransform* piece = h.Get();
    if (!piece) continue;
    // Example: viewport height 800, content y 300, piece y -1000 and height 200. The top is -700
    // and the bottom -900, so the piece is active. At content y 100 the top is -900, below the
    // viewport, and it goes off; at 1300 the bottom is 100, above it, and it goes off too.
    const float top = piece->Owner()->LocalPosition().y + contentY;
    piece->Owner()->SetActive(top >= -viewportHeight && top - piece->Height() <= 0);
  }
}

int TextSplitter::ActivePieceCount() const {
  int n = 0;
  for (auto& h : _textList)
    if (engine::RectTransform* piece = h.Get(); piece && piece->Owner()->ActiveSelf()) ++n;
  return n;
}

// --- document setters ----------------------------------------------------------------------------

namespace {

// A function-local static is built on first use, so a source can be set whatever the
// initialization order. All setters share it.
ToSTextSetter::VariantSource& Source() {
  static ToSTextSetter::VariantSource source;
  return source;
}

}  // namespace

void PPTextSetter::OnStart() {
  if (TextSplitter* splitter = _textSplitter.Get())
    splitter->SetText(LocalizationManager::TextOf(kKey));
}

// Passing an empty function brings back the default variant.
void ToSTextSetter::SetVariantSource(VariantSource source) {
  Source() = std::move(source);
}

ToSTextSetter::BuildVariant ToSTextSetter::CurrentVariant() {
  return Source() ? Source()() : BuildVariant{};
}

// The market counts only with real prizing: France without it gets the generic English terms.
ToSTextSetter::Choice ToSTextSetter::ChoiceFor(BuildVariant variant) {
  if (variant.realPrizing && variant.market == Market::France)
    return {"termsOfService_fr", SupportedLocales::French};
  if (variant.realPrizing && variant.market == Market::Spain)
    return {"termsOfService_es", SupportedLocales::Spanish};
  return {"termsOfService", SupportedLocales::English};
}

// Without a localization manager the bare key is returned, so something is still shown.
std::string ToSTextSetter::TermsText(BuildVariant variant) {
  const Choice choice = ChoiceFor(variant);
  if (!LocalizationManager::Exists()) return choice.key;
  LocalizationManager* localization = LocalizationManager::Instance();
  if (localization->HasTranslationForKey(choice.key)) return localization->GetString(choice.key);
  return localization->GetString(choice.fallback, choice.key);
}

// Makes the same translation check as `TermsText`, so the note and the language of the text agree.
std::string ToSTextSetter::LanguageNote(BuildVariant variant) {
  const Choice choice = ChoiceFor(variant);
  if (!LocalizationManager::Exists()) return {};
  LocalizationManager* localization = LocalizationManager::Instance();
  if (localization->HasTranslationForKey(choice.key)) return {};
  return localization->GetString("document_terms_only_in_" + localization->GetLocaleString(choice.fallback));
}

void ToSTextSetter::OnStart() {
  // Read once, so that the note and the terms describe the same build.
  const BuildVariant variant = CurrentVariant();
  const std::string note = LanguageNote(variant);
  if (engine::Label* label = _languageNote.Get()) {
    label->SetText(note);
    label->Owner()->SetActive(!note.empty());
    if (engine::RectTransform* viewport = _viewport.Get(); viewport && !note.empty()) {
      // Only the top edge moves: an offset of 0 becomes -120. This happens only when there is both
      // a note label and a note to show.
      engine::Vector2 top = viewport->OffsetMax();
      top.y -= kNoteHeight;
      viewport->SetOffsetMax(top);
    }
  }
  if (TextSplitter* splitter = _textSplitter.Get()) splitter->SetText(TermsText(variant));
}
