#pragma once
// An unbounded first-in-first-out channel with many senders and one receiver: sending
// never blocks, receiving never waits. When the receiver is gone, whatever is still
// queued is dropped and later sends are dropped without a word.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace state {

template <class Message>
class Channel {
  struct State {
    std::mutex mutex;
    std::deque<Message> queue;
    bool receiver_alive = true;
  };

 public:
  class Sender {
   public:
    void send(Message message) const {
      std::lock_guard lock(state_->mutex);
      if (state_->receiver_alive) state_->queue.push_back(std::move(message));
    }

   private:
    friend class Channel;
    explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  class Receiver {
   public:
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
      if (this != &other) {
        close();
        state_ = std::move(other.state_);
      }
      return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    std::optional<Message> try_receive() {
      std::lock_guard lock(state_->mutex);
      if (state_->queue.empty()) return std::nullopt;
      Message message = std::move(state_->queue.front());
      state_->queue.pop_front();
      return message;
    }

   private:
    friend class Channel;
    explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}
    void close() {
      if (!state_) return;
      std::deque<Message> dropped;
      {
        std::lock_guard lock(state_->mutex);
        state_->receiver_alive = false;
        dropped.swap(state_->queue);
      }
    }
    std::shared_ptr<State> state_;
  };

  // A new channel's two ends.
  static std::pair<Sender, Receiver> open() {
    auto state = std::make_shared<State>();
    return {Sender(state), Receiver(state)};
  }
};

}  // namespace state
