"""A small window manager with the habits of some real ones that the tests must survive, made to order:

- it frames nothing, but says each window has a title bar TITLE pixels high (_NET_FRAME_EXTENTS), and honours a
  move asked for in the frame's terms (north-west gravity), as any window manager does;
- a window that comes back from hiding is put where it asked to be by its inner area, the title bar's height
  too high, as metacity and marco do;
- it gives the focus to a window only when that window asks (_NET_ACTIVE_WINDOW), never on mapping it;
- with --late SECONDS, the moves a window asks for in that time after it comes back are carried out only then, as
  by a window manager that is busy.

    python3 inner_area_wm.py [--late SECONDS]

Runs until it is ended; exits with 1 at once when another window manager holds the display.
"""

import argparse
import ctypes
import os
import select
import sys
import time

TITLE = 30

# Event types and masks of the X protocol.
DESTROY_NOTIFY, UNMAP_NOTIFY, MAP_REQUEST, CONFIGURE_REQUEST, CLIENT_MESSAGE = 17, 18, 20, 23, 33
SUBSTRUCTURE_NOTIFY, SUBSTRUCTURE_REDIRECT = 1 << 19, 1 << 20
CW_X, CW_Y, CW_WIDTH, CW_HEIGHT, CW_BORDER, CW_SIBLING, CW_STACK = 1, 2, 4, 8, 16, 32, 64
XA_ATOM, XA_CARDINAL, XA_WINDOW = 4, 6, 33
BAD_ACCESS = 10


class MapRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class ConfigureRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("above", ctypes.c_ulong), ("detail", ctypes.c_int),
                ("value_mask", ctypes.c_ulong)]


class WindowGone(ctypes.Structure):  # UnmapNotify and DestroyNotify alike
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", MapRequest), ("configure", ConfigureRequest),
                ("gone", WindowGone), ("client", ClientMessage), ("pad", ctypes.c_long * 24)]


class WindowChanges(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("sibling", ctypes.c_ulong), ("stack_mode", ctypes.c_int)]


class ErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p), ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong), ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(ErrorEvent))
errors = []


@ERROR_HANDLER
def note_error(_display, error):
    # A window may be gone by the time a request about it arrives; only the first one, for the root, matters.
    errors.append(error.contents.error_code)
    return 0


def xlib():
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XMoveWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]
    x.XConfigureWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.POINTER(WindowChanges)]
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x.XSetErrorHandler.argtypes = [ERROR_HANDLER]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XFree.argtypes = [ctypes.c_void_p]
    return x


class WindowManager:
    def __init__(self, late):
        self.x = xlib()
        self.dpy = self.x.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.dpy:
            sys.exit("inner_area_wm: cannot open the display")
        self.root = self.x.XDefaultRootWindow(self.dpy)
        self.late = late
        self.x.XSetErrorHandler(note_error)
        self.x.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_REDIRECT | SUBSTRUCTURE_NOTIFY)
        self.x.XSync(self.dpy, 0)
        if BAD_ACCESS in errors:
            sys.exit("inner_area_wm: another window manager is running")
        self.atom = lambda name: self.x.XInternAtom(self.dpy, name.encode(), 0)
        self.active = 0
        self.earlier = self.children()  # there before it (the notification area): left where they are
        self.withdrawn = set()  # shown once, hidden since: the next showing is a return
        self.returned = {}  # when each window came back from hiding
        self.asked = {}  # where each window last asked its frame's corner to be
        self.held = []  # (when, window, changes, mask) of the moves carried out late
        check = self.x.XCreateSimpleWindow(self.dpy, self.root, -10, -10, 1, 1, 0, 0, 0)
        for window in (self.root, check):
            self.set_property(window, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, [check])
        self.set_property(self.root, "_NET_SUPPORTED", XA_ATOM,
                          [self.atom("_NET_ACTIVE_WINDOW"), self.atom("_NET_FRAME_EXTENTS")])
        self.set_property(self.root, "_NET_ACTIVE_WINDOW", XA_WINDOW, [0])
        self.x.XSync(self.dpy, 0)

    def children(self):
        root, parent, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
        children = ctypes.POINTER(ctypes.c_ulong)()
        if not self.x.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return set()
        found = {children[i] for i in range(count.value)}
        if children:
            self.x.XFree(children)
        return found

    def set_property(self, window, name, kind, values):
        data = (ctypes.c_long * len(values))(*values)
        self.x.XChangeProperty(self.dpy, window, self.atom(name), kind, 32, 0, data, len(values))

    def run(self):
        event = XEvent()
        fd = self.x.XConnectionNumber(self.dpy)
        while True:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, ctypes.byref(event))
                self.handle(event)
            now = time.monotonic()
            for item in [h for h in self.held if h[0] <= now]:
                self.held.remove(item)
                self.x.XConfigureWindow(self.dpy, item[1], item[3], ctypes.byref(item[2]))
            self.x.XFlush(self.dpy)
            timeout = max(0.0, min(h[0] for h in self.held) - now) if self.held else None
            select.select([fd], [], [], timeout)

    def handle(self, event):
        if event.type == MAP_REQUEST:
            window = event.map.window
            self.set_property(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, [0, 0, TITLE, 0])
            if window in self.withdrawn:
                self.withdrawn.discard(window)
                self.returned[window] = time.monotonic()
                if window in self.asked:
                    self.x.XMoveWindow(self.dpy, window, *self.asked[window])
            self.x.XMapWindow(self.dpy, window)
        elif event.type == CONFIGURE_REQUEST:
            self.configure(event.configure)
        elif event.type in (UNMAP_NOTIFY, DESTROY_NOTIFY) and event.gone.event == self.root:
            window = event.gone.window
            if event.type == UNMAP_NOTIFY and window not in self.earlier:
                self.withdrawn.add(window)
            else:
                self.withdrawn.discard(window)
                self.returned.pop(window, None)
            if window == self.active:
                self.active = 0
                self.set_property(self.root, "_NET_ACTIVE_WINDOW", XA_WINDOW, [0])
                self.x.XSetInputFocus(self.dpy, 1, 1, 0)  # PointerRoot
        elif event.type == CLIENT_MESSAGE and event.client.message_type == self.atom("_NET_ACTIVE_WINDOW"):
            self.active = event.client.window
            self.x.XSetInputFocus(self.dpy, self.active, 1, 0)
            self.set_property(self.root, "_NET_ACTIVE_WINDOW", XA_WINDOW, [self.active])

    def configure(self, request):
        window = request.window
        mask = request.value_mask & (CW_X | CW_Y | CW_WIDTH | CW_HEIGHT | CW_BORDER | CW_SIBLING | CW_STACK)
        changes = WindowChanges(request.x, request.y, request.width, request.height, request.border_width,
                                request.above, request.detail)
        # The frame's corner is asked for; the client goes below the title bar. A window coming back from hiding
        # is put by its inner area instead, when it is mapped again.
        x, y = self.asked.get(window, (0, 0))
        self.asked[window] = (request.x if mask & CW_X else x, request.y if mask & CW_Y else y)
        if window not in self.earlier:
            changes.y += TITLE
        if self.late and mask & (CW_X | CW_Y) and time.monotonic() < self.returned.get(window, 0) + self.late:
            self.held.append((self.returned[window] + self.late, window, changes, mask))
            return
        self.x.XConfigureWindow(self.dpy, window, mask, ctypes.byref(changes))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--late", type=float, default=0.0)
    WindowManager(parser.parse_args().late).run()


if __name__ == "__main__":
    main()
