/*
 * Builds the grid of prize chests, carries a tapped chest through its claim, plays the chest's
 * opening and shows the Spanish legal notice. A tap passes from the grid element to the grid view,
 * which authenticates, sends the claim, logs the operator page out and only then reads the answer.
 * A granted claim goes on to the chest popup, whose callback turns the element to Opened. The
 * steps are callbacks that may run long after the tap, so they carry a copied claim and object
 * handles which are checked again at each use. The screen locked at the start of a claim has to be
 * restored before its result is shown.
 */
#include "data/widgets/prize_widgets.h"

#include "data/custom_events.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "data/widgets/challenge_widgets.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/bind.h"
#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/net/reachability.h"
#include "engine/net/url.h"
#include "engine/scene/resources.h"
#include "engine/scene/templates.h"
#include "engine/ui/layout.h"
#include "framework/links/link_fields.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"
#include "ui/localization/localizer.h"
#include "ui/minigames/mini_games.h"
#include "ui/popups/generic_popups.h"
#include "ui/richtext/link_opener.h"

namespace {

using Status = AchievementManager::ChallengeStatus;

constexpr const char* kNoConnectionKey = "prizing_no_connection";
constexpr const char* kLocationCheckKey = "prizing_location_check_failed";
constexpr const char* kServerErrorKey = "server_error_vardel";

// Null when there is no storage, so callers test the result. ChestTapped then skips the
// introduction, while StartClaim ends the claim with an error.
PersistentDataStorage* Hub() { return PersistentDataStorage::Exists() ? PersistentDataStorage::Instance() : nullptr; }

// What a failed claim tells the player: no connection only when the device is offline; a
// failed public-address lookup (outside services) while online is the location check failing.
const char* FailureKey(PrizingErrorCodes code) {
  // Being offline is tested first and outweighs the code: FailedToResolveClientIp gives the
  // no-connection text offline and the location text online. Any other code gives the server text
  // when online.
  if (!engine::net::IsInternetReachable()) return kNoConnectionKey;
  return code == PrizingErrorCodes::FailedToResolveClientIp ? kLocationCheckKey : kServerErrorKey;
}

// The analytics' "challenge_name": the name of the challenge's asset.
std::string ChallengeName(const AchievementManager::Definition& challenge) {
  // Empty when the challenge or its data is absent, so the analytics events still go out.
  return challenge && challenge->Challenge ? challenge->Challenge->AssetName : std::string();
}

std::string Localized(std::string_view key, std::initializer_list<engine::FormatArg> args = {}) {
  return LocalizationManager::TextOf(key, args);
}

// The button's callback also runs when no popup can be made. ChestTapped relies on this: its claim
// starts from that callback, and would otherwise be dropped without a word.
void ShowOneButtonPopup(const std::string& message, std::function<void()> onButton = {}) {
  GenericOneButtonPopup* popup = GenericOneButtonPopup::Create();
  if (!popup) {
    ZJDebug::LogError("No popup for: " + message);
    if (onButton) onButton();
    return;
  }
  popup->Init(message, Localized("tutorial_ok"), std::move(onButton), {});
}

void PlaySound(AudioSFXNames sound) { engine::AudioToolkit::Instance().Play(engine::NameOf(sound)); }

void PlayMusic(AudioMusicNames music) {
  engine::AudioToolkit& audio = engine::AudioToolkit::Instance();
  audio.StopMusic();
  audio.PlayMusic(engine::NameOf(music));
}

}  // namespace

// --- store pages

const engine::TypeInfo& PrizeStoreSettings::StaticType() {
  // The field names double as the keys of the JSON resource, so renaming one here means renaming
  // it in the data too.
  static const engine::TypeInfo type = engine::TypeInfo::Build<PrizeStoreSettings>("PrizeStoreSettings")
                                           .Field("DetailsAddress", &PrizeStoreSettings::DetailsAddress)
                                           .Field("SpainApp", &PrizeStoreSettings::SpainApp)
                                           .Field("FranceApp", &PrizeStoreSettings::FranceApp)
                                           .Done();
  return type;
}

