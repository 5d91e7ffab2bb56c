// Rows whose subsystem is not built yet: the record is freed and nothing happens. Each
// line goes away when its subsystem defines the handler.
#include "wire/handlers.h"

namespace vorlix::wire {

#define VORLIX_NOT_YET(T) \
  void handle(cmd::T&, engine_base*) {}

VORLIX_NOT_YET(popupr)
VORLIX_NOT_YET(winop)
VORLIX_NOT_YET(chrome)
VORLIX_NOT_YET(dragwin)
VORLIX_NOT_YET(resizewin)
VORLIX_NOT_YET(get)
VORLIX_NOT_YET(menu_set)
VORLIX_NOT_YET(menureset)
VORLIX_NOT_YET(menuupd)
VORLIX_NOT_YET(tray)
VORLIX_NOT_YET(context_menu)
VORLIX_NOT_YET(ctxsuppress)
VORLIX_NOT_YET(hkreg)
VORLIX_NOT_YET(hkunreg)
VORLIX_NOT_YET(keystroke)
VORLIX_NOT_YET(dragout)
VORLIX_NOT_YET(dlg)
VORLIX_NOT_YET(notify)
VORLIX_NOT_YET(clipwrite)
VORLIX_NOT_YET(clipwatch)
VORLIX_NOT_YET(shell)
VORLIX_NOT_YET(power)
VORLIX_NOT_YET(sound)
VORLIX_NOT_YET(secret)
VORLIX_NOT_YET(cookies)
VORLIX_NOT_YET(attention)
VORLIX_NOT_YET(badge)
VORLIX_NOT_YET(progress)
VORLIX_NOT_YET(appicon)
VORLIX_NOT_YET(login)
VORLIX_NOT_YET(voices)
VORLIX_NOT_YET(saystop)
VORLIX_NOT_YET(say)
VORLIX_NOT_YET(pdf)
VORLIX_NOT_YET(capture)
VORLIX_NOT_YET(thumb)
VORLIX_NOT_YET(auth)
VORLIX_NOT_YET(find)
VORLIX_NOT_YET(stopfind)

#undef VORLIX_NOT_YET

}  // namespace vorlix::wire
