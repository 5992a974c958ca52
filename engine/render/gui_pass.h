#pragma once
// The immediate-mode GUI pass: Dear ImGui over the game, for developer panels.
//
// One pass per world (`GuiPass::Of(world)`, made on first use; make it before the GUI phase,
// e.g. in `OnCreated`). Each frame:
//   - input pass: the world's queued pointer, key and text input goes through the pass first
//     (an `InputState` gate). A press over a GUI window drawn last frame, a drag that started
//     there, a wheel over it, and keys and text while a GUI text field or widget holds the
//     keyboard are taken: the game's UI does not see them. A release goes where its press went,
//     so nothing stays held on either side. Everything is also fed to ImGui, one state change
//     of each button per GUI frame, so a tap within one frame still clicks.
//   - GUI pass: `ImGui::NewFrame` with the display size = the screen in pixels (`Screen`) and
//     the frame time = the world's unscaled delta; then every component's `OnGui`, where ImGui
//     calls are valid (the pass's context is current) and `Label`/`Box` below draw.
//   - render pass: the frame ends (`ImGui::Render`); a renderer drawing the world
//     (`Renderer::DrawWorld`) draws the GUI after the game's UI, into the window or the
//     offscreen frame alike, scaled to the target like the UI.
// Coordinates of the GUI are pixels from the top-left corner of the screen (ImGui's), not the
// UI's bottom-left. Nothing is written to disk (no imgui.ini). Fonts: DejaVu Sans at 16 px for
// widgets (ImGui's built-in font when the DejaVu files are missing); `FontAt` adds exact pixel
// sizes on demand (ready from the next frame). Main thread only; window and headless runs take
// the same path, so tests drive the GUI exactly through `InputState` and `World::Step`.
//
// Engine GUI state shared by the pass's users (the stand-in for a GUI matrix, colour and
// enabled flag): `SetScale`, `SetColor` and `SetEnabled` apply to `Label` and `Box`, and the
// enabled flag also disables ImGui widgets (ImGui::BeginDisabled) until set back.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect.h"

struct ImFont;
struct ImGuiContext;
struct SDL_Renderer;

namespace engine {

class World;
class Renderer;

struct GuiTextStyle {
  float fontSize = 16;  // pixels (before the GUI scale)
  Color color = Color::White();
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = false;
};

class GuiPass {
 public:
  explicit GuiPass(World& world);
  ~GuiPass();
  GuiPass(const GuiPass&) = delete;
  GuiPass& operator=(const GuiPass&) = delete;

  static GuiPass& Of(World& world);
  // The pass whose GUI frame is open now (inside `OnGui`), or null.
  static GuiPass* Current();

  ImGuiContext* Context() const { return context_; }
  bool InFrame() const { return inFrame_; }
  // GUI frames begun so far.
  uint64_t FrameCount() const { return frames_; }
  // The display in GUI pixels (the screen's size at the frame's start).
  Vector2 DisplaySize() const;
  // Whether the GUI takes the mouse or the keyboard now (what the gate decides on).
  bool WantsMouse() const;
  bool WantsKeyboard() const;
  // Whether a screen point (GUI pixels, top-left origin) lies on a GUI window of the last frame.
  bool OverWindow(Vector2 guiPoint) const;

  // --- engine GUI state, for `Label` and `Box`
  Vector2 Scale() const { return scale_; }
  void SetScale(Vector2 scale) { scale_ = scale; }
  Color GetColor() const { return color_; }
  void SetColor(Color tint) { color_ = tint; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Text in a rectangle (GUI pixels before the scale, top-left origin), tinted by the GUI colour
  // (greyed when disabled), clipped to the rectangle; drawn over every GUI window. Only inside
  // a GUI frame.
  void Label(Rect rect, std::string_view text, const GuiTextStyle& style = {});
  // A dark rounded box with the text centred (unless the style says otherwise).
  void Box(Rect rect, std::string_view text, GuiTextStyle style = {});
  // The loaded font nearest to `pixels`; an exact size is added for the next frame.
  ImFont* FontAt(float pixels);

  // Draws the last ended GUI frame with the renderer's SDL renderer (called by the renderer).
  void Draw(Renderer& renderer);
  // The renderer's SDL renderer goes: forget its textures without touching them.
  static void ForgetRenderer(SDL_Renderer* renderer);

 private:
  class Gate;
  void BeginFrame();
  void EndFrame();
  void ApplyFontRequests();
  void Bind(SDL_Renderer* target);

  World& world_;
  ImGuiContext* context_ = nullptr;
  std::unique_ptr<Gate> gate_;
  bool inFrame_ = false;
  bool ended_ = false;  // a frame ended and its draw data is ready
  uint64_t frames_ = 0;
  SDL_Renderer* bound_ = nullptr;
  Vector2 scale_{1, 1};
  Color color_ = Color::White();
  bool enabled_ = true;
  bool disabledOpen_ = false;
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

}  // namespace engine
