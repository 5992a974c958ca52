/*
 * Runs Dear ImGui as a layer over one world. The gate queues pointer, key and text input as it
 * arrives and answers at once whether the game may still see it. BeginFrame then plays the queue
 * into ImGui and opens a frame, EndFrame closes it into draw data, and Draw sends that data to an
 * SDL renderer. The constructor hooks these steps into the world's passes and the destructor
 * unhooks them. The gate's answers rest on ImGui's state from the last frame, so it remembers
 * which presses and keys it took.
 */
#include "engine/render/gui_pass.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/font_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/unicode.h"

namespace engine {
namespace {

constexpr int kDefaultFontPixels = 16;
// FontAt clamps to these limits, which also bounds the atlas: at most 155 whole sizes from 6 to
// 160 can be added.
constexpr int kMinFontPixels = 6;
constexpr int kMaxFontPixels = 160;

// Set by BeginFrame and cleared by EndFrame or the destructor, so it is non-null only while a GUI
// frame is open.
GuiPass* gCurrent = nullptr;
// Plain pointers: the constructor adds and the destructor erases, so ForgetRenderer can reach each
// pass bound to a renderer that goes away.
std::vector<GuiPass*>& LivePasses() {
  static std::vector<GuiPass*> passes;
  return passes;
}

// Makes a context current for a scope and puts the previous one back.
class ContextScope {
 public:
  explicit ContextScope(ImGuiContext* c) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(c);
  }
  ~ContextScope() { ImGui::SetCurrentContext(previous_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* previous_;
};

ImU32 ToImColor(Color c) {
  Color32 b = c.ToColor32();
  return IM_COL32(b.r, b.g, b.b, b.a);
}

// The mouse button an engine pointer stands for in the GUI: touches act as the left button.
int ButtonOf(int pointerId) {
  if (pointerId == kMouseRight) return 1;
  if (pointerId == kMouseMiddle) return 2;
  return 0;
}

}  // namespace

// --- input -----------------------------------------------------------------------------------

// Input the GUI has yet to see, applied one state change of each button and key per GUI frame.
struct GuiInputEvent {
  enum class Kind { MousePos, Button, Wheel, Key, Char } kind;
  ImVec2 position{};
  int index = 0;  // button or key
  bool down = false;
  ImVec2 wheel{};
  char32_t character = 0;
};

class GuiPass::Gate : public InputGate {
 public:
  explicit Gate(GuiPass& pass) : pass_(pass) {}

  bool TakePointer(const PointerInput& p) override {
    using K = PointerInput::Kind;
    // The position is queued ahead of every event kind, so ImGui has the pointer in place before
    // it sees the button or wheel change.
    ImVec2 at = ToGui(p.position);
    Queue({GuiInputEvent::Kind::MousePos, at});
    int b = ButtonOf(p.pointerId);
    switch (p.kind) {
      case K::Down: {
        // Decided when the press arrives, against the windows of the last frame. The answer is
        // stored because the release must go to the same side even if the pointer has left the
        // window by then.
        bool take = pass_.OverWindow({at.x, at.y}) || pass_.WantsMouse();
        buttonTaken_[b] = take;
        Queue({GuiInputEvent::Kind::Button, at, b, true});
        return take;
      }
      case K::Up: {
        Queue({GuiInputEvent::Kind::Button, at, b, false});
        bool take = buttonTaken_[b];
        buttonTaken_[b] = false;
        return take;
      }
      case K::Move:
        // A drag that began on the GUI keeps its moves there after leaving the window, so the game
        // does not see half a drag.
        return AnyButtonTaken() || pass_.OverWindow({at.x, at.y});
      case K::Scroll: {
        GuiInputEvent e{GuiInputEvent::Kind::Wheel, at};
        e.wheel = {p.scrollDelta.x, p.scrollDelta.y};
        Queue(e);
        return pass_.OverWindow({at.x, at.y});
      }
    }
    return false;
  }

