// Completions of AddScriptToExecuteOnDocumentCreated held back on request (configure
// "holdScriptCompletions"), as a slow runtime delivers them: the host must not take a
// script for added before its completion comes. UI thread only.
#pragma once

#include <memory>

#include "loop.h"

namespace vorlix::standin::script_completions {

struct slot;

// At AddScriptToExecuteOnDocumentCreated: null unless completions are held now, else the
// place its completion waits in.
std::shared_ptr<slot> reserve();
// The script's completion is due: runs t now, unless its slot is still held, which keeps
// it until the hold ends.
void complete(const std::shared_ptr<slot>& s, loop::task t);
// On: scripts added from now on wait. Off: what waits is posted, in the order the
// scripts were added (to closed web views too: a late completion still comes), and the
// rest of those scripts complete when due.
void set_held(bool held);
// At unload: what waits is dropped unrun.
void drop();

}  // namespace vorlix::standin::script_completions
