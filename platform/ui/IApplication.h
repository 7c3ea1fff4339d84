#pragma once
// The application's run: a request to end the message loop with an exit
// code. Any thread may ask; the loop ends on the GUI thread.
class IApplication {
public:
  // Makes the program's application once for the process, on the thread
  // that becomes the GUI thread; `argc` and `argv` must live as long (main's
  // own). Qt's notices are dropped: the layer writes nothing.
  static void start(int& argc, char** argv);
  static void quit(int exitCode);
  static bool isQuitRequested();
  static int exitCode();
  // Tests that end a loop withdraw the request again.
  static void clearQuitForTesting();
};
