// Starts a program the way a desktop launcher with startup notification does and waits for the
// program to say that it is up, as the launcher's busy cursor or taskbar entry waits.
//
//   satovi_startup_launcher SECONDS PROGRAM [ARGUMENTS...]
//
// The launcher announces the launch ("new:") and gives the program its id in DESKTOP_STARTUP_ID;
// the program ends the launch with "remove: ID=<id>" once its first window is shown. Both are
// messages of the freedesktop.org startup-notification protocol: client messages to the root window,
// _NET_STARTUP_INFO_BEGIN with the first 20 bytes and _NET_STARTUP_INFO with each further 20, the
// text ending with a NUL. Prints the program's process id on the first line, then what it received;
// exits with 0 once the launch is removed, 1 when SECONDS pass without that. The program is left
// running: the caller ends it.

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Sends one message of the protocol, in pieces of 20 bytes, from a window of the launcher's own.
void Send(xcb_connection_t* connection, xcb_window_t root, xcb_window_t from, xcb_atom_t begin, xcb_atom_t more,
          const std::string& text) {
  const std::string bytes = text + '\0';
  for (std::size_t offset = 0; offset < bytes.size(); offset += 20) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = from;
    event.type = offset == 0 ? begin : more;
    std::memcpy(event.data.data8, bytes.data() + offset, std::min<std::size_t>(20, bytes.size() - offset));
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
  }
  xcb_flush(connection);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SECONDS PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  int screen_number = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screen_number; ++i) xcb_screen_next(&screens);
  const xcb_window_t root = screens.data->root;
  const uint32_t root_mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &root_mask);
  const xcb_window_t own = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, own, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");

  const std::string id = "satovi-startup-test-" + std::to_string(getpid()) + "_TIME0";
  Send(connection, root, own, begin, more, "new: ID=" + id + " NAME=satovi SCREEN=" + std::to_string(screen_number));

  const pid_t child = fork();
  if (child == 0) {
    setenv("DESKTOP_STARTUP_ID", id.c_str(), 1);
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  std::printf("%d\n", static_cast<int>(child));
  std::fflush(stdout);

  // Messages are put together per sending window, since several clients may send at once.
  std::map<xcb_window_t, std::string> partial;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::duration<double>(seconds);
  pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
  while (std::chrono::steady_clock::now() < deadline) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (message->format == 8 && (message->type == begin || message->type == more) && message->window != own) {
          std::string& text = partial[message->window];
          if (message->type == begin) text.clear();
          const char* data = reinterpret_cast<const char*>(message->data.data8);
          const std::size_t length = strnlen(data, 20);
          text.append(data, length);
          if (length < 20) {
            std::printf("received: %s\n", text.c_str());
            const bool removed = text.rfind("remove:", 0) == 0 && (text + ' ').find(" ID=" + id + ' ') != std::string::npos;
            partial.erase(message->window);
            if (removed) {
              const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
              std::printf("the launch was removed after %lld ms\n", static_cast<long long>(ms.count()));
              std::free(event);
              xcb_disconnect(connection);
              return 0;
            }
          }
        }
      }
      std::free(event);
    }
    if (xcb_connection_has_error(connection) != 0) break;
    poll(&fd, 1, 50);
  }
  std::printf("no \"remove: ID=%s\" within %g s\n", id.c_str(), seconds);
  xcb_disconnect(connection);
  return 1;
}
