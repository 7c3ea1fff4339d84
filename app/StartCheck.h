#pragma once
// The single-instance check that main keeps on its stack from the second
// step of start-up until it returns.
//
// The hand-over between instances (the named semaphore, the queue and the
// shared block) is not built yet: until it is, every start runs as the
// first instance.
class StartCheck {
public:
  // Not of the framework's exception family: true for a failure, false for
  // a second instance whose work is done.
  class Error {
  public:
    explicit Error(bool failed) : failed_(failed) {}
    bool failed() const { return failed_; }

  private:
    bool failed_;
  };

  StartCheck() {}
  ~StartCheck() {}
  StartCheck(const StartCheck&) = delete;
  StartCheck& operator=(const StartCheck&) = delete;
};
