// Linux side of thread.h: the C++ library's threads, over pthreads.
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/thread.h"

struct ThreadLock::State {
  std::mutex mutex;
  std::condition_variable condition;
};

ThreadLock::ThreadLock() : state_(std::make_unique<State>()) {}
ThreadLock::~ThreadLock() = default;

void ThreadLock::lock() { state_->mutex.lock(); }
void ThreadLock::unlock() { state_->mutex.unlock(); }

void ThreadLock::wait() {
  // The caller holds the mutex, and holds it again after the wait.
  std::unique_lock<std::mutex> held(state_->mutex, std::adopt_lock);
  state_->condition.wait(held);
  held.release();
}

void ThreadLock::wake_all() { state_->condition.notify_all(); }

struct Thread::State {
  std::thread thread;
};

Thread::Thread() : state_(std::make_unique<State>()) {}
Thread::~Thread() { join(); }

bool Thread::start(void (*body)(void*), void* argument) {
  try {
    state_->thread = std::thread(body, argument);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void Thread::join() {
  if (state_->thread.joinable()) state_->thread.join();
}
