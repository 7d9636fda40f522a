/*
 * Finds out over X11 how wide the window manager's frame around a window is. QueryFrameExtents
 * asks before there is a real window, by making a probe window, requesting the extents for it and
 * waiting for the answer. AnnouncedFrameExtents reads the property once from an existing window,
 * using an atom such as FrameExtentsAtom looks up. They share Qt's own connection, and without one
 * they give their empty result.
 */
#include "FrameExtents.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <thread>
#include <vector>

namespace qt_backend {
namespace {

// Each call waits for a round trip to the server. The 0 asks it to create an atom that does not
// exist yet, so XCB_ATOM_NONE means the request failed.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  free(reply);
  return atom;
}

// The property as 32-bit values, or empty.
std::vector<uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 16), nullptr);
  std::vector<uint32_t> values;
  // A missing property has format 0, and one of another type comes without its value, so both give
  // an empty result. The length is in bytes: four extents take 16 bytes, and 16 / 4 is 4 values.
  if (reply != nullptr && reply->format == 32) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  free(reply);
  return values;
}

xcb_connection_t* Connection() {
  // Null on platforms other than X11. The connection belongs to Qt and must not be closed here.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

FrameExtents QueryFrameExtents() {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return {};
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return {};

  // Without a window manager there is no frame.
  if (Cardinals(connection, screen->root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty()) return {};

  const xcb_atom_t extents_atom = Atom(connection, "_NET_FRAME_EXTENTS");
  const xcb_window_t probe = xcb_generate_id(connection);
  const uint32_t event_mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_EVENT_MASK, &event_mask);

  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = probe;
  request.type = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  // Sent to the root window with these masks, the message reaches the window manager; its window
  // field names the probe to answer for.
  xcb_send_event(connection, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(connection);

  // The answer is a property on the probe window; polling it leaves Qt's event queue alone. A window
  // manager answers within a few milliseconds; one that never does leaves the frame unknown.
  FrameExtents extents;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  for (;;) {
    const std::vector<uint32_t> values = Cardinals(connection, probe, extents_atom, XCB_ATOM_CARDINAL);
    if (values.size() == 4) {
      extents = {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                 static_cast<int>(values[3])};
      break;
    }
    if (std::chrono::steady_clock::now() > give_up) {
      extents.known = false;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  xcb_destroy_window(connection, probe);
  // No reply is awaited after the destroy request, so without a flush it could stay in the buffer.
  xcb_flush(connection);
  return extents;
}

std::optional<FrameExtents> AnnouncedFrameExtents(unsigned int window, unsigned int atom) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr || atom == 0 || window == 0) return std::nullopt;
  const std::vector<uint32_t> values = Cardinals(connection, window, atom, XCB_ATOM_CARDINAL);
  // An empty optional means that nothing is announced yet, unlike four zeros, which announce a
  // window without a frame.
  if (values.size() != 4) return std::nullopt;
  return FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                      static_cast<int>(values[3])};
}

// Gives 0 without a connection or when the lookup fails, which AnnouncedFrameExtents takes as
// nothing to read.
unsigned int FrameExtentsAtom() {
  xcb_connection_t* connection = Connection();
  return connection != nullptr ? Atom(connection, "_NET_FRAME_EXTENTS") : 0;
}

}  // namespace qt_backend
