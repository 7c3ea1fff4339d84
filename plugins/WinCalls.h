/* The window calls that plug-ins and the stand-ins for outside libraries
 * make into the program: handles, message ids, the message calls, dialogs
 * from templates, message boxes, string resources and the module loader. The program exports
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
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_TIMER 0x0024
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_QUERYBORDERSIZE 0x0046
#define WM_WINDOWPOSCHANGED 0x0055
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

/* ------------------------------------------------------------------ windows
 * Coordinates have their origin at the lower left, y upwards: a window's
 * position is in its parent's coordinates, the desktop's for top-level
 * windows; the desktop's origin is its lower-left corner. */

typedef struct POINTL {
  int32_t x;
  int32_t y;
} POINTL;

/* Left and bottom inside, right and top outside. */
typedef struct RECTL {
  int32_t xLeft;
  int32_t yBottom;
  int32_t xRight;
  int32_t yTop;
} RECTL;

/* Icons and pointers share one handle; 0 is none. */
typedef struct FileIcon* HPOINTER;

/* Windows that stand for the desktop, for the invisible holder of windows
 * that are not on the screen, and for the ends of the sibling order. */
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

/* A window's position: WinQueryWindowPos fills it; the adjust-window-position
 * message (mp1 the record) lets a frame's handlers change x, y, cx and cy
 * before a move or size is applied, and WM_WINDOWPOSCHANGED (mp1 the new
 * record, mp2 the old one) tells of the change. */
typedef struct SWP {
  uint32_t fl;
  int32_t cy;
  int32_t cx;
  int32_t y;
  int32_t x;
  HWND hwndInsertBehind;
  HWND hwnd;
} SWP;

/* SWP flags. */
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

/* System values of WinQuerySysValue, in pixels. */
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CYTITLEBAR 30
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41

/* The system value `index` (0 for an unknown one); `desktop` is
 * HWND_DESKTOP. */
int32_t WinQuerySysValue(HWND desktop, int32_t index);

/* Fills `position` with the window's position, size and sibling (fl 0);
 * zero for a window that does not exist. */
int32_t WinQueryWindowPos(HWND window, SWP* position);

/* Moves (SWP_MOVE) and sizes (SWP_SIZE) the window in one step, without a
 * change of its sibling order unless SWP_ZORDER puts it behind `behind`
 * (HWND_TOP, HWND_BOTTOM or a sibling); SWP_SHOW, SWP_HIDE and
 * SWP_ACTIVATE as named. A frame's handlers may first adjust the new
 * position and size unless SWP_NOADJUST is given. Nonzero on success. */
int32_t WinSetWindowPos(HWND window, HWND behind, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t fl);

/* The window's style bits (QWL_STYLE): the WS_ bits below and the class's
 * own. Setting WS_VISIBLE or WS_DISABLED shows, hides, enables or disables
 * the window; WS_TOPMOST keeps it above its siblings that lack it. */
#define QWL_STYLE (-2)
#define WS_TOPMOST 0x00200000u
uint32_t WinQueryWindowULong(HWND window, int32_t index);
int32_t WinSetWindowBits(HWND window, int32_t index, uint32_t data, uint32_t mask);

/* Gives the window a new parent (HWND_DESKTOP: a top-level window;
 * HWND_OBJECT: off the screen) or owner. Nonzero on success. */
int32_t WinSetParent(HWND window, HWND parent, int32_t redraw);
int32_t WinSetOwner(HWND window, HWND owner);

/* With `frameToClient` nonzero the frame rectangle in `rect` becomes its
 * client's, else the client rectangle becomes the frame's; both in the
 * frame's parent's coordinates. Nonzero on success. */
int32_t WinCalcFrameRect(HWND frame, RECTL* rect, int32_t frameToClient);

/* Maps `count` points from one window's coordinates to another's
 * (HWND_DESKTOP for the desktop's). Nonzero on success. */
int32_t WinMapWindowPoints(HWND from, HWND to, POINTL* points, int32_t count);

/* ----------------------------------------------------------------- pointers */

#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9

/* The system pointer `id` (a copy is never needed: system pointers live as
 * long as the process); 0 for an unknown id. */
HPOINTER WinQuerySysPointer(HWND desktop, int32_t id, int32_t copy);
/* Shows `pointer` over every window of the program until it sets another;
 * the arrow (or 0) gives the windows their own pointers back. */