  bool TakeKey(KeyCode key, bool down) override {
    int k = static_cast<int>(key);
    // The key value indexes keyTaken_ and, later, ImGui's KeysDown, so values outside the range
    // are refused before anything is queued.
    if (k <= 0 || k >= static_cast<int>(KeyCode::Count)) return false;
    Queue({GuiInputEvent::Kind::Key, {}, k, down});
    if (down) {
      keyTaken_[k] = pass_.WantsKeyboard();
      return keyTaken_[k];
    }
    // The release follows the stored answer of its press, not the present focus: a key pressed in
    // a text field stays taken even if the field has lost the keyboard since.
    bool take = keyTaken_[k];
    keyTaken_[k] = false;
    return take;
  }

  bool TakeText(const std::u32string& text) override {
    for (char32_t c : text) {
      GuiInputEvent e{GuiInputEvent::Kind::Char};
      e.character = c;
      Queue(e);
    }
    return pass_.WantsKeyboard();
  }

  // Feeds the GUI what one frame can show: stops before a second change of a button or key,
  // and before a move that follows a button change, so quick taps still click.
  void Apply(ImGuiIO& io) {
    std::array<bool, 5> buttonChanged{};
    std::set<int> keysChanged;
    bool anyButtonChanged = false;
    while (!queue_.empty()) {
      const GuiInputEvent& e = queue_.front();
      switch (e.kind) {
        case GuiInputEvent::Kind::MousePos:
          // A tap that arrives whole shows why: the press changes the button, then the position
          // queued with the release stops here. Frame 1 sees the button down and frame 2 sees it
          // up, which ImGui counts as a click. Returning before pop_front leaves the event at the
          // head for the next frame.
          if (anyButtonChanged) return;
          io.MousePos = e.position;
          break;
        case GuiInputEvent::Kind::Button:
          if (buttonChanged[e.index]) return;
          // Only a real change counts; a repeated press of a held button does not use up the
          // frame's one change.
          if (io.MouseDown[e.index] != e.down) {
            buttonChanged[e.index] = true;
            anyButtonChanged = true;
          }
          io.MouseDown[e.index] = e.down;
          io.MousePos = e.position;
          break;
        case GuiInputEvent::Kind::Wheel:
          // Added up, since several wheel events may fall into one frame; BeginFrame zeroes both
          // sums before Apply runs.
          io.MouseWheel += e.wheel.y;
          io.MouseWheelH += e.wheel.x;
          break;
        case GuiInputEvent::Kind::Key:
          if (keysChanged.count(e.index)) return;
          if (io.KeysDown[e.index] != e.down) keysChanged.insert(e.index);
          io.KeysDown[e.index] = e.down;
          break;
        case GuiInputEvent::Kind::Char:
          io.AddInputCharacter(static_cast<unsigned int>(e.character));
          break;
      }
      queue_.pop_front();
    }
  }

 private:
  ImVec2 ToGui(Vector2 screen) const {
    // Engine screen y grows upwards and ImGui's downwards: on a 1080 pixel high screen, y = 100
    // becomes 980.
    return {screen.x, static_cast<float>(Screen::Height()) - screen.y};
  }
  void Queue(GuiInputEvent e) {
    // A long stall must not grow the queue without end.
    if (queue_.size() < 4096) queue_.push_back(e);
  }
  bool AnyButtonTaken() const {
    return std::any_of(buttonTaken_.begin(), buttonTaken_.end(), [](bool b) { return b; });
  }