// The resource is read on the first call and kept for the rest of the run, a failed read included.
// After a failure the error is logged once, and PageFor gives an empty page wherever the address
// or the app id stayed empty.
const PrizeStoreSettings& PrizeStoreSettings::Current() {
  static const PrizeStoreSettings settings = [] {
    PrizeStoreSettings read;
    auto text = engine::LoadTextResource(kResourcePath);
    std::string error;
    if (!text || !engine::json::Deserialize(*text, read, &error))
      ZJDebug::LogError(std::string("No store pages for prizes at ") + kResourcePath + " " + error);
    return read;
  }();
  return settings;
}

std::string PrizeStoreSettings::PageFor(::PrizingType market) const {
  const std::string* app = market == ::PrizingType::Spain    ? &SpainApp
                           : market == ::PrizingType::France ? &FranceApp
                                                             : nullptr;
  // An unlisted market, a missing app id and a missing address all end in an empty string, which
  // OnTooltipLink takes as nothing to open. With the address A and the app id demo the result is
  // A?id=demo.
  if (!app || app->empty() || DetailsAddress.empty()) return {};
  return DetailsAddress + "?id=" + engine::net::UrlEncode(*app);
}

// --- one chest

void PrizingGridElement::Initialize(const Definition& challenge, const RuntimePrizeDefinition& prize,
                                    ChestClicked onChestClicked) {
  PrizingStates state = PrizingStates::Locked;
  // This return comes before the click callback is stored and the tooltip is made, so such an
  // element stays Locked and reacts to no tap.
  if (!prize.Prize || !challenge) {
    SetState(state);
    return;
  }
  _onChestClicked = std::move(onChestClicked);
  if (engine::Label* name = _ticketName.Get()) name->SetText(prize.Prize->Name);
  const ChallengeData* data = challenge->Challenge.get();
  // Without challenge data the game is none; the picture is then set only if the catalogue has an
  // entry for that value.
  MiniGames::GameType game = data ? data->GameType : MiniGames::GameType::none;
  if (engine::Image* image = _prizeImage.Get())
    if (const MiniGames::MiniGameData* entry = MiniGames::GetMiniGameData(game)) {
      // The game's picture, painted white: the game's colour tints it.
      image->SetSprite(entry->PrizeSprite);
      image->SetColor(entry->Color);
    }
  // The tooltip is made from a template under this element, then given unit scale and its
  // configured position. It may be missing, so every later use checks the handle.
  if (engine::SceneObject* tip = NQCore::NQGoHelpers::InstantiateGo(world(), _tooltipPrefab, Owner())) {
    tip->SetLocalScale({1, 1, 1});
    if (engine::RectTransform* rect = tip->GetComponent<engine::RectTransform>())
      rect->SetAnchoredPosition(_tooltipPos);
    _tooltip = engine::Handle<Tooltip>(tip->GetComponent<Tooltip>());
  }
  Tooltip* tooltip = _tooltip.Get();
  // Example: Completed and Claimed gives Opened, Completed alone gives Chest, and any other status
  // keeps Locked, even if the prize is marked as claimed.
  if (challenge->Status == Status::Completed) {
    if (tooltip) tooltip->SetTextKey("achievements_completed_prize");
    if (prize.Claimed) {
      state = PrizingStates::Opened;
    } else {
      // While the chest can be claimed the tooltip is off, so OnToggleTooltip ignores taps and
      // only OnChestClicked acts. Its text is already set above, ready for SetState to enable it
      // once the chest is opened.
      if (tooltip) tooltip->SetEnabled(false);
      state = PrizingStates::Chest;
    }
  } else {
    if (tooltip) tooltip->SetTextKey("achievements_unlock_prize", {challenge->LevelName, LocalizedGameName(game)});
  }
  SetState(state);
}

