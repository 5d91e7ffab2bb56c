// Document-start scripts of a web view whose completions someone waits for: a popup's web
// view may only be handed to its NewWindowRequested event once every script added to it
// has completed. The wait is a continuation, never a nested loop (a handler may be on
// the stack, and the runtime delivers no completion until it returns).
#pragma once

#include <functional>
#include <string>

struct ICoreWebView2;

namespace vorlix::engine {

// AddScriptToExecuteOnDocumentCreated with its completion counted for webview.
void add_document_script(ICoreWebView2* webview, const std::wstring& code);

// Runs next once every script added so far through add_document_script has completed
// (at once when none is on its way). A web view that never completes them never runs it.
void when_document_scripts_added(ICoreWebView2* webview, std::function<void()> next);

// Shutdown, before the web views go: the waiting continuations are dropped unrun.
void forget_document_scripts();

}  // namespace vorlix::engine
