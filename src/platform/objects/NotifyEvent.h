#pragma once

class TObject;

// An event handler: a method bound to the object it runs on, called with the object that raised
// the event. Two pointers, so that a timer carrying one stays small.
class TNotifyEvent {
 public:
  TNotifyEvent() = default;

  // Binds Method (a member function taking TObject*) to self.
  template <auto Method, class Class>
  static TNotifyEvent Bind(Class* self) {
    return TNotifyEvent(self, &Thunk<Method, Class>);
  }

  explicit operator bool() const { return call_ != nullptr; }
  void operator()(TObject* sender) const { call_(self_, sender); }
  bool operator==(const TNotifyEvent&) const = default;

 private:
  using Call = void (*)(void* self, TObject* sender);
  TNotifyEvent(void* self, Call call) : self_(self), call_(call) {}

  template <auto Method, class Class>
  static void Thunk(void* self, TObject* sender) {
    (static_cast<Class*>(self)->*Method)(sender);
  }

  void* self_ = nullptr;
  Call call_ = nullptr;
};
