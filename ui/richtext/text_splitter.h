#pragma once
// Very long localized documents (the privacy policy, the terms of service) shown as many labels
// in a scroll view, with the pieces outside the viewport switched off so that only the visible
// ones are laid out and drawn.
//
// `TextSplitter` sits on the scroll view's content (with a vertical layout group and a
// content-size fitter).
// - `SetText` splits the text at every `_seperator` (empty pieces dropped), instantiates
//   `_textPrefab` (a template path: a label with its own content-size fitter) under itself for
//   each piece, lays everything out at once, then freezes the layout: the pieces' fitters, the
//   layout group and its own fitter are switched off. A second call appends to the frozen
//   layout.
// - Every frame each piece is active exactly when some part of it lies between the viewport's
//   top edge and its bottom edge. The test takes the pieces', the content's and the
//   viewport's reference points at their top edges, the pieces stacked downwards.
//
// `PPTextSetter` shows the localized "privacyPolicy" on its first frame. `ToSTextSetter` shows
// the terms of service of the build: the real-prize build in France "termsOfService_fr"
// (French when the current locale lacks it), in Spain "termsOfService_es" (Spanish), every
// other build "termsOfService" (English). When the text comes in that other language, its
// `_languageNote` (when set) says so in the player's language ("document_terms_only_in_" + the
// fallback's locale code) and the document's `_viewport` moves down to make room for it;
// otherwise the note is hidden.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "ui/localization/supported_locales.h"

class TextSplitter : public engine::Component {
 public:
  std::string _seperator = "\n\n";
  engine::Handle<engine::RectTransform> _viewport;
  std::string _textPrefab;

  void SetText(std::string_view text);

  const std::vector<engine::Handle<engine::RectTransform>>& Pieces() const { return _textList; }
  // How many pieces are active now.
  int ActivePieceCount() const;

 protected:
  void OnLateFrame() override;

 private:
  std::vector<engine::Handle<engine::RectTransform>> _textList;
};

class PPTextSetter : public engine::Component {
 public:
  static constexpr const char* kKey = "privacyPolicy";
  engine::Handle<TextSplitter> _textSplitter;

 protected:
  void OnStart() override;
};

class ToSTextSetter : public engine::Component {
 public:
  // The build variant, as the local cache holds it (markets numbered as its prize markets).
  enum class Market : int32_t { Germany = 0, Spain = 1, France = 2, Generic = 3 };
  struct BuildVariant {
    bool realPrizing = true;
    Market market = Market::France;
  };
  using VariantSource = std::function<BuildVariant()>;
  struct Choice {
    std::string key;
    SupportedLocales fallback = SupportedLocales::English;
  };

  // Where the build variant comes from; until one is set, the real-prize build for France.
  static void SetVariantSource(VariantSource source);
  static BuildVariant CurrentVariant();
  static Choice ChoiceFor(BuildVariant variant);
  // The text: the current locale's translation of the key, else the fallback locale's.
  static std::string TermsText(BuildVariant variant);
  // What the note says: empty while the current locale has the terms, else which language
  // they are shown in.
  static std::string LanguageNote(BuildVariant variant);

  static constexpr float kNoteHeight = 120;  // the note's place, with a gap below it

  engine::Handle<TextSplitter> _textSplitter;
  engine::Handle<engine::Label> _languageNote;
  engine::Handle<engine::RectTransform> _viewport;

 protected:
  void OnStart() override;
};
