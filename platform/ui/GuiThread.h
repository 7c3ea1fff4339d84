#pragma once
// The hand-over to the GUI thread. Widgets live on the main thread; every
// window call made on another thread is run on the main thread while the
// caller waits. The main thread itself never blocks on another thread: where
// it waits for one it serves the hand-over meanwhile (serveUntil).
#include <functional>
#include <optional>
#include <type_traits>

// True on the thread that runs the application's event loop (before the
// application exists: on the thread that first asked).
bool isGuiThread();

// Runs `work` on the GUI thread and returns when it has finished. An
// exception raised by `work` is raised again on the calling thread.
void runOnGuiThread(const std::function<void()>& work);

// runOnGuiThread for work with a result.
template <class F>
auto callOnGuiThread(F&& work) -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  if constexpr (std::is_void_v<R>) {
    runOnGuiThread(std::function<void()>(std::forward<F>(work)));
  } else {
    std::optional<R> result;
    runOnGuiThread([&] { result.emplace(work()); });
    return std::move(*result);
  }
}

// Runs `work` on the GUI thread later, without waiting (from any thread).
void postToGuiThread(std::function<void()> work);

// On the GUI thread: processes events (and so the hand-over) until `done`
// answers true. On any other thread: waits until it does.
void serveUntil(const std::function<bool()>& done);

// Raised in builds with thread checks when a widget is touched off the GUI
// thread; otherwise does nothing.
void checkGuiThread(const char* where);