  GuiPass& pass_;
  std::deque<GuiInputEvent> queue_;
  std::array<bool, 5> buttonTaken_{};
  std::array<bool, static_cast<int>(KeyCode::Count)> keyTaken_{};
};

// --- fonts -----------------------------------------------------------------------------------

struct GuiPass::Fonts {
  std::string path;                 // DejaVu Sans; empty: ImGui's own font
  // Holds the default size from the constructor on, so FontAt always has an entry to start its
  // search from.
  std::map<int, ImFont*> bySize;    // pixels
  // Sizes FontAt was asked for and did not find; ApplyFontRequests loads them before the next
  // frame opens.
  std::set<int> requested;
};

namespace {

// An empty path selects ImGui's built-in font. The file font is loaded with Latin and Cyrillic
// glyph ranges only, so other characters come out as ImGui's fallback glyph.
ImFont* AddFont(ImGuiIO& io, const std::string& path, int pixels) {
  ImFontConfig cfg;
  cfg.PixelSnapH = true;
  cfg.OversampleH = 2;
  if (path.empty()) {
    cfg.SizePixels = static_cast<float>(pixels);
    return io.Fonts->AddFontDefault(&cfg);
  }
  return io.Fonts->AddFontFromFileTTF(path.c_str(), static_cast<float>(pixels), &cfg,
                                      io.Fonts->GetGlyphRangesCyrillic());
}

}  // namespace

// --- the pass --------------------------------------------------------------------------------

GuiPass::GuiPass(World& world)
    : world_(world), gate_(std::make_unique<Gate>(*this)), fonts_(std::make_unique<Fonts>()) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  static const std::pair<int, KeyCode> kKeys[] = {
      {ImGuiKey_Tab, KeyCode::Tab},           {ImGuiKey_LeftArrow, KeyCode::LeftArrow},
      {ImGuiKey_RightArrow, KeyCode::RightArrow}, {ImGuiKey_UpArrow, KeyCode::UpArrow},
      {ImGuiKey_DownArrow, KeyCode::DownArrow},   {ImGuiKey_PageUp, KeyCode::PageUp},
      {ImGuiKey_PageDown, KeyCode::PageDown},     {ImGuiKey_Home, KeyCode::Home},
      {ImGuiKey_End, KeyCode::End},               {ImGuiKey_Delete, KeyCode::Delete},
      {ImGuiKey_Backspace, KeyCode::Backspace},   {ImGuiKey_Space, KeyCode::Space},
      {ImGuiKey_Enter, KeyCode::Return},          {ImGuiKey_Escape, KeyCode::Escape},
      {ImGuiKey_KeyPadEnter, KeyCode::KeypadEnter}, {ImGuiKey_A, KeyCode::A},
      {ImGuiKey_C, KeyCode::C},                   {ImGuiKey_V, KeyCode::V},
      {ImGuiKey_X, KeyCode::X},                   {ImGuiKey_Y, KeyCode::Y},
      {ImGuiKey_Z, KeyCode::Z},
  };
  // In this key table -1 means unmapped. Clearing every entry first keeps ImGui from reading key 0
  // for the navigation keys that the list above leaves out.
  for (int i = 0; i < ImGuiKey_COUNT; ++i) io.KeyMap[i] = -1;
  for (auto [imguiKey, key] : kKeys) io.KeyMap[imguiKey] = static_cast<int>(key);
  if (std::optional<FontFiles> files = FindFontFiles(DefaultFontFolders())) {
    fonts_->path = files->regular;
  } else {
    log::Warning("GUI: the DejaVu font is missing; panels use ImGui's own font");
  }
  ImFont* font = AddFont(io, fonts_->path, kDefaultFontPixels);
  // A font file that was found but cannot be loaded falls back to the built-in font. Clearing the
  // path makes later sizes use the same font as the default one.
  if (!font && !fonts_->path.empty()) {
    fonts_->path.clear();
    font = AddFont(io, "", kDefaultFontPixels);
  }
  fonts_->bySize[kDefaultFontPixels] = font;
  io.FontDefault = font;
  io.Fonts->Build();
  ImGui::StyleColorsDark();
  ImGui::SetCurrentContext(previous);

