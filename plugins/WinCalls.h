/* The window calls that plug-ins and the stand-ins for outside libraries
 * make into the program: handles, message ids and the message calls.
 *
 * Plain C with C linkage. Handles and message parameters are pointer-sized;
 * an object address passed as a parameter is valid inside the process only. */
#ifndef VELMORA_WIN_CALLS_H
#define VELMORA_WIN_CALLS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uintptr_t HWND;
typedef uintptr_t HAB;
typedef uintptr_t MPARAM;
typedef uintptr_t MRESULT;

/* Message ids. */
#define WM_NULL 0x0000
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_TIMER 0x0024
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_USER 0x1000

/* Where a WM_COMMAND came from: the low 16 bits of its second parameter. */
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

/* Appends a message to the queue of the window's thread (the calling
 * thread's own queue for a null window) and returns at once; nonzero when
 * it was queued. WM_QUIT to the main thread's queue asks the application
 * to end with mp1 as its exit code. Any thread may post. */
int32_t WinPostMsg(HWND window, uint32_t message, MPARAM mp1, MPARAM mp2);

/* Hands the message to the window's handlers and returns their result; 0
 * for a window that does not exist. From a thread other than the window's
 * the call runs on the window's thread while the caller waits. */
MRESULT WinSendMsg(HWND window, uint32_t message, MPARAM mp1, MPARAM mp2);

#ifdef __cplusplus
}
#endif

#endif