// Called by Initialize and again after a granted claim, so it must cope with being given the same
// state twice.
void PrizingGridElement::SetState(PrizingStates state) {
  _state = state;
  if (state == PrizingStates::Opened) {
    if (Tooltip* tooltip = _tooltip.Get()) {
      tooltip->SetEnabled(true);
      // The listener is added once per element. A second one would open the store page twice for a
      // single tap on the link.
      if (!_linkSubscribed) {
        _linkSubscribed = true;
        tooltip->AddHyperlinkListener(engine::BindTo(this, [this](const std::string& id) { OnTooltipLink(id); }));
      }
    }
  }
  // All the state objects go off before one goes on, so the previous state needs no tracking. The
  // enum values 0 to 2 index the array directly; a new state needs a new slot in it.
  for (const auto& object : _stateObjects)
    if (engine::SceneObject* o = object.Get()) o->SetActive(false);
  if (engine::SceneObject* active = _stateObjects[static_cast<size_t>(state)].Get()) active->SetActive(true);
}

void PrizingGridElement::OnChestClicked() {
  // The state is checked at the moment of the tap, so a chest that has turned Opened starts no
  // second claim even though its callback is still stored.
  if (_state == PrizingStates::Chest && _onChestClicked) _onChestClicked();
}

void PrizingGridElement::OnToggleTooltip() {
  if (Tooltip* tooltip = _tooltip.Get(); tooltip && tooltip->Enabled()) tooltip->ToggleTooltip();
}

// The link's id is ignored: the market alone decides which page opens, and it is read at the time
// of the tap.
void PrizingGridElement::OnTooltipLink(const std::string&) {
  std::string page = PrizeStoreSettings::Current().PageFor(LocalCache::PrizingType);
  if (!page.empty()) LinkOpener::Open(page);
}

// --- the chest popup

void ChestRewardPopupElement::Fire(const engine::Handle<engine::Animator>& animator, const std::string& trigger) {
  if (engine::Animator* a = animator.Get()) a->SetTrigger(trigger);
}

// Both labels get the same prize text, since one sits on the ticket and the other on the chest's
// prize. The continue label is given its first key while it is still hidden, before EnterRoutine
// shows it.
void ChestRewardPopupElement::Initialize(const std::string& prizeText) {
  if (engine::Label* label = _ticketPrizeLabel.Get()) label->SetText(prizeText);
  if (engine::Label* label = _chestPrizeLabel.Get()) label->SetText(prizeText);
  if (engine::SceneObject* open = _openLabel.Get()) open->SetActive(true);
  if (engine::SceneObject* next = _continueLabel.Get()) next->SetActive(false);
  SetContinueText(kTapToOpenKey);
}

void ChestRewardPopupElement::SetContinueText(const char* key) {
  engine::SceneObject* next = _continueLabel.Get();
  // The key itself: the Localizer writes its key's text when it first shows.
  if (Localizer* text = next ? next->GetComponent<Localizer>() : nullptr) {
    // The key must change before the text is written. OpenRoutine calls this when the label is
    // already showing, too late for the key to be picked up by the first display, hence the
    // explicit SetText.
    text->key = key;
    text->SetText({});
  }
}

void ChestRewardPopupElement::Enter(Done done) { StartRoutine(EnterRoutine(std::move(done))); }
void ChestRewardPopupElement::OpenChest(Done done) { StartRoutine(OpenRoutine(std::move(done))); }
void ChestRewardPopupElement::Exit(Done done) { StartRoutine(ExitRoutine(std::move(done))); }

// The callback is taken by value so that it lives in the coroutine's own frame across the wait; a
// reference could outlive the caller's object. The other two routines do the same.
engine::Routine ChestRewardPopupElement::EnterRoutine(Done done) {
  Fire(_mainAnimator, _mainEnterTrigger);
  // The wait follows the configured duration and not the animator's progress. If the clip is made
  // longer than this number, the labels switch and taps are accepted while it still plays.
  co_await engine::WaitSeconds{_mainEnterDuration};
  if (engine::SceneObject* open = _openLabel.Get()) open->SetActive(false);
  if (engine::SceneObject* next = _continueLabel.Get()) next->SetActive(true);
  if (done) done();
}

