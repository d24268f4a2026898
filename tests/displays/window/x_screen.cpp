// SPDX-License-Identifier: MIT
#include "x_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace zdn::testing {
namespace {

// unique_ptr calls this only for a pointer that is not null, so a failed XOpenDisplay needs no
// care beyond the test for null in each caller.
struct DisplayCloser {
  void operator()(::Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<::Display, DisplayCloser>;

// The window with this title under `under`, looked for two levels down: a window manager
// puts each window into a frame of its own.
Window FindWindow(::Display* display, const std::string& title, Window under = 0, int depth = 2) {
  // XQueryTree insists on filling in the root and the parent, though only the children are used.
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (under == 0) under = DefaultRootWindow(display);
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    // XFetchName returns 0 for a window without a title; a name it does return belongs to the
    // caller and must go back through XFree.
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  // Goes deeper only once no title on this level matched, so an outer window wins over an inner
  // one. From the root, depth 2 looks at its children and depth 1 at theirs, where the search
  // stops.
  for (unsigned i = 0; i < count && found == 0 && depth > 1; ++i)
    found = FindWindow(display, title, children[i], depth - 1);
  if (children != nullptr) XFree(children);
  return found;
}

// False makes the server create an atom it does not know yet, so the result can go straight into a
// message. It is a long because that is what client messages carry.
long Name(::Display* display, const char* atom) {
  return static_cast<long>(XInternAtom(display, atom, False));
}

// A client message about `window`, of `type` with up to five numbers, sent to `to`.
bool SendClientMessage(::Display* display, Window window, Window to, long mask, const char* type,
                       std::initializer_list<long> data) {
  // Zeroed first, so that numbers missing from `data` go out as 0.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, type, False);
  event.xclient.format = 32;
  std::copy(data.begin(), data.end(), event.xclient.data.l);
  const bool sent = XSendEvent(display, to, False, mask, &event) != 0;
  // XSendEvent only queues the message. XSync waits until the server has taken it, before the
  // caller closes the connection; it does not wait for the receiver to act on it.
  XSync(display, False);
  return sent;
}

// The lowest set bit of a colour mask tells how far to shift: 0xFF00 gives 8. Zero is handled
// apart because __builtin_ctzl is undefined for it.
int Shift(unsigned long mask) {
  return mask == 0 ? 0 : __builtin_ctzl(mask);
}

}  // namespace

// An empty title takes the whole screen. No value comes back when the server, the window or its
// image cannot be had, so a caller may try again.
std::optional<Picture> GrabWindow(const std::string& displayName, const std::string& title) {
  Connection display(XOpenDisplay(displayName.c_str()));
  if (!display) return std::nullopt;
  const Window window =
      title.empty() ? DefaultRootWindow(display.get()) : FindWindow(display.get(), title);
  XWindowAttributes attributes{};
  if (window == 0 || !XGetWindowAttributes(display.get(), window, &attributes)) return std::nullopt;
  // X gives the image only of a viewable window that lies wholly on the screen; otherwise it
  // raises an error instead of returning part of it.
  XImage* image = XGetImage(display.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  Picture picture;
  picture.Resize(attributes.width, attributes.height);
  const int redShift = Shift(image->red_mask), greenShift = Shift(image->green_mask),
            blueShift = Shift(image->blue_mask);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // The server chooses the order of the colours in a pixel, so the masks decide: with a red
      // mask of 0xFF0000, pixel 0x123456 has red 0x12.
      const unsigned long pixel = XGetPixel(image, x, y);
      picture.Row(y)[x] =
          Pack({static_cast<std::uint8_t>((pixel & image->red_mask) >> redShift),
                static_cast<std::uint8_t>((pixel & image->green_mask) >> greenShift),
                static_cast<std::uint8_t>((pixel & image->blue_mask) >> blueShift)});
    }
  XDestroyImage(image);
  return picture;
}

bool AskWindowToClose(const std::string& displayName, const std::string& title) {
  Connection display(XOpenDisplay(displayName.c_str()));
  if (!display) return false;
  const Window window = FindWindow(display.get(), title);
  if (window == 0) return false;
  // The message goes to the window itself, and with an empty event mask X delivers it to the
  // client that created the window. True means it was sent, not that the window has closed.
  return SendClientMessage(display.get(), window, window, NoEventMask, "WM_PROTOCOLS",
                           {Name(display.get(), "WM_DELETE_WINDOW"), CurrentTime});
}

bool ResizeWindow(const std::string& displayName, const std::string& title, int width, int height) {
  Connection display(XOpenDisplay(displayName.c_str()));
  if (!display) return false;
  const Window window = FindWindow(display.get(), title);
  if (window == 0) return false;
  // Moving to the corner as well leaves the larger size the most room on the screen, which
  // GrabWindow needs.
  XMoveResizeWindow(display.get(), window, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XSync(display.get(), False);
  // A window manager may carry out the request later or change it, so the size is asked for up to
  // 50 times, 20 ms apart: about a second before giving up.
  for (int attempt = 0; attempt < 50; ++attempt) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.get(), window, &attributes) && attributes.width == width &&
        attributes.height == height)
      return true;
    ::usleep(20'000);
  }
  return false;
}

bool MaximiseWindow(const std::string& displayName, const std::string& title) {
  Connection display(XOpenDisplay(displayName.c_str()));
  if (!display) return false;
  const Window window = FindWindow(display.get(), title);
  if (window == 0) return false;
  const long add = 1, fromAnApplication = 1;
  // A request to the window manager goes to the root window, with the masks under which a manager
  // listens there. Both directions fit into one message. WindowState tells whether it was granted.
  return SendClientMessage(
      display.get(), window, DefaultRootWindow(display.get()),
      SubstructureRedirectMask | SubstructureNotifyMask, "_NET_WM_STATE",
      {add, Name(display.get(), "_NET_WM_STATE_MAXIMIZED_VERT"),
       Name(display.get(), "_NET_WM_STATE_MAXIMIZED_HORZ"), fromAnApplication});
}

std::string WindowState(const std::string& displayName, const std::string& title) {
  Connection display(XOpenDisplay(displayName.c_str()));
  if (!display) return {};
  const Window window = FindWindow(display.get(), title);
  if (window == 0) return {};
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom state = XInternAtom(display.get(), "_NET_WM_STATE", False);
  // Reads up to 64 atoms. A window without the property still counts as Success, with a count of
  // 0, and so ends up "normal"; an empty answer means that the window or its state could not be
  // read.
  if (XGetWindowProperty(display.get(), window, state, 0, 64, False, XA_ATOM, &type, &format,
                         &count, &after, &data) != Success)
    return {};
  const Atom full = XInternAtom(display.get(), "_NET_WM_STATE_FULLSCREEN", False);
  const Atom maximised = XInternAtom(display.get(), "_NET_WM_STATE_MAXIMIZED_VERT", False);
  std::string found = "normal";
  // Xlib hands over 32-bit properties as an array of longs, even where a long has 64 bits.
  const auto* atoms = reinterpret_cast<const unsigned long*>(data);
  for (unsigned long i = 0; i < count; ++i) {
    // Full screen wins in whichever order the atoms come, since "maximised" replaces only
    // "normal".
    if (atoms[i] == full) found = "full screen";
    if (atoms[i] == maximised && found == "normal") found = "maximised";
  }
  if (data != nullptr) XFree(data);
  return found;
}

// A window manager that follows the EWMH convention names a window of its own in this property of
// the root window; exactly one such entry counts as running.
bool WindowManagerRunning(const std::string& displayName) {
  Connection display(XOpenDisplay(displayName.c_str()));
  if (!display) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(display.get(), "_NET_SUPPORTING_WM_CHECK", False);
  const bool found =
      XGetWindowProperty(display.get(), DefaultRootWindow(display.get()), check, 0, 1, False,
                         XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      count == 1;
  if (data != nullptr) XFree(data);
  return found;
}

// Viewable means that the window and all windows around it are mapped. WindowMade below is content
// with a window that exists but was never shown.
bool HasWindow(const std::string& displayName, const std::string& title) {
  Connection display(XOpenDisplay(displayName.c_str()));
  if (!display) return false;
  const Window window = FindWindow(display.get(), title);
  XWindowAttributes attributes{};
  return window != 0 && XGetWindowAttributes(display.get(), window, &attributes) &&
         attributes.map_state == IsViewable;
}

bool WindowMade(const std::string& displayName, const std::string& title) {
  Connection display(XOpenDisplay(displayName.c_str()));
  return display && FindWindow(display.get(), title) != 0;
}

namespace {
// Xlib's error handler gets no pointer of the caller's, so the refusal is passed on through this
// variable.
bool redirectRefused = false;
// Returning lets the program go on, where Xlib's default handler would end it.
int RefuseRedirect(::Display*, XErrorEvent*) {
  redirectRefused = true;
  return 0;
}
}  // namespace

// While this connection holds the redirect, requests to show top-level windows come here instead
// of being carried out, and nothing answers them. So the display stays open in display_ until
// Leave().
WindowsNeverShown::WindowsNeverShown(const std::string& displayName) {
  ::Display* display = XOpenDisplay(displayName.c_str());
  display_ = display;
  if (display == nullptr) return;
  // Only one client may take the requests to show windows: another window manager refuses it.
  redirectRefused = false;
  const auto previous = XSetErrorHandler(RefuseRedirect);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  // XSelectInput is only queued and its error comes back later. XSync brings it in while
  // RefuseRedirect is still installed; without it, the previous handler could get the error and
  // taken_ would be wrong.
  XSync(display, False);
  XSetErrorHandler(previous);
  taken_ = !redirectRefused;
}

// Closing the connection gives up the redirect, so windows can be shown again. Clearing display_
// makes a second call harmless.
void WindowsNeverShown::Leave() {
  if (display_ != nullptr) XCloseDisplay(static_cast<::Display*>(display_));
  display_ = nullptr;
  taken_ = false;
}

}  // namespace zdn::testing
