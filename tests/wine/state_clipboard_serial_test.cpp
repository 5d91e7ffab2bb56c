// Runs alone: the clipboard is shared by every process of the session.
// The "clipboard" query against what this process put on the clipboard itself.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "headless_fixture.h"
#include "standin_client.h"
#include "windows/queries/get_win.h"

namespace w = vorlix::windows;
namespace json = vorlix::standin::json;

namespace {

json::value ask_clipboard() {
  // While another process holds the clipboard open the answer is rightly "empty" (under load
  // a read right after the test's own write once came back so). Such an answer is asked
  // again only when the clipboard is seen held: this process cannot open it either.
  for (int attempt = 0;; ++attempt) {
    bool ok = false;
    std::string text = w::answer_query("clipboard");
    json::value v = json::parse(text, &ok);
    EXPECT_TRUE(ok) << text;
    if (!ok || v["kind"].str() != "empty" || attempt == 50) return v;
    if (OpenClipboard(nullptr)) {
      CloseClipboard();
      return v;
    }
    Sleep(100);
  }
}

HGLOBAL block_of(const void* data, std::size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(h), data, size);
  GlobalUnlock(h);
  return h;
}

// Puts each (format, bytes) on a fresh clipboard.
void put(const std::vector<std::pair<UINT, std::string>>& items) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  for (const auto& [format, bytes] : items) SetClipboardData(format, block_of(bytes.data(), bytes.size()));
  CloseClipboard();
}

std::string wide_bytes(const std::wstring& s) {
  return std::string(reinterpret_cast<const char*>(s.c_str()), (s.size() + 1) * sizeof(wchar_t));
}

std::string drop_files(const std::vector<std::wstring>& paths) {
  DROPFILES header{};
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  std::string out(reinterpret_cast<const char*>(&header), sizeof header);
  for (const auto& p : paths) out += wide_bytes(p);
  out.append(sizeof(wchar_t), '\0');
  return out;
}

UINT html_format() { return RegisterClipboardFormatW(L"HTML Format"); }

}  // namespace

TEST(StateClipboard, TextHtmlAndCount) {
  put({{CF_UNICODETEXT, wide_bytes(L"h\u00e9llo \"x\"")}});
  json::value v = ask_clipboard();
  EXPECT_EQ(v["kind"].str(), "text");
  EXPECT_EQ(v["text"].str(), "h\xc3\xa9llo \"x\"");
  EXPECT_TRUE(v["html"].is_null());
  EXPECT_EQ(v["paths"].size(), 0u);
  EXPECT_EQ(v["changeCount"].integer(), static_cast<long long>(GetClipboardSequenceNumber()));
  EXPECT_EQ(w::answer_query("clipboard:count"),
            "{\"changeCount\":" + std::to_string(GetClipboardSequenceNumber()) + "}");

  // Another program's HTML block need not end in a NUL: nothing past it is read.
  const std::string html = "Version:0.9\r\nStartFragment:000000061\r\nEndFragment:000000070\r\n<b>hi</b>";
  ASSERT_EQ(html.size(), 70u);
  put({{html_format(), html}, {CF_UNICODETEXT, wide_bytes(L"hi")}});
  v = ask_clipboard();
  EXPECT_EQ(v["kind"].str(), "text");
  EXPECT_EQ(v["html"].str(), "<b>hi</b>");
  // An end past the block is refused.
  put({{html_format(), "StartFragment:0 EndFragment:999999"}});
  v = ask_clipboard();
  EXPECT_EQ(v["kind"].str(), "empty");
  EXPECT_TRUE(v["html"].is_null());
  EXPECT_TRUE(v["text"].is_null());
}

TEST(StateClipboard, FilesKeepTheirFullLength) {
  const std::wstring long_path = L"C:\\" + std::wstring(300, L'd') + L"\\file.txt";
  put({{CF_HDROP, drop_files({L"C:\\one.txt", long_path})}, {CF_UNICODETEXT, wide_bytes(L"two files")}});
  json::value v = ask_clipboard();
  EXPECT_EQ(v["kind"].str(), "files");
  ASSERT_EQ(v["paths"].size(), 2u);
  EXPECT_EQ(v["paths"][0].str(), "C:\\one.txt");
  EXPECT_EQ(v["paths"][1].str().size(), long_path.size());  // not cut at 259 characters
  EXPECT_EQ(v["text"].str(), "two files");
  EXPECT_TRUE(v["image"].is_null());
}

// Another program's file list that runs past its block is not read: not through a name
// offset far outside it, nor up to a closing empty name that the block does not hold.
TEST(StateClipboard, FileListOutsideItsBlockIsNotRead) {
  std::string far_names = drop_files({L"C:\\one.txt"});
  const DWORD outside = 0x7FFFFFF0;
  std::memcpy(far_names.data(), &outside, sizeof outside);
  std::string unclosed = drop_files({L"C:\\one.txt"});
  unclosed.resize(unclosed.size() - 2 * sizeof(wchar_t));  // no NUL after the name, none closing the list
  for (const std::string& block : {far_names, unclosed}) {
    put({{CF_HDROP, block}, {CF_UNICODETEXT, wide_bytes(L"beside")}});
    json::value v = ask_clipboard();
    EXPECT_EQ(v["kind"].str(), "text");
    EXPECT_EQ(v["paths"].size(), 0u);
    EXPECT_EQ(v["text"].str(), "beside");
  }
}

