#include "TimerService.h"

#include <cassert>

TimerService::TimerService(const Clock& clock, std::size_t capacity) : clock_(clock), capacity_(capacity) {
  // Room for every timer the service may run, taken once: a page of it is written only when timers
  // fill it, and Start never copies it to a larger block. The heap's pages are written only when
  // timers leave their queues.
  slots_.reserve(capacity_);
  heap_.reserve(capacity_);
}

TimerService::Id TimerService::Start(TTimer* target, std::uint32_t interval_ms) {
  assert(interval_ms > 0);
  if (running_ >= capacity_) return 0;
  Id id = free_;
  if (id != kNone) {
    free_ = SlotOf(id).next;
  } else {
    slots_.emplace_back();
    id = static_cast<Id>(slots_.size());
  }
  const Id earliest = Earliest();
  Slot& slot = SlotOf(id);
  slot = Slot{target, clock_.Now().count() + interval_ms, interval_ms, next_order_++, kNone, kNone};
  Insert(id);
  ++running_;
  if ((earliest == kNone || Before(slot, SlotOf(earliest))) && wake_up_) wake_up_();
  return id;
}

void TimerService::Stop(Id id) {
  assert(id > 0 && id <= slots_.size() && SlotOf(id).target != nullptr);
  Remove(id);
  --running_;
  SlotOf(id) = Slot{};
  SlotOf(id).next = free_;
  free_ = id;
}

std::optional<Millis> TimerService::NextDue() const {
  const Id id = Earliest();
  if (id == kNone) return std::nullopt;
  return Millis(SlotOf(id).due);
}

TTimer* TimerService::PopDue(Millis now, std::optional<Millis> along) {
  const Id id = Earliest();
  if (id == kNone) return nullptr;
  Slot& slot = SlotOf(id);
  if (slot.due > now.count() && (!along || slot.due > along->count() + EarlyAllowance(slot.interval))) return nullptr;
  Remove(id);
  slot.due += slot.interval;
  if (slot.due <= now.count()) slot.due = now.count() + slot.interval;
  Insert(id);
  return slot.target;
}

TimerService::Id TimerService::Earliest() const {
  Id earliest = heap_.empty() ? kNone : heap_.front();
  for (const Queue& queue : queues_) {
    if (queue.head != kNone && (earliest == kNone || Before(SlotOf(queue.head), SlotOf(earliest)))) {
      earliest = queue.head;
    }
  }
  return earliest;
}

TimerService::Queue* TimerService::QueueFor(const Slot& slot) {
  Queue* best = nullptr;
  Queue* unused = nullptr;
  for (Queue& queue : queues_) {
    if (queue.head == kNone) {
      if (unused == nullptr) unused = &queue;
    } else if (queue.interval == slot.interval && Before(SlotOf(queue.tail), slot) &&
               (best == nullptr || Before(SlotOf(best->tail), SlotOf(queue.tail)))) {
      best = &queue;
    }
  }
  if (best != nullptr) return best;
  if (unused != nullptr) unused->interval = slot.interval;
  return unused;
}

void TimerService::Insert(Id id) {
  Slot& slot = SlotOf(id);
  Queue* queue = QueueFor(slot);
  if (queue == nullptr) {
    HeapPush(id);
    return;
  }
  slot.next = kNone;
  slot.prev = queue->tail;
  (queue->tail != kNone ? SlotOf(queue->tail).next : queue->head) = id;
  queue->tail = id;
}

void TimerService::Remove(Id id) {
  Slot& slot = SlotOf(id);
  if (slot.next == kInHeap) {
    HeapRemove(slot.prev);
    return;
  }
  // Only a queue's first and last are known to it.
  Queue* queue = nullptr;
  if (slot.prev == kNone || slot.next == kNone) {
    for (Queue& candidate : queues_) {
      if (candidate.head == id || candidate.tail == id) queue = &candidate;
    }
    assert(queue != nullptr);
  }
  (slot.prev != kNone ? SlotOf(slot.prev).next : queue->head) = slot.next;
  (slot.next != kNone ? SlotOf(slot.next).prev : queue->tail) = slot.prev;
  // An emptied queue is free for any interval.
  if (queue != nullptr && queue->head == kNone) *queue = Queue{};
}

void TimerService::HeapPush(Id id) {
  SlotOf(id).next = kInHeap;
  heap_.push_back(id);
  SiftUp(heap_.size() - 1);
}

void TimerService::HeapRemove(std::size_t index) {
  const Id last = heap_.back();
  heap_.pop_back();
  if (index == heap_.size()) return;
  HeapPlace(index, last);
  SiftUp(index);
  SiftDown(SlotOf(last).prev);
}

void TimerService::HeapPlace(std::size_t index, Id id) {
  heap_[index] = id;
  SlotOf(id).prev = static_cast<Id>(index);
}

void TimerService::SiftUp(std::size_t index) {
  const Id id = heap_[index];
  while (index > 0) {
    const std::size_t parent = (index - 1) / 2;
    if (!Before(SlotOf(id), SlotOf(heap_[parent]))) break;
    HeapPlace(index, heap_[parent]);
    index = parent;
  }
  HeapPlace(index, id);
}

void TimerService::SiftDown(std::size_t index) {
  const Id id = heap_[index];
  const std::size_t size = heap_.size();
  for (;;) {
    std::size_t child = 2 * index + 1;
    if (child >= size) break;
    if (child + 1 < size && Before(SlotOf(heap_[child + 1]), SlotOf(heap_[child]))) ++child;
    if (!Before(SlotOf(heap_[child]), SlotOf(id))) break;
    HeapPlace(index, heap_[child]);
    index = child;
  }
  HeapPlace(index, id);
}