engine::Routine ChestRewardPopupElement::OpenRoutine(Done done) {
  // The three animators start together, but only the chest's duration is waited for, so the popup
  // and ticket clips have to fit within it.
  Fire(_mainAnimator, _mainOpenTrigger);
  Fire(_chestAnimator, _chestOpenTrigger);
  Fire(_ticketAnimator, _ticketOpenTrigger);
  co_await engine::WaitSeconds{_chestOpenDuration};
  SetContinueText(kTapToContinueKey);  // until now the chest was still to be opened
  if (done) done();
}

engine::Routine ChestRewardPopupElement::ExitRoutine(Done done) {
  Fire(_mainAnimator, _mainExitTrigger);
  co_await engine::WaitSeconds{_mainExitDuration};
  if (done) done();
}

const engine::TypeInfo& ChestRewardPopup::StaticType() {
  static const engine::TypeInfo type = engine::TypeInfo::Build<ChestRewardPopup>("ChestRewardPopup")
                                           .With<NQLinks::LinkFields>("_header", "Header", &ChestRewardPopup::_header)
                                           .Done();
  return type;
}

void ChestRewardPopup::OnCreated() {
  if (engine::SceneObject* root = _root.Get()) root->SetActive(false);
}

bool ChestRewardPopup::IsOpen() const {
  engine::SceneObject* root = _root.Get();
  return root && root->ActiveSelf();
}

// Starts one showing of the popup, with taps refused until OnEntered. The callback is stored
// before the chest is looked at, because the branch without a chest runs it at once.
void ChestRewardPopup::Activate(const std::string& chestPrefab, const std::string& ticketText,
                                std::function<void()> onChestOpened) {
  if (HeaderController* header = _header.Get()) header->Hide();
  if (engine::SceneObject* root = _root.Get()) root->SetActive(true);
  engine::SceneObject* chest =
      NQCore::NQGoHelpers::InstantiateGo(world(), chestPrefab, _templateContainer.Get());
  _chestElement = engine::Handle<ChestRewardPopupElement>(chest ? chest->GetComponent<ChestRewardPopupElement>() : nullptr);
  _continueEnabled = false;
  _onChestOpened = std::move(onChestOpened);
  ChestRewardPopupElement* element = _chestElement.Get();
  if (!element) {
    // Without a chest the claim still counts: the chest counts as opened, and a tap closes.
    ZJDebug::LogError("ChestRewardPopup: no chest at " + chestPrefab);
    // With both flags true the next tap takes the closing path of OnContinueButtonPressed, which
    // calls OnExited directly as there is no chest to animate.
    _chestOpened = true;
    _continueEnabled = true;
    // The member is emptied before the call, so the callback runs at most once and may itself
    // store a new one by activating the popup again.
    if (auto opened = std::exchange(_onChestOpened, {})) opened();
    return;
  }
  element->Initialize(ticketText);
  element->Enter(engine::BindTo(this, [this] { OnEntered(); }));
  PlaySound(AudioSFXNames::NQ_Larkmoor_Menu_ModeAnim_Shape);
}

// The chest counts as unopened only from here. Activate can leave the old value of the flag in
// place because taps are refused until this moment.
void ChestRewardPopup::OnEntered() {
  _continueEnabled = true;
  _chestOpened = false;
}

// One button serves two steps, told apart by the two flags, written here as enabled/opened. After
// entering they are true/false; the first tap makes them false/true, OnOpened makes them
// true/true, and the second tap makes them false/true and starts the exit.
void ChestRewardPopup::OnContinueButtonPressed() {
  PlaySound(AudioSFXNames::NQ_Larkmoor_Menu_Click);
  // The click sound comes before this check, so a refused tap is still heard. Clearing the flag
  // right after it keeps a double tap from starting the same animation twice.
  if (!_continueEnabled) return;
  _continueEnabled = false;
  ChestRewardPopupElement* element = _chestElement.Get();
  if (!_chestOpened) {
    PlaySound(AudioSFXNames::NQ_Larkmoor_Prize);
    _chestOpened = true;
    if (element) element->OpenChest(engine::BindTo(this, [this] { OnOpened(); }));
    return;
  }
  PlayMusic(AudioMusicNames::jazz_relaxed_kit_demo_3);
  if (element)
    element->Exit(engine::BindTo(this, [this] { OnExited(); }));
  else
    OnExited();
}

