#include "services/clipboard/clipboard_win.h"

#include "platform/clipboard_session_win.h"
#include "platform/debug_log.h"
#include "platform/message_ids.h"
#include "services/clipboard/clip_watch.h"
#include "services/clipboard/clipboard_image_win.h"
#include "services/clipboard/global_memory_win.h"
#include "services/clipboard/hdrop.h"
#include "services/clipboard/html_format.h"
#include "windows/host_subclass_win.h"
#include "wire/link.h"

namespace vorlix::services::clipboard {

namespace {

clip_watch watch;

// The clipboard owns the block once SetClipboardData takes it.
void place(UINT format, global_block block) {
  // A null handle would tell Windows that the format is to be rendered later on request, so a
  // failed allocation must stop here.
  if (!block) return;
  HGLOBAL memory = block.release();
  if (SetClipboardData(format, static_cast<HANDLE>(memory)) == nullptr) {
    GlobalFree(memory);  // still ours when the clipboard refused it
    platform::debug_line("launcher: clipboard format %u not placed\n", format);
  }
}

void place_bytes(UINT format, const void* data, std::size_t size) { place(format, global_block(data, size)); }

UINT html_format() {
  // Registered once per process; Windows gives the same id to every program that registers this
  // name.
  static const UINT id = RegisterClipboardFormatW(L"HTML Format");
  return id;
}

}  // namespace

namespace {

// Everything of one write, on an open clipboard.
void place_all(const write_request& r) {
  EmptyClipboard();
  if (!r.image.empty()) {
    if (HGLOBAL dib = dib_from_image_field(r.image)) {
      if (SetClipboardData(CF_DIB, dib) == nullptr) GlobalFree(dib);
    }
  }
  const std::string& text = r.text.empty() ? r.fallback_text : r.text;
  if (!text.empty()) {
    auto bytes = unicode_text_bytes(text);
    place_bytes(CF_UNICODETEXT, bytes.data(), bytes.size());
  }
  if (!r.html.empty()) {
    std::string html = html_clipboard_text(r.html);
    place_bytes(html_format(), html.c_str(), html.size() + 1);
  }
  if (!r.paths.empty()) {
    auto bytes = hdrop_bytes(r.paths);
    place_bytes(CF_HDROP, bytes.data(), bytes.size());
  }
}

}  // namespace

void write_clipboard(const write_request& r) {
  {
    platform::clipboard_session open(windows::host_window());
    if (!open) {
      platform::debug_line("launcher: clipboard busy, write dropped\n");
      return;
    }
    place_all(r);
  }  // closed before its sequence number is read
  watch.own_write(GetClipboardSequenceNumber());
}

void set_watch(int interval_ms) {
  HWND host = windows::host_window();
  if (interval_ms <= 0) {
    watch.stop();
    if (host) KillTimer(host, platform::clipboard_watch_timer);
    return;
  }
  // The baseline is set before the timer starts. Calling SetTimer again with the same id replaces
  // the interval instead of adding a second timer.
  watch.start(GetClipboardSequenceNumber());
  if (host) SetTimer(host, platform::clipboard_watch_timer, static_cast<UINT>(interval_ms), nullptr);
}

void watch_tick(HWND) {
  if (auto line = watch.tick(GetClipboardSequenceNumber())) wire::send_line(*line);
}

}  // namespace vorlix::services::clipboard