TEST(StateClipboard, ImageIsWrittenOnceAndReplacedAfterAChange) {
  auto put_bitmap = [](int width, int height) {
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, bmp);
    CloseClipboard();
  };
  put_bitmap(64, 32);
  json::value v = ask_clipboard();
  ASSERT_EQ(v["kind"].str(), "image");
  const std::string first = v["image"].str();
  const std::string suffix = "-" + std::to_string(GetClipboardSequenceNumber()) + ".png";
  EXPECT_EQ(first.substr(first.size() - suffix.size()), suffix);
  EXPECT_NE(first.find("vorlix-clip-" + std::to_string(GetCurrentProcessId())), std::string::npos);
  EXPECT_EQ(v["imageSize"]["width"].integer(), 64);
  EXPECT_EQ(v["imageSize"]["height"].integer(), 32);
  const std::wstring first_w(first.begin(), first.end());  // ASCII temp path in the test prefix
  WIN32_FILE_ATTRIBUTE_DATA a{};
  ASSERT_TRUE(GetFileAttributesExW(first_w.c_str(), GetFileExInfoStandard, &a));

  // Asked again without a change: the same file, not written again.
  Sleep(50);
  EXPECT_EQ(ask_clipboard()["image"].str(), first);
  WIN32_FILE_ATTRIBUTE_DATA b{};
  ASSERT_TRUE(GetFileAttributesExW(first_w.c_str(), GetFileExInfoStandard, &b));
  EXPECT_EQ(CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime), 0);

  put_bitmap(10, 10);
  v = ask_clipboard();
  EXPECT_NE(v["image"].str(), first);
  EXPECT_EQ(GetFileAttributesW(first_w.c_str()), INVALID_FILE_ATTRIBUTES);  // the old file is gone
  const std::string second = v["image"].str();
  DeleteFileW(std::wstring(second.begin(), second.end()).c_str());
}

TEST(StateClipboard, HeldOpenElsewhereAnswersEmptyWithTheCount) {
  put({{CF_UNICODETEXT, wide_bytes(L"busy")}});
  HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool held = false;
  std::thread holder([&] {
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    held = OpenClipboard(owner) != FALSE;
    SetEvent(opened);
    WaitForSingleObject(done, 10000);
    CloseClipboard();
    DestroyWindow(owner);
  });
  WaitForSingleObject(opened, 10000);
  EXPECT_TRUE(held);
  EXPECT_EQ(w::answer_query("clipboard"),
            "{\"kind\":\"empty\",\"changeCount\":" + std::to_string(GetClipboardSequenceNumber()) + "}");
  SetEvent(done);
  holder.join();
  CloseHandle(opened);
  CloseHandle(done);
  EXPECT_EQ(ask_clipboard()["text"].str(), "busy");
}

// The launcher reads what another program (this test) put there.
TEST(StateClipboard, TheLauncherAnswersFromTheSharedClipboard) {
  const std::wstring long_path = L"C:\\" + std::wstring(280, L'x') + L".txt";
  put({{CF_HDROP, drop_files({long_path})}, {CF_UNICODETEXT, wide_bytes(L"copied")}});
  vorlix::testing::headless_launcher l;
  l.send("GET c clipboard");
  auto line = l.next();
  ASSERT_TRUE(line);
  json::value v = json::parse(line->substr(std::string("GOT c ").size()));
  EXPECT_EQ(v["kind"].str(), "files");
  ASSERT_EQ(v["paths"].size(), 1u);
  EXPECT_EQ(v["paths"][0].str(), std::string(long_path.begin(), long_path.end()));
  EXPECT_EQ(v["text"].str(), "copied");
  EXPECT_EQ(v["changeCount"].integer(), static_cast<long long>(GetClipboardSequenceNumber()));

  // The launcher let go of the clipboard after answering: this process (not the
  // launcher's own thread, which could always reopen it) writes anew, and the next
  // answer shows that.
  bool opened = false;
  for (int i = 0; i < 100 && !(opened = OpenClipboard(nullptr) != FALSE); ++i) Sleep(20);
  ASSERT_TRUE(opened) << "the launcher still holds the clipboard";
  EmptyClipboard();
  const std::string changed = wide_bytes(L"changed elsewhere");
  SetClipboardData(CF_UNICODETEXT, block_of(changed.data(), changed.size()));
  CloseClipboard();
  l.send("GET c2 clipboard");
  line = l.next();
  ASSERT_TRUE(line);
  v = json::parse(line->substr(std::string("GOT c2 ").size()));
  EXPECT_EQ(v["kind"].str(), "text");
  EXPECT_EQ(v["text"].str(), "changed elsewhere");
  EXPECT_EQ(v["changeCount"].integer(), static_cast<long long>(GetClipboardSequenceNumber()));
  EXPECT_EQ(l.quit(), 0u);
}
