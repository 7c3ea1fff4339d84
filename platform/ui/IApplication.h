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
  // From now on SIGTERM and SIGINT (the session ends) ask for the quit with
  // exit code 0 instead of killing the process; a signal held back until
  // now arrives at once. Needs the started application.
  static void quitOnTerminationSignals();
  static int exitCode();
  // Tests that end a loop withdraw the request again.
  static void clearQuitForTesting();
};