void ChestRewardPopup::OnOpened() {
  _continueEnabled = true;
  // The grid element turns Opened here, behind the popup, so the grid already shows the new state
  // when the popup closes.
  if (auto opened = std::exchange(_onChestOpened, {})) opened();
}

void ChestRewardPopup::OnExited() {
  // The chest is made anew for each showing, so its whole object is destroyed here and the handle
  // cleared. The header comes back last, once the root is hidden.
  if (ChestRewardPopupElement* element = _chestElement.Get()) world().Destroy(element->Owner());
  _chestElement = {};
  if (engine::SceneObject* root = _root.Get()) root->SetActive(false);
  if (HeaderController* header = _header.Get()) header->Show();
}

// --- the grid and the claim

const engine::TypeInfo& PrizingGridView::StaticType() {
  // Each entry pairs a field with the name of the link that fills it. These link names must match
  // those used in the scenes.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<PrizingGridView>("PrizingGridView")
          .With<NQLinks::LinkFields>("_spinner", "UI_LoadSpinner", &PrizingGridView::_spinner)
          .With<NQLinks::LinkFields>("_header", "Header", &PrizingGridView::_header)
          .With<NQLinks::LinkFields>("_webAccountScreen", "WebViewAccount", &PrizingGridView::_webAccountScreen)
          .With<NQLinks::LinkFields>("_webBackground", "WebBackground", &PrizingGridView::_webBackground)
          .Done();
  return type;
}

void PrizingGridView::Initialize(const Definitions& challenges,
                                 const std::optional<std::vector<RuntimePrizeDefinition>>& prizes) {
  _canvasGroup = engine::Handle<engine::CanvasGroup>(Owner()->GetComponent<engine::CanvasGroup>());
  if (engine::SceneObject* screen = _webAccountScreen.Get()) screen->SetActive(false);
  _prizeAuthentication = PrizeAuthentications::Make(_webAccountScreen.Get());

  // No list at all means offline, while an empty list still builds a grid, only without elements.
  // The retry button is enabled here because OnRetryButton turns it off at each tap.
  if (!prizes) {
    if (SequencedElement* offline = _offlineMessage.Get()) {
      offline->Owner()->SetActive(true);
      offline->PlayAnimation(nullptr);
    }
    if (engine::Button* retry = _retryButton.Get()) retry->SetInteractable(true);
    return;
  }
  SequencedContainer* container = _gridContainer.Get();
  // The elements are built and the view event sent once. Later calls only replay the grid's
  // animation, so they add no duplicates and leave each element in the state it has reached.
  if (!_initialized && container) {
    if (SequencedElement* offline = _offlineMessage.Get()) offline->Owner()->SetActive(false);
    // Challenges and prizes are paired by position, and the longer list's surplus gets no element:
    // 12 challenges with 10 prizes make 10 elements.
    const size_t count = std::min(challenges.size(), prizes->size());
    int32_t unclaimed = 0;
    for (size_t i = 0; i < count; ++i) {
      const AchievementManager::Definition& challenge = challenges[i];
      const RuntimePrizeDefinition& prize = (*prizes)[i];
      auto* element = container->InstantiateElement<PrizingGridElement>(_elementTemplate);
      // A failed element is left out of both the list and the unclaimed count, so a position in
      // _elements need not equal the pair's index.
      if (!element) continue;
      if (challenge && challenge->Status == Status::Completed && !prize.Claimed) ++unclaimed;
      engine::Handle<PrizingGridElement> handle(element);
      _elements.push_back(handle);
      // The fallbacks -1 and the default prize keep the claim well formed, but are not sent: in
      // exactly those cases the element's Initialize returns before it stores the callback.
      Claim claim{handle, challenge ? challenge->PrizeIndex : -1, prize.Prize.value_or(PrizingDefinition{}), challenge};
      element->Initialize(challenge, prize, engine::BindTo(this, [this, claim] { ChestTapped(claim); }));
    }
    auto body = CustomEvents::PrizesViewed::Body(unclaimed);
    CustomEvents::SendCustomEvent(std::string(CustomEvents::PrizesViewed::Key), body);
    container->Initialize(nullptr);
    _initialized = true;
  }
  if (container) container->PlayAnimation(nullptr);
}

