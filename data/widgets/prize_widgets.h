#pragma once
// The prizes screen of the real-prize build: one chest per prize-carrying challenge, the claim
// of an unlocked chest, the chest's opening, and the Spanish market's legal notice.
//
// The prizes screen's controller (prizing_screen.h) hands the grid every challenge with the
// prize data (`IPrizeGrid`): the prize list, none without data.
//
// `PrizingGridView::Initialize(challenges, prizes)`: a new authentication for the web-account
// screen (which is hidden). No prizes: the offline message plays and its retry button takes
// taps. Otherwise, the first time: one element per pair of challenge i and slot i (the smaller
// count), the analytics event "prizes_viewed" with the unlocked unclaimed chests; every time the
// grid plays.
//
// A tap on a chest: the first one of the install (and after each sign-out) explains itself first
// ("achievements_prize_intro"); then the claim, with the screen's header hidden, touches off,
// the web background and the spinner on:
//   authenticate (the operator's pages may show) -> the hub's ClaimPrizeRequest with the
//   challenge's PrizeIndex and the prize's id -> the operator page logged out -> the answer.
// A granted claim ("prizeOkay") opens the chest popup, records the claim (the prize data's
// ClaimPrize: the file, then the back end) and sends "prize_box_opened"; the element turns
// Opened once the chest has opened. The grant counts even when the page logout failed. Every
// failure restores the screen and shows one popup with "\nE" and a number:
//   authentication 8, 7, 6: "prizing_real_money_form", "prizing_create_account",
//   "prizing_login_account"; any other code: "server_error_vardel";
//   the claim request failed: "server_error_vardel" E5 (the page is logged out, unawaited);
//   the claim refused: its errorCode when it is a PrizingErrorCodes member other than 0, else 5;
//   the claim refused and the logout failed: E16.
//
// `PrizingGridElement`: Locked (no catalogue entry, or the challenge not completed: its tooltip
// says how to unlock it), Chest (completed, unclaimed: tappable) or Opened (claimed: its tooltip
// links to the operator app's store page of the market, Spain and France only).
//
// `ChestRewardPopup::Activate(chest template, ticket text, onChestOpened)`: the game's chest
// enters; the first accepted tap opens it (the prize rises out of it and the ticket names it;
// then onChestOpened), the second sends it away; taps during an animation only click. The chest
// object goes when the popup closes; the header hides while it shows. Its open label shows while
// the chest enters, its continue label from then on: "Tap the chest to open it" until the chest
// is open, then "Tap to continue".
//
// `SpainPrizingPopup`: the Spanish market's legal notice; outside English and Spanish it shows
// its fixed Spanish text; confirming stores the choice in the progression (saved and uploaded)
// and the notice goes.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/achievement_manager.h"
#include "data/build_variant.h"
#include "data/prize_authentication.h"
#include "data/prizing_data.h"
#include "data/prizing_error_codes.h"
#include "data/widgets/prizing_screen.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "ui/header/header_controller.h"
#include "ui/header/loading_screens.h"
#include "ui/popups/generic_animator_handler.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/widgets/tooltip.h"

class ChallengeGridView;

// Where a claimed prize's store link leads: "Settings/PrizeStores" ({"DetailsAddress": an
// http(s) address, "SpainApp" and "FranceApp": the operator apps' package ids}).
struct PrizeStoreSettings {
  std::string DetailsAddress;
  std::string SpainApp;
  std::string FranceApp;
  static constexpr const char* kResourcePath = "Settings/PrizeStores";
  static const PrizeStoreSettings& Current();
  // The store page address of the market's app; empty for the markets without one.
  std::string PageFor(::PrizingType market) const;
  static const engine::TypeInfo& StaticType();
};

class PrizingGridElement : public engine::Component {
 public:
  enum class PrizingStates : int32_t { Locked = 0, Chest = 1, Opened = 2 };
  using ChestClicked = std::function<void()>;
  using Definition = AchievementManager::Definition;

  std::string _tooltipPrefab;  // template path
  engine::Vector2 _tooltipPos{};
  std::array<engine::Handle<engine::SceneObject>, 3> _stateObjects;  // by PrizingStates
  engine::Handle<engine::Image> _prizeImage;
  engine::Handle<engine::Label> _ticketName;

  void Initialize(const Definition& challenge, const RuntimePrizeDefinition& prize, ChestClicked onChestClicked);
  void SetState(PrizingStates state);
  void OnChestClicked();
  void OnToggleTooltip();
  PrizingStates State() const { return _state; }
  Tooltip* TooltipInstance() const { return _tooltip.Get(); }

 private:
  void OnTooltipLink(const std::string& linkId);

  engine::Handle<Tooltip> _tooltip;
  ChestClicked _onChestClicked;
  PrizingStates _state = PrizingStates::Locked;
  bool _linkSubscribed = false;
};

class ChestRewardPopupElement : public engine::Component {
 public:
  using Done = std::function<void()>;

