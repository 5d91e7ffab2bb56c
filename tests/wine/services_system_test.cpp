// SECRET, LOGIN, POWER and SHELL against the real system services of the prefix:
// the Credential Manager, the Run key, the execution state and the shell.
#include <windows.h>
#include <wincred.h>

#include <gtest/gtest.h>

#include <string>

#include "services/system/system_commands.h"
#include "text/text.h"

using namespace vorlix::services::system;

namespace {

// Calls run_secret, run_login, run_power and run_shell in the test process with tab-separated
// argument strings and compares the exact JSON they return. The secret, login and trash tests then
// look behind the answer with plain Win32 calls, so a reply that merely claims success does not
// pass. Credentials and Run values outlive the process, so names carry the process id and tick
// count to keep runs apart, and the tests delete what they stored. Within a test the steps build
// on each other: each expects the state left by the one before.
std::string unique(const char* tag) {
  return std::string(tag) + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
}

// GetTempPathW returns a path that ends in a backslash, so the name is appended directly.
// CREATE_ALWAYS replaces a file of the same name, and the handle is closed before returning
// because the trash command has to move the file.
std::wstring temp_file(const std::string& name, const std::string& body) {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring path = std::wstring(tmp) + vorlix::text::utf8_to_utf16(name);
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  WriteFile(f, body.data(), static_cast<DWORD>(body.size()), &n, nullptr);
  CloseHandle(f);
  return path;
}

// True for folders as well as files; any failure to read the attributes counts as not existing.
bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string utf8(const std::wstring& w) { return vorlix::text::utf16_to_utf8(w); }

// Wire fields carry backslashes escaped.
std::string esc(const std::string& s) {
  // Only backslashes are doubled, so C:\a goes out as C:\\a. Tabs and quotes pass through
  // unchanged, and a tab in the input would read as a field separator.
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

}  // namespace

TEST(SystemSecret, WriteReadOverwriteDelete) {
  std::string service = unique("vorlix-test");
  // Starts with the separator so that an op can be put straight in front: "get" + args is get,
  // tab, service, tab, alice.
  std::string args = "\t" + service + "\talice";
  EXPECT_EQ(run_secret("get" + args), R"j({"ok":true,"value":null})j");
  // The C++ literal \\t puts a backslash and a t on the wire, not a tab byte, which would separate
  // fields. The command decodes it to one tab, and the answer below shows that tab as JSON's own
  // \t escape.
  EXPECT_EQ(run_secret("set" + args + "\tfirst\\tsecret"), R"j({"ok":true})j");
  EXPECT_EQ(run_secret("get" + args), R"j({"ok":true,"value":"first\tsecret"})j");
  // Non-ASCII bytes come back byte for byte.
  EXPECT_EQ(run_secret("set" + args + "\t\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"), R"j({"ok":true})j");
  // An ordinary literal, because a raw string would not turn \xC3 into a byte.
  EXPECT_EQ(run_secret("get" + args), "{\"ok\":true,\"value\":\"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\"}");

  // The stored record: generic, per machine, the account as user name, the bytes as they are.
  PCREDENTIALW cred = nullptr;
  // The target name is service and account joined by a slash. This is an ASSERT because cred stays
  // null on failure and the next lines dereference it.
  ASSERT_TRUE(CredReadW(vorlix::text::utf8_to_utf16(service + "/alice").c_str(), CRED_TYPE_GENERIC, 0, &cred));
  EXPECT_EQ(cred->Persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
  EXPECT_STREQ(cred->UserName, L"alice");
  // Two bytes for each é, one for t, one for the space and three for the euro sign make 9: UTF-8
  // with no terminator. UTF-16 would have given 10.
  EXPECT_EQ(cred->CredentialBlobSize, 9u);
  CredFree(cred);

  EXPECT_EQ(run_secret("del" + args), R"j({"ok":true})j");
  EXPECT_EQ(run_secret("get" + args), R"j({"ok":true,"value":null})j");
  EXPECT_EQ(run_secret("del" + args), R"j({"ok":true})j");  // gone already
  EXPECT_EQ(run_secret("remove" + args), R"j({"ok":false,"error":"unknown op"})j");
}

TEST(SystemSecret, SizeLimitIsTheLaunchersOwn) {
  std::string service = unique("vorlix-test-size");
  // The trailing tab lets set append the value directly; get and del below are therefore sent with
  // an extra empty field and must still work.
  std::string args = "\t" + service + "\tbob\t";
  EXPECT_EQ(run_secret("set" + args + std::string(2560, 'x')), R"j({"ok":true})j");
  // An x needs no JSON escape, so the answer is exactly the empty-value envelope plus 2560
  // characters; a truncated value would come out shorter.
  EXPECT_EQ(run_secret("get" + args).size(), std::string(R"j({"ok":true,"value":""})j").size() + 2560);
  EXPECT_EQ(run_secret("set" + args + std::string(2561, 'y')),
            R"j({"ok":false,"error":"secret too large: 2561 bytes (Windows Credential Manager allows 2560)"})j");
  // The refused value left the stored one alone.
  EXPECT_NE(run_secret("get" + args).find("xxxx"), std::string::npos);
  // Credentials persist after the process ends, so the test has to remove its own.
  run_secret("del" + args);
}

TEST(SystemSecret, PairsWithSlashesStaySeparate) {
  std::string base = unique("vorlix-test-slash");
  // Joined by a plain slash, both pairs would give the same target, base/a/b, and the second set
  // would overwrite the first. Both are stored before either is read, so a collision would show as
  // "two" in the first get.
  EXPECT_EQ(run_secret("set\t" + base + "/a\tb\tone"), R"j({"ok":true})j");
  EXPECT_EQ(run_secret("set\t" + base + "\ta/b\ttwo"), R"j({"ok":true})j");
  EXPECT_EQ(run_secret("get\t" + base + "/a\tb"), R"j({"ok":true,"value":"one"})j");
  EXPECT_EQ(run_secret("get\t" + base + "\ta/b"), R"j({"ok":true,"value":"two"})j");
  run_secret("del\t" + base + "/a\tb");
  run_secret("del\t" + base + "\ta/b");
}

// Stored before services could hold a "/": ("svc/x","y") sat at "svc/x/y", the very
// name of ("svc","x/y"). Its owner still reads it; the other pair neither sees nor
// replaces nor deletes it.
TEST(SystemSecret, LegacySharedNameKeepsItsOwner) {
  std::string svc = unique("legacy");
  std::wstring shared = vorlix::text::utf8_to_utf16(svc + "/x/y");
  std::wstring user = L"y";
  std::string old = "old-secret";
  CREDENTIALW cred{};
  cred.Type = CRED_TYPE_GENERIC;
  cred.TargetName = shared.data();
  cred.CredentialBlobSize = static_cast<DWORD>(old.size());
  cred.CredentialBlob = reinterpret_cast<LPBYTE>(old.data());
  cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
  cred.UserName = user.data();
  ASSERT_TRUE(CredWriteW(&cred, 0));

  std::string owner = "\t" + svc + "/x\ty";  // ("svc/x","y"), fields after the op
  std::string other = "\t" + svc + "\tx/y";  // ("svc","x/y")
  auto ask = [](const std::string& op, const std::string& pair, const std::string& value = "") {
    return run_secret(op + pair + (value.empty() ? "" : "\t" + value));
  };
  EXPECT_EQ(ask("get", owner), R"j({"ok":true,"value":"old-secret"})j");
  EXPECT_EQ(ask("get", other), R"j({"ok":true,"value":null})j");
  EXPECT_EQ(ask("del", other), R"j({"ok":true})j");
  EXPECT_EQ(ask("get", owner), R"j({"ok":true,"value":"old-secret"})j");
  EXPECT_EQ(ask("set", other, "mine"), R"j({"ok":true})j");
  EXPECT_EQ(ask("get", other), R"j({"ok":true,"value":"mine"})j");
  EXPECT_EQ(ask("get", owner), R"j({"ok":true,"value":"old-secret"})j");
  EXPECT_EQ(ask("del", owner), R"j({"ok":true})j");
  EXPECT_EQ(ask("get", owner), R"j({"ok":true,"value":null})j");
  EXPECT_EQ(ask("get", other), R"j({"ok":true,"value":"mine"})j");
  EXPECT_EQ(ask("del", other), R"j({"ok":true})j");
  PCREDENTIALW left = nullptr;
  EXPECT_FALSE(CredReadW(shared.c_str(), CRED_TYPE_GENERIC, 0, &left));
  if (left) CredFree(left);
}

TEST(SystemLogin, RunKeyWrittenAndRemoved) {
  std::string title = unique("Login Test");
  // The Run value is named after the window title with a vorlix- prefix, not after the executable.
  std::wstring value = vorlix::text::utf8_to_utf16("vorlix-" + title);
  const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  std::string exe = "C:\\Program Files\\My App\\app.exe";
  EXPECT_EQ(run_login("get\t" + esc(exe), title), R"j({"status":"disabled"})j");
  EXPECT_EQ(run_login("set 1\t" + esc(exe), title), R"j({"status":"enabled"})j");
  wchar_t data[512] = L"";
  DWORD size = sizeof data, type = 0;
  // RRF_RT_ANY accepts any type, so a wrong one is reported by the check on type rather than as a
  // failed read. The size is in bytes, both going in and coming out.
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, key, value.c_str(), RRF_RT_ANY, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // The stored command is quoted because the path has spaces; unquoted, Windows could take
  // C:\Program as the program.
  EXPECT_STREQ(data, L"\"C:\\Program Files\\My App\\app.exe\"");
  // The path has 31 characters, 33 with its quotes and 34 with the terminator, so 68 bytes.
  EXPECT_EQ(size, (wcslen(data) + 1) * sizeof(wchar_t));  // with its terminator
  EXPECT_EQ(run_login("get\t" + esc(exe), title), R"j({"status":"enabled"})j");

  // A quote would end the path and pass the rest as arguments: refused, entry untouched.
  EXPECT_EQ(run_login("set 1\tC:\\\\app.exe\" --evil \"x", title), R"j({"status":"unsupported"})j");
  // The previous read replaced size with the length of the data, so the full capacity has to be
  // set again.
  size = sizeof data;
  RegGetValueW(HKEY_CURRENT_USER, key, value.c_str(), RRF_RT_ANY, &type, data, &size);
  EXPECT_STREQ(data, L"\"C:\\Program Files\\My App\\app.exe\"");
  // The development runtime itself, in any case.
  EXPECT_EQ(run_login("get\tC:\\\\rt\\\\VLX.exe", title), R"j({"status":"unsupported"})j");
  EXPECT_EQ(run_login("set 1\t", title), R"j({"status":"unsupported"})j");

  EXPECT_EQ(run_login("set 0\t" + esc(exe), title), R"j({"status":"disabled"})j");
  // With no buffers the call only asks whether the value exists.
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key, value.c_str(), RRF_RT_ANY, nullptr, nullptr, nullptr),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(run_login("set 0\t" + esc(exe), title), R"j({"status":"disabled"})j");  // none there
  EXPECT_EQ(run_login("toggle\t" + esc(exe), title), R"j({"status":"unsupported"})j");
}

namespace {

// The calling thread's execution state (Wine keeps one per process; that the launcher asks
// from its UI thread is checked through the wire). Setting one answers the one before, so it
// is read by setting a neutral state and putting the read one back.
EXECUTION_STATE thread_execution_state() {
  EXECUTION_STATE now = SetThreadExecutionState(ES_CONTINUOUS);
  SetThreadExecutionState(now);
  return now;
}

}  // namespace

// Each request replaces whatever the thread asked before, keeping more awake or less.
TEST(SystemPower, EachRequestSetsTheThreadsExecutionState) {
  const EXECUTION_STATE awake = ES_CONTINUOUS | ES_SYSTEM_REQUIRED;
  const EXECUTION_STATE lit = awake | ES_DISPLAY_REQUIRED;
  const struct {
    const char* rest;
    EXECUTION_STATE state;
  } cases[] = {
      {"on\t1", lit},     {"on", awake},          {"on\t0", awake},         {"on\t", awake},
      {"", ES_CONTINUOUS}, {"off", ES_CONTINUOUS}, {"off\t1", ES_CONTINUOUS}, {"ON\t1", ES_CONTINUOUS},
  };
  for (const auto& c : cases) {
    for (EXECUTION_STATE before : {EXECUTION_STATE(ES_CONTINUOUS), lit}) {
      SetThreadExecutionState(before);
      EXPECT_EQ(run_power(c.rest), R"j({"ok":true})j") << c.rest;
      EXPECT_EQ(thread_execution_state(), c.state) << "\"" << c.rest << "\" after 0x" << std::hex << before;
    }
  }
  SetThreadExecutionState(ES_CONTINUOUS);
}

TEST(SystemShell, OpenRevealAndUnknown) {
  std::string missing = "C:\\no\\such\\dir\\" + unique("file") + ".txt";
  std::string answer = run_shell("open\t" + esc(missing));
  // rfind with position 0 can match only at the start, which makes this a prefix test; the text
  // inside the parentheses is left open.
  EXPECT_EQ(answer.rfind(R"j({"ok":false,"error":"cannot open ()j", 0), 0u) << answer;
  EXPECT_EQ(run_shell("reveal\t" + esc(missing)), R"j({"ok":false,"error":"no such file"})j");
  EXPECT_EQ(run_shell("trash\t" + esc(missing)), R"j({"ok":false,"error":"no such file"})j");
  // The path does not exist either, so this also shows that an unknown op is reported ahead of a
  // missing file.
  EXPECT_EQ(run_shell("delete\t" + esc(missing)), R"j({"ok":false,"error":"unknown op"})j");
}

// Wine's Recycle Bin is the freedesktop Trash under XDG_DATA_HOME, which the test session
// points inside the prefix.
TEST(SystemShell, TrashMovesTheFileToTheRecycleBin) {
  std::string name = unique("trash-me") + ".txt";
  std::wstring path = temp_file(name, "bye");
  ASSERT_TRUE(exists(path));
  EXPECT_EQ(run_shell("trash\t" + esc(utf8(path))), R"j({"ok":true})j");
  EXPECT_FALSE(exists(path));
  wchar_t data_home[MAX_PATH] = L"";
  // Returns 0 when the variable is unset; the check of the Trash folder is then skipped and only
  // the file's disappearance is tested.
  if (GetEnvironmentVariableW(L"XDG_DATA_HOME", data_home, MAX_PATH)) {
    std::wstring unix_dir = data_home;
    for (auto& c : unix_dir)
      if (c == L'/') c = L'\\';
    std::wstring kept = L"Z:" + unix_dir + L"\\Trash\\files\\" + vorlix::text::utf8_to_utf16(name);
    EXPECT_TRUE(exists(kept)) << utf8(kept);
    DeleteFileW(kept.c_str());
    // The Trash keeps a .trashinfo record beside each item, so both halves are removed.
    DeleteFileW((L"Z:" + unix_dir + L"\\Trash\\info\\" + vorlix::text::utf8_to_utf16(name) + L".trashinfo").c_str());
  }
}
