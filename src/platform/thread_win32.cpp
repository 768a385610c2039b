// Windows side of thread.h: CreateThread, a slim reader/writer lock and a
// condition variable (Windows Vista and later, as BCrypt is), all of
// KERNEL32. The C runtime is msvcrt.dll, which sets up each new thread's own
// data itself, so CreateThread serves where _beginthreadex would otherwise be
// needed.
#include <windows.h>

#include "platform/thread.h"

struct ThreadLock::State {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE condition = CONDITION_VARIABLE_INIT;
};

ThreadLock::ThreadLock() : state_(std::make_unique<State>()) {}
ThreadLock::~ThreadLock() = default;

void ThreadLock::lock() { AcquireSRWLockExclusive(&state_->lock); }
void ThreadLock::unlock() { ReleaseSRWLockExclusive(&state_->lock); }

void ThreadLock::wait() { SleepConditionVariableSRW(&state_->condition, &state_->lock, INFINITE, 0); }

void ThreadLock::wake_all() { WakeAllConditionVariable(&state_->condition); }

struct Thread::State {
  HANDLE thread = nullptr;
  void (*body)(void*) = nullptr;
  void* argument = nullptr;

  static DWORD WINAPI run(LPVOID state) {
    const State* s = static_cast<const State*>(state);
    s->body(s->argument);
    return 0;
  }
};

Thread::Thread() : state_(std::make_unique<State>()) {}
Thread::~Thread() { join(); }

bool Thread::start(void (*body)(void*), void* argument) {
  state_->body = body;
  state_->argument = argument;
  state_->thread = CreateThread(nullptr, 0, &State::run, state_.get(), 0, nullptr);
  return state_->thread != nullptr;
}

void Thread::join() {
  if (state_->thread == nullptr) return;
  WaitForSingleObject(state_->thread, INFINITE);
  CloseHandle(state_->thread);
  state_->thread = nullptr;
}