void PrizingGridView::Initialize(const Definitions& challenges, const std::shared_ptr<PrizingData>& prizingData) {
  // Missing prize data stays an empty optional, which the other overload shows as the offline
  // message.
  std::optional<std::vector<RuntimePrizeDefinition>> prizes;
  if (prizingData) prizes = prizingData->GetPrizeList();
  Initialize(challenges, prizes);
}

void PrizingGridView::OnRetryButton() {
  if (engine::Button* retry = _retryButton.Get()) retry->SetInteractable(false);
}

// The claim is passed by value because the popup's button may be pressed long after this call has
// returned. Without storage the introduction is skipped and the claim starts directly.
void PrizingGridView::ChestTapped(Claim claim) {
  PersistentDataStorage* hub = Hub();
  if (hub && hub->IsFirstTimeOpeningChest()) {
    ShowOneButtonPopup(Localized("achievements_prize_intro"), engine::BindTo(this, [this, claim] { StartClaim(claim); }));
    return;
  }
  StartClaim(claim);
}

void PrizingGridView::SetWebBackground(bool active) {
  if (engine::SceneObject* background = _webBackground.Get()) background->SetActive(active);
}

// Locks the screen, then runs authentication and the claim request in turn. The failure branches
// here and Evaluate all call RestoreScreen first; a new way out must do so too, or the grid stays
// deaf to touches under the web background.
void PrizingGridView::StartClaim(Claim claim) {
  PlayMusic(AudioMusicNames::qr_audio_music_fe_scoreScreen_v1);
  auto body = CustomEvents::PrizeBoxInitiated::Body(claim.prize.Name, ChallengeName(claim.challenge));
  CustomEvents::SendCustomEvent(std::string(CustomEvents::PrizeBoxInitiated::Key), body);
  if (HeaderController* header = _header.Get()) header->Hide();
  if (engine::CanvasGroup* group = _canvasGroup.Get()) group->SetBlocksRaycasts(false);
  if (LoadingSpinnerController* spinner = _spinner.Get()) spinner->EnableSpinner(0.5f, 0.05f);
  SetWebBackground(true);
  _prizeAuthentication->AuthenticateWithServer(
      engine::BindTo(this,
                     [this, claim] {
                       // Authentication is over but the claim request still has to be answered, so
                       // the spinner is asked for again.
                       if (LoadingSpinnerController* spinner = _spinner.Get()) spinner->EnableSpinner(0.5f, 0.05f);
                       // The storage is fetched anew, since it may have gone while the player was
                       // on the operator's pages.
                       PersistentDataStorage* hub = Hub();
                       if (!hub) {
                         RestoreScreen();
                         ShowError("server_error_vardel", static_cast<int>(PrizingErrorCodes::BackendClaimPrizeError));
                         return;
                       }
                       hub->ClaimPrizeRequest(
                           claim.slot, claim.prize.Id,
                           engine::BindTo(this, [this, claim](const std::string& answer) { OnClaimAnswered(claim, answer); }),
                           engine::BindTo(this, [this](PrizingErrorCodes code) {
                             RestoreScreen();
                             if (_prizeAuthentication) _prizeAuthentication->LogoutWithServer({}, {});
                             ZJDebug::LogError(std::string(engine::DescriptionOf(code)));
                             // The text follows the real cause, but the number shown is the same
                             // for every failed request; the log line above is where the exact
                             // code can be found.
                             ShowError(FailureKey(code), static_cast<int>(PrizingErrorCodes::BackendClaimPrizeError));
                           }));
                     }),
      engine::BindTo(this, [this](PrizingErrorCodes code) {
        RestoreScreen();
        ZJDebug::Log(std::string(engine::DescriptionOf(code)));
        // The three account cases are matched before FailureKey, so their instructions appear
        // whatever the connection. Here the number shown is the code itself.
        const char* key = code == PrizingErrorCodes::NeedToCompleteRealMoneyForm   ? "prizing_real_money_form"
                          : code == PrizingErrorCodes::NeedToCreateAccountWarning  ? "prizing_create_account"
                          : code == PrizingErrorCodes::NeedToLoginToAccountWarning ? "prizing_login_account"
                                                                                    : FailureKey(code);
        ShowError(key, static_cast<int>(code));
      }));
}

