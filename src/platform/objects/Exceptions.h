#pragma once

#include <stdexcept>
#include <string>

// The errors this layer raises. Every one carries the text that the error box shows.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A bad conversion or format directive.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A component name that is not an identifier, or that its owner's components already bear.
class EComponentError : public Exception {
 public:
  using Exception::Exception;
};

// The system refused a resource, such as a further timer.
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// A stored layout that cannot be read or applied; the message names the line.
class ELayoutError : public Exception {
 public:
  ELayoutError(int line, const std::string& what)
      : Exception("Layout line " + std::to_string(line) + ": " + what), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};
