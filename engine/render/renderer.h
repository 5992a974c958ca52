#pragma once
// Draws a world's UI into a window or into an offscreen surface, through SDL's 2D renderer.
//
// One frame (`DrawWorld`, or every render pass while attached to a world):
//   - brings the UI up to date (`UISystem::Update`) and takes its draw list, in which every
//     graphic comes in draw order with its canvas, inherited alpha and clip rectangle;
//   - clears the target to the clear colour and draws each item in that order, so later
//     items cover earlier ones;
//   - an image draws its sprite (sprite_painter.h; no sprite: a solid rectangle) over its
//     rectangle, tinted by colour × transition tint with the alpha multiplied by the canvas
//     groups above; a filled image draws only `FillPolygon()`; a label draws its laid-out
//     glyphs (mesh vertices and vertex colours, so code that moves or recolours characters is
//     shown), underline and strikethrough, and its inline sprites;
//   - an item under masks is clipped to the masks' rectangle; a mask whose graphic is hidden
//     clips without drawing.
// Overlay canvases map world x-y to pixels directly; camera and world-space canvases project
// through their camera (items without a camera, or behind it, are skipped). A target whose size
// differs from `Screen` is scaled to fit.
// Text needs the fonts (font_system.h: `InstallDefaultFonts`); labels laid out with other
// metrics are drawn as bars where their glyphs are. Unknown sprite names draw as solid
// rectangles, with one warning per name.
// Procedural sprites and glyphs are kept as textures of the SDL renderer, keyed by name and
// pixel size; a filled image keeps one texture of its visible part, made again when the fill
// changes. Upright quads are copied pixel for pixel; turned ones go through SDL's geometry,
// except on the software renderer (offscreen, or a window without a GPU), where the image is
// turned here with filtering and smooth edges because SDL's software geometry has neither.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;

namespace engine {

class World;

// The pixels of a frame, top row first, RGBA bytes.
struct Snapshot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  bool Empty() const { return width <= 0 || height <= 0; }
  // (x, y) from the top-left corner; transparent black outside.
  Color32 At(int x, int y) const;
  // A screen point (origin bottom-left, as the UI's screen pixels).
  Color32 AtScreenPoint(float x, float y) const;
  // Writes a PNG through a temporary file renamed into place; false (engine error) on failure.
  bool SavePng(const std::string& path) const;
  // Reads an image file; empty on failure.
  static Snapshot LoadPng(const std::string& path);
};

struct RenderStats {
  int items = 0;            // graphics drawn
  int glyphs = 0;           // characters drawn
  int texturesCreated = 0;  // sprites and glyphs rasterized this frame
};

class Renderer {
 public:
  // Draws into its own surface of the given pixel size (software renderer; no video needed).
  static std::unique_ptr<Renderer> CreateOffscreen(int width, int height);
  // Draws into a window: a hardware renderer (vsync when asked and available), else software.
  // Null (engine error) when no renderer can be made.
  static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window, bool vsync);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Output size in pixels (a window's drawable size).
  int Width() const;
  int Height() const;
  // Offscreen: a new surface of this size (the picture is lost). Windows follow their size.
  void Resize(int width, int height);
  bool IsOffscreen() const { return surface_ != nullptr; }
  bool HasVsync() const { return vsync_; }
  SDL_Renderer* Native() const { return renderer_; }

  Color ClearColor() const { return clear_; }
  void SetClearColor(Color c) { clear_ = c; }

  void DrawWorld(World& world);
  // Window: shows the drawn frame. Offscreen: nothing.
  void Present();
  // The last frame drawn (call before `Present` for a window).
  Snapshot Capture();

  // While attached, every render pass of the world draws a frame (when `SetDrawing` is on).
  // Detach (or destroy the renderer) before the world goes.
  void Attach(World& world);
  void Detach();
  void SetDrawing(bool on) { drawing_ = on; }
  bool Drawing() const { return drawing_; }
  const RenderStats& LastStats() const { return stats_; }

  // Textures kept for sprites and glyphs.
  size_t CachedTextureCount() const;
  void ClearCaches();

 private:
  struct Impl;
  Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window, bool vsync);
  void CreateOffscreenSurface(int width, int height);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target
  SDL_Window* window_ = nullptr;
  bool vsync_ = false;
  Color clear_{0.05f, 0.07f, 0.09f, 1};
  bool drawing_ = true;
  World* attached_ = nullptr;
  RenderStats stats_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