// Both outcomes of the logout lead to Evaluate and differ only in the flag, so the answer is held
// back until the page has finished. The claim and answer are copied into the callbacks because the
// references end with this call.
void PrizingGridView::OnClaimAnswered(const Claim& claim, const std::string& answer) {
  _prizeAuthentication->LogoutWithServer(
      engine::BindTo(this, [this, claim, answer] { Evaluate(claim, answer, true); }),
      engine::BindTo(this, [this, claim, answer] { Evaluate(claim, answer, false); }));
}

void PrizingGridView::Evaluate(const Claim& claim, const std::string& answer, bool loggedOut) {
  // This must precede ShowReward: it shows the header, which the chest popup then hides again. In
  // the other order the header would stand over the chest.
  RestoreScreen();
  engine::Json parsed;
  bool prizeOkay = false;
  int64_t errorCode = 0;
  if (engine::json::Parse(answer, parsed) && parsed.is_object()) {
    // Both values start as a refusal and are replaced only by fields of the right type. Text that
    // is no JSON object, or a prizeOkay written as a string, therefore counts as refused instead
    // of failing.
    if (auto ok = parsed.find("prizeOkay"); ok != parsed.end() && ok->is_boolean()) prizeOkay = ok->get<bool>();
    if (auto code = parsed.find("errorCode"); code != parsed.end() && code->is_number_integer())
      errorCode = code->get<int64_t>();
  }
  // A prize the back end granted is the player's, whether or not the page logged out.
  if (prizeOkay) {
    ShowReward(claim);
    return;
  }
  // A failed logout takes precedence over the answer's own error code. An answer of {"prizeOkay":
  // false, "errorCode": 6} shows E6 after a clean logout and E16 without one.
  if (!loggedOut) {
    ShowError("server_error_vardel", static_cast<int>(PrizingErrorCodes::TulveLogoutTimeout));
    return;
  }
  std::optional<PrizingErrorCodes> code = PrizingErrorFromClaimCode(errorCode);
  ShowError("server_error_vardel", static_cast<int>(code.value_or(PrizingErrorCodes::BackendClaimPrizeError)));
}

// The chest's animation only governs when the element changes. The claim is recorded and the event
// sent in this same call, without waiting for the player to open the chest.
void PrizingGridView::ShowReward(const Claim& claim) {
  const ChallengeData* data = claim.challenge ? claim.challenge->Challenge.get() : nullptr;
  const MiniGames::MiniGameData* game = data ? MiniGames::GetMiniGameData(data->GameType) : nullptr;
  engine::Handle<PrizingGridElement> element = claim.element;
  if (ChestRewardPopup* popup = _chestRewardPopup.Get()) {
    // The callback holds just the element's handle, not this view, and checks it when the chest
    // opens, by which time the element may be gone.
    popup->Activate(game ? game->PrizeChestPrefab : std::string(), claim.prize.Name, [element] {
      if (PrizingGridElement* e = element.Get()) e->SetState(PrizingGridElement::PrizingStates::Opened);
    });
  } else if (PrizingGridElement* e = element.Get()) {
    // Without a popup there is no opening to wait for, so the element changes at once.
    e->SetState(PrizingGridElement::PrizingStates::Opened);
  }
  if (std::shared_ptr<PrizingData> data = PersistentDataStorage::LocalCache().PrizingData)
    data->ClaimPrize(claim.slot, claim.prize.Id);
  else
    ZJDebug::LogError("[Prizing] No prize data to record the claim of slot " + std::to_string(claim.slot));
  auto body = CustomEvents::PrizeBoxOpened::Body(claim.prize.Name, ChallengeName(claim.challenge));
  CustomEvents::SendCustomEvent(std::string(CustomEvents::PrizeBoxOpened::Key), body);
}

