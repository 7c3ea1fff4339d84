#pragma once
// The application's run: a request to end the message loop with an exit
// code. Any thread may ask; the loop ends on the GUI thread.
class IApplication {
public:
  static void quit(int exitCode);
  static bool isQuitRequested();
  static int exitCode();
  // Tests that end a loop withdraw the request again.
  static void clearQuitForTesting();
};
