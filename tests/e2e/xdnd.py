"""Dropping a file on a window through the X drag-and-drop protocol (XDND), as a Linux file
manager drops one on a program under Wine: Wine hands it to the window as WM_DROPFILES."""
import time
import urllib.parse

from Xlib import X, Xatom, display
from Xlib.protocol import event


def _client_message(d, target, kind, data, source):
    ev = event.ClientMessage(window=target, client_type=d.intern_atom(kind), data=(32, data))
    target.send_event(ev, event_mask=X.NoEventMask)
    d.flush()


def _xdnd_target(d, window_id):
    """The window that takes drops: the given one or the first of its ancestors that is XdndAware."""
    aware = d.intern_atom("XdndAware")
    w = d.create_resource_object("window", window_id)
    while w:
        prop = w.get_full_property(aware, X.AnyPropertyType)
        if prop is not None:
            return w, int(prop.value[0])
        parent = w.query_tree().parent
        if not parent or parent.id == d.screen().root.id:
            return None, 0
        w = parent


def drop_file(window_id, path, x, y, timeout=10):
    """Drops the file at path (a Unix path) on the X window at root coordinates (x, y).
    Returns whether the target accepted and finished the drop."""
    d = display.Display()
    root = d.screen().root
    target, version = _xdnd_target(d, window_id)
    if target is None:
        d.close()
        return False
    version = min(version, 5)
    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
    uri_list = d.intern_atom("text/uri-list")
    selection = d.intern_atom("XdndSelection")
    copy = d.intern_atom("XdndActionCopy")
    source.set_selection_owner(selection, X.CurrentTime)
    uri = ("file://" + urllib.parse.quote(path) + "\r\n").encode()

    _client_message(d, target, "XdndEnter", [source.id, version << 24, uri_list, 0, 0], source)
    _client_message(d, target, "XdndPosition", [source.id, 0, (x << 16) | y, X.CurrentTime, copy], source)
    accepted = finished = dropped = False
    deadline = time.time() + timeout
    while time.time() < deadline and not finished:
        while d.pending_events():
            ev = d.next_event()
            if ev.type == X.ClientMessage:
                name = d.get_atom_name(ev.client_type)
                if name == "XdndStatus" and not dropped:
                    accepted = bool(ev.data[1][1] & 1)
                    _client_message(d, target, "XdndDrop" if accepted else "XdndLeave",
                                    [source.id, 0, X.CurrentTime, 0, 0], source)
                    dropped = True
                    if not accepted:
                        finished = True
                elif name == "XdndFinished":
                    finished = True
            elif ev.type == X.SelectionRequest:
                requestor = ev.requestor
                prop = ev.property or ev.target
                if ev.target == uri_list:
                    requestor.change_property(prop, uri_list, 8, uri)
                else:
                    prop = X.NONE
                reply = event.SelectionNotify(time=ev.time, requestor=requestor, selection=ev.selection,
                                              target=ev.target, property=prop)
                requestor.send_event(reply, event_mask=X.NoEventMask)
                d.flush()
        time.sleep(0.02)
    source.destroy()
    d.close()
    return accepted and finished