  InputState::Of(world).SetGate(gate_.get());
  // The pass itself is the key under which both callbacks are registered, and the destructor
  // removes them by it.
  world.guiPass.Add([this] { BeginFrame(); }, this);
  world.renderPass.Add([this] { EndFrame(); }, this);
  LivePasses().push_back(this);
}

// Undoes every registration before the members go: callbacks hold this pass and the input state
// holds gate_, so either one left behind would be called on a dead object.
GuiPass::~GuiPass() {
  std::erase(LivePasses(), this);
  if (gCurrent == this) gCurrent = nullptr;
  // The gate is cleared only if it is still this pass's own, so one installed later by someone
  // else stays.
  if (InputState* input = world_.FindService<InputState>(); input && input->Gate() == gate_.get())
    input->SetGate(nullptr);
  world_.guiPass.RemoveAllByKey(this);
  world_.renderPass.RemoveAllByKey(this);
  {
    // The SDL backend keeps its data in the current context, so it is shut down with this context
    // current and before the context is destroyed.
    ContextScope scope(context_);
    if (bound_) ImGui_ImplSDLRenderer_Shutdown();
  }
  ImGui::DestroyContext(context_);
}

GuiPass& GuiPass::Of(World& world) {
  return world.Service<GuiPass>();
}

GuiPass* GuiPass::Current() {
  return gCurrent;
}

Vector2 GuiPass::DisplaySize() const {
  ImGuiIO& io = context_->IO;
  return {io.DisplaySize.x, io.DisplaySize.y};
}

bool GuiPass::WantsMouse() const {
  // True only while a widget is held, such as a slider dragged past its window's edge. Mere
  // hovering is left to OverWindow.
  return context_->IO.WantCaptureMouse && context_->ActiveId != 0;
}

bool GuiPass::WantsKeyboard() const {
  return context_->IO.WantCaptureKeyboard || context_->IO.WantTextInput;
}

bool GuiPass::OverWindow(Vector2 p) const {
  for (ImGuiWindow* w : context_->Windows) {
    // Windows flagged to ignore the mouse are skipped, so overlays of that kind let presses
    // through to the game.
    if (!w->Active || w->Hidden || (w->Flags & ImGuiWindowFlags_NoMouseInputs)) continue;
    if (w->OuterRectClipped.Contains(ImVec2(p.x, p.y))) return true;
  }
  return false;
}

void GuiPass::SetEnabled(bool enabled) {
  enabled_ = enabled;
  // Outside a frame only the flag changes, and BeginFrame opens the disabled block if needed.
  // Inside one, disabledOpen_ keeps BeginDisabled and EndDisabled paired however often this is
  // called.
  if (!inFrame_) return;
  ContextScope scope(context_);
  if (!enabled_ && !disabledOpen_) {
    ImGui::BeginDisabled(true);
    disabledOpen_ = true;
  } else if (enabled_ && disabledOpen_) {
    ImGui::EndDisabled();
    disabledOpen_ = false;
  }
}

ImFont* GuiPass::FontAt(float pixels) {
  int px = std::clamp(static_cast<int>(std::lround(pixels)), kMinFontPixels, kMaxFontPixels);
  auto& sizes = fonts_->bySize;
  if (auto it = sizes.find(px); it != sizes.end()) return it->second;
  // The atlas must not change while a frame is open, so the size is only noted here and the
  // nearest loaded one serves for now. With 16 and 30 loaded, a request for 22.4 rounds to 22 and
  // returns 16 (6 away against 8). On a tie the smaller size wins, as the comparison is strict.
  fonts_->requested.insert(px);
  auto best = sizes.begin();
  for (auto it = sizes.begin(); it != sizes.end(); ++it)
    if (std::abs(it->first - px) < std::abs(best->first - px)) best = it;
  return best->second;
}

// Must run between frames with this context current. Rebuilding the atlas moves the glyphs, so a
// bound backend needs its texture made again; an unbound one gets it in Bind.
void GuiPass::ApplyFontRequests() {
  if (fonts_->requested.empty()) return;
  ImGuiIO& io = ImGui::GetIO();
  for (int px : fonts_->requested)
    if (ImFont* f = AddFont(io, fonts_->path, px)) fonts_->bySize[px] = f;
  fonts_->requested.clear();
  io.Fonts->Build();
  if (bound_) {
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
    ImGui_ImplSDLRenderer_CreateFontsTexture();
  }
}

void GuiPass::BeginFrame() {
  // Covers a world step whose render pass did not close the last frame; ImGui requires each
  // NewFrame to be matched by an end.
  if (inFrame_) EndFrame();
  ImGui::SetCurrentContext(context_);
  ApplyFontRequests();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = {std::max(1.0f, static_cast<float>(Screen::Width())),
                    std::max(1.0f, static_cast<float>(Screen::Height()))};
  io.DisplayFramebufferScale = {1, 1};
  float dt = world_.time().UnscaledDeltaTime();
  // ImGui needs a frame time above zero, so a step with no elapsed time is passed as 0.0001 s.
  io.DeltaTime = dt > 1e-4f ? dt : 1e-4f;
  io.MouseWheel = io.MouseWheelH = 0;
  // Must come after the wheel reset and before NewFrame, which turns these raw states into clicks
  // and key presses. The modifiers below are read afterwards, so they match the key events shown
  // in this frame.
  gate_->Apply(io);
  const InputState& input = InputState::Of(world_);
  io.KeyCtrl = input.GetKey(KeyCode::LeftControl) || input.GetKey(KeyCode::RightControl) ||
               io.KeysDown[static_cast<int>(KeyCode::LeftControl)] ||
               io.KeysDown[static_cast<int>(KeyCode::RightControl)];
  io.KeyShift = io.KeysDown[static_cast<int>(KeyCode::LeftShift)] ||
                io.KeysDown[static_cast<int>(KeyCode::RightShift)];
  io.KeyAlt = io.KeysDown[static_cast<int>(KeyCode::LeftAlt)] ||
              io.KeysDown[static_cast<int>(KeyCode::RightAlt)];
  ImGui::NewFrame();
  inFrame_ = true;
  ended_ = false;
  ++frames_;
  gCurrent = this;
  disabledOpen_ = false;
  if (!enabled_) {
    ImGui::BeginDisabled(true);
    disabledOpen_ = true;
  }
}

// Reached from the render pass, from BeginFrame and from Draw; whichever comes first closes the
// frame and the others return at once.
void GuiPass::EndFrame() {
  if (!inFrame_) return;
  ImGui::SetCurrentContext(context_);
  // An open disabled block has to be closed before Render, which expects balanced stacks.
  if (disabledOpen_) ImGui::EndDisabled();
  disabledOpen_ = false;
  ImGui::Render();
  inFrame_ = false;
  ended_ = true;
  if (gCurrent == this) gCurrent = nullptr;
}

void GuiPass::Label(Rect rect, std::string_view text, const GuiTextStyle& style) {
  if (!inFrame_ || text.empty()) return;
  ContextScope scope(context_);
  Rect r(rect.x * scale_.x, rect.y * scale_.y, rect.width * scale_.x, rect.height * scale_.y);
  // The font follows the vertical scale only, so an uneven scale stretches the rectangle but not
  // the letters.
  float size = std::max(1.0f, style.fontSize * scale_.y);
  ImFont* font = FontAt(size);
  Color c{style.color.r * color_.r, style.color.g * color_.g, style.color.b * color_.b,
          style.color.a * color_.a};
  if (!enabled_) c.a *= 0.5f;
  const char* begin = text.data();
  const char* end = begin + text.size();
  float wrap = style.wrap ? r.width : 0.0f;
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
  int a = static_cast<int>(style.alignment);
  // The alignment's number is read as a 3 by 3 grid, column from the remainder and row from the
  // quotient. Value 5 gives fx = 1 and fy = 0.5: right edge, middle height.
  float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
  ImVec2 pos{r.x + (r.width - extent.x) * fx, r.y + (r.height - extent.y) * fy};
  // Whole pixels keep glyphs sharp. Text wider than its rectangle starts outside it when centred:
  // 140 in 100 starts 20 to the left, and the clip cuts both ends.
  pos.x = std::floor(pos.x), pos.y = std::floor(pos.y);
  ImVec4 clip{r.x, r.y, r.x + r.width, r.y + r.height};
  ImGui::GetForegroundDrawList()->AddText(font, size, pos, ToImColor(c), begin, end, wrap, &clip);
}

void GuiPass::Box(Rect rect, std::string_view text, GuiTextStyle style) {
  if (!inFrame_) return;
  {
    ContextScope scope(context_);
    Rect r(rect.x * scale_.x, rect.y * scale_.y, rect.width * scale_.x, rect.height * scale_.y);
    Color fill{0.08f * color_.r, 0.09f * color_.g, 0.11f * color_.b, 0.85f * color_.a};
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, ToImColor(fill), 4);
    list->AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height},
                  ToImColor(Color{0.6f, 0.65f, 0.7f, 0.9f * color_.a}), 4);
  }
  // UpperLeft is the style's default and is read as no choice made, so a caller who passes it
  // explicitly gets centred text as well.
  if (style.alignment == TextAnchor::UpperLeft) style.alignment = TextAnchor::MiddleCenter;
  style.wrap = true;
  // Gets the unscaled rectangle because Label applies the scale itself; passing r would scale
  // twice.
  Label(rect, text, style);
}

