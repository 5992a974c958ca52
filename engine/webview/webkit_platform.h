#pragma once
// The web views of this platform: WebKitGTK 4.1, each view in a GTK window of its own, GTK on
// X11, its main loop pumped from the frame loop (a bounded number of iterations per frame,
// never blocking).
//
// - GTK starts when the first view is made (the game's SDL window is open by then). No display,
//   or GTK failing to start: no view (the reason names what is missing).
// - One website data manager for the run, with its data, cache and cookie store ("cookies.sqlite",
//   cookies with a max-age survive a restart) under "<persistent data folder>/webview".
// - Page messages arrive through the "webview" URL scheme; the answer allows the posting origin
//   (the scheme is CORS-enabled). The origin named to the view is the Origin header of the
//   request, which a fetch from any frame carries with that frame's own origin ("null" stays
//   "null": it equals no origin). A request without one (an image, a frame's source) and a
//   navigation to the scheme (which never replaces the page) name no frame: a frame of another
//   origin inside the page could have made them, so they name no origin and are dropped.
// - The input of a view's window (keys, pointer, wheel) reaches the page in the order it came:
//   an event the page gets waits until the page has taken the one before it (at most a second
//   when the page does not answer). WebKit alone sends keys and pointer events through queues
//   of their own, so that a click could overtake keys a slow page had not taken yet.
// - A failed load is reported and WebKit's own error page is not shown; a load that was stopped
//   or replaced by the next one reports nothing. Remote inspection of pages is off.
// - Every WebKit call happens on the main thread, inside the view's calls or the pump.

#include <memory>

#include "engine/webview/web_view.h"

namespace engine {

std::unique_ptr<IWebPlatform> MakeWebKitPlatform(World& world);

}  // namespace engine