int32_t WinSetPointer(HWND desktop, HPOINTER pointer);
/* The pointer set last with WinSetPointer, or the arrow. */
HPOINTER WinQueryPointer(HWND desktop);
/* The pointer's position on the desktop. */
int32_t WinQueryPointerPos(HWND desktop, POINTL* position);

/* ---------------------------------------------------------------- painting */

/* Scrolls the window's contents inside `scroll` (the whole window for null)
 * by (dx, dy), clipped to `clip` (the window for null). With SW_INVALIDATERGN
 * the uncovered part is invalidated (its rectangle goes to `update` when
 * given). Returns 1, 0 for a window without contents of its own. */
#define SW_INVALIDATERGN 0x0002
int32_t WinScrollWindow(HWND window, int32_t dx, int32_t dy, const RECTL* scroll, const RECTL* clip, void* region,
                        RECTL* update, uint32_t flags);
/* Paints the invalid part of the window now. */
int32_t WinUpdateWindow(HWND window);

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

/* Slider messages: SLM_SETSLIDERINFO with mp1 SMA_SLIDERARMPOSITION in the
 * low 16 bits and SMA_INCREMENTVALUE in the high 16 moves the arm to the
 * tick mp2 (0 for the first) and answers 1; SLM_QUERYSLIDERINFO with the
 * same mp1 answers the arm's tick. A slider tells its dialog through
 * WM_CONTROL: SLN_SLIDERTRACK while the user drags the arm, SLN_CHANGE once
 * the arm has moved, by the user or by SLM_SETSLIDERINFO. */
#define SLM_SETSLIDERINFO 0x0369
#define SLM_QUERYSLIDERINFO 0x036A
#define SMA_SLIDERARMPOSITION 0x0001
#define SMA_INCREMENTVALUE 0x0001
#define SLN_CHANGE 1
#define SLN_SLIDERTRACK 4

/* Spin-button messages: SPBM_SETLIMITS (mp1 the upper limit, mp2 the
 * lower, as int32_t), SPBM_SETCURRENTVALUE (mp1 the value), and
 * SPBM_QUERYVALUE (mp1 an int32_t* that receives the value; answers 1, or 0
 * while the field's text is not a number in the limits). */
#define SPBM_SETLIMITS 0x0207
#define SPBM_SETCURRENTVALUE 0x0208
#define SPBM_QUERYVALUE 0x0205

/* List-box messages: LM_INSERTITEM inserts the text mp2 (a const char*)
 * before item mp1 (LIT_END: after the last) and answers its index;
 * LM_SELECTITEM selects item mp1 (mp2 nonzero) or deselects it;
 * LM_QUERYSELECTION answers the first selected item, LIT_NONE when none;
 * LM_QUERYITEMCOUNT answers the number of items. A list box tells its dialog
 * through WM_CONTROL: LN_SELECT when its selection changes, LN_ENTER for a
 * double click or Enter on an item. */
#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LIT_END ((MPARAM)-1)
#define LIT_NONE ((MRESULT)-1)
#define LN_SELECT 1
#define LN_ENTER 5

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
/* Sets the text of the dialog's control `id`; nonzero on success. */
int32_t WinSetDlgItemText(HWND dialog, uint32_t id, const char* text);
/* A message box modal to `owner`; returns its MBID_ answer, MBID_ERROR
 * when it cannot be shown. `id` is its help id. */
uint32_t WinMessageBox(HWND parent, HWND owner, const char* text, const char* caption, uint32_t id,
                       uint32_t style);
/* Copies string `id` of the module (0 for the program itself) into
 * `buffer`, cut to bufferLength - 1 bytes and terminated, and returns its
 * length; 0 with the code in WinGetLastError when it cannot be loaded. */
int32_t WinLoadString(HAB hab, HMODULE module, uint32_t id, int32_t bufferLength, char* buffer);

/* ------------------------------------------------------------------ modules
 * A module (a plug-in's own resources, a resource-only library) is opened by
 * absolute path only; loading one twice gives the same handle and needs two
 * DosFreeModule calls. `failName`, when not null, receives the name of a
 * module that cannot be loaded. 0 on success, else an error code. */
uint32_t DosLoadModule(char* failName, uint32_t failNameLength, const char* moduleName, HMODULE* module);
uint32_t DosFreeModule(HMODULE module);

#ifdef __cplusplus
}
#endif

#endif
