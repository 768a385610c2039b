// A second thread of the program, and the lock and signal by which threads
// share data. Windows: the system's own threads (CreateThread), slim
// reader/writer lock and condition variable, so that the program needs no
// thread library DLL. Linux: the C++ library's threads (pthreads).
#pragma once

#include <memory>

// A lock with one condition to wait on under it.
class ThreadLock {
 public:
  ThreadLock();
  ~ThreadLock();

  ThreadLock(const ThreadLock&) = delete;
  ThreadLock& operator=(const ThreadLock&) = delete;

  void lock();
  void unlock();

  // Called with the lock held: releases it, sleeps until a wake_all() (or for
  // no reason; callers test what they wait for again), and holds it again.
  void wait();

  // Wakes every thread in wait().
  void wake_all();

 private:
  struct State;  // the system's lock and condition
  std::unique_ptr<State> state_;
};

// Holds a ThreadLock for a scope.
class LockHeld {
 public:
  explicit LockHeld(ThreadLock& lock) : lock_(lock) { lock_.lock(); }
  ~LockHeld() { lock_.unlock(); }

  LockHeld(const LockHeld&) = delete;
  LockHeld& operator=(const LockHeld&) = delete;

 private:
  ThreadLock& lock_;
};

// A thread that runs one function to its end.
class Thread {
 public:
  Thread();
  // Joins the thread when it runs: the owner makes the body return first.
  ~Thread();

  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Runs body(argument) on a new thread. body must not throw. False when the
  // system gives no thread (no memory for its stack, say): nothing runs then.
  // At most one thread at a time: start again only after join().
  bool start(void (*body)(void*), void* argument);

  // Waits until the body has returned; nothing to do when no thread runs.
  void join();

 private:
  struct State;  // the system's handle of the thread
  std::unique_ptr<State> state_;
};