// Undoes what StartClaim did to the header, touches, web background and spinner. Each line sets a
// fixed state, so a change to one of the two methods belongs in the other as well.
void PrizingGridView::RestoreScreen() {
  if (HeaderController* header = _header.Get()) header->Show();
  if (engine::CanvasGroup* group = _canvasGroup.Get()) group->SetBlocksRaycasts(true);
  SetWebBackground(false);
  if (LoadingSpinnerController* spinner = _spinner.Get()) spinner->DisableSpinner();
}

void PrizingGridView::ShowError(const std::string& key, int code) {
  // The number goes on its own line after the translated text, so code 5 ends the message with E5
  // in every language.
  ShowOneButtonPopup(Localized(key) + "\nE" + std::to_string(code));
}

// --- the Spanish notice

const std::string& SpainPrizingPopup::FixedSpanishText() {
  // Kept in the code and not looked up by key, so the wording is the same whichever language is
  // selected.
  static const std::string text =
      "De acuerdo con el artículo 6 de la Ley 13/2011, de 27 de mayo, de regulación del juego, "
      "no pueden participar en los juegos las siguientes personas:\n\n<indent=2em>"
      "a) Los menores de edad y las personas declaradas incapaces por resolución judicial firme.\n"
      "b) Las personas que lo hayan solicitado voluntariamente o que tengan prohibido el acceso al juego "
      "por resolución judicial firme.\n"
      "c) Los accionistas, propietarios, partícipes significativos, directivos y empleados del operador "
      "de juego, así como sus cónyuges, parejas y parientes en primer grado, en los juegos que gestione "
      "el operador.\n"
      "d) Los deportistas, entrenadores y demás participantes directos en el acontecimiento objeto de "
      "la apuesta.\n"
      "e) Los directivos y organizadores de dicho acontecimiento.\n"
      "f) Los jueces y árbitros que intervengan en dicho acontecimiento.\n"
      "g) Otros colectivos excluidos, entre ellos el personal de la autoridad reguladora del juego que "
      "realice funciones de inspección y control.\n"
      "h) Cualquier otra persona que determine la normativa aplicable.</indent>";
  return text;
}

void SpainPrizingPopup::OnCreated() {
  // Scrolling is off while the notice animates in, and the callback of Show turns it on again.
  if (engine::ScrollRect* scroll = _scrollView.Get()) scroll->SetEnabled(false);
  if (GenericAnimatorHandler* handler = _animatorHandler.Get())
    handler->Show(true, engine::BindTo(this, [this] {
                    if (engine::ScrollRect* scroll = _scrollView.Get()) scroll->SetEnabled(true);
                  }));
}

void SpainPrizingPopup::OnStart() {
  if (!LocalizationManager::Exists()) return;
  SupportedLocales locale = LocalizationManager::Instance()->GetCurrentLanguage();
  // In English and Spanish the label keeps the text it already has; every other language gets the
  // fixed Spanish wording. Without a localization manager the label is left alone as well.
  if (locale != SupportedLocales::English && locale != SupportedLocales::Spanish)
    if (engine::Label* text = _noticeText.Get()) text->SetText(FixedSpanishText());
}

void SpainPrizingPopup::OnConfirmButton() {
  // The flag is set before saving so that the saved progression contains the confirmation.
  PersistentDataStorage::LocalCache().Progression->HasConfimedSpainRMPopup = true;
  if (ProgressionManager::Exists()) ProgressionManager::Instance()->SaveProgression(true);
  // One callback serves both ends: it runs after the hiding animation, or at once when there is no
  // animator handler.
  auto destroy = engine::BindTo(this, [this] { world().Destroy(Owner()); });
  if (GenericAnimatorHandler* handler = _animatorHandler.Get())
    handler->Hide(false, destroy);
  else
    destroy();
}

// Covers the two components that declare named links. PrizeStoreSettings has type information too,
// but is only read from JSON through Current and needs no entry.
void RegisterPrizeWidgetTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Global();
  types.Register<PrizingGridView>();
  types.Register<ChestRewardPopup>();
}
