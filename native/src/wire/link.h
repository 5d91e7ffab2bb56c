// The pipe to the backend: connect, transfers, framed wire lines, replies, the peer
// check, the pipe lock and the one-shot hand-off write. Windows only.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::wire {

// Up to 50 attempts; the peer check runs before anything is written.
bool connect(const std::string& pipe_name);

// One overlapped read or write on the pipe handle; fails on zero bytes.
bool pipe_transfer(bool write, void* buffer, unsigned long count, unsigned long* moved);

// "HELLO " + token, written before any other thread exists; then VORLIX_PIPE_TOKEN is removed.
void send_greeting(const std::string& token);

// One line, LF appended; a line holding CR or LF is dropped. Any thread. Returns once the
// line is written (or the pipe failed); lines keep the order of the calls.
void send_line(std::string_view line);
// The same, except that while another thread is writing this returns at once and that
// writer sends the line; for callers that must not wait on another thread (a web view's
// event handler).
void send_line_nowait(std::string_view line);
// Waits up to `ms` milliseconds for every line queued so far to be written (or to fail):
// the process's end would otherwise cut off a writer still at work on lines that their
// senders left to it.
void finish_writes(unsigned long ms);
void send_got(std::string_view id, std::string_view json);
void send_unsupported(std::string_view id);

// True when the pipe's server runs as the same user as this process. `pipe` is a HANDLE.
bool peer_check(void* pipe);

// PIPELOCK: a protected DACL on the pipe (user and system only, network logons denied).
void pipe_lock(const std::string& pipe_name);

// 0 delivered, 1 not delivered, 2 refused.
int handoff_write(const std::string& pipe_name, std::string_view message);

}  // namespace vorlix::wire