void GuiPass::Bind(SDL_Renderer* target) {
  if (bound_ == target) return;
  // Read before the shutdown, which clears the atlas's texture id.
  ImTextureID stale = ImGui::GetIO().Fonts->TexID;
  if (bound_) ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDLRenderer_Init(target);
  ImGui_ImplSDLRenderer_CreateFontsTexture();
  bound_ = target;
  // The frame's draw lists still name the old atlas texture.
  ImTextureID fresh = ImGui::GetIO().Fonts->TexID;
  if (ImDrawData* data = ImGui::GetDrawData())
    for (int n = 0; n < data->CmdListsCount; ++n)
      for (ImDrawCmd& cmd : data->CmdLists[n]->CmdBuffer)
        if (cmd.TextureId == stale || cmd.TextureId == ImTextureID{}) cmd.TextureId = fresh;
}

void GuiPass::Draw(Renderer& renderer) {
  // The renderer's callback may run before this pass's own in the render pass; closing the frame
  // here makes their order irrelevant.
  if (inFrame_) EndFrame();
  // ended_ stays set after drawing, so the same frame can be drawn again until BeginFrame opens
  // the next.
  if (!ended_) return;
  SDL_Renderer* target = renderer.Native();
  if (!target) return;
  ContextScope scope(context_);
  Bind(target);
  ImDrawData* data = ImGui::GetDrawData();
  if (!data || !data->Valid || data->CmdListsCount == 0) return;
  // The GUI's pixels are the screen's; a target of another size is scaled like the UI.
  float sx = data->DisplaySize.x > 0 ? renderer.Width() / data->DisplaySize.x : 1;
  float sy = data->DisplaySize.y > 0 ? renderer.Height() / data->DisplaySize.y : 1;
  bool scaled = std::fabs(sx - 1) > 1e-4f || std::fabs(sy - 1) > 1e-4f;
  // A GUI laid out for 1920 by 1080 on a 960 by 540 target gets 0.5 on both axes. The scale is
  // renderer state and is put back to 1 because the rest of the renderer draws in target pixels.
  if (scaled) SDL_RenderSetScale(target, sx, sy);
  ImGui_ImplSDLRenderer_RenderDrawData(data);
  if (scaled) SDL_RenderSetScale(target, 1, 1);
}

// Shutting the backend down frees its font texture, so call this while the SDL renderer still
// exists. The next Draw binds again.
void GuiPass::ForgetRenderer(SDL_Renderer* renderer) {
  for (GuiPass* pass : LivePasses()) {
    if (pass->bound_ != renderer) continue;
    ContextScope scope(pass->context_);
    ImGui_ImplSDLRenderer_Shutdown();
    pass->bound_ = nullptr;
  }
}

}  // namespace engine