  engine::Handle<engine::Animator> _mainAnimator;
  std::string _mainEnterTrigger = "Enter";
  float _mainEnterDuration = 1;
  std::string _mainExitTrigger = "Exit";
  float _mainExitDuration = 1;
  std::string _mainOpenTrigger = "Open";
  engine::Handle<engine::Animator> _chestAnimator;
  float _chestOpenDuration = 1;
  std::string _chestOpenTrigger = "Open";
  engine::Handle<engine::Animator> _ticketAnimator;
  std::string _ticketOpenTrigger = "Open";
  engine::Handle<engine::Label> _ticketPrizeLabel;
  engine::Handle<engine::Label> _chestPrizeLabel;  // the prize rising out of the open chest
  engine::Handle<engine::SceneObject> _openLabel;
  engine::Handle<engine::SceneObject> _continueLabel;

  static constexpr const char* kTapToOpenKey = "chest_reward_tap_to_open";
  static constexpr const char* kTapToContinueKey = "chest_reward_tap_to_continue";

  void Initialize(const std::string& prizeText);
  void Enter(Done done);
  void OpenChest(Done done);
  void Exit(Done done);

 private:
  engine::Routine EnterRoutine(Done done);
  engine::Routine OpenRoutine(Done done);
  engine::Routine ExitRoutine(Done done);
  static void Fire(const engine::Handle<engine::Animator>& animator, const std::string& trigger);
  // The continue label asks for what the next tap does: open the chest, then go on.
  void SetContinueText(const char* key);
};

class ChestRewardPopup : public engine::Component {
 public:
  engine::Handle<HeaderController> _header;  // link "Header"
  engine::Handle<engine::SceneObject> _root;
  engine::Handle<engine::SceneObject> _templateContainer;
  engine::Handle<engine::Button> _continueButton;

  static const engine::TypeInfo& StaticType();

  void Activate(const std::string& chestPrefab, const std::string& ticketText, std::function<void()> onChestOpened);
  void OnContinueButtonPressed();
  bool IsOpen() const;
  bool ContinueEnabled() const { return _continueEnabled; }
  ChestRewardPopupElement* Chest() const { return _chestElement.Get(); }

 protected:
  void OnCreated() override;

 private:
  void OnEntered();
  void OnOpened();
  void OnExited();

  engine::Handle<ChestRewardPopupElement> _chestElement;
  bool _continueEnabled = false;
  bool _chestOpened = false;
  std::function<void()> _onChestOpened;
};

class PrizingGridView : public engine::Component, public IPrizeGrid {
 public:
  using Definitions = AchievementManager::Definitions;

  engine::Handle<LoadingSpinnerController> _spinner;  // link "UI_LoadSpinner"
  engine::Handle<HeaderController> _header;           // link "Header"
  std::string _elementTemplate;
  engine::Handle<SequencedContainer> _gridContainer;
  engine::Handle<SequencedElement> _offlineMessage;
  engine::Handle<engine::Button> _retryButton;
  engine::Handle<ChestRewardPopup> _chestRewardPopup;
  engine::Handle<engine::SceneObject> _webAccountScreen;  // link "WebViewAccount"
  engine::Handle<engine::SceneObject> _webBackground;     // link "WebBackground"

  static const engine::TypeInfo& StaticType();

  void Initialize(const Definitions& challenges, const std::shared_ptr<PrizingData>& prizingData) override;
  void Initialize(const Definitions& challenges, const std::optional<std::vector<RuntimePrizeDefinition>>& prizes);
  void OnRetryButton();
  bool Initialized() const { return _initialized; }
  const std::vector<engine::Handle<PrizingGridElement>>& Elements() const { return _elements; }

 private:
  struct Claim {
    engine::Handle<PrizingGridElement> element;
    int slot = -1;
    PrizingDefinition prize;
    AchievementManager::Definition challenge;
  };
  void ChestTapped(Claim claim);
  void StartClaim(Claim claim);
  void OnClaimAnswered(const Claim& claim, const std::string& answer);
  void Evaluate(const Claim& claim, const std::string& answer, bool loggedOut);
  void ShowReward(const Claim& claim);
  void RestoreScreen();
  void ShowError(const std::string& key, int code);
  void SetWebBackground(bool active);

  engine::Handle<engine::CanvasGroup> _canvasGroup;
  std::unique_ptr<IPrizeAuthentication> _prizeAuthentication;
  std::vector<engine::Handle<PrizingGridElement>> _elements;
  bool _initialized = false;
};

class SpainPrizingPopup : public engine::Component {
 public:
  engine::Handle<GenericAnimatorHandler> _animatorHandler;
  engine::Handle<engine::ScrollRect> _scrollView;
  engine::Handle<engine::Label> _noticeText;

  // The notice as the market's regulation words it, in Spanish.
  static const std::string& FixedSpanishText();
  void OnConfirmButton();

 protected:
  void OnCreated() override;
  void OnStart() override;
};

// Registers the classes whose named links the link registry binds.
void RegisterPrizeWidgetTypes();
