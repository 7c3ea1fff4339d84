/* The window calls that plug-ins and the stand-ins for outside libraries
 * make into the program: handles, message ids, the message calls, dialogs
 * from templates, message boxes and string resources. The program exports
 * exactly the functions declared here; a plug-in binds to them when it is
 * loaded.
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


/* ---------------------------------------------- frames, as dialogs use them
 * The frames' calls that dialog procedures make: the screen size, a
 * window's position and the system pointer. */

typedef struct FileIcon* HPOINTER;

#define HWND_DESKTOP ((HWND)1)

typedef struct SWP {
  uint32_t fl;
  int32_t cy;
  int32_t cx;
  int32_t y;
  int32_t x;
  HWND hwndInsertBehind;
  HWND hwnd;
} SWP;

#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002

#define SV_CXSCREEN 20
#define SV_CYSCREEN 21

#define SPTR_ARROW 1

/* The system value `index` in pixels (0 for an unknown one). */
int32_t WinQuerySysValue(HWND desktop, int32_t index);
/* The window's position and size; zero for a window that does not exist. */
int32_t WinQueryWindowPos(HWND window, SWP* position);
/* Moves (SWP_MOVE) and sizes (SWP_SIZE) the window; nonzero on success. */
int32_t WinSetWindowPos(HWND window, HWND behind, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t fl);
/* The system pointer `id`; 0 for an unknown one. */
HPOINTER WinQuerySysPointer(HWND desktop, int32_t id, int32_t copy);
/* Shows `pointer` over the program's windows. */
int32_t WinSetPointer(HWND desktop, HPOINTER pointer);

/* ------------------------------------------------------------------ dialogs
 * Dialogs from templates in a module's resources, their dialog procedures
 * and the messages the procedures send to their controls. The procedure of
 * a dialog runs on the thread that called WinDlgBox, whatever thread its
 * widgets live on. */

typedef uintptr_t HMODULE;
typedef MRESULT (*PFNWP)(HWND window, uint32_t message, MPARAM mp1, MPARAM mp2);

/* What a dialog procedure receives: WM_INITDLG once, before the dialog is
 * shown (mp1 0, mp2 the creation data; a nonzero answer means the
 * procedure set the focus itself), WM_COMMAND (mp1 the command id, mp2 its
 * CMDSRC_ source) from push buttons, and DID_CANCEL for the Escape key and
 * for a close from the title bar or the system menu, WM_CONTROL (mp1 the
 * control id in the low 16 bits and its notification code in the high 16)
 * and WM_MOUSEMOVE (mp1 the pointer position, x in the low 16 bits). */
#define WM_INITDLG 0x003B
#define WM_MOUSEMOVE 0x0070

#define DID_OK 1
#define DID_CANCEL 2
/* WinDlgBox's answer for a dialog that could not be shown. */
#define DID_ERROR 0xFFFF

/* Notification codes of WM_CONTROL. */
#define BN_CLICKED 1
#define SPBN_UPARROW 0x20A
#define SPBN_DOWNARROW 0x20B
#define SPBN_ENDSPIN 0x20C
#define SPBN_CHANGE 0x20D

/* Button messages: BM_SETCHECK (mp1 1 checked, 0 not) and BM_QUERYCHECK
 * (answers 1 or 0) for check boxes and radio buttons. */
#define BM_SETCHECK 0x0125
#define BM_QUERYCHECK 0x0124

/* Spin-button messages: SPBM_SETLIMITS (mp1 the upper limit, mp2 the
 * lower, as int32_t), SPBM_SETCURRENTVALUE (mp1 the value), and
 * SPBM_QUERYVALUE (mp1 an int32_t* that receives the value; answers 1, or 0
 * while the field's text is not a number in the limits). */
#define SPBM_SETLIMITS 0x0207
#define SPBM_SETCURRENTVALUE 0x0208
#define SPBM_QUERYVALUE 0x0205

/* Message-box styles and answers. */
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_YESNO 0x0004
#define MB_QUERY 0x0010
#define MB_WARNING 0x0020
#define MB_INFORMATION 0x0030
#define MB_ERROR 0x0040
#define MB_MOVEABLE 0x4000
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_YES 6
#define MBID_NO 7
#define MBID_ERROR 0xFFFF

/* Shows dialog template `dialogId` of `module` (0 for the program itself)
 * modally to `owner` and runs its messages on the calling thread until the
 * procedure calls WinDismissDlg; returns the result given there, DID_ERROR
 * when the dialog cannot be built. `parent` is the desktop. */
uint32_t WinDlgBox(HWND parent, HWND owner, PFNWP procedure, HMODULE module, uint32_t dialogId,
                   void* createParams);
/* What a dialog does with a message its procedure leaves: WM_COMMAND
 * dismisses the dialog with the command id; everything else answers 0. */
MRESULT WinDefDlgProc(HWND dialog, uint32_t message, MPARAM mp1, MPARAM mp2);
/* Ends the dialog's run with `result` and hides it; nonzero on success. */
int32_t WinDismissDlg(HWND dialog, uint32_t result);
/* The control of the dialog with that id; 0 when there is none. */
HWND WinWindowFromID(HWND dialog, uint32_t id);
/* WinSendMsg to the dialog's control `id`; 0 when there is none. */
MRESULT WinSendDlgItemMsg(HWND dialog, uint32_t id, uint32_t message, MPARAM mp1, MPARAM mp2);
/* A message box modal to `owner`; returns its MBID_ answer, MBID_ERROR
 * when it cannot be shown. `id` is its help id. */
uint32_t WinMessageBox(HWND parent, HWND owner, const char* text, const char* caption, uint32_t id,
                       uint32_t style);
/* Copies string `id` of the module (0 for the program itself) into
 * `buffer`, cut to bufferLength - 1 bytes and terminated, and returns its
 * length; 0 with the code in WinGetLastError when it cannot be loaded. */
int32_t WinLoadString(HAB hab, HMODULE module, uint32_t id, int32_t bufferLength, char* buffer);

#ifdef __cplusplus
}
#endif

#endif
