#include "TimerService.h"

#include <cassert>

TimerService::TimerService(const Clock& clock, std::size_t capacity) : clock_(clock), capacity_(capacity) {
  // Room for every timer the service may run, taken once: a page of it is written only when timers
  // fill it, and Start never copies the heap to a larger block.
  heap_.reserve(capacity_);
  slots_.reserve(capacity_);
  free_ids_.reserve(capacity_);
}

TimerService::Id TimerService::Start(TTimer* target, std::uint32_t interval_ms) {
  assert(interval_ms > 0);
  if (heap_.size() >= capacity_) return 0;
  Id id;
  if (!free_ids_.empty()) {
    id = free_ids_.back();
    free_ids_.pop_back();
  } else {
    slots_.emplace_back();
    id = static_cast<Id>(slots_.size());
  }
  slots_[id - 1] = Slot{target, interval_ms, 0};
  heap_.push_back(Entry{clock_.Now().count() + interval_ms, next_order_++, id});
  SiftUp(heap_.size() - 1);
  if (slots_[id - 1].heap_index == 0 && wake_up_) wake_up_();
  return id;
}

void TimerService::Stop(Id id) {
  assert(id > 0 && id <= slots_.size() && slots_[id - 1].target != nullptr);
  free_ids_.push_back(id);
  const std::size_t index = slots_[id - 1].heap_index;
  slots_[id - 1] = Slot{};
  const Entry last = heap_.back();
  heap_.pop_back();
  if (index == heap_.size()) return;
  Place(index, last);
  SiftUp(index);
  SiftDown(slots_[last.id - 1].heap_index);
}

std::optional<Millis> TimerService::NextDue() const {
  if (heap_.empty()) return std::nullopt;
  return Millis(heap_.front().due);
}

TTimer* TimerService::PopDue(Millis now) {
  if (heap_.empty() || heap_.front().due > now.count()) return nullptr;
  Entry& top = heap_.front();
  const Slot& slot = slots_[top.id - 1];
  top.due += slot.interval;
  if (top.due <= now.count()) top.due = now.count() + slot.interval;
  TTimer* target = slot.target;
  SiftDown(0);
  return target;
}

void TimerService::Place(std::size_t index, const Entry& entry) {
  heap_[index] = entry;
  slots_[entry.id - 1].heap_index = static_cast<std::uint32_t>(index);
}

void TimerService::SiftUp(std::size_t index) {
  const Entry entry = heap_[index];
  while (index > 0) {
    const std::size_t parent = (index - 1) / 2;
    if (!Before(entry, heap_[parent])) break;
    Place(index, heap_[parent]);
    index = parent;
  }
  Place(index, entry);
}

void TimerService::SiftDown(std::size_t index) {
  const Entry entry = heap_[index];
  const std::size_t size = heap_.size();
  for (;;) {
    std::size_t child = 2 * index + 1;
    if (child >= size) break;
    if (child + 1 < size && Before(heap_[child + 1], heap_[child])) ++child;
    if (!Before(heap_[child], entry)) break;
    Place(index, heap_[child]);
    index = child;
  }
  Place(index, entry);
}
