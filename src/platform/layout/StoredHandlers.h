#pragma once

#include <string_view>
#include <type_traits>

#include "platform/objects/NotifyEvent.h"
#include "StoredLayout.h"

// The event handlers that a stored layout names, looked up while it is read: those of the form
// being read, through its class's table of methods (FormReader.cpp). A class's property table
// sees no more of the form than this.
class StoredHandlers {
 public:
  // The handler of that name; an unknown name is an ELayoutError naming the line.
  virtual TNotifyEvent Handler(std::string_view name, int line, std::string_view path) const = 0;

 protected:
  ~StoredHandlers() = default;
};

// A stored handler is the name of one of the form's methods.
inline TNotifyEvent ReadStored(std::type_identity<TNotifyEvent>, const StoredProperty& p, const StoredHandlers& handlers) {
  if (p.value.kind != StoredValue::Kind::Ident) BadStoredValue(p, "expected the name of a handler");
  return handlers.Handler(p.value.text, p.line, p.path);
}
