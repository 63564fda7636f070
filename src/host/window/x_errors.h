// The X errors the window lives through. SDL wakes its own event wait by sending the window
// an event over a second connection to the X server; when the key that woke it closes the
// window, the server may take the window's destruction from the first connection before that
// event, and Xlib's default handler would end the program with status 1 on a plain close.
#pragma once

// Installs, before SDL opens its connections (so SDL's own handler passes errors on to it),
// an X error handler that lets an event sent to a window that has gone (BadWindow on
// SendEvent) pass and hands every other error to Xlib's default handler, which ends the
// program as before.
void tolerateEventsToGoneWindows();
