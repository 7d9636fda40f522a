#pragma once

#include <string_view>

#include "NotifyEvent.h"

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
